#pragma once

// A native plug-in of the tests' own: it publishes the effect definitions a test hands it, the
// way a plug-in linked into the player publishes its effects, so the registry is reached by its
// one road (the plug-in registry).

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/PluginInterface/Plugins.h"

namespace audio_test
{
inline std::vector<std::unique_ptr<DerudAudioEffectDefinition>>& PublishedEffects()
{
    static std::vector<std::unique_ptr<DerudAudioEffectDefinition>> published;
    return published;
}

inline int PublishEffects(void*** definitions)
{
    static std::vector<void*> list;
    list.clear();
    for (const auto& definition : PublishedEffects())
        list.push_back(definition.get());
    *definitions = list.empty() ? nullptr : list.data();
    return (int)list.size();
}

// Publishes a copy of the definition (a name already published is kept).
inline void PublishEffectForTests(const DerudAudioEffectDefinition& definition)
{
    bool installed = false;
    for (int i = 0; i < PluginsGetCount(); ++i)
        installed |= PluginsGet(i).getAudioEffectDefinitions == &PublishEffects;
    if (!installed)
    {
        Plugin plugin;
        plugin.getAudioEffectDefinitions = &PublishEffects;
        PluginsAddForTests(plugin);
    }
    for (const auto& published : PublishedEffects())
        if (std::memcmp(published->name, definition.name, sizeof definition.name) == 0)
            return;
    PublishedEffects().push_back(std::make_unique<DerudAudioEffectDefinition>(definition));
}

// The plug-in no longer offers that definition: the registry's next refresh drops it.
inline void WithdrawEffectForTests(const char* name)
{
    auto& published = PublishedEffects();
    for (size_t i = 0; i < published.size();)
    {
        if (std::strncmp(published[i]->name, name, sizeof published[i]->name) == 0)
            published.erase(published.begin() + (std::ptrdiff_t)i);
        else
            ++i;
    }
}
}  // namespace audio_test
