#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the platform services that have a service here: CrashReport (the reports
// the crash collector leaves in the caches folder) and iOS.Device (the device facts the shell
// answers through the player platform, the backup mark on files). Registered statically;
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
