/*
 * Maps between the scenes of a build and their indices. AwakeFromLoad derives the level names and
 * the numeric version from the stored fields, so GetScenePathName returns empty strings until it
 * has run, while GetSceneIndex reads the scene list directly.
 */
#include "Runtime/Settings/BuildSettings.h"

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Preloaded plug-ins are a platform matter; this platform has none to initialise.
void PluginsInitializePreloadedPlugins() {}
}

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_GraphicsAPIs(kMemDynamicArray), m_NumericVersion(0)
{
    m_Version = kDefaultVersion;
    m_NumericVersion = ::GetNumericVersion(kDefaultVersion);
    // Registered once per process: every build settings object would otherwise add another
    // entry to the fixed-size list.
    GlobalCallbacks::VoidCallbackArray& list = GlobalCallbacks::Get().initializedPreloadedPlugins;
    if (!list.Contains(&PluginsInitializePreloadedPlugins))
        list.Register(&PluginsInitializePreloadedPlugins);
}

BuildSettings::~BuildSettings() = default;

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Resizing to the scene count also drops names left from an earlier load; three scenes give
    // "level0" to "level2".
    m_LevelFileNames.resize(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelFileNames[i] = Format("level%d", (int)i);
    // Replaces the value the constructor took from the default version, as loading may have
    // changed m_Version.
    m_NumericVersion = ::GetNumericVersion(m_Version.c_str());
}

std::string BuildSettings::GetScenePathName(int index) const
{
    if (index < 0 || index >= (int)m_LevelFileNames.size())
        return std::string();
    return m_LevelFileNames[(size_t)index];
}

int BuildSettings::GetSceneIndex(const std::string& nameOrPath) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string path(scenes[i].c_str(), scenes[i].size());
        // For "Assets/Scenes/Menu.scene" this gives "Menu", and the second form below gives
        // "Scenes/Menu". Both are tried before the next scene, so an earlier match by path beats a
        // later one by bare name.
        const std::string bare = DeletePathNameExtension(GetLastPathNameComponent(path));
        if (StrICmp(nameOrPath, bare) == 0)
            return (int)i;
        const std::string trimmed = DeleteFirstPathNameComponent(DeletePathNameExtension(path));
        if (StrICmp(nameOrPath, trimmed) == 0)
            return (int)i;
    }
    return -1;
}

IMPLEMENT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)
DEFINE_MANAGER_ACCESSORS(BuildSettings, ManagerContext::kBuildSettings)
