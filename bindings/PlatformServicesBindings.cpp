// Native bodies of CrashReport and iOS.Device. Main thread.
#include "bindings/PlatformServicesBindings.h"

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/CrashReports.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}
}

// ---- CrashReport ----------------------------------------------------------------------------

ScriptingArray* CrashReport_CUSTOM_GetReports()
{
    return StringVectorToScripting(GetCrashReports());
}

// A report that cannot be read leaves both outputs as the caller set them.
void CrashReport_CUSTOM_GetReportData(ICallString id, double* secondsSinceEpoch, ScriptingString** text)
{
    double time = *secondsSinceEpoch;
    std::string report;
    if (!GetCrashReportData(id.AsUTF8(), time, report))
        return;
    *secondsSinceEpoch = time;
    *text = NewString(report);
}

bool CrashReport_CUSTOM_RemoveReport(ICallString id)
{
    return RemoveCrashReport(id.AsUTF8());
}

// ---- iOS.Device -----------------------------------------------------------------------------

int Device_Get_Custom_PropGeneration()
{
    return GetPlayerPlatform().GetDeviceGeneration();
}

ScriptingString* Device_Get_Custom_PropSystemVersion()
{
    return NewString(GetPlayerPlatform().GetSystemVersion());
}

// File systems without user attributes keep no mark: nothing to report then.
void Device_CUSTOM_SetNoBackupFlag(ICallString path)
{
    const std::string utf8 = path.AsUTF8();
    platformfolders::UpdateNoBackupFlag(utf8.c_str(), true);
}

void Device_CUSTOM_ResetNoBackupFlag(ICallString path)
{
    const std::string utf8 = path.AsUTF8();
    platformfolders::UpdateNoBackupFlag(utf8.c_str(), false);
}

ScriptingString* Device_Get_Custom_PropVendorIdentifier()
{
    return NewString(GetPlayerPlatform().GetVendorIdentifier());
}

ScriptingString* Device_CUSTOM_GetAdvertisingIdentifier()
{
    return NewString(GetPlayerPlatform().GetAdvertisingIdentifier());
}

bool Device_Get_Custom_PropAdvertisingTrackingEnabled()
{
    return GetPlayerPlatform().IsAdvertisingTrackingEnabled();
}

namespace
{
struct PlatformServicesInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_SERVICES_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

const PlatformServicesInternalCall kPlatformServicesInternalCalls[] = {
    DERUD_SERVICES_ICALL("CrashReport::GetReports", CrashReport_CUSTOM_GetReports),
    DERUD_SERVICES_ICALL("CrashReport::GetReportData", CrashReport_CUSTOM_GetReportData),
    DERUD_SERVICES_ICALL("CrashReport::RemoveReport", CrashReport_CUSTOM_RemoveReport),
    DERUD_SERVICES_ICALL("iOS.Device::get_generation", Device_Get_Custom_PropGeneration),
    DERUD_SERVICES_ICALL("iOS.Device::get_systemVersion", Device_Get_Custom_PropSystemVersion),
    DERUD_SERVICES_ICALL("iOS.Device::SetNoBackupFlag", Device_CUSTOM_SetNoBackupFlag),
    DERUD_SERVICES_ICALL("iOS.Device::ResetNoBackupFlag", Device_CUSTOM_ResetNoBackupFlag),
    DERUD_SERVICES_ICALL("iOS.Device::get_vendorIdentifier", Device_Get_Custom_PropVendorIdentifier),
    DERUD_SERVICES_ICALL("iOS.Device::GetAdvertisingIdentifier", Device_CUSTOM_GetAdvertisingIdentifier),
    DERUD_SERVICES_ICALL("iOS.Device::get_advertisingTrackingEnabled", Device_Get_Custom_PropAdvertisingTrackingEnabled),
};

#undef DERUD_SERVICES_ICALL

void RegisterPlatformServicesBindings()
{
    for (const PlatformServicesInternalCall& call : kPlatformServicesInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sPlatformServicesBindingsRegistration(&RegisterPlatformServicesBindings);
}
