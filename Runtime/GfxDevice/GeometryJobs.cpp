/*
 * Turns batches of geometry instructions into worker jobs that write vertices and indices straight
 * into device memory, and commits that memory once the jobs are done. Both scheduling paths mask a
 * slot number out of an instruction's fence id, record in that slot what has to be committed, and
 * schedule against the fence stored there. PutGeometryJobFence later waits on that fence, then
 * ends the buffer writes or releases the chunk; EndGeometryJobFrame does the same for all slots.
 * The dynamic-VBO path keeps its chunk handle in one member, while the sizes to release sit in the
 * slot.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"

#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Euclid's algorithm. For 12 and 20 the pairs run (12, 20), (20, 12), (12, 8), (8, 4), (4, 0),
// which gives 4.
uint32_t GCD(uint32_t a, uint32_t b)
{
    while (b)
    {
        const uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}
}

uint32_t GeometryJobLCM(uint32_t a, uint32_t b)
{
    // A zero argument yields the other one, so a running LCM can start at 0 and take the first
    // stride as it is.
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    // Dividing first keeps the intermediate value from exceeding the result: 12 and 20 give 12 / 4
    // * 20 = 60.
    return a / GCD(a, b) * b;
}

void GeometryJobTasks::GrowTo(uint32_t slot)
{
    if (m_Tasks.size() < static_cast<size_t>(slot) + 1)
        m_Tasks.resize_initialized(static_cast<size_t>(slot) + 1, GeometryJobTask());
}

void GeometryJobTasks::ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunc function,
                                            const GeometryJobInstruction* instructions, int count)
{
    JobBatchDispatcher dispatcher(kJobPriorityNormal, 64);
    if (m_Tasks.capacity() < 128)
        m_Tasks.reserve(128);
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& in = instructions[i];
        const uint32_t slot = in.fence & UniqueIDGenerator::kIndexMask;
        // Grow before taking the reference: a resize may move the tasks and leave an older
        // reference dangling.
        GrowTo(slot);
        GeometryJobTask& task = m_Tasks[slot];
        GeometryJobData* data = in.data;
        if (in.vertexBuffer)
        {
            void* p = device.BeginBufferWrite(in.vertexBuffer, in.vertexOffset, in.vertexSize);
            // Only a successful mapping is recorded, since a recorded buffer is what makes
            // PutGeometryJobFence call EndBufferWrite. The job is scheduled either way and then
            // finds a null output pointer.
            if (p)
            {
                task.vertexBuffer = in.vertexBuffer;
                task.vertexBytes = in.vertexSize;
            }
            data->outputVertices = p;
            data->vertexAmount = in.vertexSize;
        }
        if (in.indexBuffer)
        {
            void* p = device.BeginBufferWrite(in.indexBuffer, in.indexOffset, in.indexSize);
            if (p)
            {
                task.indexBuffer = in.indexBuffer;
                task.indexBytes = in.indexSize;
            }
            data->outputIndices = static_cast<uint16_t*>(p);
            data->indexAmount = in.indexSize;
        }
        dispatcher.ScheduleJobDependsInternal(task.fence, function, data, in.dependsOn);
    }
    // The dispatcher kicks what is pending when it goes out of scope.
}

void GeometryJobTasks::ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunc function,
                                                      const GeometryJobInstruction* instructions, int count,
                                                      GfxPrimitiveType topology, DynamicVBOChunkHandle* outHandle)
{
    // instructions[0] is read below, so an empty batch must stop here; outHandle is left
    // untouched.
    if (count <= 0)
        return;
    // 1-2: one stride all jobs share, and each job's place in the chunk.
    uint32_t lcm = 0;
    for (int i = 0; i < count; ++i)
        if (instructions[i].vertexStride && instructions[i].vertexCount)
            lcm = GeometryJobLCM(lcm, instructions[i].vertexStride);
    std::vector<size_t> vertexOffsets(count, 0), indexOffsets(count, 0);
    size_t offset = 0, indexTotal = 0;
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& in = instructions[i];
        indexOffsets[i] = indexTotal;
        indexTotal += in.indexCount;
        if (!in.vertexStride || !in.vertexCount)
            continue;
        // Rounds up to a multiple of this job's own stride, so its first vertex has a whole index
        // in the chunk. After three vertices of stride 12 (36 bytes), a job of stride 20 starts at
        // byte 40, which is its vertex 2.
        offset = (offset + in.vertexStride - 1) / in.vertexStride * in.vertexStride;
        vertexOffsets[i] = offset;
        offset += static_cast<size_t>(in.vertexStride) * in.vertexCount;
    }
    // 3: the chunk.
    const uint32_t vertexUnits = lcm ? static_cast<uint32_t>((offset + lcm - 1) / lcm) : 0;
    DynamicVBOChunkHandle handle;
    // Vertex space is asked for in units of the common stride, rounded up: 80 bytes with an LCM of
    // 60 take 2 units.
    if (vertexUnits || indexTotal)
        device.GetDynamicVBO().GetChunk(lcm, vertexUnits, static_cast<uint32_t>(indexTotal), topology, &handle);
    if (outHandle)
        *outHandle = handle;
    // 4: the first slot remembers what to release.
    m_DynamicChunk = handle;
    // The whole batch shares the slot and the dependency of the first instruction; those of later
    // instructions are not read.
    const uint32_t slot = instructions[0].fence & UniqueIDGenerator::kIndexMask;
    GrowTo(slot);
    GeometryJobTask& task = m_Tasks[slot];
    if (handle.vbPtr || handle.ibPtr)
    {
        task.dynamicVertexUnits = vertexUnits;
        task.dynamicIndexCount = static_cast<uint32_t>(indexTotal);
    }
    // 5-6: hand each job its part and run them together.
    std::vector<JobDesc> jobs(count);
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& in = instructions[i];
        GeometryJobData* data = in.data;
        const bool hasVertices = in.vertexStride && in.vertexCount && handle.vbPtr;
        // Vertex offsets count bytes and index offsets count 16-bit elements, hence the different
        // casts before the additions.
        data->outputVertices = hasVertices ? static_cast<uint8_t*>(handle.vbPtr) + vertexOffsets[i] : nullptr;
        data->outputIndices = (in.indexCount && handle.ibPtr) ? static_cast<uint16_t*>(handle.ibPtr) + indexOffsets[i] : nullptr;
        data->vertexAmount = in.vertexCount;
        data->indexAmount = in.indexCount;
        jobs[i] = JobDesc{function, data};
    }
    ScheduleDifferentJobsConcurrentDepends(task.fence, jobs.data(), count, instructions[0].dependsOn);
}

void GeometryJobTasks::PutGeometryJobFence(GfxDevice& device, uint32_t slot)
{
    if (slot >= m_Tasks.size())
        return;
    GeometryJobTask& task = m_Tasks[slot];
    if (task.vertexBuffer || task.indexBuffer)
    {
        // Jobs may still be writing into the mapped ranges, so the wait has to come before
        // EndBufferWrite.
        CompleteFenceInternal(task.fence);
        if (task.vertexBuffer)
            device.EndBufferWrite(task.vertexBuffer, task.vertexBytes);
        if (task.indexBuffer)
            device.EndBufferWrite(task.indexBuffer, task.indexBytes);
        // Cleared so that a later put of the same slot, such as the one at the end of the frame,
        // does not end the writes twice.
        task.vertexBuffer = nullptr;
        task.indexBuffer = nullptr;
    }
    else if (task.dynamicVertexUnits || task.dynamicIndexCount)
    {
        CompleteFenceInternal(task.fence);
        DynamicVBO& vbo = device.GetDynamicVBO();
        if (vbo.IsHandleValid(m_DynamicChunk))
        {
            vbo.ReleaseChunk(m_DynamicChunk, task.dynamicVertexUnits, task.dynamicIndexCount);
            m_DynamicChunk = DynamicVBOChunkHandle();
        }
        task.dynamicVertexUnits = 0;
        task.dynamicIndexCount = 0;
    }
    else if (!task.fence.IsClear())
        CompleteFenceInternal(task.fence);
}

void GeometryJobTasks::EndGeometryJobFrame(GfxDevice& device)
{
    for (size_t i = 0; i < m_Tasks.size(); ++i)
        PutGeometryJobFence(device, static_cast<uint32_t>(i));
}
