/*
 * Checks the pooled GL buffers, and the vertex and index buffers built on them, against a
 * recording GL, so the expectations are about which calls were made, with what arguments and in
 * what order. A buffer goes from the pool to an upload, a map or a draw and is then released. One
 * that was drawn with stays pending until AdvanceFrame finds its frame finished, and only then
 * joins the free list of its usage. Some tests edit the global capabilities to steer the code onto
 * another path, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// The pool over the recording GL with hand-set capabilities: ES 3 with fences and mapping.
class BufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are one shared object that tests edit in place, so whatever ran before
        // has to be dropped before the values are set.
        GetGraphicsCaps().Reset();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTexUnits = 8;
        caps.gles.featureLevel = kGfxLevelES3;
        caps.gles.hasCopyBuffer = true;
        // Uploads and maps go through the copy-write binding, which is why the expected argument
        // strings begin with GL_COPY_WRITE_BUFFER.
        caps.gles.bufferTargetForUploads = gl::kCopyWriteBuffer;
        caps.gles.hasMapBufferRange = true;
        caps.gles.isES3OrDesktop = true;
        rec.Install(api);
        const_cast<TranslateGLES&>(api.translate).Init(caps, kGfxLevelES3);
        api.Invalidate();
        // Comes last so that calls made while setting up do not count in a test's expectations.
        rec.ClearCalls();
    }
    void TearDown() override { GetGraphicsCaps().Reset(); }

    // Draws with the buffer in the current frame, as DrawBuffers does.
    void Draw(DataBufferGLES* b) { b->RecordRender(); }

    RecordingGL rec;
    ApiGLES api;
    // Built from api, so the member order matters: construction runs rec, api, pool and
    // destruction the reverse, which keeps the recorder and the api alive while the pool goes
    // away.
    BufferManagerGLES pool{api};
};

TEST_F(BufferPoolTest, FreeBuffersAreReusedUpToHalfAsLargeAgain)
{
    struct Case
    {
        int freeSize;
        bool reused;
    };
    // A request for 1000 bytes accepts a free buffer from 1000 up to but not including 1500: 1499
    // is handed out, 1500 wastes too much and 999 is too small.
    const Case cases[] = {{1000, true}, {1499, true}, {1500, false}, {999, false}};
    for (const Case& c : cases)
    {
        // A pool per case, so that buffers given back by the previous case cannot answer this
        // one's request.
        BufferManagerGLES local(api);
        DataBufferGLES* freeBuffer = local.AcquireBuffer(c.freeSize, DataBufferGLES::kDynamicVertex, false);
        freeBuffer->Release();
        // The buffer was never drawn with, so its release puts it on the free list at once, with
        // no frame advance.
        ASSERT_EQ(1u, local.GetFreeCount(DataBufferGLES::kDynamicVertex));
        DataBufferGLES* got = local.AcquireBuffer(1000, DataBufferGLES::kDynamicVertex, false);
        EXPECT_EQ(c.reused, got == freeBuffer) << c.freeSize;
        // A reused buffer keeps its own size; a new one has the size asked for.
        EXPECT_EQ(c.reused ? c.freeSize : 1000, got->GetSize());
        got->Release();
        // Another usage never shares the free list.
        DataBufferGLES* index = local.AcquireBuffer(1000, DataBufferGLES::kDynamicIndex, false);
        EXPECT_NE(got, index);
        index->Release();
    }
}

TEST_F(BufferPoolTest, BufferDrawnThisFrameWaitsUntilItsFenceSignals)
{
    DataBufferGLES* b = pool.AcquireBuffer(256, DataBufferGLES::kDynamicVertex, false);
    b->Upload(0, 256, nullptr);
    Draw(b);
    EXPECT_TRUE(pool.IsInFlight(b));
    b->Release();
    EXPECT_EQ(1u, pool.GetPendingCount());
    rec.m_SignaledFenceUpTo = 0;  // the GPU is behind: no fence signals
    pool.AdvanceFrame();
    pool.AdvanceFrame();
    EXPECT_EQ(1u, pool.GetPendingCount());
    EXPECT_EQ(0u, pool.GetFreeCount(DataBufferGLES::kDynamicVertex));
    // Two advances, two fences: a frame is closed with a fence of its own even while the older
    // ones are unsignalled.
    EXPECT_EQ(2u, rec.Count("glFenceSync"));
    DataBufferGLES* other = pool.AcquireBuffer(256, DataBufferGLES::kDynamicVertex, false);
    // The pending buffer has the same size and usage and would fit, so a different pointer shows
    // that pending buffers are not handed out.
    EXPECT_NE(b, other);
    // Gone without coming back to the pool (pooled buffers are device memory).
    DERUD_DELETE(other, kMemGfxDevice);
    // The fence of the frame it was drawn in signals: it is free at the next frame.
    rec.m_SignaledFenceUpTo = ~uintptr_t(0);
    pool.AdvanceFrame();
    EXPECT_EQ(0u, pool.GetPendingCount());
    // Both fences made while the GPU was behind are deleted in this single advance.
    EXPECT_EQ(2u, rec.Count("glDeleteSync"));
    EXPECT_EQ(b, pool.AcquireBuffer(256, DataBufferGLES::kDynamicVertex, false));
    b->Release();
}

TEST_F(BufferPoolTest, WithoutFencesTheGPUIsTakenToRunFourFramesBehind)
{
    // Clearing this flag is what turns fences off; the pool then counts frames, and the buffer
    // stays pending through three advances and is free at the fourth.
    GetGraphicsCaps().gles.isES3OrDesktop = false;
    DataBufferGLES* b = pool.AcquireBuffer(64, DataBufferGLES::kStaticIndex, false);
    Draw(b);
    b->Release();
    for (int frame = 0; frame < 3; ++frame)
    {
        pool.AdvanceFrame();
        EXPECT_EQ(1u, pool.GetPendingCount()) << frame;
    }
    pool.AdvanceFrame();
    EXPECT_EQ(0u, pool.GetPendingCount());
    EXPECT_EQ(1u, pool.GetFreeCount(DataBufferGLES::kStaticIndex));
    EXPECT_EQ(0u, rec.Count("glFenceSync"));
}

TEST_F(BufferPoolTest, IdleBuffersArePrunedSoonerTheLargerTheyAre)
{
    GetGraphicsCaps().gles.isES3OrDesktop = false;
    // Never drawn with: idle since frame 0, pruned at the pass of frame 60 (the first at least 59).
    DataBufferGLES* small = pool.AcquireBuffer(16, DataBufferGLES::kStaticVertex, false);
    small->Release();
    // 60,000 bytes: pruned at the first pass at least 49 frames after its last use.
    while (pool.GetFrame() < 21)
        pool.AdvanceFrame();
    DataBufferGLES* large = pool.AcquireBuffer(60000, DataBufferGLES::kStaticOther, false);
    Draw(large);  // last use frame 21
    large->Release();
    uint32_t smallPrunedAt = 0, largePrunedAt = 0;
    while (pool.GetFrame() < 90)
    {
        pool.AdvanceFrame();
        if (!smallPrunedAt && pool.GetFreeCount(DataBufferGLES::kStaticVertex) == 0)
            smallPrunedAt = pool.GetFrame();
        // The pending count has to be zero too: the large buffer starts out pending, when its free
        // count is already 0, and without that test frame 22 would be taken for the pruning frame.
        if (!largePrunedAt && pool.GetFreeCount(DataBufferGLES::kStaticOther) == 0 && pool.GetPendingCount() == 0)
            largePrunedAt = pool.GetFrame();
    }
    EXPECT_EQ(60u, smallPrunedAt);
    // The age limit is reached exactly on a pass, so an age test that is off by one frame would
    // move this result to a later pass.
    EXPECT_EQ(70u, largePrunedAt);  // 21 + 49 = 70, a pruning frame
}

TEST_F(BufferPoolTest, UploadOfTheWholeBufferWithoutStorageIsOneBufferData)
{
    const uint8_t bytes[32] = {};
    DataBufferGLES* b = pool.AcquireBuffer(32, DataBufferGLES::kStaticVertex, false);
    rec.ClearCalls();
    b->Upload(0, 32, bytes);
    // With no storage yet, one glBufferData both allocates and fills; once storage exists, the
    // partial upload that follows is a glBufferSubData alone.
    EXPECT_EQ(1u, rec.Count("glBufferData"));
    EXPECT_EQ(0u, rec.Count("glBufferSubData"));
    b->Upload(8, 8, bytes);
    EXPECT_EQ(1u, rec.Count("glBufferSubData"));
    DataBufferGLES* partial = pool.AcquireBuffer(32, DataBufferGLES::kStaticIndex, false);
    rec.ClearCalls();
    partial->Upload(4, 8, bytes);  // storage first, then the sub-range
    // The calls were cleared after the acquire and glGenBuffers is still listed, so acquiring
    // makes no GL name; the first upload does.
    EXPECT_EQ((std::vector<std::string>{"glGenBuffers", "glBindBuffer", "glBufferData", "glBufferSubData"}), rec.GLCallNames());
    b->Release();
    partial->Release();
}

TEST_F(BufferPoolTest, InvalidUsageIsReportedAndBindsNothingValid)
{
    ScopedLogCapture capture;
    // The cast forces a value outside the known usages. Construction still succeeds, with an
    // invalid target, the dynamic hint as fallback and one logged error.
    DataBufferGLES b(pool, 16, static_cast<DataBufferGLES::BufferUsage>(11), false);
    EXPECT_EQ(DataBufferGLES::kInvalidTarget, b.GetTarget());
    EXPECT_EQ(GLenum(GL_DYNAMIC_DRAW), b.GetGLUsage());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, capture.Lines()[0].find("ERROR: Invalid DataBufferGLES usage: 11"));
}

TEST_F(BufferPoolTest, ClearBufferSubDataOnTheMapPathZeroesWholeWordsOnly)
{
    DataBufferGLES* b = pool.AcquireBuffer(32, DataBufferGLES::kStaticOther, false);
    b->EnsureStorage(32);
    rec.ClearCalls();
    api.ClearBufferSubData(b->GetBuffer(), b->GetTarget(), 8, 4);
    const auto maps = rec.CallsNamed("glMapBufferRange");
    ASSERT_EQ(1u, maps.size());
    // The recorded arguments are target, offset, length and access bits. Invalidating the range is
    // allowed because the whole of it is overwritten.
    EXPECT_EQ(std::to_string(GL_COPY_WRITE_BUFFER) + " 8 4 " + std::to_string(GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT),
              maps[0].args);
    EXPECT_EQ(1u, rec.Count("glUnmapBuffer"));
    EXPECT_EQ(4u, rec.m_MappedMemory.size());
    EXPECT_EQ(0u, rec.Count("glClearBufferSubData"));
    b->Release();
}

TEST_F(BufferPoolTest, CopyAndFlushWrappersBindTheirTargets)
{
    DataBufferGLES* src = pool.AcquireBuffer(64, DataBufferGLES::kStaticOther, false);
    DataBufferGLES* dst = pool.AcquireBuffer(64, DataBufferGLES::kStaticOther, false);
    src->EnsureStorage(64);
    rec.ClearCalls();
    dst->CopySubData(src, 8, 16, 32);  // storage made first
    const auto copies = rec.CallsNamed("glCopyBufferSubData");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(std::to_string(GL_COPY_READ_BUFFER) + " " + std::to_string(GL_COPY_WRITE_BUFFER) + " 8 16 32", copies[0].args);
    // The source got its storage before the calls were cleared, so this one glBufferData is the
    // destination's.
    EXPECT_EQ(1u, rec.Count("glBufferData"));
    EXPECT_EQ(pool.GetFrame(), dst->GetLastUpdatedFrame());
    rec.ClearCalls();
    // GL accepts glFlushMappedBufferRange only on a range mapped with the explicit flush bit, so
    // the flag and the flush below belong together.
    void* p = dst->Map(0, 64, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
    EXPECT_NE(nullptr, p);
    dst->FlushMappedRange(0, 16);
    dst->Unmap();
    EXPECT_EQ((std::vector<std::string>{"glMapBufferRange", "glFlushMappedBufferRange", "glUnmapBuffer"}), rec.GLCallNames());
    src->Release();
    dst->Release();
}

// ---- the device's vertex and index buffers over the pool ----

TEST_F(BufferPoolTest, UpdateWithAnotherModeReleasesTheDataBufferEvenAtTheSameSize)
{
    DrawBufferGLES vb(pool, kGfxBufferTargetVertex);
    vb.Update(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 128, nullptr);
    DataBufferGLES* first = vb.GetDataBuffer();
    vb.Update(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 128, nullptr);
    EXPECT_EQ(first, vb.GetDataBuffer());
    vb.Update(kGfxBufferModeDynamic, kGfxBufferLabelDefault, 128, nullptr);
    EXPECT_EQ(DataBufferGLES::kDynamicVertex, vb.GetUsage());
    EXPECT_NE(first, vb.GetDataBuffer());
    // The old static buffer was never drawn with, so the change of mode sends it straight to the
    // free list instead of the pending one.
    EXPECT_EQ(1u, pool.GetFreeCount(DataBufferGLES::kStaticVertex));
    DrawBufferGLES ib(pool, kGfxBufferTargetIndex);
    const GfxBufferMode modes[] = {kGfxBufferModeImmutable, kGfxBufferModeDynamic, kGfxBufferModeCircular, kGfxBufferModeStreamOut};
    // Expected usages in the order of the modes above; stream-out shares the dynamic usage.
    const DataBufferGLES::BufferUsage indexUsages[] = {DataBufferGLES::kStaticIndex, DataBufferGLES::kDynamicIndex,
                                                       DataBufferGLES::kStreamIndex, DataBufferGLES::kDynamicIndex};
    for (int i = 0; i < 4; ++i)
    {
        ib.Update(modes[i], kGfxBufferLabelDefault, 16, nullptr);
        EXPECT_EQ(indexUsages[i], ib.GetUsage()) << i;
    }
}

TEST_F(BufferPoolTest, CircularWriteAtZeroMapsTheWholeBufferAndSwapsOneInFlight)
{
    DrawBufferGLES vb(pool, kGfxBufferTargetVertex);
    vb.Update(kGfxBufferModeCircular, kGfxBufferLabelDefault, 4096, nullptr);
    DataBufferGLES* first = vb.GetDataBuffer();
    rec.ClearCalls();
    // A length of 0 asks for everything from the offset on, so the map below covers all 4096
    // bytes.
    ASSERT_NE(nullptr, vb.BeginWrite(0, 0));
    auto maps = rec.CallsNamed("glMapBufferRange");
    ASSERT_EQ(1u, maps.size());
    EXPECT_EQ(std::to_string(GL_COPY_WRITE_BUFFER) + " 0 4096 50", maps[0].args);
    vb.EndWrite(100);
    EXPECT_EQ(1u, rec.Count("glFlushMappedBufferRange"));
    EXPECT_EQ(first, vb.GetDataBuffer());
    // Drawn this frame, then the writer wraps: a fresh data buffer takes the write.
    vb.GetGLBufferForDraw();
    ASSERT_NE(nullptr, vb.BeginWrite(0, 0));
    vb.EndWrite(0);
    EXPECT_NE(first, vb.GetDataBuffer());
    EXPECT_EQ(1u, pool.GetPendingCount());
    // A write past the wrap point keeps the buffer.
    DataBufferGLES* second = vb.GetDataBuffer();
    vb.GetGLBufferForDraw();
    // At a non-zero offset the buffer is kept although it is in flight, so the caller must not
    // write over bytes that earlier draws still read.
    ASSERT_NE(nullptr, vb.BeginWrite(1024, 512));
    vb.EndWrite(512);
    EXPECT_EQ(second, vb.GetDataBuffer());
}

TEST_F(BufferPoolTest, WritesThatTheBufferCannotServeGetNull)
{
    DrawBufferGLES vb(pool, kGfxBufferTargetVertex);
    vb.Update(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, nullptr);
    EXPECT_EQ(nullptr, vb.BeginWrite(0, 64));  // static buffers are written with Update only
    vb.Update(kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr);
    rec.ClearCalls();
    void* p = vb.BeginWrite(16, 32);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(nullptr, vb.BeginWrite(16, 32));  // one write at a time
    vb.EndWrite(32);
    EXPECT_EQ(std::to_string(GL_COPY_WRITE_BUFFER) + " 16 32 58", rec.CallsNamed("glMapBufferRange")[0].args);
    // Without mapping: a staging copy, checked against the buffer.
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    // 48 + 32 = 80 is past the 64 bytes, while 48 + 16 = 64 further down just fits.
    EXPECT_EQ(nullptr, vb.BeginWrite(48, 32));
    // SIZE_MAX + 2 wraps round to 1, so a check that simply added offset and size would let this
    // through.
    EXPECT_EQ(nullptr, vb.BeginWrite(SIZE_MAX, 2));
    uint8_t* staging = static_cast<uint8_t*>(vb.BeginWrite(48, 16));
    ASSERT_NE(nullptr, staging);
    std::fill(staging, staging + 16, 7);
    rec.ClearCalls();
    vb.EndWrite(16);
    const auto uploads = rec.CallsNamed("glBufferSubData");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(std::to_string(GL_COPY_WRITE_BUFFER) + " 48 16 ptr", uploads[0].args);
    // A writer claiming more than it was given uploads only what lies inside the buffer.
    ASSERT_NE(nullptr, vb.BeginWrite(48, 16));
    rec.ClearCalls();
    // The claimed 1000 bytes are cut to the 64 - 48 = 16 that remain after the offset.
    vb.EndWrite(1000);
    ASSERT_EQ(1u, rec.Count("glBufferSubData"));
    EXPECT_EQ(std::to_string(GL_COPY_WRITE_BUFFER) + " 48 16 ptr", rec.CallsNamed("glBufferSubData")[0].args);
}

TEST_F(BufferPoolTest, ContextLossForgetsPooledBuffersWithoutGLCalls)
{
    for (int i = 0; i < 3; ++i)
        pool.AcquireBuffer(64 << i, DataBufferGLES::kUniform, true)->Release();
    // The sizes were 64, 128 and 256; a free buffer is too small for the next request, so three
    // separate ones pile up.
    EXPECT_EQ(3u, pool.GetFreeCount(DataBufferGLES::kUniform));
    rec.ClearCalls();
    // After a context loss the GL names are already gone, so the pool only drops its records.
    // Clear, further down, runs with a live context and does delete.
    pool.InvalidateAll();
    EXPECT_EQ(0u, pool.GetFreeCount(DataBufferGLES::kUniform));
    EXPECT_TRUE(rec.GLCallNames().empty());
    DataBufferGLES* live = pool.AcquireBuffer(64, DataBufferGLES::kUniform, false);
    // Gives the buffer a GL name; without one Clear would have nothing to delete.
    live->EnsureStorage(64);
    live->Release();
    rec.ClearCalls();
    pool.Clear();
    EXPECT_EQ(1u, rec.Count("glDeleteBuffers"));
}
}
