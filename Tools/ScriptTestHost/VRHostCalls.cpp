// Native bodies of Runner/EngineVR.cs: the VR module with a device of a given type and the
// player setting that allows VR. Main thread.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"

namespace
{
bool gVRModuleUp = false;

void UseVRModule(int deviceType, unsigned char supported)
{
    // The settings object is made on demand because the next statement writes through the pointer.
    if (GetPlayerSettingsPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, CreateObjectFromCode<PlayerSettings>());
    GetPlayerSettingsPtr()->virtualRealitySupported = supported != 0;
    // Initialization runs once until StopVRModule clears the flag, while CreateVRModule below runs
    // on every call, with the type given that time.
    if (!gVRModuleUp)
        InitializeVRModule();
    gVRModuleUp = true;
    CreateVRModule(static_cast<VRDeviceType>(deviceType));
}

void StopVRModule()
{
    if (gVRModuleUp)
        CleanupVRModule();
    gVRModuleUp = false;
    // The setting is turned off even when the module was never up. The settings object itself is
    // kept, and may be absent if UseVRModule never ran.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->virtualRealitySupported = false;
}

void RegisterVRHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseVRModule", (const void*)&UseVRModule);
    scripting_add_internal_call("DerudTesting.Engine::StopVRModule", (const void*)&StopVRModule);
}

InternalCallRegistration sVRHostCalls(&RegisterVRHostCalls);
}
