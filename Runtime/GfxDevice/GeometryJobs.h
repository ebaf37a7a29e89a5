#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

class GfxDevice;

// What a geometry job writes into; the scheduler fills these four fields, the rest of the
// producer's record belongs to the job.
struct GeometryJobData
{
    void* outputVertices = nullptr;
    uint16_t* outputIndices = nullptr;
    size_t vertexAmount = 0;  // buffer form: bytes; dynamic-VBO form: vertex count
    size_t indexAmount = 0;   // buffer form: bytes; dynamic-VBO form: index count
};

// One job, supplied by the producer. The buffer form writes into mapped ranges of device
// buffers; the dynamic-VBO form into one shared chunk.
struct GeometryJobInstruction
{
    UniqueSmallID fence = 0;
    GeometryJobData* data = nullptr;
    JobFence dependsOn;
    uint32_t vertexStride = 0;  // dynamic-VBO form
    uint32_t vertexCount = 0;   // dynamic-VBO form
    uint32_t indexCount = 0;    // dynamic-VBO form
    GfxBuffer* vertexBuffer = nullptr;
    size_t vertexOffset = 0;
    size_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    size_t indexOffset = 0;
    size_t indexSize = 0;
};

// A job function receives its GeometryJobData (the producer's record starts with it).
typedef void (*GeometryJobFunc)(void* jobData);

struct GeometryJobTask
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    size_t vertexBytes = 0;
    size_t indexBytes = 0;
    JobFence fence;
    uint32_t dynamicVertexUnits = 0;
    uint32_t dynamicIndexCount = 0;
};

// Schedules geometry jobs, remembers what each writes into, and commits the writes when the
// fence is put (or at the end of the frame). Main thread only; jobs run on the workers.
class GeometryJobTasks
{
public:
    GeometryJobTasks() = default;
    ~GeometryJobTasks() = default;

    void ScheduleGeometryJobs(GfxDevice& device, GeometryJobFunc function, const GeometryJobInstruction* instructions,
                              int count);
    void ScheduleDynamicVBOGeometryJobs(GfxDevice& device, GeometryJobFunc function,
                                        const GeometryJobInstruction* instructions, int count, GfxPrimitiveType topology,
                                        DynamicVBOChunkHandle* outHandle);
    void PutGeometryJobFence(GfxDevice& device, uint32_t slot);
    void EndGeometryJobFrame(GfxDevice& device);

    size_t GetTaskCount() const { return m_Tasks.size(); }
    const GeometryJobTask& GetTask(size_t i) const { return m_Tasks[i]; }

private:
    void GrowTo(uint32_t slot);

    dynamic_array<GeometryJobTask> m_Tasks;
    DynamicVBOChunkHandle m_DynamicChunk;
};

// Least common multiple by Euclid's algorithm; 0 stays 0.
uint32_t GeometryJobLCM(uint32_t a, uint32_t b);
