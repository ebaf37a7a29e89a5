#pragma once

// Seams for the rendering periphery that stands above the camera (command buffers of camera
// events, the GUI layer): each does nothing until its module fills it. Main thread.

class Camera;
struct ShaderPassContext;

enum CameraEvent : int
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventCount = 23,
};

// The command buffers attached to the camera's event (none yet).
void ExecuteCameraCommandBuffers(Camera& camera, CameraEvent event, ShaderPassContext& context);
void RemoveAllCameraCommandBuffers(Camera& camera);
void ReleaseCameraCommandBufferTempRTs(Camera& camera);
// The GUI layer of the camera's game object, drawn by the renderer the GUI layer's class installs
// (nothing while none is installed).
void RenderCameraGUILayer(Camera& camera);
void SetCameraGUILayerRenderer(void (*render)(Camera& camera));
