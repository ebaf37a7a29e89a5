#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

// One drawable part of a caster in the current shadow view, packed so that the sort compares
// integers only.
struct CompactCasterSortData
{
    uint32_t meshDepthKey;  // bits 0-13 quantized depth, 16-31 the mesh identifier's low bits
    uint32_t materialKey;   // bits 0-30 the material's pass-values hash, bit 31 two-sided
    int32_t casterIndex;
    int32_t partIndex;
};
static_assert(sizeof(CompactCasterSortData) == 16, "sort entries are two key words and two indices");

// One-sided casters before two-sided ones, then by material, mesh, and front to back.
struct CompactShadowCasterKeySorter
{
    bool operator()(const CompactCasterSortData& a, const CompactCasterSortData& b) const
    {
        if (a.materialKey != b.materialKey)
            return a.materialKey < b.materialKey;
        return a.meshDepthKey < b.meshDepthKey;
    }
};

// The sort entries of a shadow view: room for one per part, on the stack up to kStackParts
// parts (the common case of a few casters), else one heap block for the view.
class ShadowCasterSortBuffer
{
public:
    static constexpr size_t kStackParts = 124;
    explicit ShadowCasterSortBuffer(size_t partCount);
    ~ShadowCasterSortBuffer();
    ShadowCasterSortBuffer(const ShadowCasterSortBuffer&) = delete;
    ShadowCasterSortBuffer& operator=(const ShadowCasterSortBuffer&) = delete;

    CompactCasterSortData* data() { return m_Data; }
    bool OnHeap() const { return m_Data != m_Stack; }

private:
    CompactCasterSortData m_Stack[kStackParts];
    CompactCasterSortData* m_Data;
};

// What the entries are built from per caster part.
struct ShadowCasterPartKeys
{
    uint32_t materialHash = 0;
};
struct ShadowCasterNodeKeys
{
    uint32_t meshID = 0;
    bool twoSided = false;
};

// The depth key of a caster: z / w of its bounds' centre under the culling view, 0..1, in 14 bits.
uint32_t CalculateCasterDepthKey(const AABB& bounds, const Matrix4x4f& cullingWorldToClip);

// Fills out with the entries of the casters that have the cascade's bit (in caster order, then
// part order) and returns their count. nodeKeys is indexed by caster nodeIndex, partKeys by part.
int BuildCasterSortEntries(const ShadowCasterData* casters, int casterCount, uint32_t cascadeMask,
                           const ShadowCasterPartKeys* partKeys, const ShadowCasterNodeKeys* nodeKeys,
                           const Matrix4x4f& cullingWorldToClip, CompactCasterSortData* out);

// Sorts on the calling thread and up to four job workers; sorted when it returns.
void SortCasterEntries(CompactCasterSortData* entries, int count);

// Two LOD fades that need their own batches: the signs differ, two non-negative fades fall in
// different sixteenths, two negative (cross-fade) ones differ at all.
bool LODFadeStartsNewBatch(float previous, float current);

// The viewport of cascade cell (column, row): a single cascade leaves a one-texel border that is
// never drawn (the clamp border the receivers sample outside the map); cells meet edge to edge.
RectInt CalculateShadowCasterViewport(int cascadeCount, int column, int row, int cascadeWidth, int cascadeHeight);

// "derud_LightShadowBias" of a directional cascade: the depth bias in clip units, and the normal
// bias in world units of the cascade's texel (x 2.5 for soft shadows of the screen-space collect).
Vector4f CalculateDirectionalShadowBias(float shadowBias, float projection22, float normalBias, float texelSizeX,
                                        float texelSizeY, bool softNormalBias);
// The same for spot and point lights: the bias alone, doubled for -1..1 clip depth.
Vector4f CalculateLocalShadowBias(float shadowBias, bool openGLClipDepth);
