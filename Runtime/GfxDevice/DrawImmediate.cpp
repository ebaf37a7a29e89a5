/*
 * Turns per-vertex calls into batched draws, writing into either a dynamic VBO chunk or a vertex
 * buffer the drawer owns. Begin opens the buffer and resets the current attributes, the setters
 * change them, and Vertex writes them out with a position. When the buffer is full, Vertex flushes
 * it and opens the next one, carrying two vertices over for triangle strips; End flushes the rest.
 * Both routes share the vertex layout and declaration and differ only in how the memory is
 * obtained and drawn.
 */
#include "Runtime/GfxDevice/DrawImmediate.h"

#include <cstring>
#include <memory>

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

// Only whole primitives count, and the flushes test the result against zero: 3 vertices as quads
// give 0, so no draw is made. The strips compare first to keep the unsigned subtraction from
// wrapping.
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

// The route is chosen once here, so changing the capability later does not affect an existing
// drawer.
DrawImmediate::DrawImmediate(GfxDevice& device) : m_Device(device), m_UseDynamicVBO(GetGraphicsCaps().useDynamicVBOForImmediate)
{
    // Generic attributes are numbered in a row from kVertexCompAttrib0: position 0, normal 1,
    // colour 2, texture units 3 to 6. Otherwise each channel goes to its named component.
    const bool generic = GetGraphicsCaps().usesGenericVertexAttribs;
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

// The device is held by reference and used here, so it must outlive the drawer.
DrawImmediate::~DrawImmediate()
{
    if (m_OwnVertices != nullptr)
        m_Device.DeleteBuffer(m_OwnVertices);
    if (m_QuadIndices != nullptr)
        m_Device.DeleteBuffer(m_QuadIndices);
}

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
        // The drawer's own format: its declarations come from the device that draws (the real
        // one, also when a recording client is current) and go with the drawer, so none outlives
        // the device that made it.
        m_Format = std::make_unique<MeshVertexFormat>(1, info, true);
    }
    return m_Format.get();
}

// The declaration depends on the channels given to the current Begin, so it is asked for at each
// draw while the format is kept.
VertexDeclaration* DrawImmediate::GetDeclaration()
{
    MeshVertexFormat* format = GetFormat();
    return format != nullptr ? format->GetVertexDeclaration(m_Channels.GetSourceMap(), nullptr) : nullptr;
}

// Defaults for a new run: zero for all attributes but the colour, which is opaque white.
void DrawImmediate::Invalidate()
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& c : m_Current.color)
        c = 1.0f;
}

void DrawImmediate::Begin(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    if (IsOpen())
        return;
    // The own buffer is created on first use and kept for later runs. If creation fails the
    // pointer stays null, so the next Begin tries again.
    if (!m_UseDynamicVBO && m_OwnVertices == nullptr)
    {
        m_OwnVertices = m_Device.CreateVertexBuffer();
        if (m_OwnVertices != nullptr)
            m_Device.UpdateBuffer(m_OwnVertices, kGfxBufferModeDynamic, kGfxBufferLabelInternal, size_t(kStride) * kMaxVertices,
                                  nullptr, 0);
    }
    // The channels are copied, so the caller's object need not live until End.
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Topology = topology;
    // BeginBuffer hands the topology to the VBO, so it has to be stored first.
    BeginBuffer();
    Invalidate();
}

void DrawImmediate::BeginBuffer()
{
    m_Count = 0;
    if (!m_UseDynamicVBO)
    {
        // Without a buffer m_Write becomes null, just as when the VBO has no chunk to give.
        m_Write = m_OwnVertices != nullptr ? static_cast<uint8_t*>(m_Device.BeginBufferWrite(m_OwnVertices, 0, 0)) : nullptr;
        return;
    }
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
    // Field by field, each copied with the widths its setter stored it with: a load wider than
    // the stores just made cannot take them from the store buffer and waits for them to land.
    uint8_t* out = m_Write + size_t(m_Count) * kStride;
    const float position[3] = {x, y, z};
    // The position is kept in m_Current too, because the strip code below copies whole vertices
    // from there.
    std::memcpy(m_Current.position, position, sizeof(position));
    std::memcpy(out, position, sizeof(position));
    // The literal offsets 12 and 24 follow from three floats of position and three of normal; they
    // must agree with the offsets GetFormat declares.
    std::memcpy(out + 12, m_Current.normal, sizeof(m_Current.normal));
    std::memcpy(out + 24, m_Current.color, sizeof(m_Current.color));
    for (int unit = 0; unit < kTexCoordUnits; ++unit)
        std::memcpy(out + kTexCoordOffset + 12 * unit, m_Current.texCoords[unit], sizeof(m_Current.texCoords[unit]));
    // Compared in a register: reading the count back with the topology beside it as one word
    // right after storing it stalls the same way.
    const uint32_t count = m_Count + 1;
    m_Count = count;
    // With 768 vertices to a buffer this saves the 767th, which the 768th will overwrite in
    // m_Current.
    if (count == kMaxVertices - 1 && m_Topology == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    // The capacity of 768 divides by 2, 3 and 4, so lists of lines, triangles and quads break
    // between primitives.
    if (count == kMaxVertices)
    {
        Flush();
        BeginBuffer();
        // The new buffer starts with strip vertices 766 and 767, counted from 0, so the next
        // vertex completes triangle (766, 767, 768). Starting at an even vertex also keeps the
        // alternating winding in step.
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
    const float normal[3] = {x, y, z};
    std::memcpy(m_Current.normal, normal, sizeof(normal));
}

void DrawImmediate::Color(float r, float g, float b, float a)
{
    const float color[4] = {r, g, b, a};
    std::memcpy(m_Current.color, color, sizeof(color));
}

void DrawImmediate::TexCoordAll(float s, float t, float r)
{
    for (int unit = 0; unit < kTexCoordUnits; ++unit)
        TexCoord(unit, s, t, r);
}

void DrawImmediate::TexCoord(int unit, float s, float t, float r)
{
    // An unknown unit is ignored, since it would index outside texCoords.
    if (unit < 0 || unit >= kTexCoordUnits)
        return;
    const float texCoord[3] = {s, t, r};
    std::memcpy(m_Current.texCoords[unit], texCoord, sizeof(texCoord));
}

void DrawImmediate::End()
{
    // A run that ended exactly on a full buffer leaves a new one with no vertices, or two for a
    // triangle strip; Flush closes it without drawing.
    if (IsOpen())
        Flush();
}

void DrawImmediate::Flush()
{
    if (!m_UseDynamicVBO)
    {
        FlushOwnBuffer();
        return;
    }
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    // The chunk is given back before the draw, and also when there is nothing to draw.
    vbo.ReleaseChunk(m_Chunk, m_Count, 0);
    if (PrimitiveCount(m_Topology, m_Count) > 0)
        vbo.DrawChunk(m_Chunk, m_Channels, kImmediateChannels, GetDeclaration());
    m_Write = nullptr;
    m_Count = 0;
}

void DrawImmediate::FlushOwnBuffer()
{
    // The write is ended before drawing, with just the bytes filled: 3 vertices of 88 bytes give
    // 264.
    m_Device.EndBufferWrite(m_OwnVertices, size_t(m_Count) * kStride);
    if (PrimitiveCount(m_Topology, m_Count) > 0)
    {
        DrawBuffersRange range;
        range.topology = m_Topology;
        range.vertexCount = m_Count;
        GfxBuffer* indices = nullptr;
        // Quads need the index buffer only on devices that cannot draw them natively; other
        // topologies are drawn without indices.
        const bool quadsAsTriangles = m_Topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad;
        if (quadsAsTriangles)
        {
            indices = GetQuadIndexBuffer();
            range.topology = kPrimitiveTriangles;
            // Dividing first drops an incomplete quad: 10 vertices give 2 * 6 = 12 indices, where
            // multiplying first would give 15.
            range.indexCount = m_Count / 4 * 6;
        }
        const VertexStreamSource stream = {m_OwnVertices, kStride};
        // If the quad indices could not be created, these quads are skipped rather than drawn as
        // unindexed triangles.
        if (!quadsAsTriangles || indices != nullptr)
            m_Device.DrawBuffers(indices, &stream, 1, &range, 1, GetDeclaration(), m_Channels);
    }
    m_Write = nullptr;
    m_Count = 0;
}

// Built once for a full buffer, 192 quads and 1,152 indices; smaller draws use the front part. The
// highest index is 767, which fits 16 bits.
GfxBuffer* DrawImmediate::GetQuadIndexBuffer()
{
    if (m_QuadIndices == nullptr)
    {
        m_QuadIndices = m_Device.CreateIndexBuffer();
        if (m_QuadIndices == nullptr)
            return nullptr;
        // Quad q: its corners 4q .. 4q + 3 as the two triangles (1, 2, 0) and (2, 3, 0).
        uint16_t indices[kMaxVertices / 4 * 6];
        for (uint32_t q = 0; q < kMaxVertices / 4; ++q)
        {
            // Quad 1 has b = 4 and gives 5, 6, 4, 6, 7, 4; both triangles keep the quad's winding.
            const uint16_t b = uint16_t(4 * q);
            const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
            std::memcpy(indices + 6 * q, quad, sizeof(quad));
        }
        // The contents never change after this, hence the immutable mode.
        m_Device.UpdateBuffer(m_QuadIndices, kGfxBufferModeImmutable, kGfxBufferLabelInternal, sizeof(indices), indices, 0);
    }
    return m_QuadIndices;
}
