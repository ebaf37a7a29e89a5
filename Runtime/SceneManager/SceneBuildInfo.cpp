#include "Runtime/SceneManager/SceneBuildInfo.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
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

namespace
{
// Bundles name their scenes by file name without extension; a query may be a whole path.
std::string BundleSceneName(const std::string& name)
{
    return DeletePathNameExtension(GetLastPathNameComponent(name));
}

std::string BundleScenePath(const std::string& name)
{
    return GetAssetBundleManager().GetAssetBundleScenePath(BundleSceneName(name));
}

// The scene's path as its bundle lists it (the container key the scene's name comes from),
// whatever form the query took: the scene's `path`, from which its `name` follows, so that a
// bundle scene is found by its name as a build scene is.
std::string BundleListedScenePath(const std::string& name)
{
    const std::string sceneName = BundleSceneName(name);
    AssetBundle* bundle = GetAssetBundleManager().FindAssetBundleWithScene(sceneName);
    std::vector<std::string> listed;
    if (bundle != nullptr)
        GetAllScenePathsFromAssetBundle(*bundle, listed);
    for (const std::string& path : listed)
    {
        if (BundleSceneName(path) == sceneName)
            return path;
    }
    return sceneName;
}

void ReportSceneNotInBuild(const std::string& name, int buildIndex)
{
    ErrorString(Format("Scene '%s' (%d) couldn't be loaded because it has not been added to the build settings or the "
                       "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu File->Build "
                       "Settings...",
                       name.c_str(), buildIndex));
}
}

bool GetHasLateBoundSceneFromAssetBundle(const std::string& name)
{
    // The bundle must still hold the scene's file open: a bundle whose files were unloaded has
    // nothing to load it from.
    const std::string path = BundleScenePath(name);
    PersistentManager* manager = GetPersistentManagerPtr();
    return !path.empty() && manager != nullptr && manager->HasMemoryOrCachedSerializedFile(path);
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
        if (GetHasLateBoundSceneFromAssetBundle(name))
        {
            const std::string levelPath = BundleScenePath(name);
            out.path = BundleListedScenePath(name);
            out.levelPath = levelPath;
            out.assetPath = levelPath + ".sharedAssets";
            return true;
        }
        index = settings != nullptr ? settings->GetSceneIndex(name) : -1;
    }
    else
    {
        // An index past the build's scene list names nothing, quietly (the script lookups by
        // index answer null without a message).
        if (settings == nullptr || buildIndex < 0 || buildIndex >= settings->GetSceneCount())
            return false;
        index = buildIndex;
    }
    if (index == -1)
    {
        ReportSceneNotInBuild(name, buildIndex);
        return false;
    }
    out.path = std::string(settings->scenes[(size_t)index].c_str(), settings->scenes[(size_t)index].size());
    out.levelPath = SceneLevelFileName(index);
    out.assetPath = SceneSharedAssetsFileName(index);
    out.buildIndex = index;
    return true;
}
