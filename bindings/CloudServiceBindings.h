#pragma once

#include <cstdint>

#include "Runtime/DirirIzoVovavora/Container/CloudServiceHandler.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of Cloud.Service.CloudService over the cloud services manager's handlers
// (Runtime/DirirIzoVovavora/Container). The script object keeps one reference to its handler in
// its first field. Registered statically; declared for the tests. Main thread.

typedef ScriptingObjectWithIntPtrField<CloudServiceHandler> ScriptingCloudService;

// Empties the map, then takes element i as a name and i + 1 as its value for each even i with a
// partner (a later equal name replaces the value; a trailing unpaired element is ignored). A null
// array, or one of fewer than two elements, leaves the map empty. A null name or value counts
// as an empty text.
void ExtractHttpHeader(ScriptingArray* headers, WWWRestHeaderMap& map);
// The fields of a script CloudServiceConfig, by name: null strings become empty texts and a null
// array an empty list.
void ExtractCloudServiceConfig(ScriptingObject* config, CloudServiceConfig& out);

void CloudService_CUSTOM_InternalCreate(ScriptingCloudService self, int type);
void CloudService_CUSTOM_InternalDestroy(ScriptingCloudService self);
bool CloudService_CUSTOM_Initialize(ScriptingCloudService self, ICallString projectId);
bool CloudService_CUSTOM_StartEventHandler(ScriptingCloudService self, ICallString sessionInfo, int maximumEvents, int timeoutSeconds);
bool CloudService_CUSTOM_PauseEventHandler(ScriptingCloudService self, unsigned char flush);
bool CloudService_CUSTOM_StopEventHandler(ScriptingCloudService self);
bool CloudService_CUSTOM_InternalStartEventDispatcher(ScriptingCloudService self, ScriptingObject* serviceConfig, ScriptingArray* headers);
bool CloudService_CUSTOM_PauseEventDispatcher(ScriptingCloudService self);
bool CloudService_CUSTOM_StopEventDispatcher(ScriptingCloudService self);
void CloudService_CUSTOM_ResetNetworkRetryIndex(ScriptingCloudService self);
bool CloudService_CUSTOM_QueueEvent(ScriptingCloudService self, ICallString eventData, int flags);
bool CloudService_CUSTOM_InternalSaveFileFromServer(ScriptingCloudService self, ICallString fileName, ICallString url, ScriptingArray* headers,
                                                    ScriptingObject* callbackObject, ICallString methodName);
bool CloudService_CUSTOM_SaveFile(ScriptingCloudService self, ICallString fileName, ICallString data);
ScriptingString* CloudService_CUSTOM_RestoreFile(ScriptingCloudService self, ICallString fileName);
ScriptingString* CloudService_Get_Custom_PropServiceFolderName(ScriptingCloudService self);
