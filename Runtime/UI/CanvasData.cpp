/*
 * Keeps a canvas's drawing instructions and the handles that tie renderers to them. Attaching
 * appends one entry to each list and stores both positions in the handle; detaching empties those
 * entries in place, so the positions held by other handles stay right. Mesh data is shared by
 * reference count, and each instruction owns one count. Batch generation reads the instructions
 * from jobs, so it has to end before a mesh is released.
 */
#include "Runtime/UI/CanvasData.h"

#include "Runtime/UI/Batches.h"

namespace UI
{
UIInstruction::UIInstruction() = default;

UIInstruction::~UIInstruction()
{
    SetMeshData(nullptr);
}

UIInstruction::UIInstruction(const UIInstruction& other)
{
    *this = other;
}

UIInstruction& UIInstruction::operator=(const UIInstruction& other)
{
    // Without this test, self-assignment would clear meshData before reading it back and lose the
    // mesh.
    if (this == &other)
        return *this;
    SharedMeshData* mesh = meshData;
    meshData = nullptr;
    for (int i = 0; i < kMaxUISubMeshes; ++i)
    {
        materials[i] = other.materials[i];
        subMeshes[i] = other.subMeshes[i];
    }
    usedSubMeshCount = other.usedSubMeshCount;
    texture = other.texture;
    textureInfo = other.textureInfo;
    depth = other.depth;
    transform = other.transform;
    localBounds = other.localBounds;
    canvasBounds = other.canvasBounds;
    canvasBox = other.canvasBox;
    color = other.color;
    inheritedAlpha = other.inheritedAlpha;
    clipRect = other.clipRect;
    alphaOnlyTexture = other.alphaOnlyTexture;
    clippingEnabled = other.clippingEnabled;
    nestedCanvas = other.nestedCanvas;
    flat = other.flat;
    cull = other.cull;
    // The new reference is taken before the old one is dropped: if both sides share one mesh, its
    // count never touches zero in between.
    if (other.meshData != nullptr)
        other.meshData->AddRef();
    meshData = other.meshData;
    if (mesh != nullptr)
        mesh->Release();
    return *this;
}

void UIInstruction::SetMeshData(SharedMeshData* mesh)
{
    if (mesh == meshData)
        return;
    if (mesh != nullptr)
        mesh->AddRef();
    SharedMeshData* old = meshData;
    meshData = mesh;
    if (old != nullptr)
        old->Release();
}

void AddCanvasRendererToCanvas(CanvasHandle& handle, CanvasData& data)
{
    // The handle's address is stored in the list, so it must not move while attached. With three
    // instructions present, instructionIndex becomes 3.
    handle.canvasData = &data;
    handle.instructionIndex = (int)data.instructions.size();
    data.instructions.emplace_back();
    handle.handleIndex = (int)data.handles.size();
    data.handles.push_back(&handle);
    data.SetFlags(CanvasData::kBatchesDirty | CanvasData::kOrderDirty);
}

void RemoveCanvasRendererFromCanvas(CanvasHandle& handle, CanvasData& data)
{
    if (handle.canvasData != &data)
        return;
    // Must come before Reset, which clears the canvasData pointer the wait goes through.
    WaitOnHandleGeneration(handle);
    if (handle.instructionIndex >= 0 && (size_t)handle.instructionIndex < data.instructions.size())
        data.instructions[handle.instructionIndex].SetMeshData(nullptr);
    if (handle.handleIndex >= 0 && (size_t)handle.handleIndex < data.handles.size())
        data.handles[handle.handleIndex] = nullptr;
    handle.Reset();
    data.SetFlags(CanvasData::kBatchesDirty | CanvasData::kOrderDirty);
}

void WaitOnHandleGeneration(const CanvasHandle& handle)
{
    if (handle.canvasData != nullptr && handle.canvasData->batches != nullptr)
        WaitOnBatchGeneration(*handle.canvasData->batches);
}

void ClearCanvasData(CanvasData& data)
{
    for (CanvasHandle* handle : data.handles)
    {
        // Skips the null entries left by detached renderers, and handles that now point to other
        // data.
        if (handle != nullptr && handle->canvasData == &data)
            handle->Reset();
    }
    for (UIInstruction& instruction : data.instructions)
        instruction.SetMeshData(nullptr);
    data.handles.clear_keep_memory();
    data.instructions.clear_keep_memory();
    data.totalVertexCount = 0;
    data.totalIndexCount = 0;
}

void DestroyCanvasData(CanvasData& data)
{
    ClearCanvasData(data);
    data.handles.clear();
    data.instructions.clear();
}
}
