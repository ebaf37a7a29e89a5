/*
 * Keeps the plug-ins' entry points in one vector, made on first use, and passes device events and
 * audio queries on to the entries that are set.
 */
#include "Runtime/PluginInterface/Plugins.h"

#include <cstddef>
#include <vector>

#include "Runtime/PluginInterface/PluginInterface.h"

namespace
{
std::vector<Plugin>& Registry()
{
    static std::vector<Plugin> registry;
    return registry;
}
}

int PluginsGetCount()
{
    return (int)Registry().size();
}

// The index must lie in 0 to PluginsGetCount() - 1. The reference lasts only until a plug-in is
// added or the registry is cleared.
const Plugin& PluginsGet(int index)
{
    return Registry()[(size_t)index];
}

int GetAudioEffectDefinitions(int index, void*** definitions)
{
    // Checked before PluginsGet, which does no check itself. Without such an entry the result is 0
    // and *definitions stays unwritten.
    if (index < 0 || index >= PluginsGetCount())
        return 0;
    const Plugin& plugin = PluginsGet(index);
    return plugin.getAudioEffectDefinitions != nullptr ? plugin.getAudioEffectDefinitions(definitions) : 0;
}

void PluginsInitializePreloadedPlugins()
{
}

void PluginsSetGraphicsDevice(void* device, int renderer, int event)
{
    SendDeviceEventToCallbacks(renderer, event);
    // By index: an entry may add plug-ins (the walk then reaches them too).
    for (int i = 0; i < PluginsGetCount(); ++i)
        if (PluginsGet(i).setGraphicsDevice != nullptr)
            PluginsGet(i).setGraphicsDevice(device, renderer, event);
}

void PluginsAddForTests(const Plugin& plugin)
{
    Registry().push_back(plugin);
}

void PluginsClearForTests()
{
    Registry().clear();
}
