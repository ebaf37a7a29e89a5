// Native bodies of Runner/EngineDevice.cs: the device and interaction plug-ins' Host state as a
// test sets it (a file camera whose focus the test shapes, an audio route, a free byte count,
// the bundle whose information dictionary is read, the URL opener) and the delivery of the
// plug-ins' queued messages. Main thread.

#include <cstdint>
#include <memory>

#include "Classes/Derud/PlatformGlue.h"
#include "Classes/DerudAppController.h"
#include "Host/Audio/AudioDevices.h"
#include "Host/Camera/FileCamera.h"
#include "Libraries/Plugins/iOS/Device/NativeFunctions.h"
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
std::unique_ptr<host::FileCameraBackend> gFocusCamera;

void UseFocusCamera(int supportedModes, unsigned char pointSupported)
{
    std::unique_ptr<host::FileCameraBackend> fresh = std::make_unique<host::FileCameraBackend>();
    fresh->GetFocus().SetSupportedModes(unsigned(supportedModes));
    fresh->GetFocus().SetPointSupported(pointSupported != 0);
    host::SetCameraBackend(fresh.get());
    // Frees the previous camera, which the host has stopped pointing at by now.
    gFocusCamera = std::move(fresh);
}

// Also works with no test camera, when the reset has nothing to free.
void UseNoFocusCamera()
{
    host::SetCameraBackend(nullptr);
    gFocusCamera.reset();
}

// -1 tells a test that no focus camera is installed; the two point getters do the same.
int FocusCameraMode() { return gFocusCamera ? gFocusCamera->GetFocus().GetFocusMode() : -1; }
float FocusCameraPointX() { return gFocusCamera ? gFocusCamera->GetFocus().PointX() : -1.0f; }
float FocusCameraPointY() { return gFocusCamera ? gFocusCamera->GetFocus().PointY() : -1.0f; }

std::unique_ptr<HostAudio::TestBackend> gRoute;
// Means something only while gRoute is set; it is not owned here.
HostAudio::Backend* gAudioBefore = nullptr;

// One loudspeaker device; `route` names the route when not empty ("Headphones").
void UseTestAudioRoute(ICallString route)
{
    // Only the first of several calls records the backend. A second would record the test backend
    // itself, which is freed at the end of that call.
    if (!gRoute)
        gAudioBefore = &HostAudio::CurrentBackend();
    std::unique_ptr<HostAudio::TestBackend> fresh = std::make_unique<HostAudio::TestBackend>();
    fresh->AddOutputDevice("Speaker");
    fresh->SetOutputRouteName(route.AsUTF8());
    HostAudio::SetBackend(fresh.get());
    gRoute = std::move(fresh);
}

void UseMachineAudioRoute()
{
    // With no test route nothing was recorded, so there is nothing to restore.
    if (!gRoute)
        return;
    // The SDL backend is restored by passing null, any other by its own pointer.
    HostAudio::SetBackend(gAudioBefore == &HostAudio::SdlBackend() ? nullptr : gAudioBefore);
    gRoute.reset();
}

bool SpeakerOverride() { return gRoute && gRoute->speakerOverride(); }

// Reports a number chosen by the test in place of a real volume's. Its one instance is a global,
// so the pointer handed out stays valid between calls.
struct FixedDiskSpace : DiskSpaceSource
{
    bool Read(DiskSpace& space, int&) override
    {
        // The total is 1 GiB above the free count: 500 free bytes give a total of 1073742324.
        space.total = free + (1ull << 30);
        space.free = free;
        return true;
    }
    uint64_t free = 0;
};
FixedDiskSpace gDiskSpace;

void SetFreeDiskSpace(int64_t bytes)
{
    // Set before the source is installed, so the first read already sees the new number.
    gDiskSpace.free = uint64_t(bytes);
    SetDiskSpaceSource(&gDiskSpace);
}

void UseDocumentsDiskSpace() { SetDiskSpaceSource(nullptr); }

void SetMainBundlePath(ICallString path) { DerudSetMainBundlePath(path.AsUTF8()); }

// Messages wait in the queue until a test calls this, so it can check the pending count first.
void DeliverSendMessages() { WebScripting::Get().ProcessSendMessages(); }

int PendingSendMessages() { return int(WebScripting::Get().GetPendingCount()); }

void SetURLOpener(ICallString program) { SetURLOpenerProgram(program.AsUTF8()); }

void RegisterDeviceHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::DeliverSendMessages", (const void*)&DeliverSendMessages);
    scripting_add_internal_call("DerudTesting.Engine::PendingSendMessages", (const void*)&PendingSendMessages);
    scripting_add_internal_call("DerudTesting.Engine::SetURLOpener", (const void*)&SetURLOpener);
    scripting_add_internal_call("DerudTesting.Engine::UseFocusCamera", (const void*)&UseFocusCamera);
    scripting_add_internal_call("DerudTesting.Engine::UseNoFocusCamera", (const void*)&UseNoFocusCamera);
    scripting_add_internal_call("DerudTesting.Engine::FocusCameraMode", (const void*)&FocusCameraMode);
    scripting_add_internal_call("DerudTesting.Engine::FocusCameraPointX", (const void*)&FocusCameraPointX);
    scripting_add_internal_call("DerudTesting.Engine::FocusCameraPointY", (const void*)&FocusCameraPointY);
    scripting_add_internal_call("DerudTesting.Engine::UseTestAudioRoute", (const void*)&UseTestAudioRoute);
    scripting_add_internal_call("DerudTesting.Engine::UseMachineAudioRoute", (const void*)&UseMachineAudioRoute);
    scripting_add_internal_call("DerudTesting.Engine::SpeakerOverride", (const void*)&SpeakerOverride);
    scripting_add_internal_call("DerudTesting.Engine::SetFreeDiskSpace", (const void*)&SetFreeDiskSpace);
    scripting_add_internal_call("DerudTesting.Engine::UseDocumentsDiskSpace", (const void*)&UseDocumentsDiskSpace);
    scripting_add_internal_call("DerudTesting.Engine::SetMainBundlePath", (const void*)&SetMainBundlePath);
}

InternalCallRegistration sDeviceHostCalls(&RegisterDeviceHostCalls);
}
