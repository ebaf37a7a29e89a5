#include "Runtime/Camera/Core/RenderManager.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/GrabPass.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTargetHooks.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IRenderCallbacks.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

int Renderable::AddAsRenderNode(RenderNodeQueue& queue, int firstValue)
{
    const int index = queue.AddNode();
    RenderNode& node = queue.GetNode(index);
    node.callerValue1 = firstValue;
    node.customRender = 1;
    node.renderable = this;
    return index;
}

namespace
{
RenderManager* gRenderManager = nullptr;

bool GetRenderingCameraRect(RectInt& rect)
{
    Camera* camera = gRenderManager != nullptr ? gRenderManager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf r = camera->GetRenderRectangle();
    rect = RectInt((int)r.x, (int)r.y, (int)r.width, (int)r.height);
    return true;
}

bool GetCurrentCameraViewport(RectInt& rect)
{
    Camera* camera = gRenderManager != nullptr ? gRenderManager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return false;
    rect = camera->GetScreenViewportRectInt();
    return true;
}

void OnRenderSurfaceDestroyedHook(RenderSurfaceHandle surface, RenderTexture* texture)
{
    if (gRenderManager != nullptr)
        gRenderManager->OnRenderSurfaceDestroyed(surface, texture);
}

const RenderTargetHooks kRenderTargetHooks = {&GetRenderingCameraRect, &GetCurrentCameraViewport,
                                              &OnRenderSurfaceDestroyedHook};

// The camera's image filter of a script's OnRenderImage; the record's component is the script.
void ScriptImageFilter(Object* component, RenderTexture* source, RenderTexture* destination)
{
    RezuZarozuzer::RenderImageFilter(component, source, destination);
}

ImageFilter ScriptImageFilterRecord(RezuZarozuzer& behaviour, bool transformsToLDR, bool afterOpaque)
{
    ImageFilter filter;
    filter.component = &behaviour;
    filter.renderFunction = &ScriptImageFilter;
    filter.transformsToLDR = transformsToLDR;
    filter.afterOpaque = afterOpaque;
    return filter;
}

// What script components join: the render manager's OnRenderObject receivers and the cameras'
// image filters. Lives as long as the render manager.
class RenderManagerScriptCallbacks : public IRenderCallbacks
{
public:
    void AddOnRenderObject(ListNode<Behaviour>& node) override
    {
        if (gRenderManager != nullptr)
            gRenderManager->AddOnRenderObject(node);
    }
    void AddScriptImageFilter(Derud::Component& camera, RezuZarozuzer& behaviour, bool transformsToLDR,
                              bool afterOpaque) override
    {
        if (Camera* target = dynamic_pptr_cast<Camera>(&camera))
            target->AddImageFilter(ScriptImageFilterRecord(behaviour, transformsToLDR, afterOpaque));
    }
    void RemoveScriptImageFilter(Derud::Component& camera, RezuZarozuzer& behaviour) override
    {
        if (Camera* target = dynamic_pptr_cast<Camera>(&camera))
            target->RemoveImageFilter(ScriptImageFilterRecord(behaviour, false, false));
    }
} gScriptCallbacks;

// The graphics settings' class initialiser makes the render manager (the settings stand below
// this module and only hold the hook).
struct RenderManagerInstaller
{
    RenderManagerInstaller() { SetRenderManagerClassHooks(&RenderManager::InitializeClass, &RenderManager::CleanupClass); }
} gRenderManagerInstaller;
}

namespace
{
void RemoveAllIntermediateRenderersOfTheManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveAllIntermediateRenderers();
}

void (*gCompanionInitialize)() = nullptr;
void (*gCompanionCleanup)() = nullptr;
}

void SetRenderManagerCompanion(void (*initialize)(), void (*cleanup)())
{
    gCompanionInitialize = initialize;
    gCompanionCleanup = cleanup;
    if (gRenderManager != nullptr && initialize != nullptr)
        initialize();
}

RenderManager& GetRenderManager()
{
    return *gRenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return gRenderManager;
}

void RenderManager::InitializeClass()
{
    if (gRenderManager != nullptr)
        return;
    gRenderManager = new RenderManager();
    // A device that lost its dynamic buffers cannot draw the one-frame renderers queued on them.
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&RemoveAllIntermediateRenderersOfTheManager);
    SetRenderTargetHooks(&kRenderTargetHooks);
    DuvoraDod::InstallGrabPasses(true);
    InstallRenderManagerPlayerHooks(true);
    SetIRenderCallbacks(&gScriptCallbacks);
    if (gCompanionInitialize != nullptr)
        gCompanionInitialize();
}

void RenderManager::CleanupClass()
{
    if (gRenderManager == nullptr)
        return;
    if (gCompanionCleanup != nullptr)
        gCompanionCleanup();
    SetIRenderCallbacks(nullptr);
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&RemoveAllIntermediateRenderersOfTheManager);
    InstallRenderManagerPlayerHooks(false);
    DuvoraDod::InstallGrabPasses(false);
    SetRenderTargetHooks(nullptr);
    delete gRenderManager;
    gRenderManager = nullptr;
}

Camera* RenderManager::GetCurrentCameraPtr() const
{
    return m_CurrentCamera;
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = PPtr<Camera>(camera);
}

void RenderManager::RemoveFrom(CameraContainer& list, Camera* camera)
{
    list.remove(PPtr<Camera>(camera));
}

void RenderManager::InsertByDepth(CameraContainer& list, Camera* camera)
{
    const float depth = camera->GetDepth();
    auto it = list.begin();
    for (; it != list.end(); ++it)
    {
        Camera* listed = *it;
        if (listed != nullptr && listed->GetDepth() > depth)
            break;
    }
    list.insert(it, PPtr<Camera>(camera));
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    if (m_InsideRenderOrCull)
    {
        RemoveFrom(m_CamerasToRemove, camera);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    RemoveFrom(m_CamerasToAdd, camera);
    RemoveFrom(m_CamerasToRemove, camera);
    RemoveFrom(m_Cameras, camera);
    RemoveFrom(m_OffScreenCameras, camera);
    InsertByDepth(camera->GetTargetTexturePPtr().GetInstanceID() != 0 ? m_OffScreenCameras : m_Cameras, camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    RemoveFrom(m_CamerasToAdd, camera);
    RemoveFrom(m_CamerasToRemove, camera);
    if (m_InsideRenderOrCull)
    {
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    }
    else
    {
        RemoveFrom(m_Cameras, camera);
        RemoveFrom(m_OffScreenCameras, camera);
    }
    if (m_CurrentCamera == PPtr<Camera>(camera))
        m_CurrentCamera = m_Cameras.empty() ? PPtr<Camera>() : m_Cameras.front();
}

void RenderManager::AddRemoveCamerasDelayed()
{
    CameraContainer toRemove;
    toRemove.swap(m_CamerasToRemove);
    for (PPtr<Camera>& camera : toRemove)
        RemoveCamera(camera);
    CameraContainer toAdd;
    toAdd.swap(m_CamerasToAdd);
    for (PPtr<Camera>& camera : toAdd)
        AddCamera(camera);
}

void RenderManager::AddCameraRenderable(Renderable* renderable, int queue)
{
    // Equal keys keep insertion order: a multimap inserts after the existing equal keys.
    m_Renderables.insert(std::make_pair(queue, renderable));
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::AddOnRenderObject(ListNode<Behaviour>& node)
{
    m_OnRenderObjectReceivers.push_back(node);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    // A receiver may enable, disable or destroy others (or itself) from inside its call.
    SafeIterator<ListNode<Behaviour>> it(m_OnRenderObjectReceivers);
    while (ListNode<Behaviour>* node = it.Next())
    {
        if (RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(node->GetData()))
            behaviour->InvokeOnRenderObject();
    }
}

void RenderManager::OnWindowSizeHasChanged()
{
    for (PPtr<Camera>& pptr : m_Cameras)
    {
        if (Camera* camera = pptr)
            camera->WindowSizeHasChanged();
    }
}

void RenderManager::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    // A camera given a texture's buffers through SetTargetBuffers has no target texture and so
    // sits in the on-screen list, yet it draws into that texture's surfaces: every camera hears
    // of a surface going away (those waiting to be added too), or one would keep the freed
    // surface. A camera that loses its target moves between the lists while this runs: walk copies.
    // A disabled camera is in none of the lists and still holds its buffers: it would bind the
    // freed surfaces once enabled again, so the cameras holding texture surfaces hear it too.
    const CameraContainer offScreen = m_OffScreenCameras;
    const CameraContainer onScreen = m_Cameras;
    const CameraContainer toAdd = m_CamerasToAdd;
    std::vector<Camera*> told;
    auto tell = [&](Camera* camera) {
        if (camera == nullptr || std::find(told.begin(), told.end(), camera) != told.end())
            return;
        told.push_back(camera);
        camera->OnRenderSurfaceDestroyed(surface, texture);
    };
    for (const CameraContainer* list : {&offScreen, &onScreen, &toAdd})
    {
        for (const PPtr<Camera>& pptr : *list)
            tell(pptr);
    }
    for (Camera* camera : Camera::GetCamerasHoldingTextureSurfaces())
        tell(camera);
}
