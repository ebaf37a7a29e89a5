#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"

void BuildRenderObjectLists(RenderLoop&, CullResults&)
{
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, bool opaque,
                               bool /*disableDynamicBatching*/, bool clearFrameBuffer, int /*renderFlags*/)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(context.worldToCamera);
    if (clearFrameBuffer)
        camera.ClearNoSkybox(false);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha,
                                *g_SharedPassContext);
    (void)objects;
    ExecuteCameraCommandBuffers(camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha,
                                *g_SharedPassContext);
}
