// The helpers on the recording device: which clear runs, the quad's corners, procedural draws.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The recording device with an immediate drawer, as the OpenGL ES device forwards to one.
class ImmediateRecordingDevice : public RecordingGfxDevice
{
public:
    // The drawer receives the device that owns it, so what it batches comes back to this same
    // device's buffers and draws.
    ImmediateRecordingDevice() : m_Immediate(*this) {}
    void ImmediateVertex(float x, float y, float z) override { m_Immediate.Vertex(x, y, z); }
    void ImmediateColor(float r, float g, float b, float a) override { m_Immediate.Color(r, g, b, a); }
    void ImmediateTexCoordAll(float s, float t, float r) override { m_Immediate.TexCoordAll(s, t, r); }
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override { m_Immediate.Begin(type, channels); }
    void ImmediateEnd() override { m_Immediate.End(); }
    // Counting replaces the base behaviour for both procedural draws, so the statistics tests see
    // only what DrawUtil itself adds.
    void DrawNullGeometry(GfxPrimitiveType, int, int) override { ++procedural; }
    void DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t) override { ++indirect; }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        // The caller's set-up is a local, so a copy is kept for the test to read after the call
        // has returned.
        lastSetup = setup;
        RecordingGfxDevice::SetRenderTargets(setup);
    }
    GfxRenderTargetSetup lastSetup;
    int procedural = 0, indirect = 0;

private:
    DrawImmediate m_Immediate;
};

// The device and the capabilities are global state, so each test installs its own device and puts
// the capabilities back when it ends.
class GraphicsHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This copy is taken before a test changes anything; tests then write straight to the
        // global capabilities.
        m_Saved = GetGraphicsCaps();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The global pointer is cleared while m_Device still exists, as the member is destroyed
        // only after TearDown.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_Saved;
    }
    ImmediateRecordingDevice m_Device;
    GraphicsCaps m_Saved;
    ShaderPassContext m_Context;
};
}

TEST_F(GraphicsHelperTest, AViewportOfTheWholeSurfaceUsesTheDevicesClearEvenWithoutViewportClears)
{
    // Without viewport clears, the choice in Clear depends on the viewport alone.
    GetGraphicsCaps().hasViewportClear = false;
    m_Device.SetViewport(RectInt(0, 0, m_Device.GetActiveRenderSurfaceWidth(), m_Device.GetActiveRenderSurfaceHeight()));
    m_Device.ClearCalls();
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Context);
    EXPECT_EQ(1u, m_Device.CountCalls("Clear"));

    // A part of it: the quad, which needs the clear shader; without one nothing is drawn or cleared.
    m_Device.SetViewport(RectInt(1, 0, 8, 8));
    m_Device.ClearCalls();
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Context);
    EXPECT_EQ(0u, m_Device.CountCalls("Clear"));

    // The viewport is still the partial one, so only the capability differs from the call before.
    // The record isn't cleared in between: the quad path added 0 clears and this call adds 1.
    GetGraphicsCaps().hasViewportClear = true;
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Context);
    EXPECT_EQ(1u, m_Device.CountCalls("Clear"));
}

TEST_F(GraphicsHelperTest, TheQuadsCornersCarryTheirTextureCoordinatesFlippedOrNot)
{
    // The extents 0.75 and 0.5 differ from each other and from 1, so exchanging u and v, or
    // ignoring either, would show. Between the two rows only v changes.
    struct Case
    {
        bool flip;
        float expected[4][2];  // (u, v) of the corners (0, 0), (0, 1), (1, 1), (1, 0)
    } cases[] = {{false, {{0, 0}, {0, 0.5f}, {0.75f, 0.5f}, {0.75f, 0}}}, {true, {{0, 0.5f}, {0, 0}, {0.75f, 0}, {0.75f, 0.5f}}}};
    for (const Case& c : cases)
    {
        GraphicsHelper::DrawQuad(m_Device, nullptr, c.flip, 0.75f, 0.5f);
        // The cast holds only while the recording device keeps its dynamic vertices in a
        // MemoryDynamicVBO.
        const MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO());
        // This is an ASSERT because the loop below reads four vertices from the memory and must
        // not run past a shorter batch.
        ASSERT_EQ(4u, vbo.GetReleasedVertices());
        const float* v = reinterpret_cast<const float*>(vbo.GetVertexMemory());
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            // The stride and the texture coordinate offset are in bytes; dividing by 4 turns them
            // into steps of a float pointer.
            const float* vertex = v + i * DrawImmediate::kStride / 4;
            EXPECT_EQ(corners[i][0], vertex[0]);
            EXPECT_EQ(corners[i][1], vertex[1]);
            EXPECT_FLOAT_EQ(0.1f, vertex[2]);
            // One colour component stands for the colour here; the others aren't compared.
            EXPECT_EQ(1.0f, vertex[6]) << "white";
            EXPECT_EQ(c.expected[i][0], vertex[DrawImmediate::kTexCoordOffset / 4]) << "flip " << c.flip << " corner " << i;
            EXPECT_EQ(c.expected[i][1], vertex[DrawImmediate::kTexCoordOffset / 4 + 1]) << "flip " << c.flip << " corner " << i;
        }
    }
}

TEST_F(GraphicsHelperTest, ProceduralDrawsCheckTheCapabilitiesAndTheBuffer)
{
    // This is a reference to the global capabilities, so the assignments in the loop are what
    // DrawUtil sees.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The rows cover one instance without instancing, several with and without it, and an indirect
    // draw missing each requirement in turn. The row with buffer 0 has both capabilities, so it
    // gets as far as the buffer check.
    struct Case
    {
        bool instancing, compute;
        int instances;
        int bufferId;
        bool indirect;
        const char* message;  // null: drawn
    } cases[] = {
        {false, false, 1, 0, false, nullptr},
        {false, false, 2, 0, false, "Can't do instanced Graphics.DrawProcedural"},
        {true, false, 4, 0, false, nullptr},
        {true, false, 1, 3, true, "Can't do indirect Graphics.DrawProcedural"},
        {false, true, 1, 3, true, "Can't do indirect Graphics.DrawProcedural"},
        {true, true, 1, 0, true, "Graphics.DrawProcedural with invalid buffer"},
        {true, true, 1, 3, true, nullptr},
    };
    for (const Case& c : cases)
    {
        caps.hasInstancing = c.instancing;
        caps.hasComputeShaders = c.compute;
        // Both counters restart for each row, so a draw from an earlier row can't be counted
        // again.
        m_Device.procedural = m_Device.indirect = 0;
        // A new capture for each row keeps an earlier row's message from satisfying this one. It
        // has to exist before the draw that logs.
        ScopedLogCapture log;
        if (c.indirect)
            DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, ComputeBufferID(c.bufferId), 16);
        else
            DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, c.instances);
        // Only the counter of the kind of draw requested is read.
        const int drawn = c.indirect ? m_Device.indirect : m_Device.procedural;
        if (c.message != nullptr)
        {
            // A refused draw must do both: log its message and leave the device uncalled. Rows
            // without a message check the draw alone, not that the log stayed empty.
            EXPECT_TRUE(log.Contains(c.message)) << c.message;
            EXPECT_EQ(0, drawn) << c.message;
        }
        else
            EXPECT_EQ(1, drawn) << "instances " << c.instances << " indirect " << c.indirect;
    }
}

TEST_F(GraphicsHelperTest, ProceduralDrawsAddTheirVerticesToTheFrameStatistics)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Both capabilities are on, so no row is refused and each one reaches the statistics.
    caps.hasInstancing = caps.hasComputeShaders = true;
    // The counters take vertices, not primitives: 6 x 4 gives 24, and ten line vertices give 10
    // even in the triangle counters. An instance count of 0 is counted as 1. The indirect row
    // expects 1, since its counts aren't known on the CPU.
    struct Case
    {
        bool indirect;
        GfxPrimitiveType topology;
        int vertices, instances;
        int counted;  // added to triangles, triangles sent and vertices
    } cases[] = {
        {false, kPrimitiveTriangles, 6, 1, 6},
        {false, kPrimitiveTriangles, 6, 4, 24},
        {false, kPrimitiveLines, 10, 0, 10},
        {true, kPrimitiveTriangles, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        // The reset makes the expected numbers those of a single draw instead of a running total.
        m_Device.ResetFrameStats();
        if (c.indirect)
            DrawUtil::DrawProceduralIndirect(c.topology, ComputeBufferID(3), 0);
        else
            DrawUtil::DrawProcedural(c.topology, c.vertices, c.instances);
        const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
        // Four instances are still one batch and one call; only the vertex and triangle counters
        // are multiplied.
        EXPECT_EQ(1, stats.batches) << c.vertices << " x " << c.instances;
        EXPECT_EQ(1, stats.calls) << c.vertices << " x " << c.instances;
        EXPECT_EQ(c.counted, stats.tris) << c.vertices << " x " << c.instances;
        EXPECT_EQ(c.counted, stats.trisSent) << c.vertices << " x " << c.instances;
        EXPECT_EQ(c.counted, stats.verts) << c.vertices << " x " << c.instances;
    }
}

TEST_F(GraphicsHelperTest, RenderTargetsTakeTheSurfacesActionsOnceAndResetThem)
{
    // The store action of colorB is left at its default, which the check further down expects to
    // be store. The other actions differ from load and store, so the reset on each surface can be
    // seen.
    RenderSurfaceBase colorA, colorB, depth;
    colorA.loadAction = kLoadActionClear;
    colorA.storeAction = kStoreActionDontCare;
    colorB.loadAction = kLoadActionDontCare;
    depth.loadAction = kLoadActionClear;
    depth.storeAction = kStoreActionDontCare;
    // The handles point at surfaces on the stack, so the reset made through a handle shows in the
    // locals.
    RenderSurfaceHandle colors[2] = {RenderSurfaceHandle(&colorA), RenderSurfaceHandle(&colorB)};
    // Mip level 3 and flags 5 are different numbers, so passing one in place of the other would
    // fail a check.
    GraphicsHelper::SetRenderTargets(m_Device, 2, colors, RenderSurfaceHandle(&depth), 3, kCubeFacePY, 5);
    // This refers to the device's member, not to a copy: the second SetRenderTargets overwrites
    // it, so checks of the first set-up have to come before that call.
    const GfxRenderTargetSetup& s = m_Device.lastSetup;
    EXPECT_EQ(2, s.colorCount);
    EXPECT_EQ(&colorA, s.color[0].object);
    EXPECT_EQ(&colorB, s.color[1].object);
    EXPECT_EQ(&depth, s.depth.object);
    EXPECT_EQ(3, s.mipLevel);
    EXPECT_EQ(kCubeFacePY, s.cubemapFace);
    EXPECT_EQ(5u, s.flags);
    // The set-up must hold the actions from before the reset, which shows they were copied first.
    EXPECT_EQ(kLoadActionClear, s.colorLoadAction[0]);
    EXPECT_EQ(kStoreActionDontCare, s.colorStoreAction[0]);
    EXPECT_EQ(kLoadActionDontCare, s.colorLoadAction[1]);
    EXPECT_EQ(kStoreActionStore, s.colorStoreAction[1]);
    EXPECT_EQ(kLoadActionClear, s.depthLoadAction);
    EXPECT_EQ(kStoreActionDontCare, s.depthStoreAction);
    // All three surfaces must now read load and store, including colorB, where only the load
    // action had to change.
    for (const RenderSurfaceBase* surface : {&colorA, &colorB, &depth})
    {
        EXPECT_EQ(kLoadActionLoad, surface->loadAction);
        EXPECT_EQ(kStoreActionStore, surface->storeAction);
    }
    // A second use loads and stores.
    GraphicsHelper::SetRenderTargets(m_Device, 2, colors, RenderSurfaceHandle(&depth), 0, kCubeFaceUnknown, 0);
    // The clear asked for at the start was used up by the first call; repeating it would wipe what
    // had been drawn in between.
    EXPECT_EQ(kLoadActionLoad, m_Device.lastSetup.colorLoadAction[0]);
    EXPECT_EQ(kLoadActionLoad, m_Device.lastSetup.depthLoadAction);
}
