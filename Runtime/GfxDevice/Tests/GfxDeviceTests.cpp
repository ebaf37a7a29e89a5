/*
 * Checks the parts of GfxDevice that work without a GPU, using NullGfxDevice for results and
 * RecordingGfxDevice where the calls themselves matter. The tests range over matrices, buffers,
 * surfaces, statistics, capabilities, device start-up, texture ids, VR hooks and work that waits
 * for a job. Much of what they touch is global: the current device, the graphics caps, the
 * selected API, the device factory and the VR device. A test that changes one of these generally
 * puts it back or clears it at its end, and a device must stop being current before it is deleted.
 */
#include <gtest/gtest.h>

#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"

#include <cstring>
#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

namespace
{
TEST(GfxDevice, InvertingTheProjectionFlipsOnceAndRestores)
{
    RecordingGfxDevice device;
    // A reference into the device's own values, so the checks below see what
    // SetInvertProjectionMatrix does to the stored matrix.
    Matrix4x4f& proj = device.GetBuiltinParamValues().GetWritableMatrixParam(kShaderMatProj);
    // With column-major storage, elements 5 and 13 are the y scale and y translation, two of the
    // elements that a vertical flip negates.
    proj.m_Data[5] = 2.0f;
    proj.m_Data[13] = 3.0f;
    device.SetInvertProjectionMatrix(true);
    // Repeating the same value must change nothing: a plain toggle would turn -2 back into 2.
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(-2.0f, proj.m_Data[5]);
    EXPECT_EQ(-3.0f, proj.m_Data[13]);
    EXPECT_EQ(-1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(2.0f, proj.m_Data[5]);
    EXPECT_EQ(3.0f, proj.m_Data[13]);
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x);
}

TEST(GfxDevice, DeviceProjectionMapsDepthUnlessGLConvention)
{
    NullGfxDevice device;
    Matrix4x4f m;
    // Distinct values 1 to 16 make it visible which elements were read and which were changed.
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i + 1);
    Matrix4x4f gl = m;
    device.CalculateDeviceProjectionMatrix(gl, true, true);
    // With the second argument true the matrix comes back bit for bit, even though the third
    // argument is also true.
    EXPECT_EQ(0, std::memcmp(gl.m_Data, m.m_Data, sizeof(m.m_Data)));
    Matrix4x4f d3d = m;
    device.CalculateDeviceProjectionMatrix(d3d, false, true);
    // Elements 1 and 13 belong to the y row, which is negated: 2 becomes -2 and 14 becomes -14.
    EXPECT_EQ(-2.0f, d3d.m_Data[1]);
    EXPECT_EQ(-14.0f, d3d.m_Data[13]);
    // The z row becomes half of z plus half of w, which takes depth from -1..1 to 0..1. Element 2
    // is 0.5 x 3 + 0.5 x 4 = 3.5, and element 14 is 15.5.
    EXPECT_EQ(0.5f * 3 + 0.5f * 4, d3d.m_Data[2]);
    EXPECT_EQ(0.5f * 15 + 0.5f * 16, d3d.m_Data[14]);
}

TEST(GfxDevice, LODFadeQuantisesToSixteenthsCappedBelowOne)
{
    NullGfxDevice device;
    device.SetLODFade(1.0f);
    // y holds the fade in steps of 1/16, and a full fade stops at 15/16 = 0.9375 instead of
    // reaching 1.
    EXPECT_EQ(0.9375f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecLODFade).y);
    device.SetLODFade(0.5f);
    // 0.5 is exactly 8/16, so x, which takes the fade value, and y, the stepped one, agree here.
    EXPECT_EQ(0.5f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecLODFade).y);
    EXPECT_EQ(0.5f, device.GetBuiltinParamValues().GetVectorParam(kShaderVecLODFade).x);
}

TEST(GfxDevice, DefaultVertexBuffersGrowByPowersOfTwo)
{
    RecordingGfxDevice device;
    uint32_t stride = 0;
    GfxBuffer* b = device.GetDefaultVertexBuffer(0, 5, &stride);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(8u, stride);
    // Five vertices round up to eight, and 8 x 8 bytes of stride gives 64.
    EXPECT_EQ(64u, b->GetBufferSize());
    device.ClearCalls();
    // Eight vertices just fit what was allocated for five, so the same buffer comes back with no
    // upload.
    EXPECT_EQ(b, device.GetDefaultVertexBuffer(0, 8));
    EXPECT_EQ(0u, device.CountCalls("UpdateBuffer"));
    GfxBuffer* normals = device.GetDefaultVertexBuffer(1, 0);
    // A request for zero vertices still gets room for one, so there is something to bind.
    EXPECT_EQ(8u, normals->GetBufferSize());
    // Type 1 holds a default normal (0, 0, 255, 0) and tangent (255, 0, 0, 0).
    const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(normals, 0, 8));
    ASSERT_NE(nullptr, bytes);
    const uint8_t expected[8] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, bytes, 8));
    device.EndBufferWrite(normals, 0);
}

// The memory device's chunks share their memory from one to the next: each, larger or smaller
// than the one before, holds every byte its writer puts there.
TEST(GfxDevice, MemoryChunksOfAnySizeHoldWhatIsWrittenIntoThem)
{
    NullGfxDevice device;
    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(device.GetDynamicVBO());
    // Small and large chunks alternate, so memory is reused after growing as well as after
    // shrinking; one chunk has no indices at all.
    const uint32_t sizes[][2] = { { 4, 6 }, { 4000, 6000 }, { 2, 3 }, { 40000, 60000 }, { 1, 0 }, { 4001, 6003 } };
    for (int n = 0; n < static_cast<int>(std::size(sizes)); ++n)
    {
        SCOPED_TRACE(n);
        const uint32_t vertices = sizes[n][0], indices = sizes[n][1], stride = 24;
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(stride, vertices, indices, kPrimitiveTriangles, &chunk));
        ASSERT_NE(chunk.vbPtr, nullptr);
        uint8_t* v = static_cast<uint8_t*>(chunk.vbPtr);
        uint16_t* i = static_cast<uint16_t*>(chunk.ibPtr);
        // The round number n is part of the pattern, so bytes left over from an earlier chunk
        // cannot pass for the new ones.
        for (uint32_t k = 0; k < vertices * stride; ++k)
            v[k] = static_cast<uint8_t>(k * 7 + n);
        for (uint32_t k = 0; k < indices; ++k)
            i[k] = static_cast<uint16_t>(k * 3 + n);
        vbo.ReleaseChunk(chunk, vertices, indices);
        // Releasing must leave the chunk where it was written: the memory read back is the very
        // pointer GetChunk gave out.
        ASSERT_EQ(vbo.GetVertexMemory(), v);
        for (uint32_t k = 0; k < vertices * stride; ++k)
            ASSERT_EQ(vbo.GetVertexMemory()[k], static_cast<uint8_t>(k * 7 + n)) << k;
        const uint16_t* read = reinterpret_cast<const uint16_t*>(vbo.GetIndexMemory());
        for (uint32_t k = 0; k < indices; ++k)
            ASSERT_EQ(read[k], static_cast<uint16_t>(k * 3 + n)) << k;
    }
}

TEST(GfxDevice, FlipRectForViewportMeasuresFromTheBottomAndClamps)
{
    RectInt r(0, 10, 100, 20);
    GfxDevice::FlipRectForViewport(r, 100);
    // The new y is the distance from the bottom edge: 100 - (10 + 20) = 70, with the height
    // unchanged.
    EXPECT_EQ(70, r.y);
    EXPECT_EQ(20, r.height);
    RectInt outside(5, 90, 10, 30);
    GfxDevice::FlipRectForViewport(outside, 100);
    // 100 - (90 + 30) gives -20. The part below zero is cut off, so y becomes 0 and the height
    // shrinks from 30 to 10, while x is untouched.
    EXPECT_EQ(0, outside.y);
    EXPECT_EQ(10, outside.height);
    EXPECT_EQ(5, outside.x);
}

TEST(GfxDevice, RenderSurfacesAndTheBackBuffer)
{
    RecordingGfxDevice device;
    RenderSurfaceHandle none;
    // Destroying an empty handle is allowed and does nothing.
    device.DestroyRenderSurface(none);
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    device.DestroyRenderSurface(back);
    // The back buffer belongs to the device, so an attempt to destroy it leaves the handle valid.
    EXPECT_TRUE(back.IsValid());
    RenderSurfaceHandle rs = device.CreateRenderColorSurface(TextureID(3), 32, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 2);
    ASSERT_TRUE(rs.IsValid());
    EXPECT_EQ(32, rs->width);
    EXPECT_EQ(1, rs->colorSurface);
    EXPECT_EQ(2u, rs->flags);
    device.DestroyRenderSurface(rs);
    // Destroying also clears the caller's handle.
    EXPECT_FALSE(rs.IsValid());
    // Of the three destroy calls, just the one for the created surface reached the platform.
    EXPECT_EQ(1u, device.CountCalls("DestroyRenderSurfacePlatform"));
}

// Surface records are the graphics device's memory: counted under its label while they live,
// 16-byte aligned, zeroed but for one sample and the colour flag.
TEST(GfxDevice, RenderSurfaceRecordsAreCountedAsDeviceMemoryWhileTheyLive)
{
    // The system allocator mode routes every label to the system heap, which counts nothing.
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    RecordingGfxDevice device;
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemGfxDevice);
    ASSERT_NE(nullptr, allocator);
    for (bool color : {true, false})
    {
        SCOPED_TRACE(color ? "colour" : "depth");
        // Taken inside the loop, so that each kind of surface is measured against its own starting
        // point.
        const size_t before = allocator->GetAllocatedMemorySize();
        RenderSurfaceBase* rs = device.AllocRenderSurface(color);
        ASSERT_NE(nullptr, rs);
        // At least, not exactly, because an allocator may count overhead on top of the structure's
        // size.
        EXPECT_GE(allocator->GetAllocatedMemorySize(), before + device.RenderSurfaceStructMemorySize(color));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(rs) % 16);
        EXPECT_EQ(1, rs->samples);
        EXPECT_EQ(color ? 1 : 0, rs->colorSurface);
        EXPECT_EQ(0u, rs->flags);
        EXPECT_EQ(0, rs->width);
        device.DeallocRenderSurface(rs);
        // Exact equality this time: whatever was counted for the record must be gone again.
        EXPECT_EQ(before, allocator->GetAllocatedMemorySize());
    }
}

// A device object is the graphics device's memory whatever its kind and whichever path ends it:
// a plain delete through the base (the player's), or the real-device destroy path.
class GfxDeviceObjectMemoryTest : public ActiveMemoryManagerTest
{
};

TEST_F(GfxDeviceObjectMemoryTest, DeviceObjectsAreDeviceMemoryUntilDeleted)
{
    MemoryManager& memory = GetMemoryManager();
    BaseAllocator* allocator = memory.GetAllocator(kMemGfxDevice);
    ASSERT_NE(nullptr, allocator);
    // If plain new used the same allocator as the device label, the ownership check below would
    // prove nothing.
    ASSERT_NE(memory.GetNewDeleteAllocator(), allocator);
    // Pairs a way to make a device with the matching way to end it, so both paths go through the
    // same memory checks.
    const struct
    {
        const char* name;
        GfxDevice* (*make)();
        void (*destroy)(GfxDevice*);
    } cases[] = {
        {"null device, deleted through the base", [] { return static_cast<GfxDevice*>(new NullGfxDevice()); },
         [](GfxDevice* d) { delete d; }},
        {"recording device as the real one, destroyed by the set-up",
         [] {
             // Once registered as the real device, it is ended by the set-up code, which is why
             // this case's destroy function ignores its argument.
             GfxDevice* d = new RecordingGfxDevice();
             SetRealGfxDevice(d);
             return d;
         },
         [](GfxDevice*) { DestroyRealGfxDevice(); }},
    };
    // What a first device makes once for the process is not the next device's.
    delete new RecordingGfxDevice();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = allocator->GetAllocatedMemorySize();
        GfxDevice* device = c.make();
        // Asks the memory manager who owns the address, which also holds when the pointer is the
        // base class's.
        EXPECT_EQ(allocator, memory.GetAllocatorContainingPtr(device));
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(device) % 16);
        c.destroy(device);
        EXPECT_EQ(before, allocator->GetAllocatedMemorySize());
    }
}

TEST(GfxDevice, RenderTargetSizeLimitIsInclusive)
{
    NullGfxDevice device;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the old limit is kept and restored after the checks.
    const int saved = caps.maxRenderTextureSize;
    caps.maxRenderTextureSize = 4096;
    EXPECT_TRUE(device.IsRenderTargetConfigValid(4096, 4096, kRTFormatARGB32, kDepthFormat24));
    // Width and height are tested one at a time, one texel over the limit, so a check that looked
    // at one side alone would be caught.
    EXPECT_FALSE(device.IsRenderTargetConfigValid(4097, 4096, kRTFormatARGB32, kDepthFormat24));
    EXPECT_FALSE(device.IsRenderTargetConfigValid(4096, 4097, kRTFormatARGB32, kDepthFormat24));
    caps.maxRenderTextureSize = saved;
}

TEST(GfxDevice, TextureIdsAreNeverReusedAndStartAboveTen)
{
    const TextureID a = GfxDevice::CreateTextureID();
    const TextureID b = GfxDevice::CreateTextureID();
    EXPECT_GT(a.m_ID, 10);
    // The ids come from a counter shared by the process, so the test compares two consecutive ids
    // instead of expecting fixed numbers.
    EXPECT_EQ(a.m_ID + 1, b.m_ID);
    EXPECT_GE(GfxDevice::CreateComputeBufferID().m_ID, 1);
}

TEST(GfxDevice, ImmediateShapesEmitTheirVertices)
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);  // the drawer's stream declaration comes from the current device
    device.ImmediateShape(0, 0, 0, 1, 0);
    // A box is six faces of four corners, 24 vertices in all.
    EXPECT_EQ(24u, device.CountCalls("ImmediateVertex"));
    device.ClearCalls();
    device.ImmediateShape(0, 0, 0, 1, 1);
    EXPECT_EQ(108u, device.CountCalls("ImmediateVertex"));
    EXPECT_EQ(1u, device.CountCalls("ImmediateEnd"));
    device.ClearCalls();
    ScopedLogCapture capture;
    device.ImmediateShape(0, 0, 0, 1, 7);
    // An unknown shape is turned away before a batch is begun: no call is recorded, just one line
    // logged.
    EXPECT_EQ(0u, device.GetCalls().size());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find("Unknown ImmediateShape"));
    SetGfxDevice(previous);
}

TEST(GfxDevice, StateObjectsAreSharedPerDescription)
{
    NullGfxDevice device;
    GfxBlendState a;
    a.srcBlend = kBlendSrcAlpha;
    GfxBlendState b = a;
    // Equal contents give the same object, though a and b are separate variables: the lookup goes
    // by value, so pointers can be compared to tell states apart.
    EXPECT_EQ(device.CreateBlendState(a), device.CreateBlendState(b));
    b.dstBlend = kBlendOneMinusSrcAlpha;
    EXPECT_NE(device.CreateBlendState(a), device.CreateBlendState(b));
    GfxRasterState r;
    r.depthBias = 2;
    // The state object keeps the description it was made from.
    EXPECT_EQ(2, device.CreateRasterState(r)->sourceState.depthBias);
}

TEST(GfxDevice, ADeviceWithoutTilesAnswersOneTexelTiles)
{
    NullGfxDevice device;
    // The qualified call skips virtual dispatch and runs the base class's version even if the
    // device overrides it.
    const GfxDevice::SparseTextureInfo tiles =
        device.GfxDevice::CreateSparseTexture(TextureID(40), 64, 64, kTexFormatRGBA32, 1, kTexColorSpaceLinear);
    EXPECT_EQ(1, tiles.tileWidth);
    EXPECT_EQ(1, tiles.tileHeight);
}

TEST(GfxDevice, ThreadableDeviceRefusesMainThreadShaders)
{
    NullGfxDevice device;
    ScopedLogCapture capture;
    // The null entries are enough, because the call is expected to be refused with a logged
    // message.
    GpuProgram* programs[kShaderTypeCount] = {};
    GpuProgramParameters* params[kShaderTypeCount] = {};
    device.SetShadersMainThread(programs, params, nullptr, nullptr);
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find(kSetShadersMainThreadOnThreadableMessage));
}

TEST(GfxDevice, BufferListsTrackLiveBuffers)
{
    NullGfxDevice device;
    GfxBuffer* v1 = device.CreateVertexBuffer();
    GfxBuffer* i1 = device.CreateIndexBuffer();
    GfxBuffer* v2 = device.CreateVertexBuffer();
    EXPECT_EQ(v1, device.GetFirstBuffer(kGfxBufferTargetVertex));
    // Vertex and index buffers are linked in separate lists in order of creation, so v2 follows v1
    // although i1 was made between them.
    EXPECT_EQ(v2, v1->m_ListNext);
    EXPECT_EQ(i1, device.GetFirstBuffer(kGfxBufferTargetIndex));
    device.DeleteBuffer(v1);
    EXPECT_EQ(v2, device.GetFirstBuffer(kGfxBufferTargetVertex));
    // Deleting the head must clear the back link of the next buffer as well as move the list's
    // start; a stale m_ListPrev would point at freed memory.
    EXPECT_EQ(nullptr, v2->m_ListPrev);
}

TEST(GfxDevice, BufferWritesBeyondTheBufferAreRefused)
{
    NullGfxDevice device;
    GfxBuffer* b = device.CreateVertexBuffer();
    device.UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
    // 60 + 8 = 68 runs past the 64 bytes.
    EXPECT_EQ(nullptr, device.BeginBufferWrite(b, 60, 8));
    // SIZE_MAX + 2 wraps round to 1, so a check that simply added offset and size would let this
    // through.
    EXPECT_EQ(nullptr, device.BeginBufferWrite(b, SIZE_MAX, 2));
    // A write that ends exactly at the buffer's end, 32 + 32 = 64, is allowed.
    void* p = device.BeginBufferWrite(b, 32, 32);
    EXPECT_NE(nullptr, p);
    device.EndBufferWrite(b, 32);
}

TEST(GfxDevice, DrawStatisticsPerRange)
{
    NullGfxDevice device;
    GfxBuffer* ib = device.CreateIndexBuffer();
    DrawBuffersRange ranges[2];
    ranges[0].topology = kPrimitiveTriangles;
    ranges[0].indexCount = 6;
    ranges[0].vertexCount = 4;
    ranges[1].topology = kPrimitiveTriangleStrip;
    ranges[1].indexCount = 5;
    ranges[1].vertexCount = 5;
    ChannelAssigns ca;
    device.DrawBuffers(ib, nullptr, 0, ranges, 2, nullptr, ca);
    const GfxDeviceStats::DrawStats& s = device.GetFrameStats().GetDrawStats();
    // One DrawBuffers is one batch, however many ranges it has; each of the two ranges counts as a
    // call.
    EXPECT_EQ(1, s.batches);
    EXPECT_EQ(2, s.calls);
    // The list of 6 indices makes 6 / 3 = 2 triangles and the strip of 5 makes 5 - 2 = 3. Vertices
    // add up from vertexCount, 4 + 5 = 9, not from the indices.
    EXPECT_EQ(2 + 3, s.tris);
    EXPECT_EQ(9, s.verts);
    // The saved copy has to survive the reset: the counters read zero in between, then come back.
    device.SaveDrawStats();
    device.ResetFrameStats();
    EXPECT_EQ(0, device.GetFrameStats().GetDrawStats().calls);
    device.RestoreDrawStats();
    EXPECT_EQ(2, device.GetFrameStats().GetDrawStats().calls);
}

TEST(GfxDevicePrimitives, CountsPerTopology)
{
    EXPECT_EQ(2, GetPrimitiveCount(6, kPrimitiveTriangles));
    EXPECT_EQ(4, GetPrimitiveCount(6, kPrimitiveTriangleStrip));
    // Quads are counted as the triangles they become: 8 / 4 = 2 quads, two triangles each.
    EXPECT_EQ(4, GetPrimitiveCount(8, kPrimitiveQuads));
    EXPECT_EQ(3, GetPrimitiveCount(6, kPrimitiveLines));
    EXPECT_EQ(5, GetPrimitiveCount(6, kPrimitiveLineStrip));
    EXPECT_EQ(6, GetPrimitiveCount(6, kPrimitivePoints));
    // A topology outside the known values counts as no primitives.
    EXPECT_EQ(0, GetPrimitiveCount(6, GfxPrimitiveType(9)));
}

TEST(GfxDeviceStats, ScreenParamsAndNegativeValuesKeepThePrevious)
{
    GfxDeviceStats stats;
    stats.SetScreenParams(640, 480, 4, 4, 4, 0);
    // Without antialiasing the three 4-byte buffers add up: 640 x 480 x 12 = 3686400.
    EXPECT_EQ(3686400, stats.GetScreenParams().screenBytes);
    stats.SetScreenParams(640, 480, 4, 4, 4, 4);
    // With four samples, 4 bytes are counted once and 8 bytes per sample: 4 + 4 x 8 = 36 bytes a
    // pixel.
    EXPECT_EQ(640 * 480 * (4 + 4 * 8), stats.GetScreenParams().screenBytes);
    // A -1 leaves that setting as it was, so the total is worked out from the new size with the
    // old 36 bytes a pixel.
    stats.SetScreenParams(320, 240, -1, -1, -1, -1);
    EXPECT_EQ(4, stats.GetScreenParams().backBytesPerPixel);
    EXPECT_EQ(4, stats.GetScreenParams().antiAliasing);
    EXPECT_EQ(320 * 240 * (4 + 4 * 8), stats.GetScreenParams().screenBytes);
}

// Uploads without a frame reset (a tool, the mesh fuzz harness) overflowed the int byte totals.
TEST(GfxDeviceStats, UploadByteTotalsStopAtTheLargestInt)
{
    GfxDeviceStats stats;
    for (int i = 0; i < 3; ++i)
    {
        // Two uploads of 2^30 bytes already make 2^31, one more than an int can hold; the third
        // must not wrap a total that has stopped at the limit.
        stats.AddUploadVB(1 << 30);
        stats.AddUploadIB(1 << 30);
    }
    // The number of uploads goes on counting when the byte total has stopped.
    EXPECT_EQ(3, stats.GetDrawStats().vboUploads);
    EXPECT_EQ(INT32_MAX, stats.GetDrawStats().vboUploadBytes);
    EXPECT_EQ(INT32_MAX, stats.GetDrawStats().ibUploadBytes);
}

TEST(GraphicsCaps, RenderingPathTwoNeedsEnoughMemoryUnlessUnknown)
{
    GraphicsCaps caps;
    caps.shaderCaps = 30;
    caps.hasRenderToTexture = caps.hasRenderToCubemapDepth = caps.hasTwoSidedStencil = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    // Zero means the memory size is unknown, which does not rule the path out.
    caps.physicalMemoryMB = 0;
    caps.SharedCapsPostInitialize();
    EXPECT_TRUE(caps.hasRenderingPath2);
    caps.physicalMemoryMB = 449;
    // Run again on the same object, so the flag must be worked out afresh and not left true from
    // the first run.
    caps.SharedCapsPostInitialize();
    EXPECT_FALSE(caps.hasRenderingPath2);
    EXPECT_FALSE(caps.hasRenderingPath3);
}

TEST(GraphicsCaps, CubemapRenderingNeedsRenderTargetsAndTheCubemapFlag)
{
    struct Case
    {
        bool renderToTexture, renderToCubemap, expected;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        // Set for all rows, so that the two flags alone decide the answer.
        caps.maxCubeMapSize = 2048;
        caps.hasRenderToTexture = c.renderToTexture;
        caps.hasRenderToCubemap = c.renderToCubemap;
        EXPECT_EQ(c.expected, caps.SupportsRenderToCubemap()) << c.renderToTexture << " " << c.renderToCubemap;
    }
}

TEST(GraphicsCaps, DefaultsAsConstructed)
{
    GraphicsCaps caps;
    // 21 and 22 sit on either side of a boundary between formats assumed from the start and those
    // that are not.
    EXPECT_TRUE(caps.supportsTextureFormat[21]);
    EXPECT_FALSE(caps.supportsTextureFormat[22]);
    // The default render format counts as supported from the start, while a concrete one such as
    // ARGB32 does not.
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatDefault]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRTFormatARGB32]);
    EXPECT_EQ(0xFF, caps.probeTable[187]);
    EXPECT_TRUE(caps.hasViewportClear);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
}

TEST(GraphicsCaps, GPUSupportMessages)
{
    GraphicsCaps caps;
    caps.rendererString = "TestGPU";
    caps.gles.featureLevel = kGfxLevelES3;
    caps.gles.majorVersion = 3;
    caps.gles.minorVersion = 0;
    EXPECT_EQ("", caps.CheckGPUSupported(kGfxRendererOpenGLES3x));
    caps.gles.majorVersion = 2;
    EXPECT_EQ("OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0",
              caps.CheckGPUSupported(kGfxRendererOpenGLES3x));
    // With a major version of 0 there is no version to quote, so the message names the missing API
    // alone.
    caps.gles.majorVersion = 0;
    EXPECT_EQ("Your GPU (TestGPU) or driver doesn't support OpenGL ES 3", caps.CheckGPUSupported(kGfxRendererOpenGLES3x));
    caps.gles.featureLevel = kGfxLevelES31;
    caps.gles.majorVersion = 3;
    // The feature level sets the bar: for kGfxLevelES31, version 3.0 still gets a message, and
    // raising the minor version to 1 below clears it.
    EXPECT_NE("", caps.CheckGPUSupported(kGfxRendererOpenGLES3x));
    caps.gles.minorVersion = 1;
    EXPECT_EQ("", caps.CheckGPUSupported(kGfxRendererOpenGLES3x));
}

// The factories are passed as plain function pointers and cannot carry state, so they leave the
// renderer they were asked for here.
GfxDeviceRenderer s_FactoryRenderer = kGfxRendererNull;
GfxDevice* FakeGLESFactory(GfxDeviceRenderer renderer)
{
    s_FactoryRenderer = renderer;
    return new NullGfxDevice();
}
// Read through SelectedApi() by the set-up code, so a test picks the API by assigning this before
// InitializeGfxDevice.
int s_SelectedApi = 0;
int SelectedApi() { return s_SelectedApi; }

// The callback and the factory both append here, which makes their relative order checkable.
std::vector<std::string> s_StartOrder;
void NoteBeforeDevice() { s_StartOrder.push_back("before device"); }

GfxDevice* RecordingGLESFactory(GfxDeviceRenderer renderer)
{
    s_StartOrder.push_back("device");
    s_FactoryRenderer = renderer;
    auto* device = new RecordingGfxDevice();
    // The size is set before the device is handed back, so the set-up already finds it when it
    // binds the back buffer.
    device->SetBackBufferSize(320, 200);
    return device;
}

TEST(GfxDeviceSetup, TheNewDeviceStartsAfterTheModulesBeforeItAndDrawsIntoItsBackBuffer)
{
    SetGLESGfxDeviceFactory(&RecordingGLESFactory);
    SetSelectedGraphicsAPIProvider(&SelectedApi);
    s_SelectedApi = 3;
    s_StartOrder.clear();
    // The modules that must exist before the device (the VR module) hear of it first.
    GlobalCallbacks::Get().beforeInitializeEngineGraphics.Register(&NoteBeforeDevice);
    // The cast holds because RecordingGLESFactory, registered above, makes exactly this type.
    auto* device = static_cast<RecordingGfxDevice*>(InitializeGfxDevice(0));
    GlobalCallbacks::Get().beforeInitializeEngineGraphics.Unregister(&NoteBeforeDevice);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ((std::vector<std::string>{"before device", "device"}), s_StartOrder);
    ASSERT_EQ(1u, device->CountCalls("SetRenderTargets"));
    // The active target has to be the back buffer's own surface object, not merely one of the same
    // size.
    EXPECT_EQ(device->GetBackBufferColorSurface().object, device->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(320, device->GetActiveRenderSurfaceWidth());
    // The test owns the device. It stops being current first, so that nothing reaches it through
    // the global pointer once it is deleted.
    SetGfxDevice(nullptr);
    delete device;
    SetGLESGfxDeviceFactory(nullptr);
    SetSelectedGraphicsAPIProvider(nullptr);
}

TEST(GfxDeviceSetup, SelectedAPIChoosesTheRenderer)
{
    SetGLESGfxDeviceFactory(&FakeGLESFactory);
    SetSelectedGraphicsAPIProvider(&SelectedApi);
    s_SelectedApi = 3;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxRendererOpenGLES3x, s_FactoryRenderer);
    EXPECT_EQ(device, GetUncheckedGfxDevice());
    SetGfxDevice(nullptr);
    delete device;
    s_SelectedApi = 2;
    // The flag returns the device without making it current. The check below depends on the
    // current device having been cleared a few lines earlier.
    device = InitializeGfxDevice(kGfxDeviceDontMakeCurrent);
    EXPECT_EQ(kGfxRendererOpenGLES20, s_FactoryRenderer);
    EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    delete device;
    s_SelectedApi = 4;  // Metal: no device on this platform
    EXPECT_EQ(nullptr, InitializeGfxDevice(0));
    // The mapping itself knows Metal; it is the creation that yields no device.
    EXPECT_EQ(kGfxRendererMetal, RendererForSelectedAPI(4));
    s_SelectedApi = 1;
    EXPECT_EQ(nullptr, InitializeGfxDevice(0));
    SetGLESGfxDeviceFactory(nullptr);
    SetSelectedGraphicsAPIProvider(nullptr);
}

using DeviceColorSpaceTest = settingstest::SettingsTest;

TEST_F(DeviceColorSpaceTest, TheLinearSpaceHoldsOnlyOnADeviceThatReadsAndWritesSRGB)
{
    PlayerSettings& settings = MakeManager<PlayerSettings>(ManagerContext::kPlayerSettings);
    settings.m_ActiveColorSpace = kLinearColorSpace;
    SetGLESGfxDeviceFactory(&FakeGLESFactory);
    SetSelectedGraphicsAPIProvider(&SelectedApi);
    s_SelectedApi = 3;
    // The capability is global, so its value is kept for the clean-up at the end.
    const bool hadSRGB = GetGraphicsCaps().hasSRGBReadWrite;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    // Starting the device asks the player settings once: OpenGL ES reports no sRGB read and write.
    GetGraphicsCaps().hasSRGBReadWrite = false;
    // m_ActiveColorSpace stays linear throughout; the answer is validated against the capability
    // at each call, so it follows the flag both ways.
    EXPECT_EQ(kGammaColorSpace, settings.GetValidatedColorSpace());
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    GetGraphicsCaps().hasSRGBReadWrite = true;
    EXPECT_EQ(kLinearColorSpace, settings.GetValidatedColorSpace());
    // Without a device there is no support, whatever the capabilities last said.
    SetGfxDevice(nullptr);
    // The flag is still true here, so the gamma answer comes from the missing device.
    EXPECT_EQ(kGammaColorSpace, settings.GetValidatedColorSpace());
    delete device;
    GetGraphicsCaps().hasSRGBReadWrite = hadSRGB;
    settings.m_ActiveColorSpace = kGammaColorSpace;
    GetActiveColorSpace();
    SetPlayerSettingsDeviceQueries(nullptr);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    SetGLESGfxDeviceFactory(nullptr);
    SetSelectedGraphicsAPIProvider(nullptr);
}

TEST(TextureIdMap, RegisterOverwritesAndUnknownRemovalIsHarmless)
{
    TextureIdMap::Initialize();
    NullGfxDevice device;
    const TextureID id = GfxDevice::CreateTextureID();
    // The map is shared by the process and may already hold entries, so sizes are compared with
    // this count instead of with zero.
    const size_t before = TextureIdMap::Size();
    device.RegisterNativeTexture(id, 100, kTexDim2D);
    // The same id again replaces the native handle with 200 and adds no second entry.
    device.RegisterNativeTexture(id, 200, kTexDim2D);
    EXPECT_EQ(before + 1, TextureIdMap::Size());
    EXPECT_EQ(200u, TextureIdMap::QueryNativeTexture(id));
    device.UnregisterNativeTexture(TextureID(123456789));
    device.UnregisterNativeTexture(id);
    // An id that is not in the map gives 0.
    EXPECT_EQ(0u, TextureIdMap::QueryNativeTexture(id));
    EXPECT_EQ(before, TextureIdMap::Size());
    // Many ids: the table grows and shrinks without losing any.
    std::vector<TextureID> ids;
    for (int i = 0; i < 1000; ++i)
    {
        ids.push_back(GfxDevice::CreateTextureID());
        // Each id gets a value of its own, so an entry mixed up while the table grows would be
        // noticed.
        TextureIdMap::UpdateTexture(ids.back(), 1000 + i);
    }
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(uintptr_t(1000 + i), TextureIdMap::QueryNativeTexture(ids[i]));
    // Ten entries stay behind, to show that removing their neighbours does not break the search
    // for them.
    for (int i = 0; i < 990; ++i)
        TextureIdMap::RemoveTexture(ids[i]);
    for (int i = 990; i < 1000; ++i)
        EXPECT_EQ(uintptr_t(1000 + i), TextureIdMap::QueryNativeTexture(ids[i]));
}
}

namespace
{
// Records the graphics-thread hooks it is handed.
class HookRecordingVRDevice : public IVRDevice
{
public:
    // One text line per hook with its argument, so a single comparison checks order, count and
    // values.
    std::vector<std::string> calls;
    void BeginFrameGfxThread(unsigned frame) override { calls.push_back("begin " + std::to_string(frame)); }
    void EndEyeGfxThread(int eye) override { calls.push_back("eye " + std::to_string(eye)); }
    void EndFrameGfxThread(unsigned frame) override { calls.push_back("end " + std::to_string(frame)); }
    bool GetEnabled() const override { return true; }
    void VRFocusLoop() override {}
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
};

TEST(GfxDevice, VRFrameHooksReachTheVRDeviceAndAreHarmlessWithout)
{
    NullGfxDevice device;
    // With no VR device set, the three hooks below must simply return.
    SetIVRDevice(nullptr);
    device.BeginFrameVR(3);
    device.EndEyeVR(1);
    device.EndFrameVR(3);
    HookRecordingVRDevice vr;
    SetIVRDevice(&vr);
    device.BeginFrameVR(7);
    device.EndEyeVR(0);
    device.EndEyeVR(1);
    device.EndFrameVR(7);
    // vr lives on the stack, so the global pointer is cleared before it goes out of scope.
    SetIVRDevice(nullptr);
    EXPECT_EQ((std::vector<std::string>{"begin 7", "eye 0", "eye 1", "end 7"}), vr.calls);
}

struct SlowWrite
{
    // Atomic because the test's second thread sets it while a worker reads it; value is a plain
    // int and relies on the fence for its ordering.
    std::atomic<bool> release{false};
    int value = 0;
};

void WriteWhenReleased(void* data)
{
    SlowWrite& w = *static_cast<SlowWrite*>(data);
    // Keeps the worker busy until release is set; yielding lets the releasing thread run even on a
    // single core.
    while (!w.release.load())
        std::this_thread::yield();
    w.value = 42;
}

TEST(GfxDevice, ExecuteAsyncRunsTheWorkAfterTheFencedJobFinished)
{
    CreateJobQueue("Derud Job System", "Worker Thread", 1);
    NullGfxDevice device;
    SlowWrite write;
    JobFence fence;
    ScheduleJobInternal(fence, &WriteWhenReleased, &write);
    // The job finishes only once a second thread lets it go, at a moment of its own: the work
    // sees the job's write only if ExecuteAsync waited for it.
    std::thread releaser([&write] { write.release.store(true); });
    // Neither -1 nor value's initial 0 is the expected 42, so work that never ran and work that
    // ran too early both fail.
    int seen = -1;
    struct Reader
    {
        SlowWrite* write;
        int* seen;
    } reader{&write, &seen};
    // The work gets raw pointers to locals, which is fine here because it has run by the time seen
    // is checked.
    device.ExecuteAsync([](void* p) { auto* r = static_cast<Reader*>(p); *r->seen = r->write->value; }, &reader, fence);
    releaser.join();
    EXPECT_EQ(42, seen);
    // Waiting also clears the caller's fence, so it can be reused without waiting on the finished
    // job again.
    EXPECT_TRUE(fence.IsClear());
    // Without a job the work runs at once.
    JobFence none;
    int ran = 0;
    device.ExecuteAsync([](void* p) { ++*static_cast<int*>(p); }, &ran, none);
    EXPECT_EQ(1, ran);
    // Comes last, because the fenced job above needs the queue's worker to finish.
    DestroyJobQueue();
}
}  // namespace
