#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Serialize/ObjectCopy.h"

// The entry of the sprite fuzz harness (Fuzz/SpriteFuzzer.cpp, `make fuzz`), also called by the
// corpus replay test: the bytes are read as a stored sprite (streamed reader, both byte
// orders), and whatever was read must be drawable: at most 65535 vertices, indices in threes
// and naming a vertex, a packing rotation of 0 to 4 unless the geometry is empty. The object
// model must be up. Null when every property held.
namespace spritefuzz
{
inline const char* CheckSprite(const Sprite& sprite)
{
    const SharedSpriteRenderData& geometry = *sprite.GetRenderData().GetSharedData();
    if (geometry.vertices.size() > static_cast<std::size_t>(kMaxSpriteVertexCount))
        return "more than 65535 vertices kept";
    if (geometry.indices.size() % 3 != 0)
        return "an index count that is not a multiple of 3 kept";
    for (std::uint16_t index : geometry.indices)
        if (index >= geometry.vertices.size())
            return "an index past the vertices kept";
    if (!geometry.vertices.empty() && sprite.GetRenderData().GetPackingRotation() > kSPRRotate90)
        return "a packing rotation above 4 kept with geometry";
    if (sprite.GetLoadError() != nullptr && (!geometry.vertices.empty() || !geometry.indices.empty()))
        return "a refused record left geometry behind";
    return nullptr;
}

inline const char* FuzzSpriteRecord(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    for (bool swap : {false, true})
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        if (swap)
            ReadObjectFromVector<true>(sprite, bytes);
        else
            ReadObjectFromVector<false>(sprite, bytes);
        const char* failure = CheckSprite(*sprite);
        DestroySingleObject(sprite);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}
}
