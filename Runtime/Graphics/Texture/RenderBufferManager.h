#pragma once

#include <list>
#include <set>
#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

enum RenderTextureReadWrite : int32_t { kRTReadWriteDefault = 0, kRTReadWriteLinear = 1, kRTReadWriteSRGB = 2 };

// The pool of temporary render textures: a request gets back a free texture of exactly its
// description when there is one, else a new one; textures free for more than the collection's
// age are destroyed. One global instance (main thread).
class RenderBufferManager
{
public:
    enum RequestFlags : unsigned { kCube = 0x1, kFromScript = 0x2, kDepthResolve = 0x4 };

    RenderBufferManager() = default;
    ~RenderBufferManager();

    // Null on refusal (bad anti-aliasing, a bad cube, a viewport-relative size without camera).
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depth, RenderTextureFormat color, unsigned flags,
                                 RenderTextureReadWrite readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* rt);
    // PlayerLoop calls it every frame with 15; scene loads with 0.
    void GarbageCollect(int maxAge);
    // Destroys every pooled texture, lent or free.
    void Cleanup();

    size_t GetFreeCount() const { return m_FreeTextures.size(); }
    size_t GetTakenCount() const { return m_TakenTextures.size(); }

private:
    std::list<std::pair<int32_t, PPtr<RenderTexture>>> m_FreeTextures;  // (frame released, texture), oldest first
    std::set<int32_t> m_TakenTextures;  // instance ids of the lent textures
    int32_t m_TempBuffers = 0;
    int32_t m_CurrentFrame = 0;
};

void InitRenderBufferManager();
void CleanupRenderBufferManager();
RenderBufferManager& GetRenderBufferManager();
