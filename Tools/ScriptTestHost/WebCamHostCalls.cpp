// Native bodies of Runner/EngineWebCam.cs: the shell's cameras over the file camera (or none),
// one camera frame as a display refresh brings it, and a texture blitted over the back buffer.
// Main thread only.

#include <memory>
#include <string>

#include "Classes/Derud/CameraCapture.h"
#include "Host/Camera/FileCamera.h"
#include "Host/RunLoop/RunLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Video/BaseVideoTexture.h"

namespace
{
std::unique_ptr<host::CameraBackend> gCameras;

void InstallCameras(std::unique_ptr<host::CameraBackend> cameras)
{
    host::SetCameraBackend(cameras.get());
    gCameras = std::move(cameras);
    InstallCameraCaptureShell();
}

void UseFileCamera(ICallString folder) { InstallCameras(std::make_unique<host::FileCameraBackend>(folder.AsUTF8())); }

void UseNoCamera() { InstallCameras(std::make_unique<host::CameraBackendList>(std::vector<host::CameraBackend*>())); }

// A display refresh of the player: the file camera makes its frame, the main queue hands it to
// the shell, and the player loop's video step takes it over.
void NextCameraFrame()
{
    host::GetCameraBackend().Tick();
    host::RunLoop::Main().RunOnce();
    BaseVideoTexture::UpdateVideoTextures();
}

// The player loop's video step alone: no new camera frame.
void UpdateVideoTextures() { BaseVideoTexture::UpdateVideoTextures(); }

// The texture over the whole back buffer, its rows top to bottom when flipRows is set (as the
// app draws a vertically mirrored camera picture).
void BlitToBackBuffer(ReadOnlyScriptingObjectOfType<Texture> texture, unsigned char flipRows)
{
    Texture* object = texture.GetReference();
    GfxDeviceGLES* device = IsGfxDevice() ? dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice()) : nullptr;
    if (!object || !device)
        return;
    const RectInt viewport = device->GetViewport();
    const int w = object->GetDataWidth(), h = object->GetDataHeight();
    if (flipRows)
        gles::BlitFramebuffer(device->GetFramebuffer().BlitQuad(), *device, w, h, object->GetTextureID(), 0, h, w, -h,
                              viewport.x, viewport.y, viewport.width, viewport.height);
    else
        gles::BlitFramebuffer(device->GetFramebuffer().BlitQuad(), *device, object->GetTextureID());
}

void RegisterWebCamHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseFileCamera", (const void*)&UseFileCamera);
    scripting_add_internal_call("DerudTesting.Engine::UseNoCamera", (const void*)&UseNoCamera);
    scripting_add_internal_call("DerudTesting.Engine::NextCameraFrame", (const void*)&NextCameraFrame);
    scripting_add_internal_call("DerudTesting.Engine::UpdateVideoTextures", (const void*)&UpdateVideoTextures);
    scripting_add_internal_call("DerudTesting.Engine::BlitToBackBuffer", (const void*)&BlitToBackBuffer);
}

InternalCallRegistration sWebCamHostCalls(&RegisterWebCamHostCalls);
}
