#include "Runtime/Camera/Core/RenderManager.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/Core/ReflectionProbesUpdateInterface.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerRender.h"
#include "Runtime/Player/PlayerScreen.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// One camera's frame: culled and rendered while it stays enabled (a cull callback may turn it
// off). The results end here, after the render, for a disabled camera too.
void CullAndRender(Camera& camera)
{
    CullResults results;
    if (!camera.GetEnabled())
        return;
    camera.Cull(results);
    if (camera.GetEnabled())
        camera.Render(results, *g_SharedPassContext, kRenderFlagSetRenderTarget);
}
} // namespace

void RenderManager::RenderOffscreenCameras()
{
    BeginRenderingCall();
    for (PPtr<Camera>& pptr : m_OffScreenCameras)
    {
        Camera* camera = pptr;
        if (camera == nullptr)
        {
            m_CurrentCamera = PPtr<Camera>();
            continue;
        }
        m_CurrentCamera = pptr;
        CullAndRender(*camera);
    }
    // The frame's reflection probes, after the off-screen cameras that may have drawn them and
    // still inside the call: cameras turned on or off by what the probes draw wait for its end
    // like those of the cameras above.
    UpdateReflectionProbesForFrame();
    EndRenderingCall();
}

void RenderManager::RenderCameras(int displayIndex)
{
    BeginRenderingCall();
    for (PPtr<Camera>& pptr : m_Cameras)
    {
        Camera* camera = pptr;
        if (camera == nullptr)
            continue;
        if (camera->GetTargetDisplay() != displayIndex || !GetPlayerScreen().DisplayActive(displayIndex))
            continue;
        m_CurrentCamera = pptr;
        if (camera->GetEnabled() && camera->GetStereoEnabled())
        {
            camera->RenderStereo(kRenderFlagSetRenderTarget);
        }
        else
        {
            CullAndRender(*camera);
        }
        GetRendererScene().EndCameraRender();
    }
    EndRenderingCall();
}

void RenderManager::BatchModeUpdate()
{
    GetRendererScene().RecalculateDirtyBounds();
    for (CameraContainer* list : {&m_OffScreenCameras, &m_Cameras})
    {
        for (PPtr<Camera>& pptr : *list)
        {
            if (Camera* camera = pptr)
                camera->ClearIntermediateRenderers(0);
        }
    }
}

void RenderManager::UpdateAllRenderers()
{
    // Particle renderers' bounds and geometry come from the particle jobs of this frame.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    Renderer::UpdateAllRenderersInternal(true);
}

void RenderManager::RemoveAllIntermediateRenderers()
{
    GetSceneIntermediateRenderers().Clear(0);
    for (CameraContainer* list : {&m_OffScreenCameras, &m_Cameras})
        for (PPtr<Camera>& pptr : *list)
            if (Camera* camera = pptr)
                camera->ClearIntermediateRenderers(0);
}

namespace
{
void RenderOffscreen()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderOffscreenCameras();
}

void RenderDisplayCameras(int display)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderCameras(display);
}

void NotifyInvisible()
{
    GetRendererScene().NotifyInvisible();
}

void UpdateRenderers()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
}

void BatchMode()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->BatchModeUpdate();
}

void ClearIntermediate()
{
    GetSceneIntermediateRenderers().Clear(0);
}

void ActivateBackBuffer()
{
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
}

// The pool of temporary render textures lives with the engine: made at its start, emptied at its
// end, and each frame it destroys what was released more than 15 frames ago, so textures of a
// size no longer asked for do not pile up.
constexpr int kTempBufferMaxAgeInFrames = 15;
PlayerStepProvider s_InitRenderBuffersStep("RenderBufferManager::InitRenderBufferManager", &InitRenderBufferManager);
PlayerStepProvider s_CleanupRenderBuffersStep("RenderBufferManager::CleanupRenderBufferManager", &CleanupRenderBufferManager);
PlayerStepProvider s_ReleaseRenderBuffersStep("RenderBufferManager::Cleanup", +[] { GetRenderBufferManager().Cleanup(); });
PlayerStepProvider s_ClearGrabbedTexturesStep("DuvoraDod::Pass::DidClearAllTempRenderTextures", &DuvoraDod::Pass::DidClearAllTempRenderTextures);
PlayerStepProvider s_CollectRenderBuffersStep("RenderBufferManager::GarbageCollect",
                                              +[] { GetRenderBufferManager().GarbageCollect(kTempBufferMaxAgeInFrames); });

// Each frame starts with a slice of the asynchronous texture uploads (the current quality
// level's time slice and buffer size).
PlayerStepProvider s_UploadStep("AsyncUploadManager::TimeSlicedUpdate", &TimeSlicedUpdate);

const PlayerCameraHooks kPlayerCameraHooks = {&RenderOffscreen, &RenderDisplayCameras, &NotifyInvisible,
                                              &UpdateRenderers, &BatchMode,        &ClearIntermediate,
                                              &ActivateBackBuffer};

// After a scene load: the temporary textures released during it go, the device forgets the
// state it cached, and the renderers the scene brought are brought up to date.
void CleanupRenderingAfterLoad()
{
    GetRenderBufferManager().GarbageCollect(0);
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->InvalidateState();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllRenderers();
}
}

void InstallRenderManagerPlayerHooks(bool install)
{
    SetPlayerCameraHooks(install ? &kPlayerCameraHooks : nullptr);
    if (install)
        GlobalCallbacks::Get().cleanupAfterLoad.Register(&CleanupRenderingAfterLoad);
    else
        GlobalCallbacks::Get().cleanupAfterLoad.Unregister(&CleanupRenderingAfterLoad);
}
