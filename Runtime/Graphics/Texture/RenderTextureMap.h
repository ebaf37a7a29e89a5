#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RenderSurfaceBase;
class RenderTexture;

// Device surface -> render texture, so the active target can be answered as a texture. Open
// addressing with quadratic probing, at least 32 buckets, grown past half full; empty key -1,
// deleted key -2 (as pointer values). Main thread.
class RenderTextureMap
{
public:
    static void Initialize();
    static void Cleanup();
    // Null surfaces are ignored; an existing entry is overwritten.
    static void Update(const RenderSurfaceBase* surface, RenderTexture* texture);
    static void Remove(const RenderSurfaceBase* surface);
    static RenderTexture* Query(const RenderSurfaceBase* surface);
    static size_t Size();

    // Surfaces are 16-byte aligned allocations: the address is shifted right by 4 before the
    // multiply, or the low bucket bits would always be 0.
    struct HashFunctor
    {
        size_t operator()(const RenderSurfaceBase* surface) const
        {
            return static_cast<uint32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(surface) >> 4) * 1419247029u);
        }
    };
};
