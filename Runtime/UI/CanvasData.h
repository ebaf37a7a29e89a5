#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/CanvasVertex.h"
#include "Runtime/UI/VectorizedBox.h"

namespace Derud
{
class Material;
}

namespace UI
{
// Texel size x and y, data width and height of the texture bound as "_MainTex".
struct TextureInfo
{
    float texelSizeX = 0;
    float texelSizeY = 0;
    float width = 0;
    float height = 0;

    bool operator==(const TextureInfo& o) const
    {
        return texelSizeX == o.texelSizeX && texelSizeY == o.texelSizeY && width == o.width && height == o.height;
    }
};

// x, y, width, height in canvas space.
struct ClipRect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// One drawing instruction of a canvas: what one renderer (or the pop part of it, or a nested
// canvas's placeholder) hands to batching. It holds one reference on its mesh data.
struct UIInstruction
{
    UIInstruction();
    ~UIInstruction();
    UIInstruction(const UIInstruction& other);
    UIInstruction& operator=(const UIInstruction& other);

    // Takes a reference on `mesh` (may be null) and drops the one it held.
    void SetMeshData(SharedMeshData* mesh);

    PPtr<Derud::Material> materials[kMaxUISubMeshes];
    SubMesh subMeshes[kMaxUISubMeshes];
    int usedSubMeshCount = 0;
    TextureID texture;
    TextureInfo textureInfo;
    SharedMeshData* meshData = nullptr;
    int depth = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    VectorizedBox canvasBox;
    // The draw state below is repeated in RenderableUIInstruction (Batches.h), which Populate
    // fills field by field; it stays apart because the defaults differ (white here, clear there).
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    float inheritedAlpha = 1.0f;
    ClipRect clipRect;
    bool alphaOnlyTexture = false;
    bool clippingEnabled = false;
    bool nestedCanvas = false;
    bool flat = true;
    bool cull = false;
};

struct CanvasData;
struct Batches;

// The link between one renderer instruction and the canvas data it lives in. Detached: no data,
// all indices -1.
struct CanvasHandle
{
    CanvasData* canvasData = nullptr;
    int instructionIndex = -1;
    int handleIndex = -1;
    int absoluteIndex = -1;

    bool IsAttached() const { return canvasData != nullptr; }
    void Reset() { *this = CanvasHandle(); }
};

// One canvas's instruction list, in hierarchy order, with the handles of the attached renderer
// instructions. Main thread; generation jobs read the instructions between scheduling and the
// end of their preprocessing, so the canvas waits before it changes them.
struct CanvasData
{
    CanvasData() = default;
    CanvasData(const CanvasData&) = delete;
    CanvasData& operator=(const CanvasData&) = delete;

    enum Flags : uint16_t
    {
        kBatchesDirty = 2,
        kOrderDirty = 4,
    };

    Matrix4x4f rootWorldToLocal = Matrix4x4f::identity;
    dynamic_array<CanvasHandle*> handles = dynamic_array<CanvasHandle*>(kMemDefault);
    dynamic_array<UIInstruction> instructions = dynamic_array<UIInstruction>(kMemDefault);
    uint32_t totalVertexCount = 0;
    uint32_t totalIndexCount = 0;
    uint16_t flags = 0;
    // The batches of the canvas that owns this data: their generation is the one that reads
    // these instructions (a renderer's handle may point into a nested canvas's data).
    Batches* batches = nullptr;

    void SetFlags(uint16_t bits) { flags |= bits; }
    bool HasFlags(uint16_t bits) const { return (flags & bits) == bits; }
    void ClearFlags(uint16_t bits) { flags &= (uint16_t)~bits; }
};

void AddCanvasRendererToCanvas(CanvasHandle& handle, CanvasData& data);
// Waits for the generation reading `data` first: the jobs may still take a reference on the
// mesh this releases.
void RemoveCanvasRendererFromCanvas(CanvasHandle& handle, CanvasData& data);
// Waits for the generation that reads the instruction of `handle` (nothing when detached).
void WaitOnHandleGeneration(const CanvasHandle& handle);
// Detaches every handle, releases every mesh reference and empties both lists (memory kept).
void ClearCanvasData(CanvasData& data);
// As clearing, and both lists' memory is freed.
void DestroyCanvasData(CanvasData& data);
}
