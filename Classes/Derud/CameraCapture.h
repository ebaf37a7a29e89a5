#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Host/Camera/Camera.h"

// The shell's cameras: the plain functions the engine's live camera texture calls to list,
// open, run and read cameras, over Host/Camera. Each opened camera is one
// CameraCaptureController with one session; its frames become GPU textures through the texture
// cache (CVTextureCache.h) and are announced to the engine with DerudDidCaptureVideoFrame.
//
// Main thread only: the engine calls from the main thread and the sessions deliver their frames
// on the main dispatch queue, between display refreshes.

// The latest frame of a camera or video as a texture: the cache, the cache texture and the frame
// itself, each owned by the record (one reference) or null.
struct CMVideoSampling
{
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    host::CameraFramePtr cvImageBuffer;
};

void CMVideoSampling_Initialize(CMVideoSampling* sampling);
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
// Takes `sampleBuffer` as the latest frame; returns its native texture (a GL name widened to a
// pointer-sized value), or 0 when no texture could be made. The size goes to width and height.
intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const host::CameraFramePtr& sampleBuffer, size_t* width,
                                      size_t* height);
intptr_t CMVideoSampling_LastSampledTexture(const CMVideoSampling* sampling);

class CameraCaptureController
{
public:
    // The capture sizes that can be asked for, in order; -1 stands for the "high" preset.
    struct Preset
    {
        int width, height;
    };
    static constexpr int kPresetCount = 4;
    static const Preset kPresets[kPresetCount];
    static constexpr int kPresetHigh = -1;

    bool initCapture(int deviceIndex, int width, int height, float fps);
    void start();
    void pause();
    void stop();
    int pickPresetFromWidth(int width, int height);
    // The range chosen for `fps`; null without an active format, or (reported) when the active
    // format lists no range.
    const host::FrameRateRange* pickFrameRateRange(float fps);
    void captureOutput(const host::CameraFramePtr& frame);

    void Retain() { ++m_References; }
    void Release();

    host::CameraDeviceInfo captureDevice;
    std::unique_ptr<host::CameraSession> captureSession;
    CMVideoSampling _cmVideoSampling;
    void* _userData = nullptr;
    unsigned _width = 0;
    unsigned _height = 0;
    int presetIndex = kPresetHigh;   // what the session was given

private:
    bool m_HasActiveFormat = false;
    std::vector<host::FrameRateRange> m_Ranges;
    int m_References = 1;
};

typedef void (*DerudVideoDeviceCallback)(void* userData, const char* name, int frontFacing);
void DerudEnumVideoCaptureDevices(void* userData, DerudVideoDeviceCallback callback);
void* DerudInitCameraCapture(int deviceIndex, int width, int height, int fps, void* userData);
void DerudStartCameraCapture(void* capture);
void DerudPauseCameraCapture(void* capture);
void DerudStopCameraCapture(void* capture);
void DerudCameraCaptureExtents(void* capture, int* width, int* height);
// The latest frame, bottom row first, w x 4 bytes per row. Nothing is copied (and an error is
// logged) before the first frame or when w x h is not the frame's size.
void DerudCameraCaptureReadToMemory(void* capture, void* destination, int width, int height);
int DerudCameraCaptureVideoRotationDeg(void* capture);
int DerudCameraCaptureVerticallyMirrored(void* capture);

// Capture permission of one media type (1 video, 2 audio): 0 not determined, 1 granted, 2 refused.
int DerudGetAVCapturePermission(int mediaType);
// Asks the user; the answer arrives as DerudReportAVCapturePermission on the platform's thread.
void DerudRequestAVCapturePermission(int mediaType);

// Installs the functions above as the engine's camera and permission services.
void InstallCameraCaptureShell();
