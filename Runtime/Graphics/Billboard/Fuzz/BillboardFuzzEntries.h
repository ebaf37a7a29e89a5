#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"

// The entry of the billboard asset fuzz harness (Fuzz/BillboardAssetFuzzer.cpp, `make fuzz`),
// also called by the corpus replay test: the asset's stored form read by each reader into a
// fresh asset, then its shape checked. The object model must be up. Null when what must hold
// on any input held.
namespace billboardfuzz
{
// What must hold of any loaded asset: a shape the batch expansion can use without reading or
// writing out of range.
inline const char* CheckAsset(const BillboardAsset& asset, size_t inputSize)
{
    const SharedBillboardData& data = asset.GetSharedData();
    if (data.FindShapeError() != nullptr)
        return "a loaded shape with an index past its vertices or too many vertices";
    const size_t stored = data.vertices.size() * sizeof(Vector2f) + data.indices.size() * 2 + data.imageTexCoords.size() * sizeof(Vector4f);
    if (stored > inputSize)
        return "more elements than the input holds";
    return nullptr;
}

inline const TypeTree& StoredTree()
{
    static TypeTree* tree = [] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        BillboardAsset* sample = CreateObjectFromCode<BillboardAsset>();
        transferfuzz::BuildTypeTree(*sample, "BillboardAsset", *made);
        DestroySingleObject(sample);
        return made;
    }();
    return *tree;
}

inline const char* FuzzBillboardAsset(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        BillboardAsset* asset = CreateObjectFromCode<BillboardAsset>();
        size_t end = 0;
        if (reader == 0)
            end = transferfuzz::ReadStreamed<false>(data, size, *asset);
        else if (reader == 1)
            end = transferfuzz::ReadStreamed<true>(data, size, *asset);
        else
            end = transferfuzz::ReadTolerant(StoredTree(), data, size, *asset, "BillboardAsset");
        const char* failure = end > size ? "a reader ended past the input" : CheckAsset(*asset, size);
        DestroySingleObject(asset);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}
} // namespace billboardfuzz
