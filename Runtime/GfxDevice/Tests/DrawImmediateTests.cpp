/*
 * Checks the vertices and draw calls that DrawImmediate produces from Begin, attribute, Vertex and
 * End calls. Most tests go through the dynamic VBO: CapturingDevice hands out a CapturingVBO,
 * which copies the vertices of each draw into a list that the test reads after End. The last test
 * switches the dynamic VBO off and reads the recorded calls and buffer contents of a
 * RecordingGfxDevice instead. Both routes replace the process-wide current device, which has to be
 * put back before the test's own device goes away or soon after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"

namespace
{
// Holds a copy, so it stays valid when a later chunk reuses the VBO's memory.
struct DrawnChunk
{
    GfxPrimitiveType topology;
    std::vector<float> vertices;  // 22 floats per vertex
};

// The memory VBO keeps one chunk: each draw copies what it is about to draw.
class CapturingVBO : public MemoryDynamicVBO
{
public:
    std::vector<DrawnChunk> drawn;

protected:
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t available,
                           VertexDeclaration* declaration, const DrawBuffersRange& range, uint32_t stride) override
    {
        DrawnChunk chunk;
        chunk.topology = range.topology;
        const float* floats = reinterpret_cast<const float*>(GetVertexMemory());
        // The byte count, released vertices times stride, becomes a float count: 4 vertices of 88
        // bytes give 352 / 4 = 88 floats.
        chunk.vertices.assign(floats, floats + GetReleasedVertices() * stride / sizeof(float));
        drawn.push_back(chunk);
        // The copy is taken before the base class gets the chunk, and the base call keeps its
        // normal handling of the draw.
        MemoryDynamicVBO::DrawChunkInternal(handle, channels, available, declaration, range, stride);
    }
};

class CapturingDevice : public NullGfxDevice
{
public:
    // Set when the base device asks for its VBO; it is null until then.
    CapturingVBO* vbo = nullptr;

protected:
    DynamicVBO* CreateDynamicVBO() override
    {
        vbo = new CapturingVBO();
        return vbo;
    }
};

class DrawImmediateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // Makes the device create its VBO now, because Drawn() follows the vbo pointer without a
        // null check.
        m_Device.GetDynamicVBO();
    }
    // Runs before the fixture's members are destroyed, so the current device never points at a
    // dead m_Device.
    void TearDown() override { SetGfxDevice(m_Previous); }

    const std::vector<DrawnChunk>& Drawn() { return m_Device.vbo->drawn; }

    CapturingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

// 88 bytes a vertex make 22 floats: position 3, normal 3, colour 4, then four texture units of 3
// each.
constexpr int kFloatsPerVertex = DrawImmediate::kStride / sizeof(float);

TEST_F(DrawImmediateTest, VerticesCarryTheCurrentAttributesInTheStreamLayout)
{
    DrawImmediate draw(m_Device);
    draw.Begin(kPrimitiveQuads, nullptr);
    draw.Color(0.25f, 0.5f, 0.75f, 1.0f);
    draw.Normal(0, 0, -1);
    draw.TexCoordAll(0.5f, 0.25f, 0.0f);
    draw.TexCoord(2, 9, 8, 7);
    // Were unit 4 written, its values would land past float 21, in the next vertex or outside the
    // buffer.
    draw.TexCoord(4, 5, 5, 5);  // no fifth unit: ignored
    for (int i = 0; i < 4; ++i)
        draw.Vertex(float(i), 10.0f + i, 0.5f);
    draw.End();
    ASSERT_EQ(1u, Drawn().size());
    const std::vector<float>& v = Drawn()[0].vertices;
    ASSERT_EQ(4u * kFloatsPerVertex, v.size());
    // The last of the four vertices, i = 3, so x is 3 and y is 13. Units 0, 1 and 3 keep the
    // TexCoordAll values, while unit 2 has the 9, 8, 7 set after it; the order of those two calls
    // matters.
    const float expected[kFloatsPerVertex] = {3, 13, 0.5f, 0, 0, -1, 0.25f, 0.5f, 0.75f, 1, 0.5f, 0.25f, 0, 0.5f, 0.25f, 0, 9, 8, 7, 0.5f, 0.25f, 0};
    for (int f = 0; f < kFloatsPerVertex; ++f)
        EXPECT_EQ(expected[f], v[3 * kFloatsPerVertex + f]) << "float " << f;
    EXPECT_EQ(kPrimitiveTriangles, Drawn()[0].topology) << "quads through the quad indices";
}

TEST_F(DrawImmediateTest, TheDrawersOwnFormatCarriesSerialNumberOne)
{
    DrawImmediate draw(m_Device);
    MeshVertexFormat* format = draw.GetFormat();
    ASSERT_NE(nullptr, format);
    EXPECT_EQ(1u, format->GetSerialNumber());
    EXPECT_EQ(format, draw.GetFormat()) << "made once";
}

// The device's own Immediate* slots reach its drawer: a debugging box on the null device lands in
// its dynamic VBO as one batch of 24 white corners; after the device's InvalidateState a colour
// set before it is gone.
TEST_F(DrawImmediateTest, TheDevicesImmediateSlotsDrawThroughItsOwnDrawer)
{
    m_Device.ImmediateShape(2, 3, 4, 1, 0);
    ASSERT_EQ(1u, Drawn().size());
    const std::vector<float>& v = Drawn()[0].vertices;
    ASSERT_EQ(24u * kFloatsPerVertex, v.size());
    // The size reaches out from the centre in both directions: centre (2, 3, 4) with size 1 spans
    // x 1 to 3, y 2 to 4 and z 3 to 5, hence (3, 2, 3) here.
    EXPECT_EQ(3.0f, v[0]);  // first corner of the z- face: (x+, y-, z-)
    EXPECT_EQ(2.0f, v[1]);
    EXPECT_EQ(3.0f, v[2]);
    // Floats 6 to 9 are the colour, read from vertex 23, the last corner.
    for (int f = 6; f < 10; ++f)
        EXPECT_EQ(1.0f, v[23 * kFloatsPerVertex + f]) << "white, float " << f;

    m_Device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    m_Device.ImmediateColor(1, 0, 0, 1);
    m_Device.ImmediateVertex(0, 0, 0);
    // Called in the middle of a batch on purpose: the current colour is reset, but the vertex
    // already written and the open batch survive, so End still draws three vertices.
    m_Device.InvalidateState();
    m_Device.ImmediateVertex(1, 0, 0);
    m_Device.ImmediateVertex(0, 1, 0);
    m_Device.ImmediateEnd();
    ASSERT_EQ(2u, Drawn().size());
    const std::vector<float>& t = Drawn()[1].vertices;
    ASSERT_EQ(3u * kFloatsPerVertex, t.size());
    // Float 7 is green, the channel that tells red (0) from white (1).
    EXPECT_EQ(0.0f, t[7]) << "the first vertex was red";
    EXPECT_EQ(1.0f, t[kFloatsPerVertex + 7]) << "the invalidated drawer went back to white";
}

TEST_F(DrawImmediateTest, BeginResetsTheCurrentVertexToWhite)
{
    DrawImmediate draw(m_Device);
    draw.Begin(kPrimitiveTriangles, nullptr);
    draw.Color(1, 0, 0, 1);
    draw.Vertex(0, 0, 0);
    draw.End();
    draw.Begin(kPrimitiveTriangles, nullptr);
    for (int i = 0; i < 3; ++i)
        draw.Vertex(1, 1, 1);
    draw.End();
    ASSERT_EQ(1u, Drawn().size()) << "a lone vertex makes no triangle: nothing drawn";
    // The first batch drew nothing, so entry 0 is the second batch, whose colour was never set
    // after its Begin.
    for (int f = 6; f < 10; ++f)
        EXPECT_EQ(1.0f, Drawn()[0].vertices[f]);
}

TEST_F(DrawImmediateTest, ALongStripContinuesAcrossChunks)
{
    DrawImmediate draw(m_Device);
    draw.Begin(kPrimitiveTriangleStrip, nullptr);
    for (int i = 0; i < 1000; ++i)
        draw.Vertex(float(i), 0, 0);
    draw.End();
    ASSERT_EQ(2u, Drawn().size());
    // A chunk takes 768 vertices, so the strip of 1000 has to be split.
    ASSERT_EQ(768u * kFloatsPerVertex, Drawn()[0].vertices.size());
    const std::vector<float>& second = Drawn()[1].vertices;
    // A strip triangle needs the two vertices before it, so they are repeated: 232 remaining plus
    // 2 makes 234. Vertex 766 has an even position, so the alternating winding of the strip
    // carries on unchanged.
    ASSERT_EQ((1000u - 768u + 2u) * kFloatsPerVertex, second.size());
    EXPECT_EQ(766.0f, second[0]) << "the first chunk's last two vertices start the second";
    EXPECT_EQ(767.0f, second[kFloatsPerVertex]);
    EXPECT_EQ(768.0f, second[2 * kFloatsPerVertex]);
    EXPECT_EQ(999.0f, second[second.size() - kFloatsPerVertex]);
}

TEST_F(DrawImmediateTest, ABeginInsideABatchIsIgnored)
{
    DrawImmediate draw(m_Device);
    draw.Begin(kPrimitiveLines, nullptr);
    draw.Vertex(0, 0, 0);
    draw.Begin(kPrimitiveQuads, nullptr);
    draw.Vertex(1, 0, 0);
    draw.End();
    ASSERT_EQ(1u, Drawn().size());
    // The second Begin changed neither the topology nor the vertices so far: both points are in
    // one line.
    EXPECT_EQ(kPrimitiveLines, Drawn()[0].topology);
    EXPECT_EQ(2u * kFloatsPerVertex, Drawn()[0].vertices.size());
}

// Without the dynamic VBO the drawer writes into a buffer of its own and draws it with DrawBuffers;
// quads become triangles through its quad index buffer when the device has no native quads.
TEST(DrawImmediateOwnBuffer, QuadsGoThroughTheQuadIndicesAndALongStripContinuesInTheOwnBuffer)
{
    // The caps are global, so both flags are saved here and put back at the end for the tests that
    // follow.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedDynamic = caps.useDynamicVBOForImmediate, savedQuads = caps.hasNativeQuad;
    caps.useDynamicVBOForImmediate = false;
    caps.hasNativeQuad = false;
    GfxDevice* previous = GetUncheckedGfxDevice();
    {
        RecordingGfxDevice device;
        // The stream's declaration comes from the current device.
        SetGfxDevice(&device);
        DrawImmediate draw(device);
        draw.Begin(kPrimitiveQuads, nullptr);
        for (int i = 0; i < 8; ++i)
            draw.Vertex(float(i), 0, 0);
        draw.End();
        std::vector<std::string> draws, updates;
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
        {
            if (call.name == "DrawBuffers")
                draws.push_back(call.args);
            if (call.name == "UpdateBuffer")
                updates.push_back(call.args);
        }
        // Eight corners are two quads, so one draw with 2 x 6 = 12 indices over 8 vertices.
        EXPECT_EQ(std::vector<std::string>{"1 1 1 s88 r0,0,12,0,0,8"}, draws);
        // Both buffers are sized for a full batch: 768 vertices x 88 bytes = 67584, and 768 / 4 =
        // 192 quads x 6 indices x 2 bytes = 2304.
        EXPECT_EQ((std::vector<std::string>{"1 67584", "0 2304"}), updates) << "own vertices, then the quad indices";
        const uint16_t* quadIndices = reinterpret_cast<const uint16_t*>(NullGfxDevice::GetBufferContents(device.GetFirstBuffer(kGfxBufferTargetIndex)));
        ASSERT_NE(nullptr, quadIndices);
        // Each triangle ends on its quad's first corner: the second quad, starting at vertex 4,
        // gives 5, 6, 4 and 6, 7, 4.
        EXPECT_EQ((std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}), std::vector<uint16_t>(quadIndices, quadIndices + 12));
        const float* vertices = reinterpret_cast<const float*>(NullGfxDevice::GetBufferContents(device.GetFirstBuffer(kGfxBufferTargetVertex)));
        ASSERT_NE(nullptr, vertices);
        EXPECT_EQ(5.0f, vertices[5 * kFloatsPerVertex]);

        device.ClearCalls();
        draw.Begin(kPrimitiveTriangleStrip, nullptr);
        for (int i = 0; i < 1000; ++i)
            draw.Vertex(float(i), 0, 0);
        draw.End();
        draws.clear();
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
            if (call.name == "DrawBuffers")
                draws.push_back(call.args);
        EXPECT_EQ((std::vector<std::string>{"0 1 1 s88 r1,0,0,0,0,768", "0 1 1 s88 r1,0,0,0,0,234"}), draws)
            << "the second batch starts with the first one's last two vertices";
        // The same pointer is read again: the second batch was written from the start of the
        // buffer over the first. It has 234 vertices, so 999 sits at vertex 233.
        EXPECT_EQ(766.0f, vertices[0]);
        EXPECT_EQ(767.0f, vertices[kFloatsPerVertex]);
        EXPECT_EQ(999.0f, vertices[233 * kFloatsPerVertex]);
    }
    SetGfxDevice(previous);
    caps.useDynamicVBOForImmediate = savedDynamic;
    caps.hasNativeQuad = savedQuads;
}
}
