/*
 * Draws a run of renderer entries in as few draws as their order allows. Each entry is first
 * resolved into an Instance holding its mesh, sub-mesh and buffers; RenderRun then walks the list
 * from the front and, at each head, tries a static batch, then a dynamic batch, then a single
 * draw. Static batches issue several index ranges over one shared vertex buffer, while dynamic
 * batches hand each mesh's vertices and matrix to the device to be gathered into one draw. Batches
 * contain neighbours only, so entries are drawn in the order given. The public functions differ in
 * where properties and draw callbacks come from: the renderers or the nodes of a queue.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"

#include <algorithm>
#include <bit>

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"

namespace
{
// Colour and the four texture coordinates: the channels copied as one block per vertex.
constexpr uint32_t kCopiedChannels = 0x7Cu;
constexpr uint32_t kNormalBit = 1u << kShaderChannelNormal;
constexpr uint32_t kColorBit = 1u << kShaderChannelColor;
constexpr uint32_t kTangentBit = 1u << kShaderChannelTangent;
// Bits tested in an entry's transformType: mirroring keeps an instance out of dynamic batches, and
// non-uniform scale changes how its normals are transformed.
constexpr int kTransformMirrored = 4;
constexpr int kTransformNonUniformScale = 2;
// Range arrays up to this size live on the stack.
constexpr size_t kStackRangeBytes = 1984;

// One entry as Fetch resolved it. hasBuffers implies that mesh and subMesh are set, so code that
// looks through those pointers has to test it first.
struct Instance
{
    const RenderMultipleEntry* entry = nullptr;
    // The instance's renderer when it has a mesh to draw from, else null (it draws itself).
    const BaseRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    Mesh* additional = nullptr;
    const SubMesh* subMesh = nullptr;
    MeshBuffers buffers;
    bool hasBuffers = false;
    int staticBatch = 0;

    GfxBuffer* VertexBuffer() const { return buffers.vertexStreamCount > 0 ? buffers.vertexStreams[0].buffer : nullptr; }
    // Narrows the mask to the channels the mesh really has; mesh must not be null.
    uint32_t Channels(uint32_t mask) const { return mesh->GetAvailableChannels() & mask; }
    bool Mirrored() const { return (entry->transformType & kTransformMirrored) != 0; }
};

int ChannelBytes(const ChannelInfo& c)
{
    return GetChannelFormatSize(c.format) * c.dimension;
}

// The layout the batch kernels read: position as three floats with the normal and tangent (when
// batched) as floats in the same stream, and the batched colour and texture channels one gapless
// block of one stream. Fills the source description when the mesh has it.
bool GetBatchVertexSource(const VertexBufferData& vd, uint32_t mask, DynamicBatchVertexSource& out)
{
    const ChannelInfo& position = vd.channels[kShaderChannelVertex];
    // Extra position components are tolerated because just the first three are read. Any other
    // format is refused, as the kernels read raw floats.
    if (!position.IsValid() || position.format != kChannelFormatFloat || position.dimension < 3 || vd.buffer == nullptr)
        return false;
    const StreamInfo& stream = vd.streams[position.stream];
    // Resets the whole description, so offsets of channels that turn out to be absent keep their
    // default values. After a false return the contents are partial and must not be used.
    out = DynamicBatchVertexSource();
    out.data = vd.buffer + stream.offset + position.offset;
    out.stride = stream.stride;
    auto sameStreamOffset = [&](int channel, int dimension, int32_t& offset) {
        // A channel that is not wanted or not present is no obstacle: it passes and its offset
        // stays as reset.
        if ((mask & (1u << channel)) == 0 || !vd.channels[channel].IsValid())
            return true;
        const ChannelInfo& c = vd.channels[channel];
        if (c.stream != position.stream || c.format != kChannelFormatFloat || c.dimension != dimension)
            return false;
        // Offsets are relative to the position, since data points at the first position. They are
        // signed because a channel may be stored ahead of it.
        offset = int32_t(c.offset) - int32_t(position.offset);
        return true;
    };
    if (!sameStreamOffset(kShaderChannelNormal, 3, out.normalOffset) || !sameStreamOffset(kShaderChannelTangent, 4, out.tangentOffset))
        return false;
    // Tracks the span of the copied channels and the sum of their sizes; the two are equal exactly
    // when the channels, which do not overlap, leave no hole. A 4-byte colour at 24 and an 8-byte
    // uv at 28 span 24 to 36, and 12 = 12 passes. With the uv at 32 the span is 16 against 12
    // bytes, and the mesh is refused.
    int first = -1, end = -1, bytes = 0, blockStream = -1;
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((mask & (1u << channel)) == 0 || !vd.channels[channel].IsValid())
            continue;
        const ChannelInfo& c = vd.channels[channel];
        if (blockStream >= 0 && c.stream != blockStream)
            return false;
        blockStream = c.stream;
        first = first < 0 ? c.offset : std::min(first, int(c.offset));
        end = std::max(end, int(c.offset) + ChannelBytes(c));
        bytes += ChannelBytes(c);
    }
    if (bytes > 0)
    {
        // One stream with the position: the kernel reads the block at the vertex's own stride.
        if (blockStream != position.stream || end - first != bytes)
            return false;
        out.copyOffset = first - int32_t(position.offset);
        out.copyBytes = uint32_t(bytes);
    }
    return true;
}

// The same for a mesh, read through the layout the mesh hands to code that reads its vertices.
bool GetBatchVertexSource(const Mesh& mesh, uint32_t mask, DynamicBatchVertexSource& out)
{
    // Goes through the mesh's own description of its vertex memory, so the test while forming a
    // batch and the read while drawing it see the same layout.
    VertexBufferData vertices;
    mesh.GetVertexBufferData(vertices);
    return GetBatchVertexSource(vertices, mask, out);
}

// Same format and dimension in every batched colour and texture channel, and the same channels.
bool SameBatchChannels(const Instance& a, const Instance& b, uint32_t mask)
{
    // Once the masked channel sets agree, a channel found in a is known to be in b, so the loop
    // needs to test one side.
    if (a.Channels(mask) != b.Channels(mask))
        return false;
    const VertexData& va = a.mesh->GetVertexData();
    const VertexData& vb = b.mesh->GetVertexData();
    // Position, normal and tangent are left out here because GetBatchVertexSource already pins
    // their format and size.
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((a.Channels(mask) & (1u << channel)) == 0)
            continue;
        const ChannelInfo& ca = va.GetChannel(channel);
        const ChannelInfo& cb = vb.GetChannel(channel);
        if (ca.format != cb.format || ca.dimension != cb.dimension)
            return false;
    }
    return true;
}

// Room counted for the indices that join triangle strips: one for the first strip and three for
// each later one. Strips of 10 and 8 indices count as 11 + 11 = 22. Other topologies need none.
uint32_t StripExtra(const SubMesh& sm, bool head)
{
    return sm.topology == kPrimitiveTriangleStrip ? (head ? 1u : 3u) : 0u;
}

// Leaves one of three states behind: renderer null when there is no renderer or no mesh, renderer
// set without buffers when nothing can be drawn from the mesh, or hasBuffers true when it can be
// drawn or batched.
void Fetch(const RenderMultipleEntry& entry, uint32_t wanted, Instance& out)
{
    out = Instance();
    out.entry = &entry;
    if (entry.renderer == nullptr)
        return;
    out.mesh = entry.renderer->GetMeshUsedForRendering();
    if (out.mesh == nullptr)
        return;
    out.renderer = entry.renderer;
    if (out.mesh->GetSubMeshCount() == 0)
        return;
    // Clamps the subset to the sub-meshes that exist: with three sub-meshes, -1 becomes 0 and 5
    // becomes 2. The count of zero was ruled out above, so count - 1 cannot wrap.
    const uint32_t subMesh = std::min<uint32_t>((uint32_t)std::max(entry.subsetIndex, 0), out.mesh->GetSubMeshCount() - 1);
    out.subMesh = &out.mesh->GetSubMesh(subMesh);
    out.additional = out.renderer->GetAdditionalVertexStreams();
    out.staticBatch = out.renderer->GetStaticBatchIndex();
    // A mesh that reports buffers but has no first vertex buffer still counts as having none,
    // because static batching compares that buffer.
    out.hasBuffers = out.mesh->GetMeshBuffers(out.buffers, wanted, out.additional) && out.VertexBuffer() != nullptr;
}

// Null leaves the device's current properties as they are. The flag picks between the device's
// shared and copied forms of the call.
void ApplyProperties(GfxDevice& device, const ShaderPropertySheet* properties, bool shared)
{
    if (properties == nullptr)
        return;
    if (shared)
        device.SetShaderPropertiesShared(properties);
    else
        device.SetShaderPropertiesCopied(properties);
}

// Instances [begin, end) of one combined mesh in one draw.
void DrawStaticBatch(GfxDevice& device, const Instance* instances, int count, const ChannelAssigns& channels, bool stats)
{
    const Instance& head = instances[0];
    const size_t bytes = sizeof(DrawBuffersRange) * size_t(count);
    DrawBuffersRange stackRanges[kStackRangeBytes / sizeof(DrawBuffersRange)];
    dynamic_array<DrawBuffersRange> heapRanges(kMemTempAlloc);
    DrawBuffersRange* ranges = stackRanges;
    // The stack array is used while the ranges fit in it. The heap array is declared outside this
    // block so that the memory ranges points to lasts until the draw.
    if (bytes > kStackRangeBytes)
    {
        heapRanges.resize_uninitialized(size_t(count));
        ranges = heapRanges.data();
    }
    int primitives = 0, vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        const SubMesh& sm = *instances[i].subMesh;
        ranges[i] = SubMeshDrawRange(sm, device);
        // A quad counts one primitive here (though drawn as two triangles); the rest by the topology rule.
        primitives += sm.topology == kPrimitiveQuads ? int(sm.indexCount / 4) : GetPrimitiveCount(int(sm.indexCount), sm.topology);
        vertices += int(ranges[i].vertexCount);
    }
    // One matrix serves the whole draw, so the members of a static batch have to share the head's
    // transform.
    device.SetWorldMatrixAndType(head.entry->worldMatrix, TransformType(0));
    device.DrawBuffers(head.buffers.indexBuffer, head.buffers.vertexStreams, head.buffers.vertexStreamCount, ranges, count,
                       head.buffers.vertexDecl, channels);
    if (stats)
        device.AddStaticBatchStats(primitives, vertices, count);
}

void DrawDynamicBatch(GfxDevice& device, const Instance* instances, int count, const ChannelAssigns& channels,
                      uint32_t mask, uint32_t totalVertices, uint32_t totalIndices)
{
    const Instance& head = instances[0];
    const VertexData& headData = head.mesh->GetVertexData();
    // Taken from the head alone, which is enough because DynamicBatchEnd admits only meshes with
    // the same channels under this mask.
    const uint32_t present = head.Channels(mask);
    // A shader reading a colour, normal or tangent the mesh lacks gets the value the device's
    // default streams give when the mesh is drawn alone (white; normal (0, 0, 1); tangent (1, 0, 0, 0)).
    const uint32_t defaults = channels.GetSourceMap() & ~present & GetGraphicsCaps().requiredShaderChannels &
                              (kColorBit | kNormalBit | kTangentBit);
    uint32_t defaultFlags = 0;
    if (defaults & kColorBit)
        defaultFlags |= kGfxTransformVerticesDefaultColor;
    if (defaults & kNormalBit)
        defaultFlags |= kGfxTransformVerticesDefaultNormal;
    if (defaults & kTangentBit)
        defaultFlags |= kGfxTransformVerticesDefaultTangent;
    ChannelInfo layout[kVertexChannelCount];
    // Packs the present channels and the defaulted ones into one stream and returns the vertex
    // size. Batched vertices therefore have their own layout, whatever the meshes' streams look
    // like.
    const uint32_t stride = BuildSingleStreamChannelInfo(present, headData.GetChannelsLayout(), defaults,
                                                         VertexLayouts::kVertexChannelsDefault, layout);
    VertexChannelsInfo info;
    std::copy(layout, layout + kVertexChannelCount, info.channels);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(info);
    // A null format leads to a null declaration, which is passed on to the device as it is.
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(present | defaults, nullptr) : nullptr;
    // The totals must cover everything added below, including the extra strip indices, since the
    // device is told them before the first mesh arrives.
    device.BeginDynamicBatching(channels, present | defaults, stride, declaration, totalVertices, totalIndices,
                                head.subMesh->topology);
    for (int i = 0; i < count; ++i)
    {
        const Instance& instance = instances[i];
        const SharedMeshData& shared = instance.mesh->GetSharedData();
        DynamicBatchVertexSource source;
        // The result is not looked at, because each instance passed this same check with the same
        // mask when the batch was formed.
        GetBatchVertexSource(*instance.mesh, mask, source);
        uint32_t flags = defaultFlags;
        // Decided per instance: under non-uniform scale a normal multiplied by the plain matrix
        // would no longer be perpendicular to its surface. Defaulted normals are included, as they
        // are transformed too.
        if (((present | defaults) & kNormalBit) != 0 && (instance.entry->transformType & kTransformNonUniformScale) != 0)
            flags |= kGfxTransformVerticesNormalInvTranspose;
        const SubMesh& sm = *instance.subMesh;
        // firstByte is a byte offset and the indices are two bytes each, so a sub-mesh starting at
        // byte 600 begins at index 300.
        device.DynamicBatchMesh(instance.entry->worldMatrix, source, sm.firstVertex, sm.vertexCount,
                                shared.GetIndices() + sm.firstByte / 2, sm.indexCount, flags);
    }
    device.EndDynamicBatching(TransformType(0));
}

// Conditions for opening a batch. A mirrored instance is refused because its triangles wind the
// other way and a batch is drawn with one transform type; line strips are refused because joining
// two would draw a line between them.
bool CanHeadDynamicBatch(const Instance& head, uint32_t mask)
{
    DynamicBatchVertexSource source;
    const SubMesh& sm = *head.subMesh;
    return head.hasBuffers && head.staticBatch == 0 && head.additional == nullptr && !head.Mirrored() &&
           sm.topology != kPrimitiveLineStrip && sm.indexCount + StripExtra(sm, true) < kDynamicBatchingMaxIndices &&
           CanUseDynamicBatching(head.mesh->GetSharedData(), mask, sm.vertexCount) &&
           GetBatchVertexSource(*head.mesh, mask, source);
}
} // namespace

// Fills the holes between the lowest and highest requested copied channel. A mesh may store a
// channel the shader skips between two it reads, and the copied block has to be gapless. If bits 2
// and 4 are requested, group is 0x14 and filled is 0x1C, so bit 3 joins the mask.
uint32_t GetBatchChannelMask(uint32_t sourceMask)
{
    const uint32_t group = sourceMask & kCopiedChannels;
    // With no copied channel there is no lowest or highest bit, and the shift by low, which would
    // be 32, is undefined for a 32-bit value.
    if (group == 0)
        return sourceMask;
    const int low = std::countr_zero(group);
    const int high = 31 - std::countl_zero(group);
    const uint32_t filled = ((1u << (high + 1)) - 1u) & ~((1u << low) - 1u);
    return sourceMask | filled;
}

bool CanUseDynamicBatching(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    // Testing the vertex count first also keeps the product below small.
    if (vertexCount > kDynamicBatchingMaxVertices || mesh.GetIndexCount() == 0)
        return false;
    // Counts the channels in the mask, including those the mesh lacks. For example, 300 vertices
    // with three channels weigh 900.
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchingMaxVertexChannels;
}

namespace
{
// The end of the static batch run starting at `at`: the instances after it of its batch, its
// topology, vertex buffer and channels, while their indices fit one draw.
int StaticBatchEnd(const dynamic_array<Instance>& instances, int count, int at, uint32_t mask)
{
    const Instance& head = instances[size_t(at)];
    int end = at + 1;
    uint32_t indices = head.subMesh->indexCount + StripExtra(*head.subMesh, true);
    while (end < count)
    {
        const Instance& next = instances[size_t(end)];
        // The buffer test comes first because the later ones read subMesh, which can be null
        // without it.
        if (!next.hasBuffers || next.staticBatch != head.staticBatch || next.subMesh->topology != head.subMesh->topology ||
            next.VertexBuffer() != head.VertexBuffer() || next.Channels(mask) != head.Channels(mask))
            break;
        const uint32_t more = next.subMesh->indexCount + StripExtra(*next.subMesh, false);
        // The head was accepted without this test, so a single sub-mesh above the limit still
        // forms a run of one and gets drawn.
        if (indices + more > uint32_t(GfxDevice::GetMaxStaticBatchIndices()))
            break;
        indices += more;
        ++end;
    }
    return end;
}

// The end of the dynamic batch run starting at `at` (a head that can batch): the instances after
// it that can join it while the batch's vertices and indices stay within their limits, which
// `vertices` and `indices` receive.
int DynamicBatchEnd(const dynamic_array<Instance>& instances, int count, int at, uint32_t mask, uint32_t& vertices,
                    uint32_t& indices)
{
    const Instance& head = instances[size_t(at)];
    int end = at + 1;
    vertices = head.subMesh->vertexCount;
    indices = head.subMesh->indexCount + StripExtra(*head.subMesh, true);
    while (end < count)
    {
        const Instance& next = instances[size_t(end)];
        DynamicBatchVertexSource source;
        // The same demands as on the head, plus matching its topology and channel formats, because
        // the batch has a single vertex layout and one topology.
        if (!next.hasBuffers || next.Mirrored() || next.staticBatch != 0 || next.additional != nullptr ||
            next.subMesh->topology != head.subMesh->topology ||
            !CanUseDynamicBatching(next.mesh->GetSharedData(), mask, next.subMesh->vertexCount) ||
            !SameBatchChannels(head, next, mask) || !GetBatchVertexSource(*next.mesh, mask, source))
            break;
        const uint32_t moreIndices = next.subMesh->indexCount + StripExtra(*next.subMesh, false);
        // Checked before adding, so the totals handed back describe exactly the instances in the
        // run. The vertex sum has to stay below its limit, while the index sum may reach its own.
        if (vertices + next.subMesh->vertexCount >= kDynamicBatchingVertexLimit || indices + moreIndices > kDynamicBatchingMaxIndices)
            break;
        vertices += next.subMesh->vertexCount;
        indices += moreIndices;
        ++end;
    }
    return end;
}

// Instance i drawn alone: through its node's callback with a queue, by its own renderer when it
// is another kind, else its sub-mesh in one draw.
void DrawAlone(GfxDevice& device, const Instance& instance, int i, const ChannelAssigns& channels, const ShaderPropertySheet* properties,
               bool sharedProperties, const RenderNodeQueue* queue, const int* nodes)
{
    // With a queue the node decides everything: its own properties replace those set for the run,
    // and its callback draws. A node without a callback draws nothing.
    if (queue != nullptr)
    {
        const RenderNode& node = queue->GetNode(nodes[i]);
        ApplyProperties(device, node.customProperties, sharedProperties);
        device.SetWorldMatrixAndType(instance.entry->worldMatrix, (TransformType)instance.entry->transformType);
        if (node.draw != nullptr)
            node.draw(*queue, nodes[i], &channels, instance.entry->subsetIndex);
        return;
    }
    // Null here means that Fetch found no renderer or no mesh. The matrix is set first because the
    // renderer's own Render draws with the device's current one.
    if (instance.renderer == nullptr)
    {
        // Another kind of renderer in the run draws itself.
        device.SetWorldMatrixAndType(instance.entry->worldMatrix, (TransformType)instance.entry->transformType);
        if (instance.entry->renderer != nullptr)
            instance.entry->renderer->Render(instance.entry->subsetIndex, channels);
        return;
    }
    // The renderer has a mesh, but no usable sub-mesh or buffers, so there is nothing to draw.
    if (!instance.hasBuffers)
        return;
    ApplyProperties(device, properties, false);
    device.SetWorldMatrixAndType(instance.entry->worldMatrix, (TransformType)instance.entry->transformType);
    const DrawBuffersRange range = SubMeshDrawRange(*instance.subMesh, device);
    device.DrawBuffers(instance.buffers.indexBuffer, instance.buffers.vertexStreams, instance.buffers.vertexStreamCount, &range, 1,
                       instance.buffers.vertexDecl, channels);
}

// Both forms: with a queue, entry i is node nodes[i], whose properties and callback are used.
void RenderRun(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool sharedProperties,
               const RenderNodeQueue* queue, const int* nodes)
{
    if (data.count <= 0 || data.entries == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The mask with its holes filled is used for comparing and batching; Fetch below still asks
    // for buffers by the unfilled source map, that is, the channels the shader reads.
    const uint32_t mask = GetBatchChannelMask(channels.GetSourceMap());
    // The first entry speaks for the whole run, so entries passed together should carry the same
    // properties. Reading nodes[0] relies on the count having been checked above.
    const ShaderPropertySheet* properties = queue != nullptr ? queue->GetNode(nodes[0]).customProperties
                                            : data.entries[0].renderer != nullptr ? data.entries[0].renderer->GetCustomProperties()
                                                                                  : nullptr;
    ApplyProperties(device, properties, sharedProperties);

    dynamic_array<Instance> instances(kMemTempAlloc);
    instances.resize_initialized(size_t(data.count));
    for (int i = 0; i < data.count; ++i)
        Fetch(data.entries[i], channels.GetSourceMap(), instances[size_t(i)]);

    int at = 0;
    // Each pass consumes at least one entry, as end starts at at + 1 and the run finders never
    // return less. Two entries of one static batch, two plain ones and a mirrored one can give
    // three draws: static, dynamic, single.
    while (at < data.count)
    {
        const Instance& head = instances[size_t(at)];
        int end = at + 1;
        // Tested before data.batching, so turning that flag off stops dynamic batches but not
        // static ones.
        if (head.hasBuffers && head.staticBatch != 0)
        {
            end = StaticBatchEnd(instances, data.count, at, mask);
            // The batch functions take a pointer and a count, which works because the instances
            // lie next to each other in one array. Static batch statistics are added just for runs
            // without a queue.
            DrawStaticBatch(device, &head, end - at, channels, queue == nullptr);
            at = end;
            continue;
        }
        if (data.batching && CanHeadDynamicBatch(head, mask))
        {
            uint32_t vertices = 0, indices = 0;
            end = DynamicBatchEnd(instances, data.count, at, mask, vertices, indices);
            // A batch of one would pay for transforming its vertices and save no draw, so it falls
            // through to the single path with end still at at + 1.
            if (end - at >= 2)
            {
                DrawDynamicBatch(device, &head, end - at, channels, mask, vertices, indices);
                at = end;
                continue;
            }
        }
        // Alone: a run of one, or an instance nothing could join.
        for (int i = at; i < end; ++i)
            DrawAlone(device, instances[size_t(i)], i, channels, properties, sharedProperties, queue, nodes);
        at = end;
    }
}
} // namespace

// Without a queue, properties come from the first entry's renderer, and instances left alone draw
// from their mesh or through their renderer.
void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool sharedProperties)
{
    RenderRun(data, channels, sharedProperties, nullptr, nullptr);
}

// nodeIndices must hold data.count indices in the order of the entries, since entry i is looked up
// as nodeIndices[i]. A null array draws nothing.
void RenderMultipleMeshes(const RenderNodeQueue& queue, const int* nodeIndices, const RenderMultipleMeshData& data,
                          const ChannelAssigns& channels, bool sharedProperties)
{
    if (nodeIndices == nullptr)
        return;
    RenderRun(data, channels, sharedProperties, &queue, nodeIndices);
}

// Collects the node index of each entry so that the run can use the nodes' properties and
// callbacks. One negative index sends the whole record down the renderer path, because a run uses
// either the queue or the renderers and cannot mix them.
void RenderMultipleMeshesFromNodeQueue(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns* channels)
{
    if (channels == nullptr || data.count <= 0)
        return;
    dynamic_array<int> nodes(kMemTempAlloc);
    nodes.resize_uninitialized(size_t(data.count));
    for (int i = 0; i < data.count; ++i)
    {
        nodes[size_t(i)] = data.entries[i].nodeIndex;
        // A record not wholly made of nodes draws from its renderers.
        if (nodes[size_t(i)] < 0)
        {
            RenderRun(data, *channels, true, nullptr, nullptr);
            return;
        }
    }
    // The index array is temporary, which is enough because the run is finished when this call
    // returns.
    RenderRun(data, *channels, true, &queue, nodes.data());
}
