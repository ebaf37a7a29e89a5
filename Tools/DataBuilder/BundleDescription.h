#pragma once

#include <string>
#include <vector>

#include "Tools/DataBuilder/DataDescription.h"

// The asset bundles of a content folder: one JSON file each in "<content>/Bundles", read in name
// order. A bundle is written to "Data/Raw/<name>" ("<name>.<variant>" with a variant) as an
// archive of one serialized file, beside a manifest bundle "Raw" and "bundles.json".
//
//   {"name": "props", "variant": "hd", "dependencies": ["materials"],
//    "compression": "lz4" | "lz4hc" | "lzma" | "none", "streamed": false,
//    "blocksInfo": "first" | "last", "web": false, "typeTrees": true,
//    "materials": [{"path": "Assets/Materials/Red.mat", "shader": "Unlit/Color", "color": [r, g, b, a]}],
//    "prefabs": [{"path": "Assets/Prefabs/Cube.prefab", "material": "Assets/Materials/Red.mat",
//                 "gameObjects": [one game object as scenes describe them]}],
//    "scenes": ["Scenes/Level.json", ...]}
//
// A bundle holds assets (materials, prefabs) or scenes, not both. A scene bundle's archive holds
// "BuildPlayer-<scene>.sharedAssets" (the first one with the bundle object at local id 2, after
// the preload data) and "BuildPlayer-<scene>" for each scene, scene files as build.json's.
// A prefab's "material" (of this bundle or of a dependency) replaces the material of each of its
// cubes. Paths are the container keys, stored lower-case.
struct BundleMaterialDescription
{
    std::string path;
    std::string shader = "Unlit/Color";
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct BundlePrefabDescription
{
    std::string path;
    std::string material;
    GameObjectDescription root;
};

struct BundleDescription
{
    std::string source;   // the file it was read from, for messages
    std::string name;
    std::string variant;
    std::vector<std::string> dependencies;
    std::string compression = "lz4";
    bool streamed = false;
    bool blocksInfoFirst = true;
    bool web = false;
    bool typeTrees = true;
    std::vector<BundleMaterialDescription> materials;
    std::vector<BundlePrefabDescription> prefabs;
    std::vector<std::string> sceneFiles;   // relative to the content folder
    std::vector<SceneDescription> scenes;   // read by LoadBundleDescriptions

    // The name the bundle goes by: "<name>" or "<name>.<variant>".
    std::string FullName() const { return variant.empty() ? name : name + "." + variant; }
};

// Reads every "*.json" of "<contentFolder>/Bundles" (none when the folder is absent). False with
// a message naming the file and the member when a description is wrong, a name repeats or a
// dependency names no bundle.
bool LoadBundleDescriptions(const std::string& contentFolder, std::vector<BundleDescription>& out, std::string& error);
bool ParseBundleDescription(const std::string& json, const std::string& source, BundleDescription& out, std::string& error);
