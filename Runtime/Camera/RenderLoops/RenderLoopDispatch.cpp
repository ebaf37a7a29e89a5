/*
 * Draws one camera's frame in a fixed order: the opaque objects by the forward or a deferred path,
 * the sky, the after-opaque image filters, then the transparent objects. Objects a deferred path
 * hands back are drawn forward into its result and then added to its depth and normals textures;
 * the transparent list goes through the same update at the end. The steps share the RenderLoop,
 * the device's render target and the camera's current target, which the filters may replace
 * halfway.
 */
#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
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
    // PrepareFrame empties both object lists and reads the camera's matrices, so it has to come
    // before BuildRenderObjectLists fills the lists for this view.
    loop.PrepareFrame(skipRenderables, results.shaderReplaceData.replacementShader != nullptr);
    BuildRenderObjectLists(loop, results);
    device.SetSRGBWrite(IsLinearColorSpace());

    loop.renderQueueStart = 0;
    // The opaque and transparent ranges meet at 2501, one above the last queue (2500) that the
    // depth pass counts as opaque.
    loop.renderQueueEnd = 2501;
    // These stay null on the forward path, which makes the UpdateCameraDepthTextures call at the
    // end return at once.
    RenderTexture* transparentDepth = nullptr;
    RenderTexture* transparentDepthNormals = nullptr;
    bool transparentDepthIsTarget = false;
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
        // A path that could not run draws the camera forward.
        if (ran)
            RenderRemainingObjectsThatCantHandleDeferred(renderPath, loop, results, resolved, depth, depthNormals, remaining);
        else
            DoForwardShaderRenderLoop(loop, remaining, true, false, true, 0);
        transparentDepth = depth;
        transparentDepthNormals = depthNormals;
        transparentDepthIsTarget = resolved;
    }
    else
        DoForwardShaderRenderLoop(loop, loop.m_Objects[0], true, false, true, 0);
    // The sky goes in after the opaque objects and ahead of the filters and the transparent
    // objects, so both of those work on an image that already has its background.
    camera.RenderSkybox();
    RenderImageFilters(loop, camera.GetTargetTexture(), true);
    loop.renderQueueStart = 2501;
    loop.renderQueueEnd = 5000;
    DoForwardShaderRenderLoop(loop, loop.m_Objects[1], false, false, false, 0);
    UpdateCameraDepthTextures(camera, transparentDepth, transparentDepthNormals, loop.m_Objects[1], results.shaderReplaceData,
                              transparentDepthIsTarget, false, false, *g_SharedPassContext);

    loop.cullResults = nullptr;
    // The flag was read before the first step, so a step that switches wireframe cannot leave it
    // changed for whoever draws next.
    device.SetWireframe(wireframe);
}

void RenderRemainingObjectsThatCantHandleDeferred(int renderPath, RenderLoop& loop, CullResults& results, bool depthIsRenderTarget,
                                                  RenderTexture* depth, RenderTexture* depthNormals,
                                                  dynamic_array<RenderObjectData>& objects)
{
    if (objects.empty())
        return;
    // The lit image of deferred shading already holds the fog of what it drew; the forward
    // objects drawn into it must not add their own.
    RenderSettings* settings = renderPath == kRenderPathDeferred ? GetRenderSettingsPtr() : nullptr;
    // Fog is switched off only when it was on, and the same flag turns it back on, so a scene
    // without fog does not gain it. On the pre-pass path settings stays null and the fog is left
    // alone.
    const bool restoreFog = settings != nullptr && settings->GetUseFog();
    if (restoreFog)
        settings->SetUseFogNoDirty(false);
    DoForwardShaderRenderLoop(loop, objects, true, true, false, kRenderFlagDontCopyTarget);
    UpdateCameraDepthTextures(*loop.camera, depth, depthNormals, objects, results.shaderReplaceData, depthIsRenderTarget, true,
                              true, *g_SharedPassContext);
    if (restoreFog)
        settings->SetUseFogNoDirty(true);
}

void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depth, RenderTexture* depthNormals,
                               dynamic_array<RenderObjectData>& objects, const ShaderReplaceData& replacement,
                               bool depthIsRenderTarget, bool skipDepth, bool forOpaqueRemainder, ShaderPassContext& context)
{
    if (depth == nullptr || objects.empty())
        return;
    const int setupFlags = forOpaqueRemainder ? kRenderFlagSetRenderTarget : kRenderFlagSetRenderTarget | kRenderFlagSetRenderTargetFinal;
    GfxDevice& device = GetGfxDevice();
    // Asked for anew on each call, because RenderImageFilters may have switched the camera's
    // target between the two updates of a frame.
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // This depth surface is bound beside the colour of the depth or normals texture, so the depth
    // test sees what the frame has drawn so far. Without a target texture the camera draws to the
    // screen, and the back buffer's depth serves instead.
    const RenderSurfaceHandle targetDepth = target != nullptr ? target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    const int mode = camera.GetDepthTextureMode();
    // Bit 1 of the mode admits the depth step and bit 2 the normals step: mode 3 can run both,
    // mode 2 only the normals.
    if (!skipDepth && GetGraphicsCaps().hasNativeDepthTexture && (mode & 1) != 0)
    {
        if (depthIsRenderTarget)
        {
            RenderTexture::SetActive(depth, 0, kCubeFaceUnknown, 0);
        }
        else
        {
            RenderSurfaceHandle color = depth->GetColorSurfaceHandle();
            RenderTexture::SetActive(1, &color, targetDepth, &depth, 0, kCubeFaceUnknown, 0);
        }
        RenderSceneDepthPass(objects, replacement, false, context);
        // The depth pass has moved the render target and set the view matrix, so the camera's
        // setup is put back before anything else draws.
        camera.SetupRender(context, setupFlags);
    }
    Shader* normalsShader = depthNormals != nullptr && (mode & 2) != 0 ? GetCameraDepthNormalsTextureShader() : nullptr;
    if (normalsShader != nullptr)
    {
        RenderSurfaceHandle color = depthNormals->GetColorSurfaceHandle();
        RenderTexture::SetActive(1, &color, targetDepth, &depthNormals, 0, kCubeFaceUnknown, 0);
        RenderSceneShaderReplacement(objects, normalsShader, "RenderType", context);
        camera.SetupRender(context, setupFlags);
    }
}

namespace
{
// The camera drew straight onto the (multisampled) screen: the chain starts from a copy of the
// camera's part of it, taken into the chain's first texture.
void GrabScreenForFilters(Camera& camera, const ImageFilters& filters, bool needsRT, bool afterOpaque)
{
    RenderTexture* source = afterOpaque ? (filters.HasAfterOpaqueFilters() ? filters.GetTargetBeforeOpaque() : nullptr)
                                        : filters.GetTargetAfterOpaque(needsRT, true);
    if (source == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.IgnoreNextUnresolveOnCurrentRenderTarget();
    const RectInt pixels = RectfToRectInt(ApplyViewportOffsetIfNeeded(device, camera.GetCameraRect()));
    // The grab is clipped to the texture: a rectangle 1930 pixels wide with a texture 1920 wide
    // copies 1920 columns.
    source->GrabPixels(pixels.x, pixels.y, std::min(pixels.width, source->GetDataWidth()),
                       std::min(pixels.height, source->GetDataHeight()));
    source->CorrectVerticalTexelSize(false);
}
} // namespace

void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool afterOpaque)
{
    Camera& camera = *loop.camera;
    // Command buffers run on both sides of the filters even when the stage has none. This set
    // comes before the screen is grabbed, so what it draws there is part of the filters' input.
    ExecuteCameraCommandBuffers(camera, afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects,
                                *g_SharedPassContext);
    ImageFilters& filters = loop.m_ImageFilters;
    const bool needsRT = camera.CalculateNeedsToRenderIntoRT();
    const bool any = afterOpaque ? filters.HasAfterOpaqueFilters() : filters.HasFinalFilters();
    // A stage with no filter skips the grab, whatever the camera says about the screen.
    const bool usesScreen = any && camera.GetUsesScreenForCompositing(needsRT);
    if (usesScreen)
        GrabScreenForFilters(camera, filters, needsRT, afterOpaque);
    filters.DoRender(target, needsRT, afterOpaque, usesScreen, camera.GetUsingHDR());
    // Only a filtered image replaces the target: without after-opaque filters the chain may have
    // no texture at all, and a camera drawing into its own texture would lose it to the screen.
    if (afterOpaque && any && !usesScreen)
        camera.SetCurrentTargetTexture(filters.GetTargetAfterOpaque(needsRT, false));
    ExecuteCameraCommandBuffers(camera, afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects,
                                *g_SharedPassContext);
}
