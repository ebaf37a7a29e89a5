#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Misc/ThreadSharedObject.h"

class Mesh;
class SharedMeshData;

// A device buffer with the number of rendering records that refer to it: after a record is
// unshared, the old and the new record name the same buffers, and only the last one to let go
// deletes the buffer (through the current device).
class SharedGfxBuffer
{
public:
    static SharedGfxBuffer* Wrap(GfxBuffer* buffer);
    void AddUser() { m_Users.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the buffer and this holder at the last user.
    void RemoveUser();
    GfxBuffer* Get() const { return m_Buffer; }
    int GetUserCount() const { return m_Users.load(); }

private:
    explicit SharedGfxBuffer(GfxBuffer* buffer) : m_Buffer(buffer) {}
    GfxBuffer* m_Buffer;
    std::atomic<int> m_Users{1};
};

// The device side of one mesh's data: index buffer, up to four vertex streams, the format.
// Reference-counted like SharedMeshData; unloading lets go of the buffers.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    struct Stream
    {
        SharedGfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
    };

    static SharedMeshRenderingData* Create();
    // A new record naming the same buffers and format (each buffer gains a user).
    SharedMeshRenderingData* CloneSharingBuffers() const;
    void Release() const { ThreadSharedObject::Release(kMemVertexData); }

    GfxBuffer* CreateIndexBuffer();
    GfxBuffer* CreateVertexStream(int stream, uint32_t stride);
    void UnloadIndexBuffer();
    void UnloadVertexStream(int stream);
    void Unload();

    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer ? m_IndexBuffer->Get() : nullptr; }
    GfxBuffer* GetStreamBuffer(int stream) const { return m_Streams[stream].buffer ? m_Streams[stream].buffer->Get() : nullptr; }
    uint32_t GetStreamStride(int stream) const { return m_Streams[stream].stride; }
    SharedGfxBuffer* GetSharedIndexBuffer() const { return m_IndexBuffer; }

    MeshVertexFormat* m_VertexFormat = nullptr;

protected:
    ~SharedMeshRenderingData() override { Unload(); }

private:
    SharedGfxBuffer* m_IndexBuffer = nullptr;
    Stream m_Streams[kMaxVertexStreams];
};

// The snapshot of a mesh (and its optional additional-streams mesh) a render node holds; it owns
// one reference on each shared record it names, given back by Cleanup.
struct MeshRenderingData
{
    SharedMeshData* meshData = nullptr;
    SharedMeshData* additionalMeshData = nullptr;
    SharedMeshRenderingData* renderingData = nullptr;
    SharedMeshRenderingData* additionalRenderingData = nullptr;
    int32_t owner = 0;
    GfxBuffer* replacementFirstStream = nullptr;

    void Init(Mesh& mesh, Mesh* additional, int32_t ownerInstanceID, GfxBuffer* replacementFirstStream);
    void Cleanup();
    // False (and `out` cleared) when the mesh has no device data or no vertices.
    bool ExtractMeshBuffers(uint32_t wantedChannels, MeshBuffers& out) const;
};
