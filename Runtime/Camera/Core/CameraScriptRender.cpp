#include "Runtime/Camera/Core/Camera.h"

#include "Runtime/Camera/Core/CameraScriptRenderState.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/ShaderPassContext.h"

void Camera::StandaloneRender(int flags, Shader* replacement, const std::string& tag)
{
    RenderManager& manager = GetRenderManager();
    Camera* previous = manager.GetCurrentCameraPtr();
    if (!IsGfxDevice() || !GetGfxDevice().IsValidState())
    {
        // The current camera stays the caller's.
        manager.SetCurrentCamera(previous);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    ScriptRenderState saved(device);
    manager.UpdateAllRenderers();
    manager.SetCurrentCamera(this);
    GlobalCallbacks::Get().cameraStandaloneRender.Invoke(this);
    {
        CullResults results;
        StandaloneCull(replacement, tag, results);
        int renderFlags = flags | kRenderFlagStandalone | kRenderFlagSetRenderTarget;
        if (replacement != nullptr)
            renderFlags |= kRenderFlagExplicitShaderReplace;
        Render(results, *g_SharedPassContext, renderFlags);
    }
    // The results ended above: removals deferred during the render are applied already.
    manager.SetCurrentCamera(previous);
    if ((flags & kRenderFlagDontRestoreRenderState) == 0)
        saved.Restore();
}

void Camera::StandaloneSetup(ShaderPassContext& context)
{
    GetRenderManager().SetCurrentCamera(this);
    if (!IsGfxDevice() || !GetGfxDevice().IsValidState())
        return;
    SetupRender(context, kRenderFlagStandalone | kRenderFlagSetRenderTarget);
}

void Camera::RenderStereo(int flags)
{
    IVRDevice* device = GetIVRDevice();
    m_IsRenderingStereo = true;
    const int eyes = m_StereoMirrorMode ? 1 : (m_TargetEye & 3);
    for (int eye = 0; eye < 2; ++eye)
    {
        if ((eyes & (1 << eye)) == 0)
            continue;
        if (device != nullptr)
            device->BeginEye(eye);
        CameraRenderingParams params;
        params.worldToCamera = GetStereoViewMatrix(eye);
        params.projection = GetStereoProjectionMatrix(eye);
        params.position = GetPosition();
        CullResults results;
        Cull(results);
        Render(results, *g_SharedPassContext, &params, flags | (eye == 0 && (eyes & 2) ? kRenderFlagKeepIntermediateRenderers : 0));
        if (device != nullptr)
            device->EndEye(eye);
    }
    m_IsRenderingStereo = false;
}
