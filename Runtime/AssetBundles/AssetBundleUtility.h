#pragma once

#include <string>
#include <vector>

class AssetBundle;

// The runtime-version test of a loaded bundle object: m_RuntimeCompatibility 0 (a bundle of an
// older runtime, or the empty bundle made for an archive without one) fails. `name` is the
// bundle's source (path or URL) for the message; `error` is cleared, and holds it on failure.
bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& name, std::string& error);
// The type test of one loaded serialized file: a file with type trees passes; otherwise every
// stored type hash must equal the build settings' hash of the class or script. The caller holds
// the persistent manager's lock.
bool TestAssetBundleCompatibility(const std::string& serializedFilePath, const std::string& name, std::string& error);

// The prefix an archive's files are mounted under, from its first node's path: "CustomAssetBundle..."
// and "CAB..." give the path and "/", "BuildPlayer..." its last component without extension
// and "/", anything else "".
std::string GetAssetBundlePrefix(const std::string& path);
// "archive:/" + GetAssetBundlePrefix(path).
std::string GetAbsoluteAssetBundlePrefix(const std::string& path);
// A legacy archive entry is a serialized file when its extension is empty, "assets" or
// "sharedAssets" (exact case).
bool IsSerializedFileAssetFilePath(const std::string& path);
void UnloadAssetBundleFileStreams(const std::vector<std::string>& paths);

// For a scene bundle: every container key (repeats included) / each key's file name without
// extension; nothing for other bundles.
void GetAllScenePathsFromAssetBundle(AssetBundle& bundle, std::vector<std::string>& out);
void GetAllSceneNamesFromAssetBundle(AssetBundle& bundle, std::vector<std::string>& out);
