#include "Runtime/SceneManager/SceneBuildInfo.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

std::string SceneLevelFileName(int buildIndex)
{
    return Format("level%d", buildIndex);
}

std::string SceneSharedAssetsFileName(int buildIndex)
{
    return Format("sharedassets%d.assets", buildIndex);
}

bool GetSceneBuildInfo(const std::string& name, int buildIndex, SceneBuildInfo& out)
{
    out.path.clear();
    out.levelPath.clear();
    out.assetPath.clear();
    out.buildIndex = -1;
    const BuildSettings* settings = GetBuildSettingsPtr();
    int index = -1;
    if (buildIndex == -1)
    {
        // A scene of a loaded bundle comes first: its level file and shared assets are members of
        // the bundle's archive, "BuildPlayer-<name>" and "BuildPlayer-<name>.sharedAssets".
        const std::string sceneName = DeletePathNameExtension(GetLastPathNameComponent(name));
        const std::string levelPath = GetAssetBundleManager().GetAssetBundleScenePath(sceneName);
        if (!levelPath.empty())
        {
            out.path = name;
            out.levelPath = levelPath;
            out.assetPath = levelPath + ".sharedAssets";
            return true;
        }
        index = settings != nullptr ? settings->GetSceneIndex(name) : -1;
    }
    else
    {
        // An index past the build's scene list names nothing: no scene, and nothing to say.
        if (settings == nullptr || buildIndex < 0 || buildIndex >= settings->GetSceneCount())
            return false;
        index = buildIndex;
    }
    if (index == -1)
    {
        ErrorString(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build settings or the "
                           "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build "
                           "Settings...",
                           name.c_str(), buildIndex));
        return false;
    }
    out.path = std::string(settings->scenes[(size_t)index].c_str(), settings->scenes[(size_t)index].size());
    out.levelPath = SceneLevelFileName(index);
    out.assetPath = SceneSharedAssetsFileName(index);
    out.buildIndex = index;
    return true;
}
