#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class GfxDevice;
class MeshVertexFormat;

// The immediate-mode drawer a device forwards its Immediate* slots to (one per device, made by
// the device). Between Begin and End vertices are appended to a chunk of the device's dynamic
// VBO in an 88-byte layout; a chunk holds 768 vertices, and a full one is drawn and replaced (a
// triangle strip starts the new chunk with its last two vertices, so it continues). When the
// VBO refuses a chunk, the vertices are dropped until the next Begin.
//
// Without useDynamicVBOForImmediate (read when the drawer is made) the vertices go into a
// buffer of the drawer's own (67,584 bytes, mapped per batch) instead, and quads on a device
// without native quads are drawn as triangles through a quad index buffer of its own.
//
// Main thread (the thread that owns the device).
class DrawImmediate
{
public:
    static constexpr uint32_t kStride = 88;
    static constexpr uint32_t kMaxVertices = 768;
    static constexpr int kTexCoordUnits = 4;

    // Byte offsets of the stream's channels.
    static constexpr uint32_t kPositionOffset = 0;
    static constexpr uint32_t kNormalOffset = 12;
    static constexpr uint32_t kColorOffset = 24;
    static constexpr uint32_t kTexCoordOffset = 40; // unit u at 40 + 12u

    explicit DrawImmediate(GfxDevice& device);
    // Deletes its own buffers through the device (which must still be alive).
    ~DrawImmediate();
    DrawImmediate(const DrawImmediate&) = delete;
    DrawImmediate& operator=(const DrawImmediate&) = delete;

    // Ignored while a batch is open. Null channels: the default assignment (position, normal,
    // colour and four texture coordinates to the fixed slots, or to generic attributes 12 to 18
    // on devices that use them).
    void Begin(GfxPrimitiveType topology, const ChannelAssigns* channels);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float s, float t, float r);
    // Units past 3 are ignored.
    void TexCoord(int unit, float s, float t, float r);
    void End();
    // Back to the start values: zero position, normal and texture coordinates, white.
    void Invalidate();

    bool IsOpen() const { return m_Write != nullptr; }
    const ChannelAssigns& GetDefaultChannels() const { return m_DefaultChannels; }
    // The drawer's own vertex format, made on first use.
    MeshVertexFormat* GetFormat();

private:
    struct ImmediateVertex
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[kTexCoordUnits][3];
    };
    static_assert(sizeof(ImmediateVertex) == kStride, "the stream's layout");

    void BeginBuffer();
    void Flush();
    void FlushOwnBuffer();
    GfxBuffer* GetQuadIndexBuffer();
    VertexDeclaration* GetDeclaration();

    GfxDevice& m_Device;
    bool m_UseDynamicVBO = true;
    GfxBuffer* m_OwnVertices = nullptr;
    GfxBuffer* m_QuadIndices = nullptr;
    ChannelAssigns m_DefaultChannels;
    ChannelAssigns m_Channels;
    std::unique_ptr<MeshVertexFormat> m_Format;
    DynamicVBOChunkHandle m_Chunk;
    uint8_t* m_Write = nullptr;
    uint32_t m_Count = 0;
    GfxPrimitiveType m_Topology = kPrimitiveTriangles;
    ImmediateVertex m_Current;
    ImmediateVertex m_Saved;
};
