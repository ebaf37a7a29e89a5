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

void RenderCameraGUILayer(Camera&)
{
}

int CollectLODGroupManagersForCamera(Camera&)
{
    return 0;
}
