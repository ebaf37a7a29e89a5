/*
 * Keeps a file-scope function pointer, or a table of them, for each seam, with a setter that
 * overwrites it and a forwarding function that tests it before the call. The last one installed
 * wins, and null switches a seam off again. There is no locking, so installing and calling belong
 * on one thread.
 */
#include "Runtime/Camera/Core/CameraSeams.h"

namespace
{
CameraCommandBufferHooks gCommandBufferHooks;
}

void SetCameraCommandBufferHooks(const CameraCommandBufferHooks* hooks)
{
    // The table is copied, so the caller's struct need not outlive the call. Null assigns a
    // default table, whose three pointers are all null.
    gCommandBufferHooks = hooks != nullptr ? *hooks : CameraCommandBufferHooks();
}

void ExecuteCameraCommandBuffers(Camera& camera, CameraEvent event, ShaderPassContext& context)
{
    // Each hook is tested on its own, so a table with only some entries filled works.
    if (gCommandBufferHooks.execute != nullptr)
        gCommandBufferHooks.execute(camera, event, context);
}

void RemoveAllCameraCommandBuffers(Camera& camera)
{
    if (gCommandBufferHooks.removeAll != nullptr)
        gCommandBufferHooks.removeAll(camera);
}

void ReleaseCameraCommandBufferTempRTs(Camera& camera)
{
    if (gCommandBufferHooks.releaseTempRTs != nullptr)
        gCommandBufferHooks.releaseTempRTs(camera);
}

namespace
{
void (*gGUILayerRenderer)(Camera&) = nullptr;
}

void RenderCameraGUILayer(Camera& camera)
{
    if (gGUILayerRenderer != nullptr)
        gGUILayerRenderer(camera);
}

void SetCameraGUILayerRenderer(void (*render)(Camera& camera))
{
    gGUILayerRenderer = render;
}

namespace
{
void (*gFlareLayerRenderer)(Camera&) = nullptr;
}

void RenderCameraFlareLayer(Camera& camera)
{
    if (gFlareLayerRenderer != nullptr)
        gFlareLayerRenderer(camera);
}

void SetCameraFlareLayerRenderer(void (*render)(Camera& camera))
{
    gFlareLayerRenderer = render;
}

namespace
{
void (*gGIDebugOverlayRenderer)() = nullptr;
}

void RenderCameraGIDebugOverlays()
{
    if (gGIDebugOverlayRenderer != nullptr)
        gGIDebugOverlayRenderer();
}

void SetCameraGIDebugOverlayRenderer(void (*render)())
{
    gGIDebugOverlayRenderer = render;
}

namespace
{
bool (*gShadowsQuery)(bool) = nullptr;
}

bool CameraShadowsPossible(bool requireDistance)
{
    // The null test comes first and short-circuits, so with no query the answer is false and
    // nothing is called.
    return gShadowsQuery != nullptr && gShadowsQuery(requireDistance);
}

void SetCameraShadowsQuery(bool (*query)(bool requireDistance))
{
    gShadowsQuery = query;
}

namespace
{
CameraBillboardPropsFunction gBillboardProps = nullptr;
}

void SetCameraBillboardProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                             const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition)
{
    // With no function installed, the keywords and values stay as the caller passed them.
    if (gBillboardProps != nullptr)
        gBillboardProps(keywords, values, faceCameraPosition, worldToCamera, cameraPosition);
}

void SetCameraBillboardPropsFunction(CameraBillboardPropsFunction function)
{
    gBillboardProps = function;
}
