/*
 * Renders a camera on request, once or per stereo eye. StandaloneRender prepares canvases and
 * callbacks, saves the device state, culls, opens a frame if none is open, draws, puts the caller
 * back unless told to keep the state, and then closes the frame it opened. StandaloneSetup does
 * the set-up alone and leaves this camera current. RenderStereo overwrites the camera's own
 * matrices for each eye, so it works between SaveMatrixState and RestoreMatrixState.
 */
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"

#include "Runtime/Camera/Core/CameraScriptRenderState.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/ShaderPassContext.h"

void Camera::StandaloneRender(int flags, Shader* replacement, const std::string& tag)
{
    RenderManager& manager = GetRenderManager();
    // The caller's camera may be destroyed by what this render runs (scripts, filters).
    const PPtr<Camera> previous(manager.GetCurrentCameraPtr());
    // Leaves before anything is touched: without a device the current camera stays the caller's.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    manager.UpdateAllRenderers();
    // Canvases drawn by this camera are aligned and rebuilt first, as in a frame.
    CallPlayerLoopSlot(gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.WillRenderCanvases);
    GlobalCallbacks::Get().cameraStandaloneRender.Invoke(this);
    // Taken after the canvas rebuilds and callbacks, so what is put back later is the state they
    // left, and before the cull and render that change it.
    ScriptRenderState saved(device, &*g_SharedPassContext);
    manager.SetCurrentCamera(this);
    // The target may have been resized since the aspect was worked out.
    ResetAspectIfImplicit();
    {
        CullResults results;
        StandaloneCull(replacement, tag, results);
        bool beganFrame = false;
        // A device that cannot draw now leaves nothing drawn to put back: this camera stays
        // current, as after a render that keeps its state.
        if (!BeginFrameIfOutsideOne(device, beganFrame))
        {
            // The cull has already run, so its results are fenced on this way out too, before they
            // go out of scope.
            SyncFenceCullResults(results);
            return;
        }
        int renderFlags = flags | kRenderFlagStandalone | kRenderFlagSetRenderTarget;
        if (replacement != nullptr)
            renderFlags |= kRenderFlagExplicitShaderReplace;
        // The caller is restored inside the same frame, because RestoreCallerRenderState runs a
        // camera set-up on the device. EndFrame has to stay after it.
        Render(results, *g_SharedPassContext, renderFlags);
        // Kept state means this camera's: it stays current for the drawing that follows.
        if ((flags & kRenderFlagDontRestoreRenderState) == 0)
            RestoreCallerRenderState(saved, previous.Resolve(), *g_SharedPassContext);
        SyncFenceCullResults(results);
        // Ends only a frame opened here. When the request comes from within another render's
        // frame, beganFrame is false and that frame stays open for its owner.
        if (beganFrame)
            device.EndFrame();
    }
}

void Camera::StandaloneSetup(ShaderPassContext& context)
{
    // Made current even when there is no usable device; only the set-up below is skipped then.
    // Nothing here puts the earlier camera back.
    GetRenderManager().SetCurrentCamera(this);
    if (!IsGfxDevice() || !GetGfxDevice().IsValidState())
        return;
    SetupRender(context, kRenderFlagStandalone | kRenderFlagSetRenderTarget);
}

// The implicit flags travel with the matrices, so a restore brings back both each value and
// whether it was implicit.
void Camera::SaveMatrixState(MatrixState& state) const
{
    state.worldToCamera = GetWorldToCameraMatrix();
    state.projection = GetProjectionMatrix();
    state.skyboxProjection = m_SkyboxProjectionMatrix;
    state.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    state.implicitProjection = m_ImplicitProjectionMatrix;
    state.implicitSkyboxProjection = m_ImplicitSkyboxProjectionMatrix;
}

void Camera::RestoreMatrixState(const MatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_SkyboxProjectionMatrix = state.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = state.implicitProjection;
    m_ImplicitSkyboxProjectionMatrix = state.implicitSkyboxProjection;
    // The world-to-clip matrix is not part of the saved state. Marking it dirty with the others
    // keeps a value worked out from an eye's matrices from outliving the restore.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
    m_DirtySkyboxProjectionMatrix = true;
}

// Besides returning the eye's values, this writes its view and projection into the camera itself,
// so the caller must hold a saved MatrixState. The position comes from the inverted view: a view
// that only translates by (-3, 0, 0) gives an eye at (3, 0, 0).
CameraRenderingParams Camera::ExtractStereoCameraRenderingParams(int eye)
{
    CameraRenderingParams params;
    params.worldToCamera = GetStereoViewMatrix(eye);
    params.projection = GetStereoProjectionMatrix(eye);
    SetWorldToCameraMatrix(params.worldToCamera);
    SetProjectionMatrix(params.projection);
    Matrix4x4f eyeToWorld = params.worldToCamera;
    eyeToWorld.Invert_Full();
    params.position = eyeToWorld.GetPosition();
    return params;
}

// With no VR device nothing is drawn, and only the matrix save and restore take place.
void Camera::RenderStereo(int flags)
{
    m_IsRenderingStereo = true;
    MatrixState saved;
    SaveMatrixState(saved);
    const Rectf viewport = m_NormalizedViewPortRect;
    IVRDevice* device = GetIVRDevice();
    if (device != nullptr)
    {
        device->SetActiveCameraPreRender(this);
        // Mirror mode draws the left eye alone; otherwise the eyes the target eye's bits name.
        const int firstEye = m_StereoMirrorMode ? 0 : ((m_TargetEye & 1) != 0 ? 0 : 1);
        // Target eye 3 gives eyes 0 to 1, 1 gives eye 0 alone and 2 gives eye 1 alone. 0 gives
        // first 1 and last 0, so the eye loops do not run.
        const int lastEye = m_StereoMirrorMode ? 0 : ((m_TargetEye & 2) != 0 ? 1 : 0);
        CullResults results[2];
        const bool singleCull = IsSingleCullStereoCamera();
        // A single cull starts from the left eye's matrices and the eye separation, and its
        // results[0] then serves both eyes. Otherwise each eye culls into its own slot with its
        // own matrices.
        if (singleCull)
        {
            Matrix4x4f view = GetStereoViewMatrix(0);
            Matrix4x4f projection = GetStereoProjectionMatrix(0);
            float separation = GetStereoSeparation();
            device->GetCullingParameters(view, projection, separation);
            SetWorldToCameraMatrix(view);
            SetProjectionMatrix(projection);
            Cull(results[0]);
        }
        else
        {
            // Not raised again below, so both the culls and the draws of the separate-eye path run
            // with the flag false.
            m_IsRenderingStereo = false;
            for (int eye = firstEye; eye <= lastEye; ++eye)
            {
                SetWorldToCameraMatrix(GetStereoViewMatrix(eye));
                SetProjectionMatrix(GetStereoProjectionMatrix(eye));
                Cull(results[eye]);
            }
        }
        for (int eye = firstEye; eye <= lastEye; ++eye)
        {
            device->SetStereoRenderTarget(eye);
            const CameraRenderingParams params = ExtractStereoCameraRenderingParams(eye);
            // Every eye but the last keeps the intermediate renderers, since the next eye still
            // has to draw them: for eyes 0 and 1, eye 0 carries the flag and eye 1 does not.
            const int eyeFlags = flags | (eye < lastEye ? kRenderFlagKeepIntermediateRenderers : 0);
            Render(results[singleCull ? 0 : eye], *g_SharedPassContext, &params, eyeFlags);
            device->EndEye(eye);
            SetNormalizedViewportRect(viewport);
            ResetAspectIfImplicit();
        }
        device->SetStereoRenderTarget(0);
        SetTargetTexture(nullptr);
        device->PostRender();
        m_CurrentTargetTexture = GetTargetTexture();
        if (IsGfxDevice())
            ApplyRenderTexture();
        // The last eye's clean-up cleared the shadow map cache the eyes shared.
        SetNormalizedViewportRect(viewport);
        ResetAspectIfImplicit();
        // Fenced only after the last eye, because a shared result is still read by the second
        // eye's render.
        for (CullResults& r : results)
            SyncFenceCullResults(r);
    }
    // Undoes the matrices set for culling and for each eye.
    RestoreMatrixState(saved);
    m_IsRenderingStereo = false;
}
