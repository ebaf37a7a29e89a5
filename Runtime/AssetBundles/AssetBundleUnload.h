#pragma once

#include <string>
#include <vector>

class AssetBundle;

// Unloads a bundle: out of the registry; the objects loaded from its serialized files detached
// (or destroyed with unloadAllLoadedObjects); the bundle object destroyed; the files' streams
// closed; the archive unmounted from "archive:/" and released; its data folder handed back to
// the download cache or deleted. A bundle without an archive only leaves the registry (and the
// error "Resource file has already been unloaded." is logged). Main thread.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects);
// The absolute paths of the serialized files of a bundle's archive (nodes flagged 4).
void GetAssetBundleSerializedFilePaths(const AssetBundle& bundle, std::vector<std::string>& out);
