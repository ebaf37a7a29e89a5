/*
 * Turns culled casters into compact sort entries, orders them, and supplies the batching, viewport
 * and bias values for drawing them. One entry stands for one drawable part and carries its keys
 * plus the indices that lead back to caster and part. Entries are built into a buffer with room
 * for every part, then sorted before drawing.
 */
#include "Runtime/Camera/Shadows/ShadowCasterSort.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/QSortMT.h"

ShadowCasterSortBuffer::ShadowCasterSortBuffer(size_t partCount) : m_Data(m_Stack)
{
    if (partCount > kStackParts)
        m_Data = static_cast<CompactCasterSortData*>(
            DERUD_MALLOC_ALIGNED(kMemDefault, sizeof(CompactCasterSortData) * partCount, 16));
}

ShadowCasterSortBuffer::~ShadowCasterSortBuffer()
{
    // Only a pointer that left the inline array owns heap memory.
    if (m_Data != m_Stack)
        DERUD_FREE(kMemDefault, m_Data);
}

// Projects the centre of the box and quantises its depth to 14 bits: depth 0.5 gives 8191, and 1
// gives 16383. Depths outside 0 to 1 are clamped, and w = 0 counts as depth 0.
uint32_t CalculateCasterDepthKey(const AABB& bounds, const Matrix4x4f& m)
{
    const Vector3f& c = bounds.GetCenter();
    const float z = m.Get(2, 0) * c.x + m.Get(2, 1) * c.y + m.Get(2, 2) * c.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * c.x + m.Get(3, 1) * c.y + m.Get(3, 2) * c.z + m.Get(3, 3);
    float depth = w != 0.0f ? z / w : 0.0f;
    depth = std::clamp(depth, 0.0f, 1.0f);
    return (uint32_t)(depth * 16383.0f) & 0x3FFFu;
}

int BuildCasterSortEntries(const ShadowCasterData* casters, int casterCount, uint32_t cascadeMask,
                           const ShadowCasterPartKeys* partKeys, const ShadowCasterNodeKeys* nodeKeys,
                           const Matrix4x4f& cullingWorldToClip, CompactCasterSortData* out)
{
    int n = 0;
    for (int c = 0; c < casterCount; ++c)
    {
        const ShadowCasterData& caster = casters[c];
        if ((caster.visibleCascades & cascadeMask) == 0)
            continue;
        const ShadowCasterNodeKeys& node = nodeKeys[caster.nodeIndex];
        // Depth fills bits 0 to 13 and the mesh ID starts at bit 16, so the two never overlap.
        const uint32_t meshDepthKey = CalculateCasterDepthKey(*caster.worldBounds, cullingWorldToClip) | (node.meshID << 16);
        for (int p = caster.partsBegin; p < caster.partsEnd; ++p)
        {
            // The hash gives up its top bit to the two-sided flag, so parts that differ in
            // sidedness never share a key.
            uint32_t materialKey = partKeys[p].materialHash & 0x7FFFFFFFu;
            if (node.twoSided)
                materialKey |= 0x80000000u;
            out[n++] = {meshDepthKey, materialKey, c, p};
        }
    }
    return n;
}

void SortCasterEntries(CompactCasterSortData* entries, int count)
{
    if (count <= 1)
        return;
    // The extra parentheses keep this from being parsed as a function declaration.
    qsort_internal::QSortMTHeader<CompactCasterSortData, CompactShadowCasterKeySorter> header(
        (CompactShadowCasterKeySorter()));
    header.parallelDepth = qsort_internal::SortParallelDepth((size_t)count);
    JobFence done;
    qsort_internal::_QSortMT(header, entries, entries + count, done);
    CompleteFenceInternal(done);
}

bool LODFadeStartsNewBatch(float previous, float current)
{
    auto sign = [](float v) { return v < 0.0f ? -1 : (v > 0.0f ? 1 : 0); };
    if (sign(previous) != sign(current))
        return true;
    // Both signs are equal here. Fades from 0 up share a batch within a sixteenth: 0.10 and 0.12
    // both floor to 1, while 0.13 gives 2.
    if (previous >= 0.0f)
        return std::floor(16.0f * previous) != std::floor(16.0f * current);
    return std::fabs(previous - current) > 1e-6f;
}

RectInt CalculateShadowCasterViewport(int cascadeCount, int column, int row, int cascadeWidth, int cascadeHeight)
{
    const int x = column * cascadeWidth, y = row * cascadeHeight;
    // A lone cascade keeps a one-texel border: 1024 by 1024 becomes 1022 by 1022 at offset 1.
    if (cascadeCount == 1)
        return RectInt(x + 1, y + 1, cascadeWidth - 2, cascadeHeight - 2);
    return RectInt(x, y, cascadeWidth, cascadeHeight);
}

Vector4f CalculateDirectionalShadowBias(float shadowBias, float projection22, float normalBias, float texelSizeX,
                                        float texelSizeY, bool softNormalBias)
{
    const float nb = softNormalBias ? normalBias * 2.5f : normalBias;
    // The larger texel side is used, so the offset covers the coarser axis.
    return Vector4f(-shadowBias * projection22, 1.0f, nb * std::max(texelSizeX, texelSizeY), 0.0f);
}

Vector4f CalculateLocalShadowBias(float shadowBias, bool openGLClipDepth)
{
    // OpenGL clip depth spans -1 to 1, twice the 0 to 1 range, so the same bias needs double the
    // value.
    return Vector4f(openGLClipDepth ? shadowBias * 2.0f : shadowBias, 0.0f, 0.0f, 0.0f);
}
