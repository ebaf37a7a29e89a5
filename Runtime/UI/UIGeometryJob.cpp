/*
 * Turns a canvas's UI instructions into sorted records, batches and finally transformed vertices
 * and 16-bit indices, in a chain of jobs: parallel preprocessing with a combine step, sorting,
 * batch preparation and the geometry write. The stages share one heap-allocated
 * UIGenerationOutput, which needs no lock because the fences let one stage at a time use it, apart
 * from the preprocessing ranges, which write to separate slots. Each stage frees its own job data
 * and the array it has consumed, and the last one frees the output itself. The chain reads the
 * caller's instruction array directly, so that array must stay unchanged until generation is
 * finished.
 */
#include "Runtime/UI/UIGeometryJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpace.h"

namespace UI
{
namespace
{
// Totals of one range, kept apart per job so that the workers never add to a shared counter; the
// combine job sums them in range order.
struct PreprocessRangeResult
{
    int recordCount = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    MinMaxAABB bounds;
};

// Shared by all preprocessing jobs of one generation. A job touches just the ranges and results
// entries at its own index, and the combine job deletes the whole struct once they have finished.
struct PreprocessUIInstructionsData
{
    BlockRange ranges[kMaxUIPreprocessJobs];
    PreprocessRangeResult results[kMaxUIPreprocessJobs];
    int rangeCount = 0;
    bool cullDegenerate = false;
    UIGenerationOutput* output = nullptr;
    // Borrowed from the caller, not copied.
    const UIInstruction* instructions = nullptr;
};

struct SortingJobData
{
    UIGenerationOutput* output = nullptr;
    float bucketSize = 0.1f;
    int minBucketSize = 0;
};

struct PrepareBatchesJobData
{
    ColorRGBA32 canvasColor;
    UIGenerationOutput* output = nullptr;
    Batches* batches = nullptr;
};

// Starts with the device's record: the scheduler writes the mapped destinations into it.
struct UIGeometryJobData
{
    GeometryJobData destination;
    UIGenerationOutput* output = nullptr;
};

// Up to eight records per instruction; a range writes from the slot of its first instruction.
void GenerateRenderableUIInstruction(void* userData, unsigned index)
{
    PreprocessUIInstructionsData& data = *static_cast<PreprocessUIInstructionsData*>(userData);
    const BlockRange& range = data.ranges[index];
    PreprocessRangeResult& result = data.results[index];
    // Slots are spaced for the worst case, so ranges can't overlap whatever they produce. With
    // eight slots per instruction, a range starting at instruction 1024 writes from slot 8192.
    RenderableUIInstruction* slots = data.output->records + range.startIndex * kMaxUISubMeshes;
    int produced = 0;
    for (size_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const UIInstruction& instruction = data.instructions[i];
        // A count of 0 still gives one record, and the upper clamp keeps a range within the slots
        // reserved for it.
        const int subMeshes = std::max(1, std::min(instruction.usedSubMeshCount, kMaxUISubMeshes));
        for (int k = 0; k < subMeshes; ++k)
        {
            RenderableUIInstruction& record = slots[produced];
            // A rejected record leaves produced unchanged, so the next candidate overwrites the
            // same slot and the range's output stays dense.
            if (!Populate(record, instruction, k, data.cullDegenerate))
                continue;
            // This index is relative to the range; the combine job renumbers it once the final
            // position is known.
            record.recordIndex = produced++;
            // A nested canvas keeps its record, and so its place in the order, but adds nothing to
            // the bounds or the geometry totals.
            if (!record.nestedCanvas)
            {
                result.bounds.Encapsulate(record.canvasBounds);
                result.vertexCount += record.subMesh.vertexCount;
                result.indexCount += record.subMesh.indexCount;
            }
        }
    }
    result.recordCount = produced;
}

// Closes the gaps between the ranges' outputs. If the first range produced 1500 records, the
// second range's block moves from slot 8192 down to slot 1500. Going through the ranges in
// ascending order keeps the instruction order and never overwrites a block that is still to be
// moved, since next can't pass the start of a later range.
void GenerateRenderableUIInstructionCombineJob(void* userData)
{
    PreprocessUIInstructionsData* data = static_cast<PreprocessUIInstructionsData*>(userData);
    UIGenerationOutput& output = *data->output;
    int next = 0;
    for (int r = 0; r < data->rangeCount; ++r)
    {
        const PreprocessRangeResult& result = data->results[r];
        RenderableUIInstruction* from = output.records + data->ranges[r].startIndex * kMaxUISubMeshes;
        // Source and target may overlap when a block moves by less than its own length, hence
        // memmove. The first range is already in place and is skipped.
        if (from != output.records + next)
            std::memmove(static_cast<void*>(output.records + next), from, sizeof(RenderableUIInstruction) * result.recordCount);
        next += result.recordCount;
        output.totalVertexCount += result.vertexCount;
        output.totalIndexCount += result.indexCount;
        output.bounds.Encapsulate(result.bounds);
    }
    output.recordCount = next;
    for (int i = 0; i < next; ++i)
        output.records[i].recordIndex = i;
    // Runs after all ranges are done, so no job can still be reading the data.
    delete data;
}

// Needs the combined bounds and record count, so it must run after the combine job. The sorted
// array replaces the unsorted one, which is freed here.
void SortForBatchingJob(void* userData)
{
    SortingJobData* data = static_cast<SortingJobData*>(userData);
    UIGenerationOutput& output = *data->output;
    output.sortedRecords = new RenderableUIInstruction[std::max(1, output.recordCount)];
    const int cellSize = CalculateCellSize(data->bucketSize, data->minBucketSize, output.bounds);
    SortForBatching(output.records, output.recordCount, output.sortedRecords, cellSize);
    delete[] output.records;
    output.records = nullptr;
    delete data;
}

// Fills the batches and, for the geometry job, one array of transform instructions sized by the
// record count. The sorted records end their life here.
void PrepareBatchesJob(void* userData)
{
    PrepareBatchesJobData* data = static_cast<PrepareBatchesJobData*>(userData);
    UIGenerationOutput& output = *data->output;
    output.geometryInstructions = new TransformGeometryInstruction[std::max(1, output.recordCount)];
    const ColorRGBA32 c = data->canvasColor;
    PrepareBatchess(*data->batches, output.sortedRecords, output.geometryInstructions, output.recordCount,
                    ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), output.linearColorSpace);
    delete[] output.sortedRecords;
    output.sortedRecords = nullptr;
    delete data;
}

// Last user of the output: writes the geometry if there is somewhere to write it, then releases
// the meshes and frees everything left of the generation.
void UIGeometryJob(void* userData)
{
    // The pointer handed to the device is the address of destination. As the first member it
    // shares its address with the whole struct, so destination must stay first for this cast to
    // hold.
    UIGeometryJobData* data = static_cast<UIGeometryJobData*>(userData);
    UIGenerationOutput* output = data->output;
    // The device made this job depend on batch preparation, which filled the instructions.
    const GeometryJobData& destination = data->destination;
    if (destination.outputVertices != nullptr && destination.outputIndices != nullptr)
        WriteUIGeometry(output->geometryInstructions, output->recordCount, output->linearColorSpace, destination.outputVertices,
                        destination.vertexAmount, destination.outputIndices, destination.indexAmount);
    // Runs even when nothing was written; otherwise the mesh references held by the valid
    // instructions would leak whenever there is no destination.
    for (int i = 0; i < output->recordCount; ++i)
    {
        TransformGeometryInstruction& instruction = output->geometryInstructions[i];
        if (instruction.valid && instruction.meshData != nullptr)
            instruction.meshData->Release();
    }
    delete[] output->geometryInstructions;
    delete output;
    delete data;
}

// Each vertex channel of the mesh, or its default.
struct SourceChannels
{
    StrideIterator<Vector3f> position;
    StrideIterator<Vector3f> normal;
    // Colours come as bytes from the vertex helper's lists, as floats from a script's Color
    // array: the channel is read in whatever format it was stored.
    StrideIterator<uint8_t> color;
    int colorFormat = kChannelFormatColor;
    int colorDimension = 0;
    StrideIterator<Vector2f> uv0;
    StrideIterator<Vector2f> uv1;
    StrideIterator<Vector4f> tangent;

    // The iterators start at vertex first, so index 0 in the write loop is the instruction's first
    // vertex, not the mesh's.
    SourceChannels(const VertexData& vertices, uint32_t first)
    {
        position = vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex, first);
        normal = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal, first);
        const ChannelInfo& colorChannel = vertices.GetChannel(kShaderChannelColor);
        colorFormat = colorChannel.format;
        colorDimension = std::min<int>(colorChannel.dimension, 4);
        // Without this the iterator stays null, and ColorAt then returns white.
        if (colorFormat != kChannelFormatUInt32 && colorDimension > 0)
            color = vertices.MakeStrideIterator<uint8_t>(kShaderChannelColor, first);
        uv0 = vertices.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0, first);
        uv1 = vertices.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1, first);
        tangent = vertices.MakeStrideIterator<Vector4f>(kShaderChannelTangent, first);
    }

    // The vertex's colour, components the channel lacks at 1; white without a channel.
    ColorRGBAf ColorAt(uint32_t v) const
    {
        float c[4] = {1, 1, 1, 1};
        // Shortcut for the four-byte format; other layouts are decoded component by component
        // below. A three-component float colour, for example, fills r, g and b and keeps alpha at
        // 1.
        if (!color.IsNull() && colorFormat == kChannelFormatColor && colorDimension == 4)
            return reinterpret_cast<const ColorRGBA32&>(color[v]).ToColorRGBAf();
        if (!color.IsNull())
        {
            const uint8_t* p = &color[v];
            const int size = GetChannelFormatSize(colorFormat);
            for (int i = 0; i < colorDimension; ++i)
                c[i] = ReadVertexComponent(p + i * size, colorFormat);
        }
        return ColorRGBAf(c[0], c[1], c[2], c[3]);
    }
};

// The nine floats are stored column by column: m[0] to m[2] are the first column. No translation
// is applied, as suits directions.
Vector3f MultiplyNormal(const float m[9], const Vector3f& v)
{
    return Vector3f(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z, m[2] * v.x + m[5] * v.y + m[8] * v.z);
}
}

// The minimum range size keeps small canvases from being split into jobs that cost more to
// schedule than they save. The array passed by the scheduler has room for kMaxUIPreprocessJobs
// ranges.
int ConfigureUIPreprocessRanges(BlockRange* ranges, int count, int workerCount)
{
    return ConfigureBlockRangesWithMinIndicesPerJob(ranges, count, kMinInstructionsPerPreprocessJob, workerCount);
}

// An alpha of 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, which ends as 255. Results are
// limited to 0 to 255.
uint8_t CanvasAlphaByte(float canvasAlpha)
{
    float value = canvasAlpha * 255.0f + 0.5f;
    if (value < 0)
        value -= 0.99999994f;
    // Written as a negated comparison so that NaN also returns 0 instead of reaching the integer
    // cast, where it would be undefined behaviour.
    if (!(value > 0))
        return 0;
    return value >= 255.0f ? 255 : (uint8_t)(int)value;
}

void PrepareOutput(Batches& batches, uint32_t totalVertexCount, uint32_t totalIndexCount)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Built on first use and then kept with the batches, as the channel layout is the same for all
    // canvases.
    if (batches.vertexDeclaration == nullptr)
    {
        VertexChannelsInfo info;
        batches.vertexStride = BuildSingleStreamChannelInfo(kCanvasVertexChannelMask, VertexLayouts::kVertexChannelsDefault, info.channels);
        batches.vertexDeclaration = device.GetVertexDeclaration(info);
    }
    if (batches.vertexBuffer == nullptr)
        batches.vertexBuffer = device.CreateVertexBuffer();
    if (batches.indexBuffer == nullptr)
        batches.indexBuffer = device.CreateIndexBuffer();
    const size_t vertexBytes = (size_t)totalVertexCount * kCanvasVertexStride;
    const size_t indexBytes = (size_t)totalIndexCount * 2;
    // A null source with the new size asks for storage without contents; the geometry job fills it
    // later. A buffer that is already large enough is left alone, so a shrinking canvas causes no
    // reallocation.
    if (batches.vertexBuffer != nullptr && batches.vertexBuffer->GetBufferSize() < vertexBytes)
        device.UpdateBuffer(batches.vertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, vertexBytes, nullptr, 0);
    if (batches.indexBuffer != nullptr && batches.indexBuffer->GetBufferSize() < indexBytes)
        device.UpdateBuffer(batches.indexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, indexBytes, nullptr, 0);
}

// Packs the instructions one after another in array order, skipping invalid ones. Vertices and
// indices have separate running offsets, both counted in elements rather than bytes.
void WriteUIGeometry(const TransformGeometryInstruction* instructions, int count, bool linearColorSpace, void* vertexDestination,
                     size_t vertexBytes, uint16_t* indexDestination, size_t indexBytes)
{
    CanvasVertex* out = static_cast<CanvasVertex*>(vertexDestination);
    const size_t vertexCapacity = vertexBytes / sizeof(CanvasVertex);
    const size_t indexCapacity = indexBytes / sizeof(uint16_t);
    size_t vertexOffset = 0;
    size_t indexOffset = 0;
    for (int i = 0; i < count; ++i)
    {
        const TransformGeometryInstruction& instruction = instructions[i];
        if (!instruction.valid || instruction.meshData == nullptr)
            continue;
        const VertexData& vertices = instruction.meshData->m_VertexData;
        // The subtraction is unsigned, so a first vertex at or past the end of the mesh must give
        // 0 here instead of wrapping to a huge count.
        const uint32_t available = vertices.GetVertexCount() > instruction.firstVertex ? vertices.GetVertexCount() - instruction.firstVertex : 0;
        const uint32_t vertexCount = std::min(instruction.vertexCount, available);
        // Stops at the first instruction that doesn't fit, before any part of it is written; later
        // ones are not tried, even if smaller.
        if (vertexOffset + vertexCount > vertexCapacity || indexOffset + instruction.indexCount > indexCapacity)
            break;
        const Matrix4x4f& m = instruction.transform;
        float normalMatrix[9] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), m.Get(0, 1), m.Get(1, 1), m.Get(2, 1), m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)};
        // Dividing by the length of the first column takes a uniform scale out of the matrix: at
        // scale 2 every entry is halved and unit normals stay unit length. A column of almost zero
        // length is left undivided to avoid dividing by zero.
        const float columnLength = std::sqrt(normalMatrix[0] * normalMatrix[0] + normalMatrix[1] * normalMatrix[1] + normalMatrix[2] * normalMatrix[2]);
        if (columnLength > 0.000001f)
            for (float& v : normalMatrix)
                v /= columnLength;
        SourceChannels source(vertices, instruction.firstVertex);
        const ColorRGBAf tint = instruction.color;
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            CanvasVertex& dst = out[vertexOffset + v];
            const Vector3f p = source.position.IsNull() ? Vector3f(0, 0, 0) : source.position[v];
            dst.position = m.MultiplyPoint3(p);
            dst.normal = MultiplyNormal(normalMatrix, source.normal.IsNull() ? Vector3f(0, 0, -1) : source.normal[v]);
            ColorRGBAf c = source.ColorAt(v);
            // Converts the vertex colour before the tint is multiplied in, so the tint is used as
            // it stands. The default white needs no conversion, because 1 maps to 1.
            if (!source.color.IsNull() && linearColorSpace)
                c = GammaToLinearSpace(c);
            dst.color.Set(ColorRGBAf(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
            dst.uv0 = source.uv0.IsNull() ? Vector2f(0, 0) : source.uv0[v];
            dst.uv1 = source.uv1.IsNull() ? Vector2f(0, 0) : source.uv1[v];
            const Vector4f t = source.tangent.IsNull() ? Vector4f(1, 0, 0, -1) : source.tangent[v];
            const Vector3f tt = MultiplyNormal(normalMatrix, Vector3f(t.x, t.y, t.z));
            // The w component is a handedness sign, not part of the direction, so the matrix must
            // not touch it.
            dst.tangent = Vector4f(tt.x, tt.y, tt.z, t.w);
        }
        const uint16_t* sourceIndices = instruction.meshData->GetIndices();
        const uint32_t meshIndexCount = instruction.meshData->GetIndexCount();
        const uint32_t firstIndex = instruction.firstIndexByte / 2;
        // Moves indices from the mesh's numbering to the position in the shared buffer. With
        // baseVertex 0, firstVertex 4 and vertexOffset 100, the shift is 96 and mesh index 5
        // becomes 101.
        const int32_t shift = (int32_t)vertexOffset - (int32_t)instruction.firstVertex - (int32_t)instruction.baseVertex;
        for (uint32_t k = 0; k < instruction.indexCount; ++k)
        {
            const uint32_t at = firstIndex + k;
            // An index position beyond the mesh's index array is not read; the instruction's first
            // vertex stands in for it.
            const int32_t index = at < meshIndexCount ? (int32_t)sourceIndices[at] : (int32_t)instruction.firstVertex;
            indexDestination[indexOffset + k] = (uint16_t)(index + shift);
        }
        // Advances by the instruction's full count, not the clamped one, so where the next
        // instruction starts doesn't depend on how many vertices this mesh really had.
        vertexOffset += instruction.vertexCount;
        indexOffset += instruction.indexCount;
    }
}

void ScheduleUIJobsForInstructions(Batches& batches, int instructionCount, const UIInstruction* instructions, float canvasAlpha,
                                   uint32_t totalVertexCount, uint32_t totalIndexCount, const CanvasJobData& settings)
{
    // Clearing comes before the early return below, so an empty canvas ends with no batches rather
    // than those of the previous generation.
    batches.batches.clear_keep_memory();
    batches.usedSubBatchCount = 0;
    batches.bounds.Init();
    PrepareOutput(batches, totalVertexCount, totalIndexCount);
    if (instructionCount <= 0 || totalVertexCount == 0 || totalIndexCount == 0)
        return;

    UIGenerationOutput* output = new UIGenerationOutput();
    // Room for the maximum number of records per instruction, because the jobs choose their slots
    // before it is known how many will be produced.
    output->records = new RenderableUIInstruction[(size_t)instructionCount * kMaxUISubMeshes];
    output->linearColorSpace = GetActiveColorSpace() == 1;

    PreprocessUIInstructionsData* preprocess = new PreprocessUIInstructionsData();
    preprocess->rangeCount = ConfigureUIPreprocessRanges(preprocess->ranges, instructionCount, GetJobQueueThreadCount());
    preprocess->cullDegenerate = settings.cullDegenerate;
    preprocess->output = output;
    preprocess->instructions = instructions;
    const int rangeCount = preprocess->rangeCount;

    SortingJobData* sorting = new SortingJobData();
    sorting->output = output;
    sorting->bucketSize = settings.bucketSize;
    sorting->minBucketSize = settings.minBucketSize;

    PrepareBatchesJobData* prepare = new PrepareBatchesJobData();
    prepare->canvasColor = ColorRGBA32(255, 255, 255, CanvasAlphaByte(canvasAlpha));
    prepare->output = output;
    prepare->batches = &batches;

    UIGeometryJobData* geometry = new UIGeometryJobData();
    geometry->output = output;

    JobFence preprocessed;
    // From this call on, preprocess belongs to the jobs and may be deleted at any moment; the same
    // goes for sorting and prepare once they are scheduled.
    ScheduleJobForEachInternal(preprocessed, &GenerateRenderableUIInstruction, preprocess, rangeCount,
                               &GenerateRenderableUIInstructionCombineJob);
    JobFence sorted;
    ScheduleJobDependsInternal(sorted, &SortForBatchingJob, sorting, preprocessed);
    // This fence marks the batches as complete. It doesn't cover the vertex and index data, which
    // has its own fence below.
    ScheduleJobDependsInternal(batches.generationFence, &PrepareBatchesJob, prepare, sorted);

    GeometryJobInstruction job;
    GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    if (device != nullptr)
    {
        batches.geometryJobFence = device->CreateGeometryJobFence();
        job.fence = batches.geometryJobFence;
        job.data = &geometry->destination;
        job.dependsOn = batches.generationFence;
        job.vertexBuffer = batches.vertexBuffer;
        // The sizes describe what this generation may write, which can be less than the buffers
        // hold, since they never shrink.
        job.vertexSize = (size_t)totalVertexCount * kCanvasVertexStride;
        job.indexBuffer = batches.indexBuffer;
        job.indexSize = (size_t)totalIndexCount * 2;
        device->ScheduleGeometryJobsInternal(&UIGeometryJob, &job, 1);
    }
    else
    {
        // Batch preparation must finish first, because the geometry function reads its
        // instructions. The destination was never filled in, so the direct call writes no geometry
        // and just does the releasing and freeing.
        CompleteFenceInternal(batches.generationFence);
        UIGeometryJob(geometry);
    }
    // The chain keeps the order; only the last fences are waited on.
    ClearFenceWithoutSync(preprocessed);
    ClearFenceWithoutSync(sorted);
}
}
