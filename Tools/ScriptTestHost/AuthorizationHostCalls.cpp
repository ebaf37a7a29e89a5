// Native bodies of Runner/EngineAuthorization.cs: the capture permissions a test decides (the
// Host's test backend behind the shell's permission functions), the platform-events step that
// completes a waiting request, and a recording platform behind Application's platform answers.
// Main thread; the permissions backend answers on its own thread.

#include <memory>
#include <string>
#include <vector>

#include "Classes/Derud/CameraCapture.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Host/Camera/CapturePermissions.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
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

// The platform answers a test sets; opened URLs are kept in order.
class RecordingPlatform : public PlayerPlatform
{
public:
    bool OpenURL(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    int GetSystemLanguage() override { return language; }
    bool IsShowingSplashScreen() override { return splash; }

    std::vector<std::string> opened;
    int language = 42;
    bool splash = false;
};
RecordingPlatform gPlatform;

void UseRecordingPlatform(int language, unsigned char splash)
{
    gPlatform.opened.clear();
    gPlatform.language = language;
    gPlatform.splash = splash != 0;
    SetPlayerPlatform(&gPlatform);
}

void UseNoPlatform()
{
    SetPlayerPlatform(nullptr);
}

int OpenedURLCount()
{
    return int(gPlatform.opened.size());
}

ScriptingString* OpenedURL(int index)
{
    return index >= 0 && index < OpenedURLCount() ? scripting_string_new(gPlatform.opened[size_t(index)].c_str()) : nullptr;
}

// A request the engine's authorization record waits on until Application.ReplyToUserAuthorizationRequest.
unsigned char BeginUserAuthorizationRequest(int mode)
{
    return GetUserAuthorizationManager().BeginUserAuthorizationRequest(mode, nullptr) ? 1 : 0;
}

// What the immediate-mode GUI asks the authorization record for before each event.
ScriptingObject* UserAuthorizationDialog()
{
    RezuZarozuzer* dialog = GetUserAuthorizationManager().GetAuthorizationDialog();
    return dialog != nullptr ? Scripting::ScriptingWrapperFor(dialog) : nullptr;
}

void RegisterAuthorizationHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::BeginUserAuthorizationRequest", (const void*)&BeginUserAuthorizationRequest);
    scripting_add_internal_call("DerudTesting.Engine::UserAuthorizationDialog", (const void*)&UserAuthorizationDialog);
    scripting_add_internal_call("DerudTesting.Engine::UseRecordingPlatform", (const void*)&UseRecordingPlatform);
    scripting_add_internal_call("DerudTesting.Engine::UseNoPlatform", (const void*)&UseNoPlatform);
    scripting_add_internal_call("DerudTesting.Engine::OpenedURLCount", (const void*)&OpenedURLCount);
    scripting_add_internal_call("DerudTesting.Engine::OpenedURL", (const void*)&OpenedURL);
    scripting_add_internal_call("DerudTesting.Engine::UseTestCapturePermissions", (const void*)&UseTestCapturePermissions);
    scripting_add_internal_call("DerudTesting.Engine::DecideCapturePermission", (const void*)&DecideCapturePermission);
    scripting_add_internal_call("DerudTesting.Engine::CapturePermissionRequestCount", (const void*)&CapturePermissionRequestCount);
    scripting_add_internal_call("DerudTesting.Engine::DeliverPlatformEvents", (const void*)&DeliverPlatformEvents);
}

InternalCallRegistration sAuthorizationHostCalls(&RegisterAuthorizationHostCalls);
}
