#pragma once

#include <string>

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
};

// Fills `out` for the shared-asset file at assetPath: nothing when the file holds no preload
// data at file id 1. Entries that cannot be loaded are left out.
//
// Loading thread (a scene load's Perform) or main thread; takes the persistent manager's lock.
void ReadScenePreloadList(PersistentManager& manager, const std::string& assetPath, ScenePreloadList& out);
