#pragma once

// Seams for the rendering periphery that stands above the camera (command buffers of camera
// events, the GUI layer): each does nothing until its module fills it. Main thread.

class BuiltinShaderParamValues;
class Camera;
class Matrix4x4f;
struct ShaderKeywordSet;
struct ShaderPassContext;
struct Vector3f;

enum CameraEvent : int
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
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
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
    kCameraEventCount = 23,
};

// The command buffers attached to the camera's events, run by the functions the command buffer
// module installs (nothing while none are installed).
void ExecuteCameraCommandBuffers(Camera& camera, CameraEvent event, ShaderPassContext& context);
void RemoveAllCameraCommandBuffers(Camera& camera);
void ReleaseCameraCommandBufferTempRTs(Camera& camera);
struct CameraCommandBufferHooks
{
    void (*execute)(Camera& camera, CameraEvent event, ShaderPassContext& context) = nullptr;
    void (*removeAll)(Camera& camera) = nullptr;
    void (*releaseTempRTs)(Camera& camera) = nullptr;
};
// Null removes them.
void SetCameraCommandBufferHooks(const CameraCommandBufferHooks* hooks);
// The GUI layer of the camera's game object, drawn by the renderer the GUI layer's class installs
// (nothing while none is installed).
void RenderCameraGUILayer(Camera& camera);
void SetCameraGUILayerRenderer(void (*render)(Camera& camera));
// The lens flares of a camera with a flare layer, drawn after its scene and command buffers by
// the renderer the flare layer's class installs (nothing while none is installed).
void RenderCameraFlareLayer(Camera& camera);
void SetCameraFlareLayerRenderer(void (*render)(Camera& camera));
// The realtime GI's debug overlays, drawn after the camera's render loop and its post-render
// callbacks by the renderer the overlay manager installs (nothing while none is installed).
void RenderCameraGIDebugOverlays();
void SetCameraGIDebugOverlayRenderer(void (*render)());
// Whether realtime shadows can be drawn this frame (the device and the quality level allow them;
// with requireDistance also a positive shadow distance), as the shadows module answers it, which
// the light's class installs; false while none is installed.
bool CameraShadowsPossible(bool requireDistance);
void SetCameraShadowsQuery(bool (*query)(bool requireDistance));
// The billboards' values for the view a camera render has just set up (each eye, each depth
// texture): their facing and angle, written by the billboard module once it is up (nothing before).
typedef void (*CameraBillboardPropsFunction)(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values,
                                             bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                                             const Vector3f& cameraPosition);
void SetCameraBillboardProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                             const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition);
void SetCameraBillboardPropsFunction(CameraBillboardPropsFunction function);
