// Native bodies of Cloud.Service.CloudService. Main thread.
#include "bindings/CloudServiceBindings.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/DirirIzoVovavora/Container/DirirIzoVovavoraManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
const char* const kDestroyedMessage = "CloudServiceHandler has already been destroyed";

// The handler of the script object; raises the destroyed message when there is none.
CloudServiceHandler* HandlerOf(ScriptingCloudService self)
{
    CloudServiceHandler* handler = self.GetPtr();
    if (handler == nullptr)
        Scripting::RaiseNullException("%s", kDestroyedMessage);
    return handler;
}

// A null string argument raises its message before anything else is done.
bool IsNullArgument(const ICallString& argument, const char* message)
{
    if (!argument.IsNull())
        return false;
    Scripting::RaiseNullException("%s", message);
    return true;
}

std::string StringElement(ScriptingArray* array, uintptr_t index)
{
    return scripting_cpp_string_for(reinterpret_cast<ScriptingString*>(scripting_array_get_ref(array, index)));
}

std::string StringField(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    ScriptingField* field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return std::string();
    return scripting_cpp_string_for(reinterpret_cast<ScriptingString*>(scripting_object_get_ref_field(object, field)));
}

int32_t IntField(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    int32_t value = 0;
    if (ScriptingField* field = scripting_class_get_field_from_name(klass, name))
        scripting_field_get_value(object, field, &value);
    return value;
}

// The script's download callback: the object is held by a strong handle until the call ran
// or the download was destroyed.
class ScriptDownloadCallback : public ICloudDownloadCallback
{
public:
    ScriptDownloadCallback(ScriptingObject* target, const std::string& method)
        : m_Target(scripting_gchandle_new(target)), m_Method(method)
    {
    }
    ~ScriptDownloadCallback() override { scripting_gchandle_free(m_Target); }

    void OnDownloadDone(const std::string& fileName, const std::string& etag, bool changed, uint32_t status) override
    {
        ScriptingObject* target = scripting_gchandle_get_target(m_Target);
        if (target == nullptr)
            return;
        ScriptingInvocation invocation(target, m_Method.c_str());
        invocation.arguments.AddString(fileName);
        invocation.arguments.AddString(etag);
        invocation.arguments.AddBoolean(changed);
        invocation.arguments.AddInt(int(status));
        // A method of that name taking other arguments, or none, is not called.
        if (!invocation.Check())
            return;
        ScriptingException* exception = nullptr;
        invocation.Invoke(&exception);
    }

private:
    ScriptingGCHandle m_Target;
    std::string m_Method;
};
}

void ExtractHttpHeader(ScriptingArray* headers, WWWRestHeaderMap& map)
{
    map.clear();
    const uintptr_t count = headers != nullptr ? scripting_array_length_safe(headers) : 0;
    if (count < 2)
        return;
    for (uintptr_t i = 0; i + 1 < count; i += 2)
        map.set(StringElement(headers, i), StringElement(headers, i + 1));
}

void ExtractCloudServiceConfig(ScriptingObject* config, CloudServiceConfig& out)
{
    ScriptingClass* klass = scripting_object_get_class(config);
    out.maxNumberOfEventInGroup = IntField(config, klass, "m_MaxNumberOfEventInGroup");
    out.archivedSessionExpiryTimeInSec = IntField(config, klass, "m_ArchivedSessionExpiryTimeInSec");
    out.maxContinuousRequest = IntField(config, klass, "m_MaxContinuousRequest");
    out.maxContinuousRequestTimeoutInSec = IntField(config, klass, "m_MaxContinuousRequestTimeoutInSec");
    out.sessionHeaderName = StringField(config, klass, "m_SessionHeaderName");
    out.eventsHeaderName = StringField(config, klass, "m_EventsHeaderName");
    out.eventsEndPoint = StringField(config, klass, "m_EventsEndPoint");
    out.networkFailureRetryTimeoutInSec.clear();
    ScriptingField* field = scripting_class_get_field_from_name(klass, "m_NetworkFailureRetryTimeoutInSec");
    ScriptingArray* waits = field != nullptr ? scripting_cast_object_to_array(scripting_object_get_ref_field(config, field)) : nullptr;
    const uintptr_t count = waits != nullptr ? scripting_array_length_safe(waits) : 0;
    for (uintptr_t i = 0; i < count; ++i)
        out.networkFailureRetryTimeoutInSec.push_back(*static_cast<int32_t*>(scripting_array_element_ptr(waits, i, sizeof(int32_t))));
}

void CloudService_CUSTOM_InternalCreate(ScriptingCloudService self, int type)
{
    DirirIzoVovavoraManager* manager = GetDirirIzoVovavoraManagerPtr();
    CloudServiceHandler* handler = manager != nullptr ? manager->GetCloudService(ICloudServiceHandler::ServiceType(type)) : nullptr;
    if (handler == nullptr || self.GetScriptingObject() == nullptr)
    {
        ErrorString("Unable to initialize CloudServiceHandler");
        return;
    }
    handler->Retain();
    // A second create on the same object gives back the reference of the first.
    if (CloudServiceHandler* previous = self.GetPtr())
        previous->Release();
    self.SetPtr(handler);
}

void ReleaseHandler(void* handler)
{
    static_cast<CloudServiceHandler*>(handler)->Release();
}

// Dispose calls this on the main thread, the finaliser on the runtime's own: once the manager has
// let go of its handler, the script's reference is the last, and the handler (its files, its
// dispatcher, the manager's tick list) may only be torn down on the main thread.
void CloudService_CUSTOM_InternalDestroy(ScriptingCloudService self)
{
    CloudServiceHandler* handler = self.GetPtr();
    if (handler == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&ReleaseHandler, handler);
}

bool CloudService_CUSTOM_Initialize(ScriptingCloudService self, ICallString projectId)
{
    if (IsNullArgument(projectId, "ProjectId is null"))
        return false;
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->Initialize(projectId.AsUTF8());
}

bool CloudService_CUSTOM_StartEventHandler(ScriptingCloudService self, ICallString sessionInfo, int maximumEvents, int timeoutSeconds)
{
    if (IsNullArgument(sessionInfo, "sessionInfo is null"))
        return false;
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->StartEventHandler(sessionInfo.AsUTF8(), uint32_t(maximumEvents), uint32_t(timeoutSeconds));
}

bool CloudService_CUSTOM_PauseEventHandler(ScriptingCloudService self, unsigned char flush)
{
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->PauseEventHandler(flush != 0);
}

bool CloudService_CUSTOM_StopEventHandler(ScriptingCloudService self)
{
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->StopEventHandler();
}

bool CloudService_CUSTOM_InternalStartEventDispatcher(ScriptingCloudService self, ScriptingObject* serviceConfig, ScriptingArray* headers)
{
    if (serviceConfig == nullptr)
    {
        Scripting::RaiseNullException("serviceConfig is null");
        return false;
    }
    CloudServiceHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return false;
    CloudServiceConfig config;
    ExtractCloudServiceConfig(serviceConfig, config);
    WWWRestHeaderMap map;
    ExtractHttpHeader(headers, map);
    return handler->StartEventDispatcher(config, &map);
}

bool CloudService_CUSTOM_PauseEventDispatcher(ScriptingCloudService self)
{
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->PauseEventDispatcher();
}

bool CloudService_CUSTOM_StopEventDispatcher(ScriptingCloudService self)
{
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->StopEventDispatcher();
}

void CloudService_CUSTOM_ResetNetworkRetryIndex(ScriptingCloudService self)
{
    if (CloudServiceHandler* handler = HandlerOf(self))
        handler->ResetNetworkRetryIndex();
}

bool CloudService_CUSTOM_QueueEvent(ScriptingCloudService self, ICallString eventData, int flags)
{
    if (IsNullArgument(eventData, "eventData is null"))
        return false;
    CloudServiceHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return false;
    CloudEventInfo* event = CloudEventInfo::Create(eventData.AsUTF8(), uint32_t(flags));
    const bool queued = handler->QueueEvent(event);
    event->Release();
    return queued;
}

bool CloudService_CUSTOM_InternalSaveFileFromServer(ScriptingCloudService self, ICallString fileName, ICallString url, ScriptingArray* headers,
                                                    ScriptingObject* callbackObject, ICallString methodName)
{
    if (IsNullArgument(fileName, "fileName is null") || IsNullArgument(url, "url is null"))
        return false;
    CloudServiceHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return false;
    WWWRestHeaderMap map;
    ExtractHttpHeader(headers, map);
    const std::string method = methodName.AsUTF8();
    ICloudDownloadCallback* callback = nullptr;
    if (callbackObject != nullptr && !method.empty())
        callback = DERUD_NEW(ScriptDownloadCallback, kMemCloudService)(callbackObject, method);
    return handler->SaveFileFromServer(fileName.AsUTF8(), url.AsUTF8(), &map, callback);
}

bool CloudService_CUSTOM_SaveFile(ScriptingCloudService self, ICallString fileName, ICallString data)
{
    if (IsNullArgument(fileName, "fileName is null") || IsNullArgument(data, "data is null"))
        return false;
    CloudServiceHandler* handler = HandlerOf(self);
    return handler != nullptr && handler->SaveFile(fileName.AsUTF8(), data.AsUTF8());
}

ScriptingString* CloudService_CUSTOM_RestoreFile(ScriptingCloudService self, ICallString fileName)
{
    if (IsNullArgument(fileName, "fileName is null"))
        return nullptr;
    CloudServiceHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return nullptr;
    std::string text;
    if (!handler->RestoreDataFile(fileName.AsUTF8(), text))
        return nullptr;
    return scripting_string_new(text.data(), unsigned(text.size()));
}

ScriptingString* CloudService_Get_Custom_PropServiceFolderName(ScriptingCloudService self)
{
    CloudServiceHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return nullptr;
    return scripting_string_new(handler->GetServiceFolder().c_str());
}

namespace
{
struct CloudServiceInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_CLOUD_SERVICE_ICALL(name, function) {"VuzerAroved.Cloud.Service.CloudService::" name, reinterpret_cast<const void*>(&function)}

const CloudServiceInternalCall kCloudServiceInternalCalls[] = {
    DERUD_CLOUD_SERVICE_ICALL("InternalCreate", CloudService_CUSTOM_InternalCreate),
    DERUD_CLOUD_SERVICE_ICALL("InternalDestroy", CloudService_CUSTOM_InternalDestroy),
    DERUD_CLOUD_SERVICE_ICALL("Initialize", CloudService_CUSTOM_Initialize),
    DERUD_CLOUD_SERVICE_ICALL("StartEventHandler", CloudService_CUSTOM_StartEventHandler),
    DERUD_CLOUD_SERVICE_ICALL("PauseEventHandler", CloudService_CUSTOM_PauseEventHandler),
    DERUD_CLOUD_SERVICE_ICALL("StopEventHandler", CloudService_CUSTOM_StopEventHandler),
    DERUD_CLOUD_SERVICE_ICALL("InternalStartEventDispatcher", CloudService_CUSTOM_InternalStartEventDispatcher),
    DERUD_CLOUD_SERVICE_ICALL("PauseEventDispatcher", CloudService_CUSTOM_PauseEventDispatcher),
    DERUD_CLOUD_SERVICE_ICALL("StopEventDispatcher", CloudService_CUSTOM_StopEventDispatcher),
    DERUD_CLOUD_SERVICE_ICALL("ResetNetworkRetryIndex", CloudService_CUSTOM_ResetNetworkRetryIndex),
    DERUD_CLOUD_SERVICE_ICALL("QueueEvent", CloudService_CUSTOM_QueueEvent),
    DERUD_CLOUD_SERVICE_ICALL("InternalSaveFileFromServer", CloudService_CUSTOM_InternalSaveFileFromServer),
    DERUD_CLOUD_SERVICE_ICALL("SaveFile", CloudService_CUSTOM_SaveFile),
    DERUD_CLOUD_SERVICE_ICALL("RestoreFile", CloudService_CUSTOM_RestoreFile),
    DERUD_CLOUD_SERVICE_ICALL("get_serviceFolderName", CloudService_Get_Custom_PropServiceFolderName),
};

#undef DERUD_CLOUD_SERVICE_ICALL

void RegisterCloudServiceBindings()
{
    for (const CloudServiceInternalCall& call : kCloudServiceInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sCloudServiceBindingsRegistration(&RegisterCloudServiceBindings);
}
