#pragma once

#include <string>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"

class PersistentManager;

// What a scene needs of its shared-asset file, read from the PreloadData at local file id 1 of
// that file and widened by the preload lists of the bundles that data depends on.
struct ScenePreloadList
{
    ScenePreloadList() : assets(kMemSerialization) {}

    // The preload data's own instance id, 0 when the file holds none. Read into the persistent
    // manager's activation queue; the scene load integrates it with the list.
    int preloadDataID = 0;
    // The objects to load before the scene's own, in load order.
    dynamic_array<int> assets;
    // Whether the list stands for the whole file. False for a file without preload data, for
    // preload data that names nothing (the files written before scenes' lists were gathered) and
    // for a list naming objects that cannot be loaded: such a list cannot be trusted to be
    // complete, so the file is loaded whole as before, which costs time but never an object.
    bool replacesWholeFile = false;
};

// Fills `out` for the shared-asset file at assetPath. Bad input does not stop the load: entries
// naming an object the file lacks, or an external file index out of range, and a cycle among the
// dependency bundles each add one message to `errors`, naming the file and the id.
//
// Loading thread (a scene load's Perform) or main thread; takes the persistent manager's lock.
void ReadScenePreloadList(PersistentManager& manager, const std::string& assetPath, ScenePreloadList& out,
                          std::vector<std::string>& errors);
