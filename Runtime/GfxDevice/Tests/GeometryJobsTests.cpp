#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// A producer's record: the scheduler's part first, then the job's own.
struct TestJob
{
    GeometryJobData data;
    uint8_t fill;
};

void WriteJob(void* p)
{
    TestJob* job = static_cast<TestJob*>(p);
    // Dynamic-VBO form: amounts are counts; the test uses them as a byte count via the stride below.
    if (job->data.outputVertices)
        std::memset(job->data.outputVertices, job->fill, job->data.vertexAmount);
    for (size_t i = 0; job->data.outputIndices && i < job->data.indexAmount; ++i)
        job->data.outputIndices[i] = static_cast<uint16_t>(job->fill * 100 + i);
}

struct JobQueueScope
{
    explicit JobQueueScope(int workers) { CreateJobQueue("Derud Job System", "Worker Thread", workers); }
    ~JobQueueScope() { DestroyJobQueue(); }
};

class GeometryJobsTest : public ::testing::TestWithParam<int>
{
};

// Runs the two-stride schedule and returns the chunk's 96 bytes as the jobs wrote them.
std::vector<uint8_t> RunTwoStrideSchedule(RecordingGfxDevice& device, std::vector<size_t>* offsets)
{
    TestJob jobs[3] = {};
    GeometryJobInstruction in[3];
    const uint32_t strides[3] = {12, 16, 0};
    for (int i = 0; i < 3; ++i)
    {
        in[i].fence = device.CreateGeometryJobFence();
        in[i].data = &jobs[i].data;
        in[i].vertexStride = strides[i];
        in[i].vertexCount = strides[i] ? 3 : 0;
        in[i].indexCount = 2;
        jobs[i].fill = static_cast<uint8_t>(0x10 * (i + 1));
    }
    DynamicVBOChunkHandle handle;
    device.ScheduleDynamicVBOGeometryJobsInternal(&WriteJob, in, 3, kPrimitiveTriangles, &handle);
    // The job fills stride x count bytes: turn the counts into bytes before the jobs run is not
    // possible, so each job writes vertexAmount bytes; check the layout through the pointers.
    const uint8_t* base = static_cast<const uint8_t*>(handle.vbPtr);
    if (offsets)
        for (int i = 0; i < 3; ++i)
            offsets->push_back(jobs[i].data.outputVertices ? static_cast<const uint8_t*>(jobs[i].data.outputVertices) - base
                                                          : SIZE_MAX);
    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(device.GetDynamicVBO());
    device.PutGeometryJobFence(in[0].fence);
    EXPECT_EQ(2u, vbo.GetReleasedVertices());
    EXPECT_EQ(6u, vbo.GetReleasedIndices());
    EXPECT_EQ(48u, vbo.GetLastStride());
    std::vector<uint8_t> bytes(vbo.GetVertexMemory(), vbo.GetVertexMemory() + 96);
    const uint16_t* idx = reinterpret_cast<const uint16_t*>(vbo.GetIndexMemory());
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(idx), reinterpret_cast<const uint8_t*>(idx + 6));
    return bytes;
}

TEST_P(GeometryJobsTest, DynamicChunkLayoutAndBytesAreTheSameForAnyWorkerCount)
{
    std::vector<uint8_t> reference;
    {
        JobQueueScope queue(1);
        RecordingGfxDevice device;
        std::vector<size_t> offsets;
        reference = RunTwoStrideSchedule(device, &offsets);
        EXPECT_EQ(0u, offsets[0]);
        EXPECT_EQ(48u, offsets[1]);
        EXPECT_EQ(SIZE_MAX, offsets[2]);  // no vertices: no pointer, even though others have some
    }
    JobQueueScope queue(GetParam());
    RecordingGfxDevice device;
    EXPECT_EQ(reference, RunTwoStrideSchedule(device, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Workers, GeometryJobsTest, ::testing::Values(1, 8));

TEST(GeometryJobs, BufferFormCommitsOnceWhenTheFenceIsPut)
{
    JobQueueScope queue(2);
    RecordingGfxDevice device;
    GfxBuffer* vb = device.CreateVertexBuffer();
    GfxBuffer* ib = device.CreateIndexBuffer();
    device.UpdateBuffer(vb, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
    device.UpdateBuffer(ib, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, nullptr, 0);
    TestJob job = {};
    job.fill = 7;
    GeometryJobInstruction in;
    in.fence = device.CreateGeometryJobFence();
    in.data = &job.data;
    in.vertexBuffer = vb;
    in.vertexOffset = 16;
    in.vertexSize = 32;
    in.indexBuffer = ib;
    in.indexSize = 8;
    device.ScheduleGeometryJobsInternal(&WriteJob, &in, 1);
    device.ClearCalls();
    device.PutGeometryJobFence(in.fence);
    EXPECT_EQ(2u, device.CountCalls("EndBufferWrite"));
    ASSERT_EQ("32", device.GetCalls()[0].args);
    device.PutGeometryJobFence(in.fence);
    EXPECT_EQ(2u, device.CountCalls("EndBufferWrite"));
    const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(vb, 0, 64));
    EXPECT_EQ(0, bytes[15]);
    EXPECT_EQ(7, bytes[16]);
    EXPECT_EQ(7, bytes[47]);
    EXPECT_EQ(0, bytes[48]);
    device.EndBufferWrite(vb, 0);
    // A write the buffer cannot hold gets no memory; the job sees null and nothing is committed.
    GeometryJobInstruction big = in;
    big.fence = device.CreateGeometryJobFence();
    big.vertexOffset = 48;
    big.vertexSize = 32;
    big.indexBuffer = nullptr;
    device.ScheduleGeometryJobsInternal(&WriteJob, &big, 1);
    device.ClearCalls();
    device.EndGeometryJobFrame();
    EXPECT_EQ(nullptr, job.data.outputVertices);
    EXPECT_EQ(0u, device.CountCalls("EndBufferWrite"));
}

TEST(GeometryJobs, EndFrameWithNothingScheduledDoesNothing)
{
    RecordingGfxDevice device;
    device.EndGeometryJobFrame();
    EXPECT_TRUE(device.GetCalls().empty());
    EXPECT_EQ(48u, GeometryJobLCM(12, 16));
    EXPECT_EQ(12u, GeometryJobLCM(0, 12));
}
}
