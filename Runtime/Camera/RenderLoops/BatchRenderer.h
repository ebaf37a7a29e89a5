#pragma once

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class BaseRenderer;
class RenderNodeQueue;
class LightmapSettings;
class ChannelAssigns;
class GfxDevice;
class ShaderPassContext;

// Per-object built-in values (ambient, lightmap scale-offsets, reflection probes) on their way
// to the device: each is written into the device's built-in block and into this sheet, which
// goes to the device (and is emptied) before the next draw. Main thread.
class ApplyBuiltinInstanceProperty
{
public:
    ApplyBuiltinInstanceProperty();
    ApplyBuiltinInstanceProperty(const ApplyBuiltinInstanceProperty&) = delete;
    ApplyBuiltinInstanceProperty& operator=(const ApplyBuiltinInstanceProperty&) = delete;

    void Init(GfxDevice& device);
    void ReserveProperties(size_t count) { m_Properties.ReservePropertyCount(count); }
    // `param` is one of the device's built-in vectors; its name is the property's.
    void SetBuiltinVector(int param, const Vector4f& value);
    // `param` is one of the device's built-in textures; its name is the property's.
    void SetBuiltinTexture(int param, TextureID texture, TextureDimension dimension);
    // A value of this sheet alone (no built-in of the device), e.g. the decode values that a
    // texture's "_HDR" companion would otherwise take from the texture.
    void SetInstanceVector(DuvoraDod::FastPropertyName name, const Vector4f& value) { m_Properties.SetVector(name, value, false); }
    bool HasInstanceProperties() const { return m_Properties.GetPropertyCount() > 0; }
    // Sends the sheet to the device and empties it.
    void PerformFlushProperties();
    // How many sheets went to the device (a draw sees each value once).
    int GetFlushCount() const { return m_FlushCount; }

protected:
    GfxDevice* m_Device = nullptr;
    ShaderPropertySheet m_Properties;
    int m_FlushCount = 0;
};

// One draw of a pending batch: the record RenderMultiple takes, so a flush hands the pending
// draws to the renderer as they lie.
using BatchInstanceData = RenderMultipleEntry;

// Collects consecutive draws with the same pass set-up and renderer kind and hands them to the
// renderers together; a draw that cannot batch flushes the pending ones and is drawn at once,
// so the draw order is kept. One per loop invocation, on the main thread.
class BatchRenderer : public ApplyBuiltinInstanceProperty
{
public:
    BatchRenderer();

    // Queues (or draws at once) subset `subsetIndex` of renderer with the pass's channels.
    void Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
             const ChannelAssigns* channels);
    // Draws at once, without flushing what is pending (callers flush first).
    void RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                      const ChannelAssigns* channels);
    // The same for node `nodeIndex` of the node queue: its batching flag and renderer type decide,
    // and it draws through its callbacks when it has them. Nothing without a node queue.
    void Add(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels);
    void RenderSingle(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels);
    void Flush();
    // Whether a batch's record lets the renderer combine its instances into one draw; the
    // instances are collected and handed over together either way.
    void SetAllowDynamicBatching(bool allow) { m_AllowDynamicBatching = allow; }
    void SetNodeQueue(const RenderNodeQueue* queue) { m_NodeQueue = queue; }
    size_t GetPendingCount() const { return m_Instances.size(); }

private:
    void Queue(const BatchInstanceData& instance, int key, bool canBatch, const ChannelAssigns* channels);
    void DrawInstance(const BatchInstanceData& instance, const ChannelAssigns& channels) const;

    dynamic_array<BatchInstanceData> m_Instances;
    const ChannelAssigns* m_CurrentChannels = nullptr;
    int m_CurrentBatchKey = 0;
    bool m_AllowDynamicBatching = true;
    const RenderNodeQueue* m_NodeQueue = nullptr;
};

// The device's LOD cross-fade value (its absolute value) and the keyword of its sign:
// "LOD_FADE_CROSSFADE" above 0, "LOD_FADE_PERCENTAGE" below, neither for 0.
void SetupLODFade(GfxDevice& device, ShaderPassContext& context, float fade);
// derud_WorldTransformParams.w: -1 for a mirrored (odd negative scale) object, else +1.
void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale);

// The ambient of the objects drawn one after another: uploaded only when it changes (starting
// from zero, uploaded at once). No light probes exist yet: every object takes the flat ambient.
class SHConstantCache
{
public:
    explicit SHConstantCache(BatchRenderer& batch);
    void Apply(const SphericalHarmonicsL2& sh);

private:
    BatchRenderer& m_Batch;
    SphericalHarmonicsL2 m_Current;
};
// Flushes the batch, then sets derud_SHAr..derud_SHC from sh.
void SetSHConstants(BatchRenderer& batch, const SphericalHarmonicsL2& sh);

// The lightmap scale-and-offset of the objects drawn one after another: the identity is
// uploaded once while objects without lightmaps (or statically batched ones) follow each other.
class LightmapSTCache
{
public:
    explicit LightmapSTCache(BatchRenderer& batch) : m_Batch(batch) {}
    void ApplyIdentity();
    void Apply(const BaseRenderer& renderer, bool useIdentity);

private:
    BatchRenderer& m_Batch;
    bool m_IdentityApplied = false;
};

// The lightmap keywords of the next object's passes, from its packed lightmap indices (baked in
// the low half, realtime in the high half, 0xFFFF none): exactly one of "DIRLIGHTMAP_OFF",
// "DIRLIGHTMAP_COMBINED" and "DIRLIGHTMAP_SEPARATE" (the settings' mode, for objects with any
// lightmap), "LIGHTMAP_ON" or "LIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON" or "DYNAMICLIGHTMAP_OFF"; a
// baked lightmap also binds its pair of textures, a realtime one its atlas's textures from the
// lightmap settings: the irradiance always, the directionality with a directional mode, the
// normal with the separate mode. No settings: every lightmap keyword is off.
void SetupObjectLightmaps(const LightmapSettings* settings, uint32_t lightmapIndices, ShaderPassContext& context);
// Once per loop: the decode values of the baked and realtime lightmaps ("derud_Lightmap_HDR",
// "derud_DynamicLightmap_HDR") in the pass context, and the keywords of an object without
// lightmaps, so nothing drawn after an object of the loop takes its lightmap variant.
void SetupLightmaps(const LightmapSettings* settings, ShaderPassContext& context);

// The reflection sample of the objects drawn one after another: uploaded when the cache starts
// and again only when an object's sample differs from the last one byte for byte.
class ReflectionProbeCache
{
public:
    ReflectionProbeCache(BatchRenderer& batch, const ReflectionSample& start);
    void Apply(const ReflectionSample& sample);
    // The renderer's own sample (GetReflectionSample at its world bounds over `defaultSample`).
    void ApplyObject(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample);
    const ReflectionSample& GetCurrent() const { return m_Current; }

private:
    BatchRenderer& m_Batch;
    ReflectionSample m_Current;
};
// The scene's default reflection (the probe manager's default sample), or the black cube map
// while there is no probe manager.
ReflectionSample GetDefaultReflectionSample();
// Flushes the batch, then sets the two probes' cube maps (derud_SpecCube0, derud_SpecCube1) and
// their decode values, boxes (the first box's minimum carries the blend factor in w) and
// positions.
void SetReflections(BatchRenderer& batch, const ReflectionSample& sample);
// Both probe slots on the black cube map, decoded as plain colour: what object passes see when
// reflections are drawn in a pass of their own.
ReflectionSample BlackCubeReflectionSample();
