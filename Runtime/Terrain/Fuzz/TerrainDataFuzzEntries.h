#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Terrain/TerrainData.h"

// The entry of the terrain data fuzz harness (Fuzz/TerrainDataFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: the bytes are read as a stored terrain data asset (streamed
// reader, both byte orders), checked and awakened as the load does (the base map and the
// prototypes are computed from what was read); whatever was kept must be safe to
// index: a heightmap whose arrays fit its grid and levels, a detail grid of P x P patches whose
// counts fit their layers, trees of known prototypes inside the terrain. The object model must
// be up. Null when every property held.
namespace terrainfuzz
{
inline const char* CheckTerrainData(TerrainData& data)
{
    const Heightmap& map = data.GetHeightmap();
    if (map.FindLoadedDataError() != nullptr)
        return "a heightmap whose arrays do not fit its grid was kept";
    if (!map.IsEmpty())
    {
        (void)map.GetInterpolatedHeight(0.5f, 0.5f);
        (void)map.GetBounds();
    }
    const DetailDatabase& details = data.GetDetailDatabase();
    if (details.GetPatches().size() != static_cast<size_t>(details.GetPatchCount()) * static_cast<size_t>(details.GetPatchCount()))
        return "a detail grid of another patch count was kept";
    const size_t block = static_cast<size_t>(details.GetPatchSamples()) * static_cast<size_t>(details.GetPatchSamples());
    for (const DetailPatch& patch : details.GetPatches())
    {
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * block)
            return "a detail patch whose counts are not layers x S x S was kept";
        for (uint8_t layer : patch.layerIndices)
            if (layer >= details.GetDetailPrototypes().size())
                return "a detail layer of an unknown prototype was kept";
    }
    const TreeDatabase& trees = data.GetTreeDatabase();
    for (const TreeInstance& tree : trees.GetInstances())
    {
        if (tree.index < 0 || tree.index >= static_cast<int>(trees.GetTreePrototypes().size()))
            return "a tree of an unknown prototype was kept";
        if (!(tree.position.x >= 0.0f && tree.position.x <= 1.0f && tree.position.z >= 0.0f && tree.position.z <= 1.0f))
            return "a tree outside the terrain was kept";
    }
    return nullptr;
}

inline const char* FuzzTerrainDataRecord(const uint8_t* bytes, size_t size)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    stored.assign(bytes, bytes + size);
    for (bool swap : {false, true})
    {
        TerrainData* data = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
        if (swap)
            ReadObjectFromVector<true>(data, stored);
        else
            ReadObjectFromVector<false>(data, stored);
        data->CheckConsistency();
        data->AwakeFromLoad(kDefaultAwakeFromLoad);
        const char* failure = CheckTerrainData(*data);
        DestroySingleObject(data);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}
}
