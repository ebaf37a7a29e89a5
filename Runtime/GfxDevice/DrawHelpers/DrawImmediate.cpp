/*
 * Collects vertices given one at a time and draws them in chunks of the device's dynamic VBO.
 * Begin takes a chunk, the attribute setters change a current vertex, and Vertex copies that whole
 * vertex into the chunk. A full chunk is flushed and replaced in mid-run, and End flushes what
 * remains. Vertex and End do nothing while the drawer is not open, and attributes set before Begin
 * are lost because it resets them.
 */
#include "Runtime/GfxDevice/DrawHelpers/DrawImmediate.h"

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"

namespace
{
// Position, normal, colour and four texture coordinates.
constexpr uint32_t kImmediateChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                        (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) |
                                        (1u << kShaderChannelTexCoord2) | (1u << kShaderChannelTexCoord3);

// Flush uses this to skip draws without one whole primitive: 2 vertices make no triangle, 5 make
// one as a list and three as a strip. The strip cases test the count first because the unsigned
// subtraction would wrap.
uint32_t PrimitiveCount(GfxPrimitiveType topology, uint32_t vertices)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return vertices / 3;
        case kPrimitiveTriangleStrip: return vertices > 2 ? vertices - 2 : 0;
        case kPrimitiveQuads: return vertices / 4;
        case kPrimitiveLines: return vertices / 2;
        case kPrimitiveLineStrip: return vertices > 1 ? vertices - 1 : 0;
        default: return vertices;
    }
}
}

DrawImmediate::DrawImmediate(GfxDevice& device) : m_Device(device)
{
    const bool generic = GetGraphicsCaps().usesGenericVertexAttribs;
    // With generic attributes, position, normal and colour take the first three slots and texture
    // unit n takes slot 3 + n.
    const int base = generic ? kVertexCompAttrib0 : 0;
    m_DefaultChannels.Bind(kShaderChannelVertex, VertexComponent(generic ? base : kVertexCompVertex));
    m_DefaultChannels.Bind(kShaderChannelNormal, VertexComponent(generic ? base + 1 : kVertexCompNormal));
    m_DefaultChannels.Bind(kShaderChannelColor, VertexComponent(generic ? base + 2 : kVertexCompColor));
    for (int unit = 0; unit < kTexCoordUnits; ++unit)
        m_DefaultChannels.Bind(ShaderChannel(kShaderChannelTexCoord0 + unit),
                               VertexComponent(generic ? base + 3 + unit : kVertexCompTexCoord0 + unit));
    Invalidate();
    m_Saved = m_Current;
}

// Built on first use and then kept. All channels are interleaved floats in stream 0.
MeshVertexFormat* DrawImmediate::GetFormat()
{
    if (m_Format == nullptr)
    {
        VertexChannelsInfo info = {};
        auto set = [&](ShaderChannel channel, uint32_t offset, VertexChannelFormat format, int dimension) {
            ChannelInfo& c = info.channels[channel];
            c.stream = 0;
            c.offset = uint8_t(offset);
            c.format = format;
            c.dimension = uint8_t(dimension);
        };
        set(kShaderChannelVertex, kPositionOffset, kChannelFormatFloat, 3);
        set(kShaderChannelNormal, kNormalOffset, kChannelFormatFloat, 3);
        set(kShaderChannelColor, kColorOffset, kChannelFormatFloat, 4);
        for (int unit = 0; unit < kTexCoordUnits; ++unit)
            set(ShaderChannel(kShaderChannelTexCoord0 + unit), kTexCoordOffset + 12u * unit, kChannelFormatFloat, 3);
        m_Format = GetMeshVertexFormatManager().GetMeshVertexFormat(info);
    }
    return m_Format;
}

void DrawImmediate::Invalidate()
{
    // After the zero fill the colour becomes opaque white, so vertices without a Color call are
    // not transparent black.
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& c : m_Current.color)
        c = 1.0f;
}

void DrawImmediate::Begin(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    if (IsOpen())
        return;
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Topology = topology;
    // The topology must be set before this call, since GetChunk takes it.
    BeginBuffer();
    Invalidate();
}

void DrawImmediate::BeginBuffer()
{
    m_Count = 0;
    // A fresh chunk each time: the VBO hands a handle still valid this frame its old chunk back.
    m_Chunk = DynamicVBOChunkHandle();
    if (m_Device.GetDynamicVBO().GetChunk(kStride, kMaxVertices, 0, m_Topology, &m_Chunk))
        m_Write = static_cast<uint8_t*>(m_Chunk.vbPtr);
    else
        m_Write = nullptr;
}

void DrawImmediate::Vertex(float x, float y, float z)
{
    if (!IsOpen())
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    // The struct is copied as it lies in memory, so its field order must match the offsets in
    // GetFormat. Attributes not set again carry over to the next vertex.
    std::memcpy(m_Write + size_t(m_Count) * kStride, &m_Current, kStride);
    ++m_Count;
    // This is the second to last vertex of the chunk; the last one is still in m_Current when the
    // chunk is full.
    if (m_Topology == kPrimitiveTriangleStrip && m_Count == kMaxVertices - 1)
        m_Saved = m_Current;
    if (m_Count == kMaxVertices)
    {
        Flush();
        BeginBuffer();
        // Repeating the last two vertices lets the next one form the triangle that spans both
        // chunks. If none follows, a count of 2 draws nothing.
        if (m_Topology == kPrimitiveTriangleStrip && IsOpen())
        {
            std::memcpy(m_Write, &m_Saved, kStride);
            std::memcpy(m_Write + kStride, &m_Current, kStride);
            m_Count = 2;
        }
    }
}

void DrawImmediate::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void DrawImmediate::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void DrawImmediate::TexCoordAll(float s, float t, float r)
{
    for (int unit = 0; unit < kTexCoordUnits; ++unit)
        TexCoord(unit, s, t, r);
}

void DrawImmediate::TexCoord(int unit, float s, float t, float r)
{
    if (unit < 0 || unit >= kTexCoordUnits)
        return;
    m_Current.texCoords[unit][0] = s;
    m_Current.texCoords[unit][1] = t;
    m_Current.texCoords[unit][2] = r;
}

void DrawImmediate::End()
{
    if (IsOpen())
        Flush();
}

void DrawImmediate::Flush()
{
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    // A chunk is released with the count really written, even when it holds no whole primitive and
    // is not drawn.
    vbo.ReleaseChunk(m_Chunk, m_Count, 0);
    if (PrimitiveCount(m_Topology, m_Count) > 0)
    {
        MeshVertexFormat* format = GetFormat();
        VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(m_Channels.GetSourceMap(), nullptr) : nullptr;
        vbo.DrawChunk(m_Chunk, m_Channels, kImmediateChannels, declaration);
    }
    m_Write = nullptr;
    m_Count = 0;
}
