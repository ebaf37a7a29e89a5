#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

class GfxBuffer;
class ShaderPropertySheet;
struct VertexDeclaration;

namespace UI
{
// One drawable sub-mesh of one instruction, prepared for sorting and batching. The record
// holds a reference on its mesh data while it is visible; the geometry job drops it.
struct RenderableUIInstruction
{
    PPtr<Derud::Material> material;
    TextureID texture;
    TextureInfo textureInfo;
    SharedMeshData* meshData = nullptr;
    SubMesh subMesh;
    int recordIndex = 0;
    Matrix4x4f transform;
    VectorizedBox canvasBox;
    MinMaxAABB canvasBounds;
    // The draw state below repeats UIInstruction's (CanvasData.h), which Populate copies field by
    // field; it stays apart because the defaults differ (the record's colour starts clear, the
    // instruction's white).
    ColorRGBAf color;
    float inheritedAlpha = 1.0f;
    ClipRect clipRect;
    bool alphaOnlyTexture = false;
    bool clippingEnabled = false;
    bool nestedCanvas = false;
    bool flat = true;
    bool cull = false;
    bool visible = false;
};

struct Batch
{
    bool nestedCanvas = false;
    PPtr<Derud::Material> material;
    int firstSubBatch = 0;
    int subBatchCount = 0;
};

struct SubBatch
{
    ShaderPropertySheet* properties = nullptr;
    DrawBuffersRange range;
};

// What the geometry job writes for one batched record.
struct TransformGeometryInstruction
{
    SharedMeshData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f transform;
    ColorRGBAf color;
    uint32_t baseVertex = 0;
    bool valid = false;
};

// The generated batches of one canvas and the buffers they draw from. Written only by the
// canvas's generation jobs between scheduling and WaitOnBatchGeneration; read by the main thread
// only after it.
struct Batches
{
    Batches() = default;
    ~Batches();
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    // Waits, releases the property sheets, deletes the buffers and forgets everything.
    void Destroy();

    dynamic_array<Batch> batches = dynamic_array<Batch>(kMemDefault);
    // Entries beyond the used count keep their property sheets for the next generation.
    dynamic_array<SubBatch> subBatches = dynamic_array<SubBatch>(kMemDefault);
    int usedSubBatchCount = 0;
    MinMaxAABB bounds;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexStride = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    JobFence generationFence;
    UniqueSmallID geometryJobFence = 0;
};

// State while batches are prepared.
struct ProcessedUIInfo
{
    int vertexCount = 0;
    int indexCount = 0;
    int geometryInstructionCount = 0;
    MinMaxAABB bounds;
    bool linearColorSpace = false;
    ColorRGBAf canvasColor = ColorRGBAf(1, 1, 1, 1);
    TransformGeometryInstruction* geometryInstructions = nullptr;
};

// Answers whether a material instance id names a loaded object; any thread. The default asks
// the object registry under its lock; tests may install their own.
typedef bool (*MaterialResolveFunction)(int instanceID);
void SetMaterialResolveFunction(MaterialResolveFunction function);

// Fills `record` from sub-mesh `subMeshIndex` of `instruction`. Returns whether it is visible;
// a visible record holds a mesh reference.
bool Populate(RenderableUIInstruction& record, const UIInstruction& instruction, int subMeshIndex, bool cullDegenerate);

// Whether b may not share a depth with a (the earlier record).
bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b);

// The cell of the depth grid for a canvas: bucket size x the larger side of the union of the
// visible records, at least the minimum bucket size. Never below 1, and never so small that
// the union spans more than 256 cells a side: depths only depend on strict overlaps, which any
// cell size finds, so the floor changes no result and bounds the work.
int CalculateCellSize(float bucketSize, int minBucketSize, const MinMaxAABB& unionBounds);

// Orders `count` records into `output` by depth, material, texture and record index, with the
// depths that keep overlapping records in hierarchy order.
void SortForBatching(const RenderableUIInstruction* records, int count, RenderableUIInstruction* output, int cellSize);
// The depths alone (record order), for tests.
void CalculateBatchingDepths(const RenderableUIInstruction* records, int count, int cellSize, int* depths);

// Turns sorted records into batches and one geometry instruction per record. The canvas colour
// is in 0..1 (the quantised alpha of the canvas).
void PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry, int count,
                     const ColorRGBAf& canvasColor, bool linearColorSpace);

// Completes the canvas's generation and ends its buffer writes.
void WaitOnBatchGeneration(Batches& batches);

// The shader property names of a sub-batch.
extern const char* const kUIMainTex;
extern const char* const kUITextureSampleAdd;
extern const char* const kUIUseClipRect;
extern const char* const kUIClipRect;
}
