// Native bodies of Runner/EngineAuthorization.cs: the capture permissions a test decides (the
// Host's test backend behind the shell's permission functions) and the platform-events step
// that completes a waiting request. Main thread; the backend answers on its own thread.

#include <memory>

#include "Classes/Derud/CameraCapture.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Host/Camera/CapturePermissions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Video/AVCaptureAuthorization.h"

namespace
{
std::unique_ptr<host::TestCapturePermissions> gPermissions;

// Fresh permissions, both types undecided. A request still waiting from an earlier test is
// completed first (it would otherwise keep every later request refused as pending).
void UseTestCapturePermissions()
{
    if (GetPendingAVCaptureAuthOperation() != nullptr)
        FireAVCaptureAuth();
    std::unique_ptr<host::TestCapturePermissions> fresh = std::make_unique<host::TestCapturePermissions>();
    host::SetCapturePermissions(fresh.get());
    gPermissions = std::move(fresh);
    InstallCameraCaptureShell();
}

// Decides a type and waits until every answer due has been reported to the engine.
void DecideCapturePermission(int mediaType, int permission)
{
    if (!gPermissions)
        return;
    gPermissions->Decide(mediaType, static_cast<host::CapturePermission>(permission));
    gPermissions->WaitForAnswers();
}

int CapturePermissionRequestCount(int mediaType)
{
    return gPermissions ? gPermissions->RequestCount(mediaType) : 0;
}

void DeliverPlatformEvents()
{
    iphone::DeliverPlatformEvents();
}

void RegisterAuthorizationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseTestCapturePermissions", (const void*)&UseTestCapturePermissions);
    scripting_add_internal_call("DerudTesting.Engine::DecideCapturePermission", (const void*)&DecideCapturePermission);
    scripting_add_internal_call("DerudTesting.Engine::CapturePermissionRequestCount", (const void*)&CapturePermissionRequestCount);
    scripting_add_internal_call("DerudTesting.Engine::DeliverPlatformEvents", (const void*)&DeliverPlatformEvents);
}

InternalCallRegistration sAuthorizationHostCalls(&RegisterAuthorizationHostCalls);
}
