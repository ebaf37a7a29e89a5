#include "Runtime/Graphics/Mesh/Meshes/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"

const CompressedMeshQuality s_CompressedMeshQualities[3] = {
    {20, 8, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

const char* const kCorruptCompressedMeshMessage = "Corrupt compressed mesh";

namespace
{
// A mesh holds at most 65535 vertices: a larger count is not allocated for.
const uint32_t kMaxVertices = 65535;
// A zero-width index pack is all index 0 and is backed by no bytes at all, so its count is the
// one thing that bounds the index buffer allocated for it: allowed up to what 65536 degenerate
// triangles take.
const uint32_t kMaxZeroWidthIndices = 3 * 65536;
// Skin weights are stored in 31sts.
const uint32_t kWeightUnits = 31;

void ExtractChannelFloats(const VertexData& vd, int channel, int dimension, uint32_t count, float* out)
{
    VertexDataInfo view;
    view.SetAsSingleChannel(out, count, channel, {kChannelFormatFloat, static_cast<uint8_t>(dimension)});
    CopyVertexDataChannels(count, 1u << channel, vd, view);
}

uint32_t WeightIn31sts(float weight)
{
    const float clamped = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;  // also NaN
    return static_cast<uint32_t>(clamped * float(kWeightUnits));
}

// Walks the skin stream the way it was written: per vertex up to three stored weights, each with
// its bone index, until they reach 31; three that stay below 31 are followed by the bone index of
// an implied fourth weight. False unless the stream describes exactly `vertexCount` vertices
// with neither array running out; `out` (when not null) receives the influences.
bool DecodeSkin(const dynamic_array<uint32_t>& weights, const dynamic_array<uint32_t>& bones, uint32_t vertexCount,
                BoneInfluence* out)
{
    size_t w = 0, b = 0;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        BoneInfluence influence = {};
        uint64_t sum = 0;
        for (int j = 0; j < 3; ++j)
        {
            if (w >= weights.size() || b >= bones.size())
                return false;
            const uint32_t weight = weights[w++];
            influence.weight[j] = static_cast<float>(double(weight) / double(kWeightUnits));
            influence.boneIndex[j] = static_cast<int32_t>(bones[b++]);
            sum += weight;
            if (sum >= kWeightUnits)
                break;
            if (j == 2)
            {
                if (b >= bones.size())
                    return false;
                influence.weight[3] = static_cast<float>(double(kWeightUnits - sum) / double(kWeightUnits));
                influence.boneIndex[3] = static_cast<int32_t>(bones[b++]);
            }
        }
        if (out)
            out[v] = influence;
    }
    return w == weights.size() && b == bones.size();
}

void UnpackSkinStreams(const PackedIntVector& packedWeights, const PackedIntVector& packedBones, dynamic_array<uint32_t>& weights,
                       dynamic_array<uint32_t>& bones)
{
    weights.resize_uninitialized(packedWeights.GetNumItems());
    bones.resize_uninitialized(packedBones.GetNumItems());
    packedWeights.UnpackInts(weights.data());
    packedBones.UnpackInts(bones.data());
}

// The texture-coordinate sets a stored mesh has, with their dimensions (0 for absent ones).
void StoredUvSets(const CompressedMesh& cm, uint32_t vertexCount, int dimensions[4])
{
    std::fill(dimensions, dimensions + 4, 0);
    if (cm.m_UVInfo == 0)
    {
        // Older data: set 0, and set 1 when there are exactly two sets' worth of values.
        if (cm.m_UV.GetNumItems() > 0)
            dimensions[0] = 2;
        if (vertexCount > 0 && cm.m_UV.GetNumItems() == 4ull * vertexCount)
            dimensions[1] = 2;
        return;
    }
    for (int t = 0; t < 4; ++t)
    {
        const uint32_t bits = (cm.m_UVInfo >> (4 * t)) & 0xF;
        if (bits & 4)
            dimensions[t] = int(bits & 3) + 1;
    }
}

bool ColorsFitInBytes(const PackedFloatVector& colors)
{
    return colors.GetStart() >= 0.0f && colors.GetStart() + colors.GetRange() <= 1.0f;
}

// z from the unit length; x and y that quantisation took past it are scaled back onto it.
void RebuildUnitZ(float& x, float& y, float& z, bool positive)
{
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
    {
        z = std::sqrt(zz);
    }
    else
    {
        z = 0.0f;
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    if (!positive)
        z = -z;
}

#if defined(__SSE2__)
// RebuildUnitZ for four vertices (x and y interleaved in `xy`), in its operations: where some
// lie outside the unit circle both branches are computed and the comparison picks; the sign
// flip is the same negation (0 becomes -0).
inline void RebuildUnitZ4(const float* xy, __m128 negative, __m128& x, __m128& y, __m128& z)
{
    const __m128 a = _mm_loadu_ps(xy), b = _mm_loadu_ps(xy + 4);
    x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 zz = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(x, x)), _mm_mul_ps(y, y));
    const __m128 inside = _mm_cmpge_ps(zz, _mm_setzero_ps());
    if (_mm_movemask_ps(inside) != 0xF)
    {
        const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
        x = _mm_or_ps(_mm_and_ps(inside, x), _mm_andnot_ps(inside, _mm_div_ps(x, length)));
        y = _mm_or_ps(_mm_and_ps(inside, y), _mm_andnot_ps(inside, _mm_div_ps(y, length)));
    }
    z = _mm_and_ps(inside, _mm_sqrt_ps(zz));
    z = _mm_xor_ps(z, _mm_and_ps(negative, _mm_set1_ps(-0.0f)));
}

// All ones where a sign is 0 (the z below the plane).
__m128 NegativeSigns(__m128i signs)
{
    return _mm_castsi128_ps(_mm_cmpeq_epi32(signs, _mm_setzero_si128()));
}
#endif

// Normals from x, y and a z sign per vertex into a strided channel.
void RebuildNormals(const float* xy, const uint32_t* signs, uint32_t count, uint8_t* out, size_t stride)
{
    uint32_t v = 0;
#if defined(__SSE2__)
    for (; v + 4 <= count; v += 4)
    {
        __m128 x, y, z, w = _mm_setzero_ps();
        RebuildUnitZ4(xy + size_t(v) * 2, NegativeSigns(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + v))), x, y, z);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const __m128 rows[4] = {x, y, z, w};
        for (int i = 0; i < 4; ++i)
        {
            float* n = reinterpret_cast<float*>(out + stride * (v + i));
            _mm_storel_pi(reinterpret_cast<__m64*>(n), rows[i]);
            _mm_store_ss(n + 2, _mm_movehl_ps(rows[i], rows[i]));
        }
    }
#endif
    for (; v < count; ++v)
    {
        float* n = reinterpret_cast<float*>(out + stride * v);
        n[0] = xy[v * 2];
        n[1] = xy[v * 2 + 1];
        RebuildUnitZ(n[0], n[1], n[2], signs[v] != 0);
    }
}

// Tangents likewise, with two signs per vertex: z's, then w's (+1 or -1).
void RebuildTangents(const float* xy, const uint32_t* signs, uint32_t count, uint8_t* out, size_t stride)
{
    uint32_t v = 0;
#if defined(__SSE2__)
    for (; v + 4 <= count; v += 4)
    {
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + size_t(v) * 2)));
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + size_t(v) * 2 + 4)));
        const __m128 zSigns = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), wSigns = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        __m128 x, y, z;
        RebuildUnitZ4(xy + size_t(v) * 2, NegativeSigns(_mm_castps_si128(zSigns)), x, y, z);
        const __m128 wNegative = NegativeSigns(_mm_castps_si128(wSigns));
        __m128 w = _mm_or_ps(_mm_and_ps(wNegative, _mm_set1_ps(-1.0f)), _mm_andnot_ps(wNegative, _mm_set1_ps(1.0f)));
        _MM_TRANSPOSE4_PS(x, y, z, w);
        _mm_storeu_ps(reinterpret_cast<float*>(out + stride * v), x);
        _mm_storeu_ps(reinterpret_cast<float*>(out + stride * (v + 1)), y);
        _mm_storeu_ps(reinterpret_cast<float*>(out + stride * (v + 2)), z);
        _mm_storeu_ps(reinterpret_cast<float*>(out + stride * (v + 3)), w);
    }
#endif
    for (; v < count; ++v)
    {
        float* tangent = reinterpret_cast<float*>(out + stride * v);
        tangent[0] = xy[v * 2];
        tangent[1] = xy[v * 2 + 1];
        RebuildUnitZ(tangent[0], tangent[1], tangent[2], signs[v * 2] != 0);
        tangent[3] = signs[v * 2 + 1] ? 1.0f : -1.0f;
    }
}

// Colours to bytes by NormalizedToByte's rule, four channels at once where SSE2 is there: max
// with 0 and min with 1 are its two comparisons (NaN and -0 end at 0 both ways).
void ColorsToBytes(const ColorRGBAf* colors, uint32_t count, StrideIterator<ColorRGBA32> out)
{
    for (uint32_t v = 0; v < count; ++v)
    {
#if defined(__SSE2__)
        const __m128 c = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&colors[v].r), _mm_setzero_ps()), _mm_set1_ps(1.0f));
        const __m128i i = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        const __m128i words = _mm_packs_epi32(i, i);
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        std::memcpy(static_cast<void*>(&out[v]), &bytes, sizeof(bytes));  // the four bytes r, g, b, a
#else
        out[v] = ColorRGBA32(colors[v]);
#endif
    }
}
}  // namespace

const CompressedMeshQuality& CompressedMesh::GetQuality(int level)
{
    return s_CompressedMeshQualities[std::clamp(level, 1, 3) - 1];
}

// ---- compressing ----

namespace
{
constexpr int kUvSetCount = 4;
// m_UVInfo: four bits a set, the set's dimension less one in the low two, present in the third.
constexpr int kUvInfoBitsPerSet = 4;
constexpr uint32_t kUvSetPresent = 4;
// Influences a vertex has; at most three weights are stored, the fourth is what is left of 31.
constexpr int kInfluences = 4;
constexpr int kStoredWeights = 3;

void PackPositions(const VertexData& vd, uint32_t count, const CompressedMeshQuality& quality, dynamic_array<float>& floats,
                   PackedFloatVector& out)
{
    floats.resize_initialized(size_t(count) * 3, 0.0f);
    if (count)
        ExtractChannelFloats(vd, kVertexChannelPosition, 3, count, floats.data());
    out.PackFloats(floats.data(), 3, 3 * sizeof(float), static_cast<int>(count), quality.vertexBits, false);
}

void PackIndices(const Mesh& mesh, PackedIntVector& out)
{
    const std::vector<uint8_t>& indexBytes = mesh.GetSharedData().m_IndexBuffer;
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(indexBytes.size() / sizeof(uint16_t));
    if (!indices.empty())
        std::memcpy(indices.data(), indexBytes.data(), indices.size() * sizeof(uint16_t));
    out.PackInts(indices.data(), static_cast<int>(indices.size()));
}

// Every set the mesh has, one after the other in one pack; the sets and their dimensions go
// into uvInfo.
void PackUvSets(const Mesh& mesh, uint32_t count, const CompressedMeshQuality& quality, dynamic_array<float>& floats,
                CompressedMesh& cm)
{
    const VertexData& vd = mesh.GetVertexData();
    const uint32_t channels = vd.GetChannelMask();
    floats.clear();
    for (int t = 0; t < kUvSetCount; ++t)
    {
        const int channel = kVertexChannelTexCoord0 + t;
        if (!(channels & (1u << channel)) || count == 0)
            continue;
        const int dimension = std::clamp<int>(vd.GetChannel(channel).dimension, 1, 4);
        cm.m_UVInfo |= uint32_t((dimension - 1) | kUvSetPresent) << (kUvInfoBitsPerSet * t);
        const size_t at = floats.size();
        floats.resize_initialized(at + size_t(dimension) * count, 0.0f);
        mesh.ExtractUvArray(t, floats.data() + at, dimension);
    }
    if (!floats.empty())
        cm.m_UV.PackFloats(floats.data(), static_cast<int>(floats.size()), 1, 1, quality.uvBits, true);
}

// Unit vectors of `components` floats (normals 3, tangents 4) as their x and y, and a sign a
// vertex for each component after those (1 above zero, else 0).
void PackUnitVectors(const VertexData& vd, int channel, int components, uint32_t count, int bits, dynamic_array<float>& floats,
                     dynamic_array<float>& xy, dynamic_array<uint32_t>& signs, PackedFloatVector& xyOut, PackedIntVector& signsOut)
{
    const int signsPerVertex = components - 2;
    floats.resize_initialized(size_t(count) * components, 0.0f);
    ExtractChannelFloats(vd, channel, components, count, floats.data());
    xy.resize_uninitialized(size_t(count) * 2);
    signs.resize_uninitialized(size_t(count) * signsPerVertex);
    for (uint32_t v = 0; v < count; ++v)
    {
        xy[v * 2] = floats[v * components];
        xy[v * 2 + 1] = floats[v * components + 1];
        for (int k = 0; k < signsPerVertex; ++k)
            signs[v * signsPerVertex + k] = floats[v * components + 2 + k] > 0.0f ? 1 : 0;
    }
    const int vertices = static_cast<int>(count);
    xyOut.PackFloats(xy.data(), 2, 2 * sizeof(float), vertices, bits, false);
    signsOut.PackInts(signs.data(), vertices * signsPerVertex);
}

void PackColors(const Mesh& mesh, uint32_t count, const CompressedMeshQuality& quality, PackedFloatVector& out)
{
    dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
    colors.resize_initialized(count, ColorRGBAf());
    mesh.ExtractColorArray(colors.data());
    out.PackFloats(&colors[0].r, 4, sizeof(ColorRGBAf), static_cast<int>(count), quality.colorBits, false);
}

// Per vertex the weights up to its last non-zero one (at most three, until they reach 31) with
// their bone indices, as DecodeSkin reads them back.
void PackSkin(const dynamic_array<BoneInfluence>& skin, PackedIntVector& weightsOut, PackedIntVector& bonesOut)
{
    dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
    weights.reserve(skin.size() * 2);
    bones.reserve(skin.size() * 2);
    for (const BoneInfluence& influence : skin)
    {
        // The influences up to the last non-zero weight.
        int used = kInfluences;
        while (used > 1 && influence.weight[used - 1] == 0.0f)
            --used;
        uint32_t sum = 0;
        int j = 0;
        for (; j < kStoredWeights && j < used && sum < kWeightUnits; ++j)
        {
            const uint32_t weight = WeightIn31sts(influence.weight[j]);
            weights.push_back(weight);
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[j]));
            sum += weight;
        }
        if (used < kInfluences && sum < kWeightUnits)
            weights.back() += kWeightUnits - sum;  // the stored weights then add up to 31
        else if (used == kInfluences && sum < kWeightUnits)
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[j]));  // its weight is what is left
    }
    weightsOut.PackInts(weights.data(), static_cast<int>(weights.size()));
    bonesOut.PackInts(bones.data(), static_cast<int>(bones.size()));
}
}  // namespace

void CompressedMesh::Compress(const Mesh& mesh, const CompressedMeshQuality& quality)
{
    *this = CompressedMesh();
    const VertexData& vd = mesh.GetVertexData();
    const uint32_t count = mesh.GetVertexCount();
    const uint32_t channels = vd.GetChannelMask();
    dynamic_array<float> floats(kMemTempAlloc);
    PackPositions(vd, count, quality, floats, m_Vertices);
    PackIndices(mesh, m_Triangles);
    PackUvSets(mesh, count, quality, floats, *this);
    dynamic_array<float> xy(kMemTempAlloc);
    dynamic_array<uint32_t> signs(kMemTempAlloc);
    if ((channels & (1u << kVertexChannelNormal)) && count)
        PackUnitVectors(vd, kVertexChannelNormal, 3, count, quality.normalBits, floats, xy, signs, m_Normals, m_NormalSigns);
    if ((channels & (1u << kVertexChannelTangent)) && count)
        PackUnitVectors(vd, kVertexChannelTangent, 4, count, quality.normalBits, floats, xy, signs, m_Tangents, m_TangentSigns);
    if ((channels & (1u << kVertexChannelColor)) && count)
        PackColors(mesh, count, quality, m_FloatColors);
    const dynamic_array<BoneInfluence>& skin = mesh.GetBoneWeights();
    if (!skin.empty())
        PackSkin(skin, m_Weights, m_BoneIndices);
}

// ---- checking ----

bool CompressedMesh::Validate() const
{
    const PackedFloatVector* floatPacks[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    const PackedIntVector* intPacks[] = {&m_Weights, &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles};
    for (const PackedFloatVector* pack : floatPacks)
        if (!pack->IsConsistent())
            return false;
    for (const PackedIntVector* pack : intPacks)
        if (!pack->IsConsistent())
            return false;

    if (m_Vertices.GetNumItems() % 3 != 0)
        return false;
    const uint64_t count = m_Vertices.GetNumItems() / 3;
    if (count > kMaxVertices)
        return false;
    if (m_Normals.GetNumItems() > 0 && (m_Normals.GetNumItems() != 2 * count || m_NormalSigns.GetNumItems() != count))
        return false;
    if (m_Tangents.GetNumItems() > 0 && (m_Tangents.GetNumItems() != 2 * count || m_TangentSigns.GetNumItems() != 2 * count))
        return false;
    if (m_FloatColors.GetNumItems() > 0 && m_FloatColors.GetNumItems() != 4 * count)
        return false;

    int dimensions[4];
    StoredUvSets(*this, static_cast<uint32_t>(count), dimensions);
    uint64_t uvItems = 0;
    for (int d : dimensions)
        uvItems += uint64_t(d) * count;
    if (m_UVInfo == 0 ? (m_UV.GetNumItems() != 0 && m_UV.GetNumItems() != 2 * count && m_UV.GetNumItems() != 4 * count)
                      : m_UV.GetNumItems() != uvItems)
        return false;

    if (m_Triangles.GetBitSize() == 0 && m_Triangles.GetNumItems() > kMaxZeroWidthIndices)
        return false;

    // A vertex takes one to three weights and one to four bone indices.
    if (m_Weights.GetNumItems() == 0)
        return m_BoneIndices.GetNumItems() == 0;
    if (m_Weights.GetNumItems() > 3 * count || m_BoneIndices.GetNumItems() > 4 * count)
        return false;
    dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
    UnpackSkinStreams(m_Weights, m_BoneIndices, weights, bones);
    return DecodeSkin(weights, bones, static_cast<uint32_t>(count), nullptr);
}

// ---- decompressing ----

namespace
{
float* ChannelFloats(VertexData& block, int channel)
{
    return reinterpret_cast<float*>(block.MakeStrideIterator<float>(channel).pointer);
}

int ChannelStride(VertexData& block, int channel)
{
    return int(block.MakeStrideIterator<float>(channel).stride);
}

void DecodeStoredSkin(const CompressedMesh& cm, uint32_t count, dynamic_array<BoneInfluence>& skin)
{
    if (cm.m_Weights.GetNumItems() == 0)
        return;
    dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
    UnpackSkinStreams(cm.m_Weights, cm.m_BoneIndices, weights, bones);
    skin.resize_uninitialized(count);
    DecodeSkin(weights, bones, count, skin.data());
}

// The channels of the decompressed vertices, and their layout changed from the default one:
// texture coordinates of their stored dimension, colours as floats unless they fit in bytes.
uint32_t DecompressedChannels(const CompressedMesh& cm, uint32_t count, const int uvDimensions[kUvSetCount], bool colorBytes,
                              VertexChannelsLayout& layout)
{
    uint32_t mask = 0;
    if (count)
        mask |= 1u << kVertexChannelPosition;
    if (cm.m_Normals.GetNumItems())
        mask |= 1u << kVertexChannelNormal;
    if (cm.m_Tangents.GetNumItems())
        mask |= 1u << kVertexChannelTangent;
    if (cm.m_FloatColors.GetNumItems())
    {
        mask |= 1u << kVertexChannelColor;
        if (!colorBytes)
            layout.channels[kVertexChannelColor] = {kChannelFormatFloat, 4};
    }
    for (int t = 0; t < kUvSetCount; ++t)
        if (uvDimensions[t] && count)
        {
            mask |= 1u << (kVertexChannelTexCoord0 + t);
            layout.channels[kVertexChannelTexCoord0 + t] = {kChannelFormatFloat, static_cast<uint8_t>(uvDimensions[t])};
        }
    return mask;
}

// Unshared first: the mesh's shared data is then this mesh's alone, and its index buffer may be
// rebuilt in place (there is no editing call for the whole buffer).
void RebuildIndexBuffer(const CompressedMesh& cm, Mesh& mesh)
{
    mesh.UnshareMeshData();
    std::vector<uint8_t>& indexBuffer = const_cast<SharedMeshData&>(mesh.GetSharedData()).m_IndexBuffer;
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(cm.m_Triangles.GetNumItems());
    cm.m_Triangles.UnpackInts(indices.data());
    indexBuffer.resize(indices.size() * sizeof(uint16_t));
    if (!indices.empty())
        std::memcpy(indexBuffer.data(), indices.data(), indices.size() * sizeof(uint16_t));
}

void UnpackPositionsAndUvs(const CompressedMesh& cm, VertexData& block, uint32_t count, const int uvDimensions[kUvSetCount])
{
    if (float* out = ChannelFloats(block, kVertexChannelPosition))
        cm.m_Vertices.UnpackFloats(out, 3, ChannelStride(block, kVertexChannelPosition), 0, int(count));
    int uvStart = 0;
    for (int t = 0; t < kUvSetCount; ++t)
    {
        if (!uvDimensions[t])
            continue;
        if (float* out = ChannelFloats(block, kVertexChannelTexCoord0 + t))
            cm.m_UV.UnpackFloats(out, uvDimensions[t], ChannelStride(block, kVertexChannelTexCoord0 + t), uvStart, int(count));
        uvStart += uvDimensions[t] * int(count);
    }
}

// Normals (one sign a vertex) or tangents (two) rebuilt from their x and y into the channel.
// Validate holds the packs to 2V and V (or 2V) items: every temporary element is written.
void UnpackUnitVectors(const PackedFloatVector& xyPack, const PackedIntVector& signPack, int signsPerVertex, uint32_t count,
                       void (*rebuild)(const float*, const uint32_t*, uint32_t, uint8_t*, size_t), float* out, int stride,
                       dynamic_array<float>& xy, dynamic_array<uint32_t>& signs)
{
    xy.resize_uninitialized(size_t(count) * 2);
    signs.resize_uninitialized(size_t(count) * signsPerVertex);
    xyPack.UnpackFloats(xy.data(), 2, 2 * sizeof(float));
    signPack.UnpackInts(signs.data(), int64_t(count) * signsPerVertex);
    rebuild(xy.data(), signs.data(), count, reinterpret_cast<uint8_t*>(out), size_t(stride));
}

void UnpackColors(const CompressedMesh& cm, VertexData& block, uint32_t count, bool colorBytes)
{
    if (colorBytes)
    {
        dynamic_array<ColorRGBAf> colors(kMemTempAlloc);
        colors.resize_uninitialized(count);
        cm.m_FloatColors.UnpackFloats(&colors[0].r, 4, sizeof(ColorRGBAf));
        ColorsToBytes(colors.data(), count, block.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor));
    }
    else
    {
        // Validate holds the pack to 4V items: every colour is written.
        cm.m_FloatColors.UnpackFloats(ChannelFloats(block, kVertexChannelColor), 4, ChannelStride(block, kVertexChannelColor));
    }
}
}  // namespace

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!Validate())
    {
        ErrorStringObject(kCorruptCompressedMeshMessage, mesh.GetInstanceID());
        return false;
    }
    const uint32_t count = m_Vertices.GetNumItems() / 3;
    dynamic_array<BoneInfluence> skin(kMemTempAlloc);
    DecodeStoredSkin(*this, count, skin);
    int uvDimensions[kUvSetCount];
    StoredUvSets(*this, count, uvDimensions);
    const bool colorBytes = ColorsFitInBytes(m_FloatColors);
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    const uint32_t mask = DecompressedChannels(*this, count, uvDimensions, colorBytes, layout);
    RebuildIndexBuffer(*this, mesh);

    VertexData block;
    block.Resize(count, mask, 0, mesh.CalculateStreamsLayout(), layout);
    UnpackPositionsAndUvs(*this, block, count, uvDimensions);
    dynamic_array<float> xy(kMemTempAlloc);
    dynamic_array<uint32_t> signs(kMemTempAlloc);
    if (float* out = ChannelFloats(block, kVertexChannelNormal))
        UnpackUnitVectors(m_Normals, m_NormalSigns, 1, count, &RebuildNormals, out, ChannelStride(block, kVertexChannelNormal), xy, signs);
    if (float* out = ChannelFloats(block, kVertexChannelTangent))
        UnpackUnitVectors(m_Tangents, m_TangentSigns, 2, count, &RebuildTangents, out, ChannelStride(block, kVertexChannelTangent), xy,
                          signs);
    if (block.HasChannel(kVertexChannelColor) && block.GetDataPtr())
        UnpackColors(*this, block, count, colorBytes);

    swap(mesh.GetVertexDataForWrite(), block);
    // After the vertices, so the skin's count matches; an empty skin clears the old one.
    mesh.SetBoneWeights(skin.data(), skin.size());
    // Unpacked colours are in stored order: then into the device's, when it wants another.
    mesh.UnswizzleVertexColors(false);
    mesh.SwizzleVertexColorsIfNeeded(true);
    mesh.SetChannelsDirty(mask, true);
    return true;
}
