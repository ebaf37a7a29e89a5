#pragma once

#include <cstdint>

// What the engine's live camera texture and capture permissions need of the shell: the shell's
// plain camera and permission functions, installed by the shell at start-up (the engine is
// below the shell and never includes it). Until then there is no camera, video and audio count
// as granted, and no API is selected.
//
// Main thread, except raiseAuthorizationEvent (any thread).
struct CameraCaptureServices
{
    void (*enumVideoCaptureDevices)(void* userData, void (*callback)(void* userData, const char* name, int frontFacing));
    void* (*initCameraCapture)(int deviceIndex, int width, int height, int fps, void* userData);
    void (*startCameraCapture)(void* capture);
    void (*pauseCameraCapture)(void* capture);
    void (*stopCameraCapture)(void* capture);
    void (*cameraCaptureExtents)(void* capture, int* width, int* height);
    void (*cameraCaptureReadToMemory)(void* capture, void* destination, int width, int height);
    int (*cameraCaptureVideoRotationDeg)(void* capture);
    int (*cameraCaptureVerticallyMirrored)(void* capture);
    int (*selectedRenderingAPI)();
    int (*getAVCapturePermission)(int mediaType);
    void (*requestAVCapturePermission)(int mediaType);
    void (*raiseAuthorizationEvent)();
};

// Null restores the services of a process without a shell.
void SetCameraCaptureServices(const CameraCaptureServices* services);
const CameraCaptureServices& GetCameraCaptureServices();

// The engine's entry for each camera frame (the shell calls it from the main dispatch queue):
// `nativeTexture` is the frame's GPU texture, `userData` the capture state the texture gave when
// it opened the camera.
void DerudDidCaptureVideoFrame(intptr_t nativeTexture, void* userData);
