/*
 * Keeps one process-wide set of GUI elements, draws it for a camera and finds the element under a
 * point. Elements queue their instance ids through QueueElementChange; RenderGUILayer drains the
 * queue into the set, sorts the elements that still resolve by depth and draws those in the
 * culling mask. InitializeClass must run before changes are queued, as they are dropped while
 * there is no set; it also installs RenderGUILayerOfCamera as the camera's way in.
 */
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/memory_pool.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(GUILayer, GUILayer, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

namespace
{
// Elements by instance id, and the changes queued since the last render. Elements come and go
// one at a time as they are switched on and off: the set's nodes come from the engine's shared
// pool of their size rather than the heap.
struct GUIElementSet
{
    std::set<int, std::less<int>, memory_pool<int>> elements;
    std::vector<std::pair<bool, int>> pending;
};
GUIElementSet* gElementSet = nullptr;

// Layer 2 is the one GUI hit tests ignore.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

GUIElement* Resolve(int instanceID)
{
    // Null for an id whose object is gone or is of another type, so callers must test the result.
    return dynamic_cast<GUIElement*>(Object::IDToPointer(instanceID));
}

bool InMask(const GUIElement& element, uint32_t mask)
{
    return element.GetGameObjectPtr() != nullptr && (mask & element.GetGameObject().GetLayerMask()) != 0;
}
}

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

GUILayer::GUILayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

GUILayer::~GUILayer() = default;

void GUILayer::InitializeClass()
{
    if (gElementSet == nullptr)
        gElementSet = DERUD_NEW(GUIElementSet, kMemRenderer)();
    SetCameraGUILayerRenderer(&RenderGUILayerOfCamera);
}

void GUILayer::CleanupClass()
{
    // The hook goes before the set, so no camera call is routed here once the set is freed.
    SetCameraGUILayerRenderer(nullptr);
    DERUD_DELETE(gElementSet, kMemRenderer);
    gElementSet = nullptr;
}

void GUILayer::QueueElementChange(GUIElement& element, bool add)
{
    if (gElementSet != nullptr)
        gElementSet->pending.emplace_back(add, element.GetInstanceID());
}

void GUILayer::ApplyPendingChanges()
{
    // The order of the queue matters: an add then a remove of one id leaves it out, a remove then
    // an add leaves it in. Repeated adds or removes change nothing. The caller must have checked
    // gElementSet.
    for (const std::pair<bool, int>& change : gElementSet->pending)
    {
        if (change.first)
            gElementSet->elements.insert(change.second);
        else
            gElementSet->elements.erase(change.second);
    }
    gElementSet->pending.clear();
}

std::vector<int> GUILayer::GetElementIDs()
{
    if (gElementSet == nullptr)
        return {};
    return std::vector<int>(gElementSet->elements.begin(), gElementSet->elements.end());
}

size_t GUILayer::GetPendingCount()
{
    return gElementSet != nullptr ? gElementSet->pending.size() : 0;
}

std::vector<GUIElement*> GUILayer::GetElementsByDepth()
{
    std::vector<GUIElement*> sorted;
    if (gElementSet == nullptr)
        return sorted;
    // An element may be gone with its remove still queued (destroyed after the changes were
    // applied): only the ones that still resolve are drawn.
    std::vector<std::pair<float, GUIElement*>> byDepth;
    byDepth.reserve(gElementSet->elements.size());
    for (int id : gElementSet->elements)
    {
        if (GUIElement* element = Resolve(id))
            byDepth.emplace_back(element->GetDepth(), element);
    }
    // The set is walked by ascending id and the sort is stable, so elements of equal depth stay in
    // id order: ids 5, 7, 9 with depths 1, 0, 1 come out as 7, 5, 9.
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted.reserve(byDepth.size());
    for (const auto& entry : byDepth)
        sorted.push_back(entry.second);
    return sorted;
}

Camera* GUILayer::GetCamera() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Camera>() : nullptr;
}

void GUILayer::RenderGUILayer()
{
    if (gElementSet == nullptr)
        return;
    // This comes before the camera and device checks, so the queue is emptied even when nothing
    // can be drawn. The set is shared, so the first layer to render applies the changes for all
    // layers.
    ApplyPendingChanges();
    if (gElementSet->elements.empty())
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr || !IsGfxDevice())
        return;

    // These are raw pointers, valid only while no element is destroyed during the loop below.
    const std::vector<GUIElement*> sorted = GetElementsByDepth();
    const uint32_t mask = camera->GetCullingMask();
    const RectT<float> cameraRect = camera->GetCameraRect();
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    // Conversion to sRGB on write is off while the elements draw; the earlier setting is put back
    // after the loop.
    device.SetSRGBWrite(false);
    for (GUIElement* element : sorted)
    {
        if (InMask(*element, mask))
            element->RenderGUIElement(cameraRect);
    }
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = GetCamera();
    if (camera == nullptr || gElementSet == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    // The negated form turns away NaN coordinates as well as those outside the viewport.
    if (!(v.x >= 0.0f && v.x < 1.0f && v.y >= 0.0f && v.y < 1.0f))
        return nullptr;
    const RectT<float> cameraRect = camera->GetCameraRect();
    const ScreenManager& screen = GetScreenManager();
    const Vector2f p(v.x * (float)screen.GetWidth(), v.y * (float)screen.GetHeight());
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int id : gElementSet->elements)
    {
        GUIElement* element = Resolve(id);
        if (element == nullptr || !InMask(*element, mask) || !element->HitTest(p, cameraRect))
            continue;
        const float depth = element->GetDepth();
        // Strictly greater, so of elements with equal depth the one with the lowest id is kept.
        if (depth > bestDepth)
        {
            bestDepth = depth;
            best = element;
        }
    }
    return best;
}

void RenderGUILayerOfCamera(Camera& camera)
{
    if (camera.GetGameObjectPtr() == nullptr)
        return;
    GUILayer* layer = camera.GetGameObject().QueryComponent<GUILayer>();
    // AddToManager and RemoveFromManager do nothing for a layer, so its enabled state has to be
    // checked here.
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}
