// Native bodies of CrashReport, iOS.Device, iOS.OnDemandResources and Apple.TV.Remote. Main
// thread.
#include "bindings/PlatformServicesBindings.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/CrashReports.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/PreloadManager/AsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "bindings/AsyncOperationBindings.h"

namespace
{
// Turns script calls into calls on the crash report functions, the player platform and the player
// settings, and hands the answers back as script strings, arrays or plain values. The on-demand
// resource requests are the part that keeps state: PreloadAsyncInternal builds an operation around
// the platform's request, the script object's pointer field holds it, the later bodies reach it
// through RequestOf, and Dispose empties the field before releasing both. Completion arrives by
// callback, so the done flag is atomic and the error text sits behind a lock. The table near the
// end ties script names to the functions, and a static object hands it to the registration.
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
    // Works on locals, the time starting from the caller's own value, so whatever a failed read
    // leaves in them never reaches the caller's outputs. Both outputs are written only after the
    // read has succeeded.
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
    // The platform's number goes to the script unchanged, with no mapping or range check on the
    // way.
    return GetPlayerPlatform().GetDeviceGeneration();
}

ScriptingString* Device_Get_Custom_PropSystemVersion()
{
    return NewString(GetPlayerPlatform().GetSystemVersion());
}

// File systems without user attributes keep no mark: nothing to report then.
void Device_CUSTOM_SetNoBackupFlag(ICallString path)
{
    // The named string owns the UTF-8 bytes that c_str() points into, and so keeps them alive for
    // the whole call.
    const std::string utf8 = path.AsUTF8();
    platformfolders::UpdateNoBackupFlag(utf8.c_str(), true);
}

// Counterpart of SetNoBackupFlag: the same path handling, with false as the flag to take the mark
// off again.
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

// ---- iOS.OnDemandResources ------------------------------------------------------------------

// The operation a script OnDemandResourcesRequest holds: the platform's request for the tags,
// done once the platform answers (possibly before the constructor returns, possibly on another
// thread), with its error text.
class OnDemandResourcesRequestOperation : public AsyncOperation
{
public:
    explicit OnDemandResourcesRequestOperation(const std::vector<std::string>& tags)
    {
        // The field initialisers have all run before this body, so Done may be called from inside
        // this very call and finds a valid lock, error string and flag. m_Request is still null at
        // that moment, which is why Done must not use it. The platform keeps `this` as its user
        // data, so the object has to stay at this address while the request exists.
        m_Request = GetPlayerPlatform().CreateOnDemandResourcesRequest(tags, &Done, this);
    }

    // Acquire pairs with the release store in Done: a thread that sees true here also sees
    // everything Done wrote before it.
    bool IsDone() const override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() const override
    {
        // Without a platform request, as after ReleaseRequest, the progress reads as complete
        // (1.0) and the platform is not asked about a null handle.
        return m_Request != nullptr ? GetPlayerPlatform().GetOnDemandResourcesProgress(m_Request) : 1.0f;
    }
    // Returns a copy made under the lock, because Done may be writing the string on another
    // thread. Empty means no error has been reported, which is also the answer while the request
    // is still running; only IsDone tells the two apart.
    std::string GetError() const
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Error;
    }
    // The platform's handle, null once ReleaseRequest has run. The script bodies that pass it on
    // get the operation from RequestOf, which yields nothing after Dispose has emptied the script
    // object's field.
    void* GetRequest() const { return m_Request; }
    // The platform's request goes at once; the operation itself with its last reference.
    void ReleaseRequest()
    {
        // Runs twice for a disposed request, first from Dispose and later from the destructor.
        // Clearing the handle below makes the second run a no-op instead of a second release.
        if (m_Request != nullptr)
            GetPlayerPlatform().ReleaseOnDemandResourcesRequest(m_Request);
        m_Request = nullptr;
    }

private:
    // Private, so outside code cannot delete an operation or put one on the stack; it ends through
    // its reference count. The release here covers an operation that goes without a Dispose.
    ~OnDemandResourcesRequestOperation() override { ReleaseRequest(); }

    // The platform's completion callback, possibly on another thread, so it touches only the
    // locked error text and the atomic flag. A null error means success and is stored as the empty
    // string.
    static void Done(void* userData, const char* error)
    {
        OnDemandResourcesRequestOperation* self = static_cast<OnDemandResourcesRequestOperation*>(userData);
        {
            std::lock_guard<std::mutex> hold(self->m_Lock);
            self->m_Error = error != nullptr ? error : "";
        }
        // Set last, after the lock is let go: whoever sees the flag can then read the final error
        // text. Setting it first would let a script find a finished request whose error is not
        // there yet.
        self->m_Done.store(true, std::memory_order_release);
    }

    // Opaque handle of the platform's request, owned by this object and given back exactly once
    // through ReleaseRequest.
    void* m_Request = nullptr;
    std::atomic<bool> m_Done{false};
    // Guards m_Error alone; mutable so that the const GetError can take it.
    mutable std::mutex m_Lock;
    std::string m_Error;
};

bool OnDemandResources_Get_Custom_PropEnabled()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the feature counts as off.
    return settings != nullptr && settings->useOnDemandResources;
}

ScriptingObject* NewOnDemandResourcesRequest(ScriptingClass* klass, const std::vector<std::string>& tags)
{
    // Deals with releases still waiting before another operation is added; this happens even when
    // the class turns out to be null.
    DrainPendingAsyncOperationReleases();
    // Tested before the operation is created, so no platform request is started that no script
    // object could hold or dispose of.
    if (klass == nullptr)
        return nullptr;
    return NewScriptAsyncOperation(klass, new OnDemandResourcesRequestOperation(tags));
}

// Null tags ask for none; without the script class there is no request to hand out (null).
ScriptingObject* OnDemandResources_CUSTOM_PreloadAsyncInternal(ScriptingArray* tags)
{
    std::vector<std::string> names;
    // The null test is part of the loop condition, so a null array runs no iterations and leaves
    // the list of names empty.
    for (uintptr_t i = 0; tags != nullptr && i < scripting_array_length(tags); ++i)
    {
        ScriptingString* tag = *static_cast<ScriptingString**>(scripting_array_element_ptr(tags, int(i), sizeof(ScriptingString*)));
        // A null element becomes an empty string rather than being skipped, so names keep the
        // array's length and order: { "a", null, "b" } gives "a", "", "b".
        names.push_back(tag != nullptr ? scripting_cpp_string_for(tag) : std::string());
    }
    return NewOnDemandResourcesRequest(GetCoreScriptingClasses().onDemandResourcesRequest, names);
}

namespace
{
// The request of a script object: "GetRef" for a null object or a disposed request.
OnDemandResourcesRequestOperation* RequestOf(ICallOnDemandResourcesRequest self)
{
    // The object itself is checked first, since a null object has no field to read; GetReference
    // then covers the empty field. Raising is followed by an ordinary return, so callers must test
    // for null and leave with a neutral value.
    if (self.GetScriptingObject() == nullptr)
    {
        Scripting::RaiseNullException("GetRef");
        return nullptr;
    }
    return static_cast<OnDemandResourcesRequestOperation*>(self.GetReference());
}
}

ScriptingString* OnDemandResourcesRequest_Get_Custom_PropError(ICallOnDemandResourcesRequest self)
{
    OnDemandResourcesRequestOperation* request = RequestOf(self);
    if (request == nullptr)
        return nullptr;
    const std::string error = request->GetError();
    // The script sees null, not an empty string, when there is no error. A request still under way
    // gives null as well.
    return error.empty() ? nullptr : NewString(error);
}

float OnDemandResourcesRequest_Get_Custom_PropLoadingPriority(ICallOnDemandResourcesRequest self)
{
    OnDemandResourcesRequestOperation* request = RequestOf(self);
    // The 0 belongs to the case where an exception has already been raised; it is not a priority
    // read from the platform.
    return request != nullptr ? GetPlayerPlatform().GetOnDemandResourcesLoadingPriority(request->GetRequest()) : 0.0f;
}

void OnDemandResourcesRequest_Set_Custom_PropLoadingPriority(ICallOnDemandResourcesRequest self, float priority)
{
    if (OnDemandResourcesRequestOperation* request = RequestOf(self))
        GetPlayerPlatform().SetOnDemandResourcesLoadingPriority(request->GetRequest(), priority);
}

ScriptingString* OnDemandResourcesRequest_CUSTOM_GetResourcePath(ICallOnDemandResourcesRequest self, ICallString resourceName)
{
    OnDemandResourcesRequestOperation* request = RequestOf(self);
    if (request == nullptr)
        return nullptr;
    // The path goes back as the platform gives it; unlike get_error, an empty answer is not turned
    // into null.
    return NewString(GetPlayerPlatform().GetOnDemandResourcePath(request->GetRequest(), resourceName.AsUTF8()));
}

namespace
{
void ReleaseRequestAndOperation(void* operation)
{
    // The void* was made from an AsyncOperation*, so AsyncOperation must stay the first base of
    // the operation class for this cast to reach the same address.
    OnDemandResourcesRequestOperation* request = static_cast<OnDemandResourcesRequestOperation*>(operation);
    // The request goes first, while the operation is certainly alive; the next call gives up the
    // script's reference and may destroy it. If something else still holds the operation, it lives
    // on without a request and reports progress 1.0.
    request->ReleaseRequest();
    ReleaseAsyncOperationFromScript(request);
}
}

// The platform's request and the script's reference on the operation go together: at once on
// the main thread, queued for it from the finaliser's thread (the platform's requests are main
// thread only). The field is emptied first, so a second Dispose releases nothing more.
void OnDemandResourcesRequest_CUSTOM_Dispose(ICallOnDemandResourcesRequest self)
{
    // GetPtr rather than GetReference: an empty field here means already disposed, which is
    // allowed and must not raise.
    AsyncOperation* operation = self.GetPtr();
    if (operation == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&ReleaseRequestAndOperation, operation);
}

// ---- Apple.TV.Remote ------------------------------------------------------------------------

template <int Setting>
bool Remote_Get_Custom_Setting()
{
    // Only the low byte counts: an answer of 0x100 reads as false, 0x101 as true.
    return (GetPlayerPlatform().GetTVRemoteSetting(Setting) & 0xff) != 0;
}

// Writes exactly 1 or 0, so the getter's low-byte test reads the same value back if the platform
// stores it as given.
template <int Setting>
void Remote_Set_Custom_Setting(bool value)
{
    GetPlayerPlatform().SetTVRemoteSetting(Setting, value ? 1 : 0);
}

// The header only declares the two templates, so code in other source files can link just to the
// instantiations listed here. A further setting needs its getter and setter both here and in the
// table below.
template bool Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteAllowExitToHome>();
template bool Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteAllowRemoteRotation>();
template bool Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteReportAbsoluteDpadValues>();
template bool Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteTouchesEnabled>();
template void Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteAllowExitToHome>(bool);
template void Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteAllowRemoteRotation>(bool);
template void Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteReportAbsoluteDpadValues>(bool);
template void Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteTouchesEnabled>(bool);

namespace
{
// One row of the registration table: the full script name and the native function with its type
// erased.
struct PlatformServicesInternalCall
{
    const char* name;
    const void* function;
};

// Adjacent string literals join, so "CrashReport::GetReports" becomes
// "VuzerAroved.CrashReport::GetReports". The cast drops the signature, so the compiler cannot
// notice when a function's parameters differ from the script declaration. A function argument with
// a comma in its template list would be split into two macro arguments.
#define DERUD_SERVICES_ICALL(name, function) {"VuzerAroved." name, reinterpret_cast<const void*>(&function)}

// Each name must match the script side's class and method exactly, with "get_" or "set_" in front
// for properties.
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
    DERUD_SERVICES_ICALL("iOS.OnDemandResources::get_enabled", OnDemandResources_Get_Custom_PropEnabled),
    DERUD_SERVICES_ICALL("iOS.OnDemandResources::PreloadAsyncInternal", OnDemandResources_CUSTOM_PreloadAsyncInternal),
    DERUD_SERVICES_ICALL("iOS.OnDemandResourcesRequest::get_error", OnDemandResourcesRequest_Get_Custom_PropError),
    DERUD_SERVICES_ICALL("iOS.OnDemandResourcesRequest::get_loadingPriority", OnDemandResourcesRequest_Get_Custom_PropLoadingPriority),
    DERUD_SERVICES_ICALL("iOS.OnDemandResourcesRequest::set_loadingPriority", OnDemandResourcesRequest_Set_Custom_PropLoadingPriority),
    DERUD_SERVICES_ICALL("iOS.OnDemandResourcesRequest::GetResourcePath", OnDemandResourcesRequest_CUSTOM_GetResourcePath),
    DERUD_SERVICES_ICALL("iOS.OnDemandResourcesRequest::Dispose", OnDemandResourcesRequest_CUSTOM_Dispose),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::get_allowExitToHome", Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteAllowExitToHome>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::set_allowExitToHome", Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteAllowExitToHome>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::get_allowRemoteRotation", Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteAllowRemoteRotation>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::set_allowRemoteRotation", Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteAllowRemoteRotation>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::get_reportAbsoluteDpadValues", Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteReportAbsoluteDpadValues>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::set_reportAbsoluteDpadValues", Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteReportAbsoluteDpadValues>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::get_touchesEnabled", Remote_Get_Custom_Setting<PlayerPlatform::kTVRemoteTouchesEnabled>),
    DERUD_SERVICES_ICALL("Apple.TV.Remote::set_touchesEnabled", Remote_Set_Custom_Setting<PlayerPlatform::kTVRemoteTouchesEnabled>),
};

#undef DERUD_SERVICES_ICALL

// Walks the whole table, so adding a row is enough to register a new body.
void RegisterPlatformServicesBindings()
{
    for (const PlatformServicesInternalCall& call : kPlatformServicesInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Registers through static construction, with no explicit call from elsewhere in this file. It
// stands after the table so that the table is already initialised when this object is constructed.
InternalCallRegistration sPlatformServicesBindingsRegistration(&RegisterPlatformServicesBindings);
}
