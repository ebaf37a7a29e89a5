/*
 * Keeps blend shapes as sparse per-vertex offsets and adds them to a vertex block in proportion to
 * channel weights. Frames of all channels share one vertex array, each frame naming its slice by
 * first entry and count, and a channel names a run of consecutive frames with parallel full
 * weights. Packing appends a frame's slice and unpacking spreads it back into dense arrays.
 * Applying first copies the source vertices, then accumulates the offsets of each active channel's
 * frames in the copy, so channels add up.
 */
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
// The comparison is strict, so an offset exactly as long as the threshold counts as none.
bool Significant(const Vector3f& offset)
{
    return Magnitude(offset) > kBlendShapeSignificantOffset;
}

// Goes through memcpy because the address is a byte offset into an interleaved vertex and need not
// be a properly aligned float.
void AddScaled(std::uint8_t* at, const Vector3f& offset, float weight)
{
    float v[3];
    std::memcpy(v, at, sizeof(v));
    v[0] += weight * offset.x;
    v[1] += weight * offset.y;
    v[2] += weight * offset.z;
    std::memcpy(at, v, sizeof(v));
}

// The frame's entries that lie inside the shared vertex array.
std::uint32_t StoredCount(const BlendShape& frame, const dynamic_array<BlendShapeVertex>& vertices)
{
    // This test also keeps the subtraction below from wrapping. With 10 entries, a frame starting
    // at 8 with a count of 5 yields 2.
    if (frame.firstVertex >= vertices.size())
        return 0;
    return static_cast<std::uint32_t>(std::min<std::size_t>(frame.vertexCount, vertices.size() - frame.firstVertex));
}
}  // namespace

// Appends the frame to the end of the shared array, so its entries stay contiguous as long as
// nothing else is appended meanwhile. Normal and tangent offsets may be null; position offsets may
// not when vertexCount is positive.
void SetBlendShapeVertices(const Vector3f* positionOffsets, const Vector3f* normalOffsets,
                           const Vector3f* tangentOffsets, dynamic_array<BlendShapeVertex>& vertices, BlendShape& frame,
                           int vertexCount)
{
    frame.firstVertex = static_cast<std::uint32_t>(vertices.size());
    frame.hasNormals = false;
    frame.hasTangents = false;
    vertices.reserve(vertices.size() + std::max(vertexCount, 0));
    for (int i = 0; i < vertexCount; ++i)
    {
        BlendShapeVertex v;
        v.vertex = positionOffsets[i];
        const bool normal = normalOffsets && Significant(normalOffsets[i]);
        const bool tangent = tangentOffsets && Significant(tangentOffsets[i]);
        frame.hasNormals |= normal;
        frame.hasTangents |= tangent;
        // A vertex is dropped when all three offsets are negligible. One kept for its normal alone
        // still stores its tiny position offset as it is.
        if (!Significant(v.vertex) && !normal && !tangent)
            continue;
        v.normal = normal ? normalOffsets[i] : Vector3f::zero;
        v.tangent = tangent ? tangentOffsets[i] : Vector3f::zero;
        v.index = static_cast<std::uint32_t>(i);
        vertices.push_back(v);
    }
    frame.vertexCount = static_cast<std::uint32_t>(vertices.size() - frame.firstVertex);
}

void GetBlendShapeVertices(Vector3f* positionOffsets, Vector3f* normalOffsets, Vector3f* tangentOffsets,
                           const dynamic_array<BlendShapeVertex>& vertices, const BlendShape& frame, int vertexCount)
{
    // Vertices without a stored entry have no offset, so the outputs are zeroed before the sparse
    // entries are written.
    for (int i = 0; i < vertexCount; ++i)
    {
        positionOffsets[i] = Vector3f::zero;
        if (normalOffsets)
            normalOffsets[i] = Vector3f::zero;
        if (tangentOffsets)
            tangentOffsets[i] = Vector3f::zero;
    }
    const std::uint32_t stored = StoredCount(frame, vertices);
    for (std::uint32_t k = 0; k < stored; ++k)
    {
        const BlendShapeVertex& v = vertices[frame.firstVertex + k];
        // The sign is tested first because a negative count cast to unsigned would let nearly any
        // index pass.
        if (vertexCount <= 0 || v.index >= static_cast<std::uint32_t>(vertexCount))
            continue;
        positionOffsets[v.index] = v.vertex;
        if (normalOffsets && frame.hasNormals)
            normalOffsets[v.index] = v.normal;
        if (tangentOffsets && frame.hasTangents)
            tangentOffsets[v.index] = v.tangent;
    }
}

void InitializeChannel(const char* name, int frameIndex, int frameCount, BlendShapeChannel& channel)
{
    channel.name.assign(name, kMemGeometry);
    // The hash must follow the name, since lookup by hash compares this stored value and never
    // rehashes.
    channel.nameHash = ComputeCRC32(name, std::strlen(name));
    channel.frameIndex = frameIndex;
    channel.frameCount = frameCount;
}

// The result points into the channel's own string, so it must not be kept across changes to the
// channels. An index out of range gives an empty string.
const char* GetChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= data.channels.size())
        return "";
    return data.channels[index].name.c_str();
}

// With duplicate names the first channel wins; -1 means no match.
int GetChannelIndex(const BlendShapeData& data, const char* name)
{
    for (std::size_t i = 0; i < data.channels.size(); ++i)
        if (std::strcmp(data.channels[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

int GetChannelIndex(const BlendShapeData& data, std::uint32_t nameHash)
{
    for (std::size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

void ClearBlendShapes(BlendShapeData& data)
{
    data.Clear();
}

void ApplyBlendShape(const BlendShape& frame, const dynamic_array<BlendShapeVertex>& vertices, float weight,
                     const SkinMeshInfo& task, std::uint8_t* destination)
{
    // Written as a negated comparison so that a NaN weight is rejected too.
    if (!(weight > kBlendShapeMinimumWeight))
        return;
    weight = std::min(weight, 1.0f);
    const bool normals = task.skinNormals && frame.hasNormals;
    // Tangents are moved just when normals are, so a frame with tangent offsets but no normal
    // offsets leaves tangents alone.
    const bool tangents = normals && task.skinTangents && frame.hasTangents;
    const std::uint32_t stored = StoredCount(frame, vertices);
    const std::uint32_t vertexCount = task.vertexCount > 0 ? static_cast<std::uint32_t>(task.vertexCount) : 0;
    for (std::uint32_t k = 0; k < stored; ++k)
    {
        const BlendShapeVertex& v = vertices[frame.firstVertex + k];
        if (v.index >= vertexCount)
            continue;
        std::uint8_t* at = destination + std::size_t(v.index) * std::size_t(task.inStride);
        AddScaled(at, v.vertex, weight);
        if (normals)
            AddScaled(at + task.normalOffset, v.normal, weight);
        if (tangents)
            AddScaled(at + task.tangentOffset, v.tangent, weight);
    }
}

// The destination needs room for inStride times vertexCount bytes and must not overlap the source
// vertices. It receives the plain copy even when there are no shapes to apply.
void ApplyBlendShapes(const SkinMeshInfo& task, std::uint8_t* destination)
{
    if (task.vertexCount <= 0)
        return;
    std::memcpy(destination, task.inVertices, std::size_t(task.inStride) * std::size_t(task.vertexCount));
    if (!task.blendshapes)
        return;
    const BlendShapeData& data = *task.blendshapes;
    const int channels = std::min<int>(task.blendshapeCount, static_cast<int>(data.channels.size()));
    for (int c = 0; c < channels; ++c)
    {
        const float w = task.blendshapeWeights[c];
        if (!(w > kBlendShapeMinimumWeight))
            continue;
        const BlendShapeChannel& channel = data.channels[c];
        const int n = channel.frameCount;
        const std::size_t first = static_cast<std::size_t>(std::max(channel.frameIndex, 0));
        // The count is checked for being positive before it is added to the unsigned start, where
        // a negative one would wrap.
        if (n <= 0 || first + n > data.shapes.size() || first + n > data.fullWeights.size())
            continue;
        const BlendShape* frames = data.shapes.data() + first;
        const float* full = data.fullWeights.data() + first;
        // Below the first full weight the frame fades in from the unshaped mesh: a weight of 25
        // against a full weight of 50 applies half. A single frame goes this way at any weight,
        // capped at 1 by ApplyBlendShape.
        if (w < full[0] || n == 1)
        {
            ApplyBlendShape(frames[0], data.vertices, w / full[0], task, destination);
            continue;
        }
        int k = 0;
        // Stops at the last pair of frames at the latest, so k + 1 stays a valid frame. For full
        // weights 25, 50, 100 and a weight of 60, k ends at 1 and t is 0.2, giving 0.8 of the
        // second frame and 0.2 of the third.
        while (k + 1 < n - 1 && full[k + 1] < w)
            ++k;
        const float t = (w - full[k]) / (full[k + 1] - full[k]);
        // Past the last full weight t exceeds 1: with full weights 50 and 100 and a weight of 120
        // it is 1.4, so this call gets -0.4 and does nothing, while the next is capped at 1.
        ApplyBlendShape(frames[k], data.vertices, 1.0f - t, task, destination);
        ApplyBlendShape(frames[k + 1], data.vertices, t, task, destination);
    }
}
