/*
 * Keeps device buffers alive for as long as some rendering record names them, and lets a render
 * node draw from a fixed snapshot of a mesh. A record holds one user on each of its buffers;
 * cloning adds users and unloading removes them, so replacing a buffer in one record leaves the
 * others intact. MeshRenderingData acquires the records in Init, builds the bindings from them in
 * ExtractMeshBuffers and gives the references back in Cleanup.
 */
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

// The holder starts with one user, the caller, so no AddUser follows. A null buffer gives a null
// holder.
SharedGfxBuffer* SharedGfxBuffer::Wrap(GfxBuffer* buffer)
{
    return buffer ? new SharedGfxBuffer(buffer) : nullptr;
}

void SharedGfxBuffer::RemoveUser()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last user. The
    // acquire-release order makes other threads' earlier work with the holder visible before it is
    // deleted.
    if (m_Users.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Once the device is gone there is nothing to delete the buffer through; only the holder is
    // freed.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteBuffer(m_Buffer);
    delete this;
}

SharedMeshRenderingData* SharedMeshRenderingData::Create()
{
    // The memory label must match the one SharedMeshRenderingData::Release passes when it frees
    // the record.
    return DERUD_NEW_ALIGNED(SharedMeshRenderingData, kMemVertexData, 16)();
}

SharedMeshRenderingData* SharedMeshRenderingData::CloneSharingBuffers() const
{
    SharedMeshRenderingData* copy = Create();
    copy->m_VertexFormat = m_VertexFormat;
    // The assignment inside the condition is intended: copy the pointer, then add a user if there
    // is one. A buffer with one user ends up with two and survives until both records let go.
    if ((copy->m_IndexBuffer = m_IndexBuffer))
        m_IndexBuffer->AddUser();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        copy->m_Streams[s] = m_Streams[s];
        if (m_Streams[s].buffer)
            m_Streams[s].buffer->AddUser();
    }
    return copy;
}

GfxBuffer* SharedMeshRenderingData::CreateIndexBuffer()
{
    // Gives up this record's user first; a clone that names the old buffer keeps it.
    UnloadIndexBuffer();
    m_IndexBuffer = SharedGfxBuffer::Wrap(GetGfxDevice().CreateIndexBuffer());
    return GetIndexBuffer();
}

GfxBuffer* SharedMeshRenderingData::CreateVertexStream(int stream, uint32_t stride)
{
    UnloadVertexStream(stream);
    m_Streams[stream].buffer = SharedGfxBuffer::Wrap(GetGfxDevice().CreateVertexBuffer());
    // CreateMesh compares this stride with the vertex data's to decide whether the stream can be
    // reused.
    m_Streams[stream].stride = stride;
    return GetStreamBuffer(stream);
}

void SharedMeshRenderingData::UnloadIndexBuffer()
{
    if (m_IndexBuffer)
        m_IndexBuffer->RemoveUser();
    m_IndexBuffer = nullptr;
}

void SharedMeshRenderingData::UnloadVertexStream(int stream)
{
    if (m_Streams[stream].buffer)
        m_Streams[stream].buffer->RemoveUser();
    // Resets the stride along with the pointer, so a second call finds nothing to release.
    m_Streams[stream] = Stream();
}

void SharedMeshRenderingData::Unload()
{
    UnloadIndexBuffer();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        UnloadVertexStream(s);
    m_VertexFormat = nullptr;
}

void MeshRenderingData::Init(Mesh& mesh, Mesh* additional, int32_t ownerInstanceID, GfxBuffer* replacement)
{
    // Overwrites the pointers without releasing them, so an earlier Init needs its Cleanup first.
    // `owner` and the replacement buffer carry no reference.
    meshData = mesh.AcquireSharedMeshData();
    renderingData = mesh.AcquireSharedMeshRenderingData();
    additionalMeshData = additional ? additional->AcquireSharedMeshData() : nullptr;
    additionalRenderingData = additional ? additional->AcquireSharedMeshRenderingData() : nullptr;
    owner = ownerInstanceID;
    replacementFirstStream = replacement;
}

void MeshRenderingData::Cleanup()
{
    for (SharedMeshData** data : {&meshData, &additionalMeshData})
        if (*data)
        {
            (*data)->Release();
            *data = nullptr;
        }
    for (SharedMeshRenderingData** data : {&renderingData, &additionalRenderingData})
        if (*data)
        {
            (*data)->Release();
            *data = nullptr;
        }
}

bool MeshRenderingData::ExtractMeshBuffers(uint32_t wanted, MeshBuffers& out) const
{
    out = MeshBuffers();
    // Uses only what the snapshot holds and uploads nothing. The format check also guards the
    // vertex declaration lookup at the end.
    if (!renderingData || !renderingData->m_VertexFormat || !meshData || meshData->GetVertexCount() == 0)
        return false;
    out.indexBuffer = renderingData->GetIndexBuffer();
    for (int s = 0; s < kMaxVertexStreams && renderingData->GetStreamBuffer(s); ++s)
        out.vertexStreams[out.vertexStreamCount++] = {renderingData->GetStreamBuffer(s), renderingData->GetStreamStride(s)};
    if (replacementFirstStream)
    {
        // Only the buffer is swapped; the slot keeps its stride, so the replacement must have the
        // same vertex layout as the first stream.
        out.vertexStreams[0].buffer = replacementFirstStream;
        out.vertexStreamCount = std::max(out.vertexStreamCount, 1);
    }
    uint32_t available = meshData->m_VertexData.GetChannelMask();
    MeshVertexFormat* second = nullptr;
    if (additionalRenderingData)
    {
        int appended = 0;
        for (int s = 0; s < kMaxVertexStreams && additionalRenderingData->GetStreamBuffer(s); ++s)
        {
            // No fifth stream: the additional mesh's streams beyond the fourth are dropped.
            if (out.vertexStreamCount >= kMaxVertexStreams)
            {
                LogRepeatingStringWithFlags(kTooManyVertexStreamsMessage, kLogModeError);
                break;
            }
            out.vertexStreams[out.vertexStreamCount++] = {additionalRenderingData->GetStreamBuffer(s),
                                                          additionalRenderingData->GetStreamStride(s)};
            ++appended;
        }
        // Channels of the additional mesh count only when one of its streams was really bound.
        if (appended && additionalMeshData)
        {
            second = additionalRenderingData->m_VertexFormat;
            available |= additionalMeshData->m_VertexData.GetChannelMask();
        }
    }
    AddDefaultStreamsToMeshBuffers(GetGfxDevice(), out, meshData->GetVertexCount(), wanted, available);
    out.vertexDecl = renderingData->m_VertexFormat->GetVertexDeclaration(wanted, second);
    return out.indexBuffer != nullptr || out.vertexStreamCount != 0;
}
