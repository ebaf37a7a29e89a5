/*
 * Groups the UI records of a canvas into draws while overlapping records keep their order.
 * Populate fills a record from an instruction and decides whether it draws. SortForBatching finds
 * a depth for each record through a grid of cells, then sorts by depth, material and texture.
 * PrepareBatchess walks the sorted list and cuts it into batches by material and into sub-batches
 * by the remaining state and the vertex count. The same walk fills one geometry slot per record
 * and keeps the running totals that place each sub-batch in the vertex and index data.
 */
#include "Runtime/UI/Batches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace UI
{
const char* const kUIMainTex = "_MainTex";
const char* const kUITextureSampleAdd = "_TextureSampleAdd";
const char* const kUIUseClipRect = "_UseClipRect";
const char* const kUIClipRect = "_ClipRect";

namespace
{
bool ResolveInRegistry(int instanceID)
{
    // An ID of 0 is refused without a lookup.
    return instanceID != 0 && Object::IDToPointerThreadSafe(instanceID) != nullptr;
}

// Populate asks this function whether a material exists. SetMaterialResolveFunction replaces it,
// and a null argument brings the registry lookup back.
MaterialResolveFunction gResolveMaterial = &ResolveInRegistry;

// Rectangles whose fields differ by no more than this count as equal, so rounding noise does not
// split a batch.
constexpr float kClipRectTolerance = 0.000001f;

bool ClipRectsDiffer(const ClipRect& a, const ClipRect& b)
{
    return std::fabs(a.x - b.x) > kClipRectTolerance || std::fabs(a.y - b.y) > kClipRectTolerance ||
           std::fabs(a.width - b.width) > kClipRectTolerance || std::fabs(a.height - b.height) > kClipRectTolerance;
}

// The sort key of one record. recordIndex leads back to the full record, so sorting moves only
// these entries.
struct DepthSortEntry
{
    int recordIndex = 0;
    int depth = 0;
    int materialID = 0;
    int textureID = 0;
    TextureInfo textureInfo;

    bool operator<(const DepthSortEntry& o) const
    {
        // Depth comes first because it carries the drawing order. Material and texture then bring
        // together records of one depth that can share a draw, and the index keeps the incoming
        // order among equals.
        if (depth != o.depth)
            return depth < o.depth;
        if (materialID != o.materialID)
            return materialID < o.materialID;
        if (textureID != o.textureID)
            return textureID < o.textureID;
        return recordIndex < o.recordIndex;
    }
};

// The entries of one grid cell and their boxes, side by side so that the overlap scan walks
// one aligned array.
struct DepthSortLayer
{
    dynamic_array<DepthSortEntry> entries = dynamic_array<DepthSortEntry>(kMemTempJobAlloc);
    dynamic_array<VectorizedBox> boxes = dynamic_array<VectorizedBox>(kMemTempJobAlloc);

    // The depth the record needs among this cell's entries.
    int GetDepthFor(const RenderableUIInstruction& record, const RenderableUIInstruction* all) const
    {
        // Only overlapping entries count, and of those only the ones at the highest depth. The
        // record joins that depth if it can batch with all of them, otherwise it goes one above:
        // over entries at depths 0 and 2 it gets 2 when it matches those at 2, and 3 when one of
        // them differs. With no overlap it gets 0.
        int highest = -1;
        bool breaks = false;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (!boxes[i].StrictlyOverlaps(record.canvasBox) || !record.canvasBox.StrictlyOverlaps(boxes[i]))
                continue;
            const DepthSortEntry& entry = entries[i];
            if (entry.depth > highest)
            {
                // A higher depth discards the verdict reached for the lower one.
                highest = entry.depth;
                breaks = false;
            }
            if (entry.depth == highest && !breaks)
                breaks = BreaksBatch(all[entry.recordIndex], record);
        }
        if (highest < 0)
            return 0;
        return breaks ? highest + 1 : highest;
    }

    // Both arrays grow together because GetDepthFor uses one index for the two. The depth stored
    // here is relative to the grid's base depth.
    void AddWithDepth(const RenderableUIInstruction& record, int depth)
    {
        DepthSortEntry entry;
        entry.recordIndex = record.recordIndex;
        entry.depth = depth;
        entry.materialID = record.material.GetInstanceID();
        entry.textureID = record.texture.m_ID;
        entry.textureInfo = record.textureInfo;
        entries.push_back(entry);
        boxes.push_back(record.canvasBox);
    }
};

// Cells of the canvas plane, each with the records that cover it.
class DepthSortGrid
{
public:
    // A size below 1 becomes 1, so CellRange never divides by zero or by a negative number.
    explicit DepthSortGrid(int cellSize) : m_CellSize(cellSize < 1 ? 1 : cellSize) {}

    void Clear(int baseDepth)
    {
        // Dropping the cells and raising the base puts all later records above the earlier ones
        // without comparing any boxes.
        m_Cells.clear();
        m_BaseDepth = baseDepth;
    }

    int AddAndGetDepthFor(const RenderableUIInstruction& record, const RenderableUIInstruction* all)
    {
        int x0, x1, y0, y1;
        CellRange(record.canvasBox.MinX(), record.canvasBox.MaxX(), x0, x1);
        CellRange(record.canvasBox.MinY(), record.canvasBox.MaxY(), y0, y1);
        int depth = 0;
        // Two passes are needed: the depth is the highest that any covered cell asks for, and it
        // must be final before the record is stored. Storing during the first pass would leave too
        // low a depth in the cells visited early.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                depth = std::max(depth, m_Cells[std::make_pair(x, y)].GetDepthFor(record, all));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                m_Cells[std::make_pair(x, y)].AddWithDepth(record, depth);
        return m_BaseDepth + depth;
    }

private:
    // Cells floor(min / c) up to ceil(max / c), exclusive; at least one, and never more than a
    // bound that non-finite or far-out boxes would otherwise break.
    void CellRange(float minimum, float maximum, int& first, int& end) const
    {
        constexpr double kLimit = 1 << 29;
        constexpr int kMaxSpan = 1024;
        const double c = m_CellSize;
        double lo = std::floor((double)minimum / c);
        double hi = std::ceil((double)maximum / c);
        // The negated comparisons are also true for NaN, so a NaN bound is replaced by a limit.
        // Without that, the conversion to int below would be undefined for NaN or far-out values.
        if (!(lo >= -kLimit))
            lo = -kLimit;
        if (!(lo <= kLimit))
            lo = kLimit;
        if (!(hi <= kLimit))
            hi = kLimit;
        // With cell size 100, a box from 50 to 250 gives 0 and 3, so cells 0, 1 and 2. A box from
        // 100 to 100 gives 1 and 1, which would cover nothing, so the end becomes 2.
        if (!(hi >= lo + 1))
            hi = lo + 1;
        first = (int)lo;
        end = std::min((int)hi, first + kMaxSpan);
    }

    // Looking up a cell creates it, so only cells that some record covers take memory.
    std::map<std::pair<int, int>, DepthSortLayer> m_Cells;
    int m_CellSize;
    int m_BaseDepth = 0;
};

// The depth of every record (record order) and the sort keys.
void AssignDepths(const RenderableUIInstruction* records, int count, int cellSize, DepthSortEntry* entries)
{
    DepthSortGrid grid(cellSize);
    int maximum = 0;
    bool inRun = false;
    int lastRunDepth = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderableUIInstruction& record = records[i];
        int depth;
        // Only flat records can be compared by their boxes in the canvas plane. Tilted records and
        // nested canvases get a depth of their own and never enter the grid.
        if (record.flat && !record.nestedCanvas)
        {
            if (inRun)
            {
                // Whatever comes after an element out of the plane draws above it.
                grid.Clear(lastRunDepth + 1);
                maximum = lastRunDepth + 1;
                inRun = false;
            }
            depth = grid.AddAndGetDepthFor(record, records);
            maximum = std::max(maximum, depth);
        }
        else
        {
            // Each record of such a run goes one above the one before. If the flat records reached
            // depth 1, two tilted ones get 2 and 3, and the next flat record starts from a base of
            // 4.
            depth = (inRun ? lastRunDepth : maximum) + 1;
            lastRunDepth = depth;
            inRun = true;
        }
        DepthSortEntry& entry = entries[i];
        // recordIndex must equal the record's position in the array, since GetDepthFor and
        // SortForBatching use it as an index into the same records.
        entry.recordIndex = record.recordIndex;
        entry.depth = depth;
        entry.materialID = record.material.GetInstanceID();
        entry.textureID = record.texture.m_ID;
        entry.textureInfo = record.textureInfo;
    }
}

void CreateTransformGeometryInstruction(const RenderableUIInstruction& record, ProcessedUIInfo& info, uint32_t baseVertex)
{
    // Each call takes the next slot, so the caller's geometry array needs room for one entry per
    // sorted record.
    TransformGeometryInstruction& out = info.geometryInstructions[info.geometryInstructionCount++];
    out.meshData = record.meshData;
    out.firstVertex = record.subMesh.firstVertex;
    out.vertexCount = record.subMesh.vertexCount;
    out.firstIndexByte = record.subMesh.firstByte;
    out.indexCount = record.subMesh.indexCount;
    out.transform = record.transform;
    // This is the start of the whole sub-batch, not of this record, so it matches the base vertex
    // of the draw range.
    out.baseVertex = baseVertex;
    out.valid = true;
    // The canvas colour passes through 8 bits per channel before use, while the element's colour
    // keeps its float precision.
    ColorRGBA32 quantised;
    quantised.Set(info.canvasColor);
    ColorRGBAf canvas(quantised.r / 255.0f, quantised.g / 255.0f, quantised.b / 255.0f, quantised.a / 255.0f);
    ColorRGBAf element = record.color;
    // Both colours are converted before they are multiplied, because the product of two gamma
    // values is not the gamma value of the linear product.
    if (info.linearColorSpace)
    {
        canvas = GammaToLinearSpace(canvas);
        element = GammaToLinearSpace(element);
    }
    out.color = ColorRGBAf(canvas.r * element.r, canvas.g * element.g, canvas.b * element.b,
                           canvas.a * element.a * record.inheritedAlpha);
    info.vertexCount += (int)record.subMesh.vertexCount;
    info.indexCount += (int)record.subMesh.indexCount;
}

bool EndsSubBatch(const RenderableUIInstruction& first, const RenderableUIInstruction& record)
{
    if (record.nestedCanvas || record.material != first.material || record.clippingEnabled != first.clippingEnabled ||
        record.texture != first.texture || record.alphaOnlyTexture != first.alphaOnlyTexture)
        return true;
    // The comparison is with the first record, whose rectangle is the one given to the shader, so
    // small differences cannot add up along a run. Rectangles are ignored when clipping is off.
    return first.clippingEnabled && ClipRectsDiffer(first.clipRect, record.clipRect);
}

int PrepareSubBatch(Batches& batches, ProcessedUIInfo& info, const RenderableUIInstruction* first, const RenderableUIInstruction* end)
{
    // Sub-batches and their property sheets are reused; a new pair is made only when the used
    // count has reached the end of the array.
    if (batches.usedSubBatchCount == (int)batches.subBatches.size())
    {
        SubBatch fresh;
        fresh.properties = DERUD_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        batches.subBatches.push_back(fresh);
    }
    SubBatch& sub = batches.subBatches[batches.usedSubBatchCount++];
    ShaderPropertySheet& sheet = *sub.properties;
    // A reused sheet still holds the values of an earlier sub-batch, so it is emptied first.
    sheet.Clear(true);
    sheet.ReservePropertyCount(4);

    static DuvoraDod::FastPropertyName mainTex, sampleAdd, useClipRect, clipRect;
    // C++ runs the initialiser of a function-local static once, even if several threads arrive
    // together, so the four names are set before any of them is used.
    static const bool named = [] {
        mainTex.Init(kUIMainTex);
        sampleAdd.Init(kUITextureSampleAdd);
        useClipRect.Init(kUIUseClipRect);
        clipRect.Init(kUIClipRect);
        return true;
    }();
    (void)named;
    sheet.SetTextureWithExplicitSize(mainTex, first->texture, (int)first->textureInfo.width, (int)first->textureInfo.height,
                                     first->textureInfo.texelSizeX, first->textureInfo.texelSizeY);
    sheet.SetVector(sampleAdd, first->alphaOnlyTexture ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0), false);
    sheet.SetFloat(useClipRect, first->clippingEnabled ? 1.0f : 0.0f, false);
    const float inf = std::numeric_limits<float>::infinity();
    const ClipRect& r = first->clipRect;
    // The rectangle is passed as minimum and maximum corners: x 10, y 20, width 100 and height 50
    // become 10, 20, 110, 70. Without clipping the infinite corners contain every finite point.
    sheet.SetVector(clipRect, first->clippingEnabled ? Vector4f(r.x, r.y, r.x + r.width, r.y + r.height) : Vector4f(-inf, -inf, inf, inf),
                    false);

    DrawBuffersRange& range = sub.range;
    range = DrawBuffersRange();
    range.topology = kPrimitiveTriangles;
    // Indices take 2 bytes each, so 30 indices already placed give a start at byte 60.
    range.firstIndexByte = (uint32_t)info.indexCount * 2;
    range.baseVertex = (uint32_t)info.vertexCount;
    range.firstVertex = 0;
    uint32_t subVertices = 0;
    const RenderableUIInstruction* record = first;
    // The first record is accepted without the state and size tests that can end the loop, so at
    // least one record is consumed and PrepareBatch always moves forward.
    for (; record < end; ++record)
    {
        if (record != first && EndsSubBatch(*first, *record))
            break;
        // Meshes hold at most 65535 vertices and larger records are dropped when they are
        // prepared, so every record fits into a sub-batch of its own.
        Assert(record->subMesh.vertexCount < kMaxSubBatchVertices);
        if (record != first && subVertices + record->subMesh.vertexCount >= kMaxSubBatchVertices)
            break;
        CreateTransformGeometryInstruction(*record, info, range.baseVertex);
        info.bounds.Encapsulate(record->canvasBounds);
        subVertices += record->subMesh.vertexCount;
    }
    // The counts are what the totals gained since the range began: with a start at byte 60 and 90
    // indices now placed, the range holds 90 - 30 = 60.
    range.vertexCount = (uint32_t)info.vertexCount - range.baseVertex;
    range.indexCount = (uint32_t)info.indexCount - range.firstIndexByte / 2;
    return (int)(record - first);
}

int PrepareBatch(Batches& batches, ProcessedUIInfo& info, const RenderableUIInstruction* first, const RenderableUIInstruction* end)
{
    Batch& batch = batches.batches.emplace_back();
    if (first->nestedCanvas)
    {
        batch.nestedCanvas = true;
        // A nested canvas draws nothing itself but still uses up a slot, marked invalid. That
        // keeps slot numbers equal to positions in the sorted list.
        TransformGeometryInstruction& slot = info.geometryInstructions[info.geometryInstructionCount++];
        slot = TransformGeometryInstruction();
        slot.valid = false;
        return 1;
    }
    batch.firstSubBatch = batches.usedSubBatchCount;
    batch.material = first->material;
    const PPtr<Derud::Material> material = first->material;
    const int firstSubBatch = batches.usedSubBatchCount;
    const RenderableUIInstruction* record = first;
    // Neighbours with the same material stay in one batch even when texture or clipping differs;
    // those differences only start a new sub-batch.
    while (record < end && (record == first || (!record->nestedCanvas && record->material == material)))
        record += PrepareSubBatch(batches, info, record, end);
    // The reference may have moved when the array grew.
    Batch& done = batches.batches.back();
    done.subBatchCount = batches.usedSubBatchCount - firstSubBatch;
    return (int)(record - first);
}
}

void SetMaterialResolveFunction(MaterialResolveFunction function)
{
    gResolveMaterial = function != nullptr ? function : &ResolveInRegistry;
}

bool Populate(RenderableUIInstruction& record, const UIInstruction& instruction, int subMeshIndex, bool cullDegenerate)
{
    // An index past the used sub-meshes gives a default sub-mesh and an empty material.
    // recordIndex is not filled in here, so the caller has to set it before depths are calculated.
    const bool used = subMeshIndex < instruction.usedSubMeshCount;
    record.material = used ? instruction.materials[subMeshIndex] : PPtr<Derud::Material>();
    record.texture = instruction.texture;
    record.textureInfo = instruction.textureInfo;
    record.meshData = instruction.meshData;
    record.subMesh = used ? instruction.subMeshes[subMeshIndex] : SubMesh();
    record.transform = instruction.transform;
    record.canvasBox = instruction.canvasBox;
    record.canvasBounds = instruction.canvasBounds;
    record.color = instruction.color;
    record.inheritedAlpha = instruction.inheritedAlpha;
    record.clipRect = instruction.clipRect;
    record.alphaOnlyTexture = instruction.alphaOnlyTexture;
    record.clippingEnabled = instruction.clippingEnabled;
    record.nestedCanvas = instruction.nestedCanvas;
    record.flat = instruction.flat;
    record.cull = instruction.cull;
    record.visible = true;
    // A nested canvas always counts as visible, because it must keep its place in the drawing
    // order. It holds no mesh reference.
    if (record.nestedCanvas)
    {
        record.meshData = nullptr;
        return true;
    }
    // The material is looked up only after the cheaper tests have passed. Writing the alpha tests
    // as negated comparisons makes a NaN alpha invisible too.
    bool visible = true;
    if (cullDegenerate && record.canvasBox.IsEmpty())
        visible = false;
    // A record beyond what 16-bit indices address cannot be batched (meshes refuse such sizes).
    else if (record.meshData == nullptr || record.subMesh.vertexCount == 0 || record.subMesh.indexCount == 0 ||
             record.subMesh.vertexCount >= kMaxSubBatchVertices || record.cull || !(record.inheritedAlpha > 0.0f) ||
             !(record.color.a > 0.0f))
        visible = false;
    else if (!gResolveMaterial(record.material.GetInstanceID()))
        visible = false;
    record.visible = visible;
    if (!visible)
    {
        record.meshData = nullptr;
        return false;
    }
    // The record now holds its own reference, which its user must release. On the other exits the
    // pointer is null and nothing is owed.
    record.meshData->AddRef();
    return true;
}

bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b)
{
    if (&a == &b || a.recordIndex == b.recordIndex)
        return false;
    // The test is not symmetric: only b is checked for being flat and not nested. In the grid scan
    // a is an entry already stored there, and only flat records are stored.
    if (!b.flat || b.nestedCanvas || a.material != b.material || a.clippingEnabled != b.clippingEnabled ||
        a.texture != b.texture || a.alphaOnlyTexture != b.alphaOnlyTexture)
        return true;
    if (!a.clippingEnabled)
        return false;
    return ClipRectsDiffer(a.clipRect, b.clipRect);
}

int CalculateCellSize(float bucketSize, int minBucketSize, const MinMaxAABB& unionBounds)
{
    // Invalid or infinite bounds leave the side at 0, so the result falls back to the minimum
    // size, or to 1.
    double side = 0;
    if (unionBounds.IsValid())
    {
        const Vector3f size = unionBounds.GetSize();
        side = std::max(size.x, size.y);
        if (!std::isfinite(side))
            side = 0;
    }
    const double scaled = (double)bucketSize * side;
    // The range test keeps the conversion to int defined and sends NaN to 0. A bucket size of 0.25
    // on a side of 1000 gives cells of 250.
    int cell = scaled >= 0 && scaled < 2e9 ? (int)scaled : 0;
    cell = std::max(cell, minBucketSize);
    // Limits the grid to about 256 cells along the longer side: a side of 10000 needs cells of at
    // least 40, which makes 250 of them.
    const double floorBy256 = std::ceil(side / 256.0);
    if (floorBy256 < 2e9)
        cell = std::max(cell, (int)floorBy256);
    return std::max(cell, 1);
}

void CalculateBatchingDepths(const RenderableUIInstruction* records, int count, int cellSize, int* depths)
{
    dynamic_array<DepthSortEntry> entries(kMemTempJobAlloc);
    // The entries may start uninitialised because AssignDepths writes all of them, in record
    // order.
    entries.resize_uninitialized(count);
    AssignDepths(records, count, cellSize, entries.data());
    for (int i = 0; i < count; ++i)
        depths[i] = entries[i].depth;
}

void SortForBatching(const RenderableUIInstruction* records, int count, RenderableUIInstruction* output, int cellSize)
{
    if (count <= 0)
        return;
    dynamic_array<DepthSortEntry> entries(kMemTempJobAlloc);
    entries.resize_uninitialized(count);
    AssignDepths(records, count, cellSize, entries.data());
    // Every key is distinct (the record index), so an unstable sort gives one order.
    std::sort(entries.begin(), entries.end());
    // Records are copied straight from the input while output is being filled, so the two arrays
    // must not overlap.
    for (int i = 0; i < count; ++i)
        output[i] = records[entries[i].recordIndex];
}

void PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* geometry, int count,
                     const ColorRGBAf& canvasColor, bool linearColorSpace)
{
    // Vertex, index and slot totals live in this local object and run across all batches of the
    // call, so each sub-batch starts where the previous one ended.
    ProcessedUIInfo info;
    info.linearColorSpace = linearColorSpace;
    info.canvasColor = canvasColor;
    info.geometryInstructions = geometry;
    const RenderableUIInstruction* record = sorted;
    const RenderableUIInstruction* end = sorted + count;
    while (record < end)
        record += PrepareBatch(batches, info, record, end);
    // Nested canvases add nothing to these bounds; only records that received geometry do.
    batches.bounds = info.bounds;
}

void WaitOnBatchGeneration(Batches& batches)
{
    // Generation is waited for first. A geometry fence of 0 means there is none, and resetting it
    // afterwards keeps a second call from returning the same fence twice.
    if (!batches.generationFence.IsClear())
        CompleteFenceInternal(batches.generationFence);
    if (batches.geometryJobFence != 0)
    {
        if (IsGfxDevice())
            GetGfxDevice().PutGeometryJobFence(batches.geometryJobFence);
        batches.geometryJobFence = 0;
    }
}

Batches::~Batches()
{
    Destroy();
}

void Batches::Destroy()
{
    // The wait comes before any release, so work behind this fence cannot meet freed sheets or
    // buffers.
    if (!generationFence.IsClear())
        CompleteFenceInternal(generationFence);
    // Goes over the whole array and not just the used count, because spare sub-batches own a
    // property sheet as well.
    for (SubBatch& sub : subBatches)
    {
        if (sub.properties != nullptr)
            sub.properties->Release(kMemShader);
        sub.properties = nullptr;
    }
    const bool device = IsGfxDevice();
    if (geometryJobFence != 0 && device)
        GetGfxDevice().PutGeometryJobFence(geometryJobFence);
    geometryJobFence = 0;
    // Buffers can only be deleted through a device; without one the pointers are just dropped.
    // Clearing them also lets the destructor run after an explicit Destroy without deleting
    // anything twice.
    if (device)
    {
        if (vertexBuffer != nullptr)
            GetGfxDevice().DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            GetGfxDevice().DeleteBuffer(indexBuffer);
    }
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    batches.clear();
    subBatches.clear();
    usedSubBatchCount = 0;
    vertexDeclaration = nullptr;
    vertexStride = 0;
    bounds.Init();
}
}
