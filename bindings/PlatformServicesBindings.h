#pragma once

#include <string>
#include <vector>

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

class AsyncOperation;

// Native bodies of the platform services that have a service here: CrashReport (the reports
// the crash collector leaves in the caches folder), iOS.Device (the device facts the shell
// answers through the player platform, the backup mark on files), iOS.OnDemandResources (the
// player platform's requests; a device without on-demand content completes each at once) and
// Apple.TV.Remote (the player platform's four remote settings). Registered statically;
// declared for the tests, which drive them without a script side. Main thread.

ScriptingArray* CrashReport_CUSTOM_GetReports();
void CrashReport_CUSTOM_GetReportData(ICallString id, double* secondsSinceEpoch, ScriptingString** text);
bool CrashReport_CUSTOM_RemoveReport(ICallString id);

int Device_Get_Custom_PropGeneration();
ScriptingString* Device_Get_Custom_PropSystemVersion();
void Device_CUSTOM_SetNoBackupFlag(ICallString path);
void Device_CUSTOM_ResetNoBackupFlag(ICallString path);
ScriptingString* Device_Get_Custom_PropVendorIdentifier();
ScriptingString* Device_CUSTOM_GetAdvertisingIdentifier();
bool Device_Get_Custom_PropAdvertisingTrackingEnabled();

typedef ScriptingObjectWithIntPtrField<AsyncOperation> ICallOnDemandResourcesRequest;
bool OnDemandResources_Get_Custom_PropEnabled();
ScriptingObject* OnDemandResources_CUSTOM_PreloadAsyncInternal(ScriptingArray* tags);
// A new script object of `klass` (an AsyncOperation class) holding a request for the tags; null
// without the class. PreloadAsyncInternal uses the core OnDemandResourcesRequest class.
ScriptingObject* NewOnDemandResourcesRequest(ScriptingClass* klass, const std::vector<std::string>& tags);
ScriptingString* OnDemandResourcesRequest_Get_Custom_PropError(ICallOnDemandResourcesRequest self);
float OnDemandResourcesRequest_Get_Custom_PropLoadingPriority(ICallOnDemandResourcesRequest self);
void OnDemandResourcesRequest_Set_Custom_PropLoadingPriority(ICallOnDemandResourcesRequest self, float priority);
ScriptingString* OnDemandResourcesRequest_CUSTOM_GetResourcePath(ICallOnDemandResourcesRequest self, ICallString resourceName);
void OnDemandResourcesRequest_CUSTOM_Dispose(ICallOnDemandResourcesRequest self);

// Apple.TV.Remote's getter and setter of one setting (PlayerPlatform::TVRemoteSetting): the
// getter reads the low byte of the platform's answer.
template <int Setting>
bool Remote_Get_Custom_Setting();
template <int Setting>
void Remote_Set_Custom_Setting(bool value);
