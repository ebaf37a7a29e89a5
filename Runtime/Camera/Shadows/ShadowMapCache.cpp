/*
 * Keeps each light's finished shadow result for one camera render: a caller looks the light up,
 * stores a result after a miss, and clears the records, which gives their textures back, before
 * destroying the cache.
 */
#include "Runtime/Camera/Shadows/ShadowMapCache.h"

#include "Runtime/Graphics/Texture/RenderBufferManager.h"

ShadowMapCache* CreateShadowMapCache()
{
    return new ShadowMapCache();
}

void DestroyShadowMapCache(ShadowMapCache* cache)
{
    delete cache;
}

void ClearShadowMapCache(ShadowMapCache* cache)
{
    if (cache == nullptr)
        return;
    for (auto& entry : cache->records)
    {
        RenderTexture* texture = entry.second.shadowMap;
        if (texture == nullptr)
            continue;
        if (cache->releaseTexture != nullptr)
            cache->releaseTexture(texture);
        else
            GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
    // The records go last, because the loop above still needs their texture pointers.
    cache->records.clear();
}

ShadowCachingData* FindShadowMapInCache(ShadowMapCache* cache, int32_t lightInstanceID)
{
    if (cache == nullptr)
        return nullptr;
    auto it = cache->records.find(lightInstanceID);
    return it != cache->records.end() ? &it->second : nullptr;
}

void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int32_t lightInstanceID)
{
    if (cache != nullptr)
        cache->records.emplace(lightInstanceID, data);
}
