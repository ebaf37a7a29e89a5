/*
 * Turns a mesh's CPU data into device buffers and tells a draw what to bind. UploadMeshData is the
 * full path: it drops the skin caches, brings the vertex channels into a form the device can read,
 * uploads through CreateMesh and may then free the CPU copy. GetMeshBuffers uploads pending
 * changes itself, so a draw may come first. The dirty bits in m_StateBits link these steps:
 * CreateMesh uploads only what they mark and then clears them. Data and record are unshared before
 * they are replaced or freed, so other holders keep what they acquired.
 */
#include <algorithm>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

// The device side of a mesh: uploads of what is dirty, the draw buffers and submesh ranges.
// Main thread.

void ConvertSubMeshesToTriangles(std::vector<SubMesh>& submeshes, dynamic_array<uint16_t>& indices,
                                 const std::vector<uint8_t>& source)
{
    // Expects `indices` to start with a copy of `source`. Triangles are appended behind that copy,
    // so the recorded ranges are offsets into the combined buffer and each submesh's stored
    // firstByte stays valid in it.
    for (SubMesh& sm : submeshes)
    {
        const size_t first = (sm.firstByte & ~1u) / 2;
        // The range is clamped to the data present: with 20 source bytes (10 indices), firstByte
        // 12 and indexCount 8, first is 6, available is 4 and n becomes 4. A start past the end
        // gives 0.
        const size_t available = source.size() / 2 > first ? source.size() / 2 - first : 0;
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(sm.indexCount, available));
        // Reads from `source`, not from `indices`, whose storage may move while triangles are
        // appended.
        const uint16_t* s = reinterpret_cast<const uint16_t*>(source.data()) + first;
        const size_t before = indices.size();
        if (sm.topology == kPrimitiveTriangleStrip && n > 2)
        {
            Destripify(s, static_cast<int>(n), indices);
        }
        else if (sm.topology == kPrimitiveQuads && n > 3)
        {
            // Each quad a, b, c, d becomes the triangles a, b, c and a, c, d. The bound q + 3 < n
            // drops an incomplete last quad: with n = 10 only the quads at 0 and 4 are converted.
            for (uint32_t q = 0; q + 3 < n; q += 4)
                for (int k : {0, 1, 2, 0, 2, 3})
                    indices.push_back(s[q + k]);
        }
        else
        {
            continue;
        }
        // Two bytes per index: if 8 indices were already there and two quads were added, the range
        // starts at byte 16 and has 12 indices.
        sm.triangleFirstByte = static_cast<uint32_t>(2 * before);
        sm.triangleIndexCount = static_cast<uint32_t>(indices.size() - before);
    }
}

// Touches no buffer by itself; CreateMesh chooses the buffer mode when it next uploads.
void Mesh::MarkDynamic() { m_StateBits |= kIsDynamicBit; }

void Mesh::UpdateVertexFormat()
{
    VertexData& vd = m_SharedData->m_VertexData;
    VertexChannelsLayout layout = vd.GetChannelsLayout();
    // One bit per channel whose format or dimension has to change.
    uint32_t convert = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!vd.HasChannel(c))
            continue;
        ChannelFormatDimension& f = layout.channels[c];
        if ((f.format == kChannelFormatFloat16 && !GetGraphicsCaps().hasVertexHalfFloat) ||
            (f.format == kChannelFormatByte && !GetGraphicsCaps().hasVertexByte))
        {
            f.format = kChannelFormatFloat;
            convert |= 1u << c;
        }
        // Comes after the format step so that it also sees a normal just widened to float: a
        // four-component half-float normal on a device without half floats becomes three floats in
        // a single pass.
        if (c == kVertexChannelNormal && f.format == kChannelFormatFloat && f.dimension != 3)
        {
            f.dimension = 3;
            convert |= 1u << c;
        }
    }
    // The streams the mesh's channels belong in now: a skin (or blend shapes) splits the
    // skinned channels from the others, so that skinning reads and writes a stream of their own.
    const VertexStreamsLayout streams = CalculateStreamsLayout();
    const VertexStreamsLayout current = vd.GetStreamsLayout();
    bool relayout = false;
    // The wanted masks are cut down to the channels the mesh has before comparing. If a stream may
    // take channels 0, 1 and 2 but the mesh has only 0 and 2, a current mask of 0 and 2 counts as
    // equal.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        relayout |= (streams.channelMasks[s] & vd.GetChannelMask()) != current.channelMasks[s];
    if (convert || relayout)
    {
        // The conversion reallocates the vertex block: a holder still to read it (a device with
        // an upload not yet run) keeps the old one.
        UnshareMeshData();
        // Fetched again because unsharing can replace m_SharedData; `vd` may then still refer to
        // the old block.
        VertexData& converted = m_SharedData->m_VertexData;
        converted.Resize(converted.GetVertexCount(), convert, 0, streams, layout);
        if (relayout)
            m_StateBits |= kVerticesDirtyBit;
    }
    SwizzleVertexColorsIfNeeded(true);
}

namespace
{
// The device's byte order of a colour and the stored one (RGBA) are the same for every device
// this engine drives, so either way a colour keeps its bytes.
ColorRGBA32 ToDeviceOrder(ColorRGBA32 color) { return color; }
ColorRGBA32 ToStoredOrder(ColorRGBA32 color) { return color; }
}

// Brings the stored colours and the swizzled bit in line with what the device asks for. With
// convertData false only the bit changes, which suits a caller whose colours are already in the
// wanted order.
void Mesh::SwizzleVertexColorsIfNeeded(bool convertData)
{
    VertexData& vd = m_SharedData->m_VertexData;
    const ChannelFormatDimension color = vd.GetChannelsLayout().channels[kVertexChannelColor];
    // Only four-component colours of the colour format take part. Otherwise the bit is cleared, so
    // it never describes a channel that is absent or of another format.
    if (!vd.HasChannel(kVertexChannelColor) || color.format != kChannelFormatColor || color.dimension != 4)
    {
        SetStateBit(kVertexColorsSwizzledBit, false);
        return;
    }
    const bool wanted = GetGraphicsCaps().needsToSwizzleVertexColors;
    // The bit records the order the data is in now, so repeated calls do not convert twice.
    if (wanted == GetVertexColorsSwizzled())
        return;
    if (convertData)
    {
        StrideIterator<ColorRGBA32> it = vd.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
        for (uint32_t i = 0; !it.IsNull() && i < vd.GetVertexCount(); ++i)
            it[i] = wanted ? ToDeviceOrder(it[i]) : ToStoredOrder(it[i]);
    }
    SetStateBit(kVertexColorsSwizzledBit, wanted);
}

// Goes back to the stored order whatever the device wants, and does nothing when the bit is
// already clear.
void Mesh::UnswizzleVertexColors(bool convertData)
{
    if (!GetVertexColorsSwizzled())
        return;
    VertexData& vd = m_SharedData->m_VertexData;
    if (convertData && vd.HasChannel(kVertexChannelColor))
    {
        StrideIterator<ColorRGBA32> it = vd.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
        for (uint32_t i = 0; !it.IsNull() && i < vd.GetVertexCount(); ++i)
            it[i] = ToStoredOrder(it[i]);
    }
    SetStateBit(kVertexColorsSwizzledBit, false);
}

// Uploads the parts marked dirty into this mesh's rendering record. Without a device it returns
// with the dirty bits still set, so a later call can do the upload.
void Mesh::CreateMesh()
{
    // This reference is either handed to the device at the end or released on the early return;
    // each path has to give it up exactly once.
    SharedMeshData* data = AcquireSharedMeshData();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!device)
    {
        data->Release();
        return;
    }
    // Must come before `record` is bound below: unsharing can replace the record, and snapshots
    // acquired earlier keep the old one with its streams and format.
    UnshareMeshRenderingData();
    const GfxBufferMode mode = GetIsDynamic() ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    SharedMeshRenderingData& record = *m_SharedRenderingData;
    const VertexData& vd = data->m_VertexData;
    if (m_StateBits & kVerticesDirtyBit)
    {
        InvalidateGpuSkinSourceBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vd.GetStream(s);
            if (stream.channelMask && vd.GetVertexCount() > 0 && vd.GetDataPtr())
            {
                // A buffer is reused while its stride matches. The stride is stored when the
                // stream is created, so a new stride needs a new stream.
                GfxBuffer* buffer = record.GetStreamBuffer(s);
                if (!buffer || record.GetStreamStride(s) != stream.stride)
                    buffer = record.CreateVertexStream(s, stream.stride);
                device->UpdateBuffer(buffer, mode, GetBufferLabel(), size_t(vd.GetVertexCount()) * stream.stride,
                                     vd.GetDataPtr() + stream.offset, 1);
                device->SetBufferName(buffer, GetName());
            }
            else
            {
                record.UnloadVertexStream(s);
            }
        }
        // Set only with a vertex upload. GetMeshBuffers takes a null format to mean that there is
        // nothing to draw.
        record.m_VertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vd.GetChannelsInfo());
    }
    if (m_StateBits & kIndicesDirtyBit)
    {
        const std::vector<uint8_t>& indexBytes = data->m_IndexBuffer;
        // Indices are 16 bits wide, so fewer than two bytes hold no index.
        if (indexBytes.size() < 2)
        {
            record.UnloadIndexBuffer();
        }
        else
        {
            GfxBuffer* buffer = record.GetIndexBuffer() ? record.GetIndexBuffer() : record.CreateIndexBuffer();
            bool convert = false;
            // One quad or strip submesh is enough to send the whole index buffer through the
            // converting path.
            for (const SubMesh& sm : data->m_SubMeshes)
                convert |= sm.topology == kPrimitiveQuads || sm.topology == kPrimitiveTriangleStrip;
            if (convert)
            {
                dynamic_array<uint16_t> indices(kMemTempAlloc);
                const uint16_t* first = reinterpret_cast<const uint16_t*>(indexBytes.data());
                indices.assign(first, first + indexBytes.size() / 2);
                // The triangle ranges are recorded in the current data in place (no unshare).
                ConvertSubMeshesToTriangles(data->m_SubMeshes, indices, indexBytes);
                // Flags 0 here, because `indices` is temporary memory that ends with this block
                // and is not covered by the reference handed over below.
                device->UpdateBuffer(buffer, mode, GetBufferLabel(), 2 * indices.size(), indices.data(), 0);
            }
            else
            {
                device->UpdateBuffer(buffer, mode, GetBufferLabel(), indexBytes.size(), indexBytes.data(), 1);
            }
            device->SetBufferName(buffer, GetName());
        }
    }
    // The uploads with flags 1 passed this data's memory: the reference goes with them, so a
    // device that reads it later (the threaded one) keeps it alive, and an edit made before then
    // goes to a copy (UnshareMeshData) instead of into the memory being read.
    device->ReleaseSharedMeshData(data);
    m_StateBits &= ~(kVerticesDirtyBit | kIndicesDirtyBit);
    // A skin source is a copy of the vertices; none made before this upload may outlive it.
    InvalidateGpuSkinSourceBuffers();
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    // The derived skin arrays, bone boxes and skin source buffers may come from data edited since
    // they were built, so they are dropped and rebuilt on demand.
    ClearSkinCache();
    UpdateVertexFormat();
    if (m_StateBits & (kVerticesDirtyBit | kIndicesDirtyBit))
        CreateMesh();
    // Without a device nothing was uploaded: the CPU copy is all there is, so it stays.
    if (m_IsReadable || !m_SharedData->m_Skin.empty() || !GetUncheckedGfxDevice())
        return;
    // Other holders of the data, such as a render snapshot or a pending upload, must not lose
    // their arrays when the ones below are freed.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->m_VertexData.Deallocate();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (!m_KeepIndices)
        std::vector<uint8_t>().swap(m_SharedData->m_IndexBuffer);
}

bool Mesh::GetMeshBuffers(MeshBuffers& out, uint32_t wanted, Mesh* second, bool streamsOnly)
{
    // A mesh that is neither readable nor keeping its vertices may have no CPU copy left, and
    // uploading from that would unload its vertex streams.
    if ((m_IsReadable || m_KeepVertices) && (m_StateBits & (kVerticesDirtyBit | kIndicesDirtyBit)))
        CreateMesh();
    // Taken after CreateMesh, which can replace the record.
    const SharedMeshRenderingData& record = *m_SharedRenderingData;
    if (!record.m_VertexFormat || GetVertexCount() == 0)
    {
        out = MeshBuffers();
        return false;
    }
    uint32_t available = GetAvailableChannels();
    if (!streamsOnly)
    {
        out.indexBuffer = record.GetIndexBuffer();
        out.vertexStreamCount = 0;
    }
    // Stops at the first slot without a buffer. With streamsOnly the count is not reset, so these
    // streams go behind the ones the caller already has in `out`.
    for (int s = 0; s < kMaxVertexStreams && record.GetStreamBuffer(s) && out.vertexStreamCount < kMaxVertexStreams; ++s)
        out.vertexStreams[out.vertexStreamCount++] = {record.GetStreamBuffer(s), record.GetStreamStride(s)};
    MeshVertexFormat* secondFormat = nullptr;
    if (second && second->m_SharedRenderingData)
    {
        const SharedMeshRenderingData& other = *second->m_SharedRenderingData;
        int appended = 0;
        for (int s = 0; s < kMaxVertexStreams && other.GetStreamBuffer(s); ++s)
        {
            if (out.vertexStreamCount >= kMaxVertexStreams)
            {
                LogRepeatingStringWithFlags(kTooManyVertexStreamsMessage, kLogModeError);
                break;
            }
            out.vertexStreams[out.vertexStreamCount++] = {other.GetStreamBuffer(s), other.GetStreamStride(s)};
            ++appended;
        }
        // The second mesh's channels and format count only if at least one of its streams found
        // room.
        if (appended)
        {
            available |= second->GetAvailableChannels();
            secondFormat = other.m_VertexFormat;
        }
    }
    if (!streamsOnly)
    {
        // Runs once both meshes' streams are in, so that `available` covers everything bound.
        AddDefaultStreamsToMeshBuffers(GetGfxDevice(), out, GetVertexCount(), wanted, available);
        out.vertexDecl = record.m_VertexFormat->GetVertexDeclaration(wanted, secondFormat);
    }
    return out.indexBuffer != nullptr || out.vertexStreamCount != 0;
}

DrawBuffersRange SubMeshDrawBuffersRange(const SubMesh& sm, bool tessellating)
{
    DrawBuffersRange range;
    range.topology = sm.topology;
    range.firstIndexByte = sm.firstByte;
    range.indexCount = sm.indexCount;
    range.baseVertex = sm.baseVertex;
    range.firstVertex = sm.firstVertex;
    range.vertexCount = sm.vertexCount;
    range.instanceCount = sm.drawRange;
    // Strips have a triangle form for tessellation and quads have one for ordinary drawing. In the
    // other two cases, a strip without tessellation and quads with it, the stored indices are used
    // as they are.
    if ((tessellating && sm.topology == kPrimitiveTriangleStrip) || (!tessellating && sm.topology == kPrimitiveQuads))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sm.triangleFirstByte;
        range.indexCount = sm.triangleIndexCount;
    }
    return range;
}

bool IsTessellating(const GfxDevice& device)
{
    return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
}

// `submesh` must be below the number of submeshes.
DrawBuffersRange Mesh::GetSubMeshDrawBuffersRange(uint32_t submesh, bool tessellating) const
{
    return SubMeshDrawBuffersRange(m_SharedData->m_SubMeshes[submesh], tessellating);
}
