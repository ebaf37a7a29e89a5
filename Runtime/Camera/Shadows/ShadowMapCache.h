#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;

// One light's finished shadow result within one camera render.
struct ShadowCachingData
{
    RenderTexture* shadowMap = nullptr;  // a temporary render texture, the cache's while stored
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
    int32_t cascadeCount = 1;
};

// Per camera: each light's shadow result by the light's instance id, so a light met again in the
// same camera render (the second eye above all) is neither prepared nor drawn again. Main thread.
struct ShadowMapCache
{
    std::map<int32_t, ShadowCachingData> records;
    // Where a cleared record's texture goes; the temporary render texture pool when null.
    void (*releaseTexture)(RenderTexture*) = nullptr;
};

ShadowMapCache* CreateShadowMapCache();
// Frees the records and the cache, releasing no texture (the cache was cleared after the last
// render). Null is accepted.
void DestroyShadowMapCache(ShadowMapCache* cache);
// Releases every stored texture, in ascending key order, and removes all records.
void ClearShadowMapCache(ShadowMapCache* cache);
// The record of the light, or null; valid until the cache is cleared or destroyed.
ShadowCachingData* FindShadowMapInCache(ShadowMapCache* cache, int32_t lightInstanceID);
// Stores a copy; a key already present keeps its first record and the new one is dropped (its
// texture is not released).
void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int32_t lightInstanceID);
