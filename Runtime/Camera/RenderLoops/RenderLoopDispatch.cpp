#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
bool IsLinearColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetValidatedColorSpace() == 1;
}
}

void DoRenderLoop(RenderLoop& loop, int renderPath, CullResults& results, bool skipRenderables)
{
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    loop.cullResults = &results;
    loop.PrepareFrame(skipRenderables, results.shaderReplaceData.replacementShader != nullptr);
    BuildRenderObjectLists(loop, results);
    device.SetSRGBWrite(IsLinearColorSpace());

    loop.renderQueueStart = 0;
    loop.renderQueueEnd = 2501;
    if (renderPath == kRenderPathDeferred || renderPath == kRenderPathPrePass)
    {
        // The objects without a pass of the path come back and are drawn forward into what the
        // path drew; when the path could not run, all of them, into a cleared target.
        dynamic_array<RenderObjectData> remaining(kMemTempAlloc);
        RenderTexture* depth = nullptr;
        RenderTexture* depthNormals = nullptr;
        bool resolved = false;
        const bool ran = renderPath == kRenderPathDeferred
                             ? DoDeferredRenderLoop(loop, loop.m_Objects[0], remaining, depth, depthNormals, results.activeLights, &resolved)
                             : DoPrePassRenderLoop(loop, loop.m_Objects[0], remaining, depth, depthNormals, results.activeLights, &resolved);
        // A path that could not run draws the camera forward, with the forward path's shadows.
        if (!ran)
            RenderForwardShadowMaps(loop, results, *g_SharedPassContext);
        DoForwardShaderRenderLoop(loop, remaining, true, false, !ran, 0);
    }
    else
    {
        // The vertex-lit path draws no shadows.
        if (renderPath != kRenderPathVertex)
            RenderForwardShadowMaps(loop, results, *g_SharedPassContext);
        DoForwardShaderRenderLoop(loop, loop.m_Objects[0], true, false, true, 0);
    }
    camera.RenderSkybox();
    RenderImageFilters(loop, camera.GetTargetTexture(), true);
    loop.renderQueueStart = 2501;
    loop.renderQueueEnd = 5000;
    DoForwardShaderRenderLoop(loop, loop.m_Objects[1], false, false, false, 0);

    loop.cullResults = nullptr;
    device.SetWireframe(wireframe);
}

void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool afterOpaque)
{
    Camera& camera = *loop.camera;
    ExecuteCameraCommandBuffers(camera, afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects,
                                *g_SharedPassContext);
    ImageFilters& filters = loop.m_ImageFilters;
    const bool needsRT = camera.CalculateNeedsToRenderIntoRT();
    const bool any = afterOpaque ? filters.HasAfterOpaqueFilters() : filters.HasFinalFilters();
    const bool usesScreen = any && camera.GetUsesScreenForCompositing(needsRT);
    filters.DoRender(target, needsRT, afterOpaque, usesScreen, camera.GetUsingHDR());
    if (afterOpaque && any && !usesScreen)
        camera.SetCurrentTargetTexture(filters.GetTargetAfterOpaque(needsRT, false));
    ExecuteCameraCommandBuffers(camera, afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects,
                                *g_SharedPassContext);
}
