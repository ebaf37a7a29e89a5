#pragma once

#include <string>

struct SceneBuildInfo;

// Turns a scene name (or path) or a build index into the files that load it: for build index i,
// the build settings' scene path i, the level file "level<i>" and "sharedassets<i>.assets". An
// index other than -1 is looked up by index, -1 by name or path: first among the scenes of
// loaded asset bundles (their files in the bundle's archive under "archive:/"), then in the
// build settings (case-insensitive, as they compare).
//
// An unknown name, or an index outside the build's scene list, logs the error "Scene '<name>'
// (<index>) couldn't be loaded because it has not been added to the build settings or the
// AssetBundle has not been loaded. ..." and returns false. Main thread.
bool GetSceneBuildInfo(const std::string& name, int buildIndex, SceneBuildInfo& out);

// True when a loaded asset bundle holds a scene of that name (or path) and the persistent
// manager still holds the bundle's file of it.
bool GetHasLateBoundSceneFromAssetBundle(const std::string& name);

// The file names of build index i.
std::string SceneLevelFileName(int buildIndex);
std::string SceneSharedAssetsFileName(int buildIndex);
