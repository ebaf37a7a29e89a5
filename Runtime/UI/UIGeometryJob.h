#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/UI/Batches.h"

namespace UI
{
// The canvas's settings for one generation.
struct CanvasJobData
{
    bool cullDegenerate = false;
    float bucketSize = 0.1f;
    int minBucketSize = 0;
};

// What preprocessing hands on: the visible records, their totals and bounds, and the arrays of
// the later stages. Owned by the chain; the geometry job frees it.
struct UIGenerationOutput
{
    uint32_t totalVertexCount = 0;
    uint32_t totalIndexCount = 0;
    int recordCount = 0;
    RenderableUIInstruction* records = nullptr;
    RenderableUIInstruction* sortedRecords = nullptr;
    TransformGeometryInstruction* geometryInstructions = nullptr;
    MinMaxAABB bounds;
    bool linearColorSpace = false;
};

constexpr int kMaxUIPreprocessJobs = 16;
constexpr int kMinInstructionsPerPreprocessJob = 1024;

// The preprocessing ranges for `count` instructions with `workerCount` job workers; returns
// the number of ranges (jobs).
int ConfigureUIPreprocessRanges(BlockRange* ranges, int count, int workerCount);

// Regenerates `batches` from the instructions on job workers (at once on the calling thread
// when there is no job queue). The caller waits with WaitOnBatchGeneration before it reads the
// batches, changes the instructions or schedules again. Main thread.
void ScheduleUIJobsForInstructions(Batches& batches, int instructionCount, const UIInstruction* instructions, float canvasAlpha,
                                   uint32_t totalVertexCount, uint32_t totalIndexCount, const CanvasJobData& settings);

// Makes sure the vertex declaration is known and both buffers hold the given totals; buffers
// only grow.
void PrepareOutput(Batches& batches, uint32_t totalVertexCount, uint32_t totalIndexCount);

// The canvas alpha as a byte: canvas alpha x 255 + 0.5 truncated toward zero.
uint8_t CanvasAlphaByte(float canvasAlpha);

// Writes the transformed, coloured vertices and rebased indices of the instructions into the
// destinations; no write goes beyond the given byte sizes. The work of the geometry job.
void WriteUIGeometry(const TransformGeometryInstruction* instructions, int count, bool linearColorSpace, void* vertices,
                     size_t vertexBytes, uint16_t* indices, size_t indexBytes);
}
