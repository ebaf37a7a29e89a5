#pragma once

#include <list>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class Camera;
class RenderTexture;
struct CullResults;
struct ShaderPassContext;
class RenderNodeQueue;
class Behaviour;

// An object that draws inside a camera at a chosen render queue (projectors, halos). The forward
// loop asks it for its nodes and draws them at its queue.
class Renderable
{
public:
    virtual ~Renderable() = default;
    // Draws for the camera rendering now (inside the forward loop, at the renderable's queue).
    virtual void RenderRenderable(const CullResults& cullResults, ShaderPassContext& context) = 0;
    // Adds the object's render nodes to queue; the index of the first, -1 when nothing. By
    // default one node that stands for the object, carrying firstValue.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int firstValue);
};

// Keeps the cameras in rendering order (off-screen ones first, then on-screen, each by ascending
// depth, equal depths in the order added), renders them once a frame, and holds the current
// camera, the camera renderables by queue and the receivers of OnRenderObject.
//
// One instance, made by the graphics settings' class initialiser through
// RenderManager::InitializeClass. Main thread only.
class RenderManager
{
public:
    typedef std::list<PPtr<Camera>> CameraContainer;
    typedef std::multimap<int, Renderable*> Renderables;

    static void InitializeClass();
    static void CleanupClass();

    Camera* GetCurrentCameraPtr() const;
    Camera& GetCurrentCamera() const { return *GetCurrentCameraPtr(); }
    void SetCurrentCamera(Camera* camera);

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddRemoveCamerasDelayed();
    // The bracket of every rendering call: list changes requested inside wait for its end, when
    // removals are applied first, then additions.
    void BeginRenderingCall() { m_InsideRenderOrCull = true; }
    void EndRenderingCall()
    {
        m_InsideRenderOrCull = false;
        AddRemoveCamerasDelayed();
    }

    void RenderOffscreenCameras();
    void RenderCameras(int displayIndex);
    void BatchModeUpdate();
    void UpdateAllRenderers();

    void AddCameraRenderable(Renderable* renderable, int queue);
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // Receivers of OnRenderObject: script components append their node when they join their
    // managers (the node unlinks itself when they leave); the camera calls them after its post
    // layers. Receivers may come and go during the call.
    void AddOnRenderObject(ListNode<Behaviour>& node);
    void InvokeOnRenderObjectCallbacks();

    void OnWindowSizeHasChanged();
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture);
    void RemoveAllIntermediateRenderers();

    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffScreenCameras; }
    bool IsInsideRenderLoop() const { return m_InsideRenderOrCull; }

private:
    static void InsertByDepth(CameraContainer& list, Camera* camera);
    static void RemoveFrom(CameraContainer& list, Camera* camera);

    PPtr<Camera> m_CurrentCamera;
    CameraContainer m_Cameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    Renderables m_Renderables;
    List<ListNode<Behaviour>> m_OnRenderObjectReceivers;
};

// What lives exactly as long as the render manager above it (the halo manager): made right after
// it (at once when it already exists), gone right before it. Null functions remove them.
void SetRenderManagerCompanion(void (*initialize)(), void (*cleanup)());

// The player's camera steps (render cameras, renderer scene notifications) on or off.
void InstallRenderManagerPlayerHooks(bool install);

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
