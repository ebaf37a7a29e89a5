#include "Runtime/Camera/Core/CameraSeams.h"

void ExecuteCameraCommandBuffers(Camera&, CameraEvent, ShaderPassContext&)
{
}

void RemoveAllCameraCommandBuffers(Camera&)
{
}

void ReleaseCameraCommandBufferTempRTs(Camera&)
{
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
