// Native bodies of the script classes DerudWebRequest, its download and upload handlers
// (VuzerAroved.Experimental.Networking) over the engine's web requests (Runtime/WebRequest).
// Main thread only (script code); the request's worker writes the state these read.
//
// Each handler keeps a weak handle on its script wrapper, taken at creation and freed when the
// wrapper is destroyed, so a request's handler property answers with the wrapper or raises once
// the wrapper is gone.

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/WebRequest/DerudWebRequest.h"
#include "Runtime/WebRequest/DerudWebRequestAsyncOperation.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerAssetBundle.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerTexture.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"
#include "bindings/AsyncOperationBindings.h"
#include "bindings/DownloadHandlerScriptBindings.h"

namespace
{
// Lets script build, send and inspect web requests and their upload and download handlers. A
// script wrapper holds its native object in a pointer field, which creation fills and destruction
// clears; nearly every other body first resolves that field through NativeOf, which raises when it
// is empty. Settings may change only while a request is in its created state, so the setters pass
// through Modifiable, then hand the engine's result code to Succeeded or a similar check. Raising
// only leaves an exception pending, so each body must return by itself afterwards. Handlers are
// reference counted, with one count belonging to the wrapper.
typedef ScriptingObjectWithIntPtrField<DerudWebRequest> ICallRequest;
typedef ScriptingObjectWithIntPtrField<DownloadHandler> ICallDownload;
typedef ScriptingObjectWithIntPtrField<UploadHandler> ICallUpload;

// These texts reach script as exception messages and are passed as arguments to a "%s" format,
// never as the format itself.
const char kRequestDestroyed[] = "DerudWebRequest has already been destroyed";
const char kDownloadDestroyed[] = "DownloadHandler has already been destroyed";
const char kUploadDestroyed[] = "UploadHandler has already been destroyed";
const char kModifyAtThisTime[] = "Cannot modify request at this time";

// ---- shared steps ---------------------------------------------------------------------------

template<class T>
T* NativeOf(ScriptingObjectWithIntPtrField<T> self, const char* destroyed)
{
    T* native = self.GetScriptingObject() != nullptr ? self.GetPtr() : nullptr;
    if (native == nullptr)
        Scripting::RaiseNullException("%s", destroyed);
    return native;
}

// The common first step of the request bodies. When it returns null the exception is already
// pending, so whatever a caller then returns is only a filler value.
DerudWebRequest* RequestOf(ICallRequest self)
{
    return NativeOf(self, kRequestDestroyed);
}

// Raises the refusal text when the request was sent already; true when it may change.
bool Modifiable(DerudWebRequest& request, const char* sent)
{
    if (request.GetState() == DerudWebRequest::kStateCreated)
        return true;
    Scripting::RaiseInvalidOperationException("%s", sent);
    return false;
}

// Turns an engine result code into a pending exception with the code's text. Many callers ignore
// the returned bool, because the raise is all they need; InternalBegin uses it to undo its work.
bool Succeeded(WebRequestErrorCode code)
{
    if (code == kWebErrorOK)
        return true;
    // A code without a text yields null, which must not reach the %s format, so a fixed text
    // replaces it.
    const char* text = GetWebRequestErrorString(code);
    Scripting::RaiseInvalidOperationException("%s", text != nullptr ? text : "Unknown error");
    return false;
}

// Passes the byte length along with the text, so the string's end comes from its size and not from
// a search for a terminating zero.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}

// Copies the bytes, so the script array stays valid after the handler changes or goes away. Size 0
// gives an empty array and not null; a null source with a size gives an array of that size left at
// zero.
ScriptingArray* NewByteArray(const uint8_t* data, size_t size)
{
    ScriptingArray* bytes = scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, size);
    // The size test also guards the element address: an empty array has no element 0.
    if (size != 0 && data != nullptr)
        std::copy(data, data + size, (uint8_t*)scripting_array_element_ptr(bytes, 0, 1));
    return bytes;
}

// Binds a new native handler to its wrapper.
template<class Handler, class Native>
void Bind(ScriptingObjectWithIntPtrField<Handler> self, Native* native)
{
    // The handle is weak so that the native object does not keep its wrapper alive; a strong one
    // would stop the wrapper from ever being collected. No count is added here although
    // ForgetWrapper releases one, so the object must arrive with a count that the wrapper takes
    // over.
    native->SetScriptingHandle(scripting_gchandle_new_weak(self.GetScriptingObject()));
    self.SetPtr(native);
}

// Frees the handle on the wrapper and gives back the wrapper's count.
void ForgetWrapper(WebRequestRefCounted* native)
{
    if (native->GetScriptingHandle() != 0)
        scripting_gchandle_free(native->GetScriptingHandle());
    // The handle is zeroed because a request may still hold the handler after this: WrapperOf then
    // sees 0 and raises, and does not use a freed handle. Release comes last since it may delete
    // the object.
    native->SetScriptingHandle(0);
    native->Release();
}

// May be called repeatedly: a null wrapper or an already cleared pointer returns quietly, so the
// wrapper's count is given back once.
template<class Handler>
void Unbind(ScriptingObjectWithIntPtrField<Handler> self)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    Handler* native = self.GetPtr();
    if (native == nullptr)
        return;
    // Cleared before the release, so the wrapper never points at an object that may be gone.
    self.SetPtr(nullptr);
    ForgetWrapper(native);
}

// No handler is a normal answer and gives null without an exception. A handler whose wrapper is
// gone, through a zero handle or a collected target, raises, so script can tell the two cases
// apart.
ScriptingObject* WrapperOf(WebRequestRefCounted* handler, const char* destroyed)
{
    if (handler == nullptr)
        return nullptr;
    ScriptingObject* wrapper = handler->GetScriptingHandle() != 0 ? scripting_gchandle_get_target(handler->GetScriptingHandle()) : nullptr;
    if (wrapper == nullptr)
        Scripting::RaiseNullException("%s", destroyed);
    return wrapper;
}

// Unset (-1) before the request runs; the handler's progress once it does, 1 or 0 without one.
float ProgressOf(DerudWebRequest& request, float handlerProgress, bool hasHandler)
{
    // The state is tested first, so a request that has a handler but was not sent also reports -1
    // and not the handler's own figure.
    if (request.GetState() == DerudWebRequest::kStateCreated)
        return -1.0f;
    if (hasHandler)
        return handlerProgress;
    return request.IsDone() ? 1.0f : 0.0f;
}

// ---- DerudWebRequest -------------------------------------------------------------------------

void DerudWebRequest_CUSTOM_InternalCreate(ICallRequest self)
{
    DerudWebRequest* request = DerudWebRequestManager::CreateDerudWebRequest();
    if (request == nullptr)
        ErrorString("Unable to initialize DerudWebRequest");
    self.SetPtr(request);
}

// Does nothing on a null wrapper or a second call, and raises nothing, unlike the other request
// bodies.
void DerudWebRequest_CUSTOM_InternalDestroy(ICallRequest self)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    DerudWebRequest* request = self.GetPtr();
    if (request == nullptr)
        return;
    // The run is stopped while the wrapper's count still holds the request. Releasing that count
    // comes last, as the object may not outlive it.
    request->Abort();
    self.SetPtr(nullptr);
    request->Release();
}

// Sends the request and returns the script operation that follows it. A second call is refused by
// Modifiable, because the state has then left the created one.
ScriptingObject* DerudWebRequest_CUSTOM_InternalBegin(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || !Modifiable(*request, "DerudWebRequest has already been sent; cannot begin sending the request again"))
        return nullptr;
    // The operation first: it must be attached before the worker can finish the run.
    auto* operation = new DerudWebRequestAsyncOperation(request);
    // When Begin refuses, Succeeded has already raised its text. The operation was never handed to
    // script, so its count is given back here.
    if (!Succeeded(request->Begin()))
    {
        operation->Release();
        return nullptr;
    }
    // Only a started run reaches this line; the operation passes to its script wrapper here and is
    // not released in this body.
    return NewScriptAsyncOperation(GetCoreScriptingClasses().asyncOperation, operation);
}

// Needs no Modifiable check, since aborting is meant for a request that was already sent.
void DerudWebRequest_CUSTOM_InternalAbort(ICallRequest self)
{
    if (DerudWebRequest* request = RequestOf(self))
        request->Abort();
}

// The state check comes before the engine call, so a sent request gets the specific text and not
// that of a result code. The integer from script is cast as it is; judging the method is left to
// SetMethod and its code.
void DerudWebRequest_CUSTOM_InternalSetMethod(ICallRequest self, int method)
{
    DerudWebRequest* request = RequestOf(self);
    if (request != nullptr && Modifiable(*request, "DerudWebRequest has already been sent and its request method can no longer be altered"))
        Succeeded(request->SetMethod(static_cast<DerudWebRequestMethod>(method)));
}

void DerudWebRequest_CUSTOM_InternalSetCustomMethod(ICallRequest self, ICallString method)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || !Modifiable(*request, "DerudWebRequest has already been sent and its request method can no longer be altered"))
        return;
    // A name that is no token is refused with its code's text ("Invalid HTTP Method").
    Succeeded(request->SetCustomMethod(method.AsUTF8()));
}

int DerudWebRequest_CUSTOM_InternalGetMethod(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr ? int(request->GetMethod()) : 0;
}

ScriptingString* DerudWebRequest_CUSTOM_InternalGetCustomMethod(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr ? NewString(request->GetCustomMethod()) : nullptr;
}

// The result code is given only in the failed state. A request that is new, running or finished
// without failure answers 0.
int DerudWebRequest_CUSTOM_InternalGetError(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetState() == DerudWebRequest::kStateFailed ? int(request->GetResultCode()) : 0;
}

// Null means no error, so script can test the string itself. In the failed state the result is
// never null: an error without a text becomes "Unknown error".
ScriptingString* DerudWebRequest_Get_Custom_PropError(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || request->GetState() != DerudWebRequest::kStateFailed)
        return nullptr;
    const char* text = request->GetError();
    return scripting_string_new(text != nullptr ? text : "Unknown error");
}

bool DerudWebRequest_Get_Custom_PropUseHttpContinue(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetUseHttpContinue();
}

void DerudWebRequest_Set_Custom_PropUseHttpContinue(ICallRequest self, unsigned char value)
{
    DerudWebRequest* request = RequestOf(self);
    if (request != nullptr && Modifiable(*request, "DerudWebRequest has already been sent and its 100-Continue setting cannot be altered"))
        request->SetUseHttpContinue(value != 0);
}

ScriptingString* DerudWebRequest_CUSTOM_InternalGetUrl(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr ? NewString(request->GetUrl()) : nullptr;
}

// Any refusal from SetUrl is reported with one fixed text, unlike the neighbouring setters, which
// pass on the code's own text.
void DerudWebRequest_CUSTOM_InternalSetUrl(ICallRequest self, ICallString url)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || !Modifiable(*request, "DerudWebRequest has already been sent and its URL cannot be altered"))
        return;
    if (request->SetUrl(url.AsUTF8()) != kWebErrorOK)
        Scripting::RaiseInvalidOperationException("%s", kModifyAtThisTime);
}

// -1 marks a response that is not there yet, and also accompanies the exception for a destroyed
// request. The code is read only once the request is done.
int64_t DerudWebRequest_Get_Custom_PropResponseCode(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || !request->IsDone())
        return -1;
    return int64_t(request->GetResponseCode());
}

float DerudWebRequest_Get_Custom_PropUploadProgress(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr)
        return 0.0f;
    UploadHandler* handler = request->GetUploadHandler();
    // Arguments are evaluated before ProgressOf runs, so the missing handler has to be caught
    // here. The 0 passed in its place is never reported, because the last argument tells
    // ProgressOf to ignore it.
    return ProgressOf(*request, handler != nullptr ? handler->GetProgress() : 0.0f, handler != nullptr);
}

// Follows the rule of the upload side. A sent request without a download handler jumps from 0 to 1
// when it is done; with a handler at 0.4 it reports 0.4.
float DerudWebRequest_Get_Custom_PropDownloadProgress(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr)
        return 0.0f;
    DownloadHandler* handler = request->GetDownloadHandler();
    return ProgressOf(*request, handler != nullptr ? handler->GetProgress() : 0.0f, handler != nullptr);
}

// Asks the same question as Modifiable but raises nothing for a sent request, so script can test
// before it sets.
bool DerudWebRequest_Get_Custom_PropIsModifiable(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetState() == DerudWebRequest::kStateCreated;
}

bool DerudWebRequest_Get_Custom_PropIsDone(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr && request->IsDone();
}

bool DerudWebRequest_Get_Custom_PropIsError(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetState() == DerudWebRequest::kStateFailed;
}

// A request without an upload handler has sent nothing and answers 0 without raising; only a
// destroyed request raises.
uint64_t DerudWebRequest_Get_Custom_PropUploadedBytes(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    UploadHandler* handler = request != nullptr ? request->GetUploadHandler() : nullptr;
    return handler != nullptr ? handler->GetBytesSent() : 0;
}

uint64_t DerudWebRequest_Get_Custom_PropDownloadedBytes(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    DownloadHandler* handler = request != nullptr ? request->GetDownloadHandler() : nullptr;
    return handler != nullptr ? handler->GetReceivedBytes() : 0;
}

int DerudWebRequest_Get_Custom_PropRedirectLimit(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr ? int(request->GetRedirectLimit()) : 0;
}

void DerudWebRequest_Set_Custom_PropRedirectLimit(ICallRequest self, int limit)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || !Modifiable(*request, "DerudWebRequest has already been sent and its redirect limit cannot be altered"))
        return;
    // The comparison is signed, so negative values pass. 128 is accepted and 129 raises. The state
    // check above comes first: a sent request reports that it was sent even when the limit is also
    // too high.
    if (limit > 128)
    {
        Scripting::RaiseArgumentException("Cannot set a redirect limit higher than 128 redirects");
        return;
    }
    // -1 becomes the largest unsigned limit: no bound, as 0 is.
    Succeeded(request->SetRedirectLimit(static_cast<uint32_t>(limit)));
}

bool DerudWebRequest_Get_Custom_PropChunkedTransfer(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr && request->GetChunkedTransfer();
}

void DerudWebRequest_Set_Custom_PropChunkedTransfer(ICallRequest self, unsigned char value)
{
    DerudWebRequest* request = RequestOf(self);
    if (request != nullptr &&
        Modifiable(*request, "DerudWebRequest has already been sent and its chunked transfer encoding setting cannot be altered"))
        request->SetChunkedTransfer(value != 0);
}

ScriptingString* DerudWebRequest_CUSTOM_GetRequestHeader(ICallRequest self, ICallString name)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr)
        return nullptr;
    // The converted name is a temporary that lives until the end of this statement, long enough
    // for the lookup. The result points at a stored string and is copied into a script string at
    // once; a header that is not set gives null.
    const std::string* value = request->GetRequestHeader(name.AsUTF8().c_str());
    return value != nullptr ? NewString(*value) : nullptr;
}

void DerudWebRequest_CUSTOM_InternalSetRequestHeader(ICallRequest self, ICallString name, ICallString value)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr || !Modifiable(*request, "DerudWebRequest has already been sent and its request headers cannot be altered"))
        return;
    // Both converted strings are temporaries that end with this statement, so the pointers hold
    // for the duration of the call only.
    Succeeded(request->SetRequestHeader(name.AsUTF8().c_str(), value.AsUTF8().c_str()));
}

ScriptingString* DerudWebRequest_CUSTOM_GetResponseHeader(ICallRequest self, ICallString name)
{
    DerudWebRequest* request = RequestOf(self);
    if (request == nullptr)
        return nullptr;
    const std::string* value = request->GetResponseHeader(name.AsUTF8().c_str());
    return value != nullptr ? NewString(*value) : nullptr;
}

// Gives the header names of the last response in the list; names found only in earlier responses
// are left out. A request that is not done, has no response or has a response without headers
// gives null and not an empty array.
ScriptingArray* DerudWebRequest_CUSTOM_InternalGetResponseHeaderKeys(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    // The done test stands before the first look at the responses, so the list is not read while
    // the request is still running.
    if (request == nullptr || !request->IsDone() || request->GetResponses().empty())
        return nullptr;
    std::vector<std::string> keys;
    request->GetResponses().back().GetHeaderKeys(keys);
    if (keys.empty())
        return nullptr;
    // The elements are references, hence the pointer-sized stride. Each one is stored through
    // scripting_array_set_ref, which takes the array and an index, so no element address is held
    // while the next string is made.
    ScriptingArray* array = scripting_array_new(GetMonoManager().GetCommonClasses().string, sizeof(void*), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        scripting_array_set_ref(array, i, (ScriptingObject*)NewString(keys[i]));
    return array;
}

// Returns the very wrapper script created, found through the handler's weak handle; no second
// wrapper is made.
ScriptingObject* DerudWebRequest_Get_Custom_PropUploadHandler(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr ? WrapperOf(request->GetUploadHandler(), kUploadDestroyed) : nullptr;
}

void DerudWebRequest_Set_Custom_PropUploadHandler(ICallRequest self, ICallUpload handler)
{
    DerudWebRequest* request = RequestOf(self);
    // Assigning null in script, or a handler that was already disposed, passes nullptr on: the
    // wrapper's pointer was cleared when it was destroyed. No exception is raised here for the
    // disposed handler.
    if (request != nullptr && Modifiable(*request, "DerudWebRequest has already been sent; cannot modify the upload handler"))
        Succeeded(request->SetUploadHandler(handler.GetScriptingObject() != nullptr ? handler.GetPtr() : nullptr));
}

// Raises once the download handler's wrapper is disposed or collected, even if the request still
// holds the native handler.
ScriptingObject* DerudWebRequest_Get_Custom_PropDownloadHandler(ICallRequest self)
{
    DerudWebRequest* request = RequestOf(self);
    return request != nullptr ? WrapperOf(request->GetDownloadHandler(), kDownloadDestroyed) : nullptr;
}

void DerudWebRequest_Set_Custom_PropDownloadHandler(ICallRequest self, ICallDownload handler)
{
    DerudWebRequest* request = RequestOf(self);
    if (request != nullptr && Modifiable(*request, "DerudWebRequest has already been sent; cannot modify the download handler"))
        Succeeded(request->SetDownloadHandler(handler.GetScriptingObject() != nullptr ? handler.GetPtr() : nullptr));
}

// ---- DownloadHandler and its kinds -----------------------------------------------------------

void DownloadHandler_CUSTOM_InternalCreateString(ICallDownload self)
{
    // The native class chosen at creation decides how the body is received, while the wrapper's
    // pointer field treats each kind as a DownloadHandler.
    Bind(self, DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)());
}

void DownloadHandler_CUSTOM_InternalCreateTexture(ICallDownload self, unsigned char readable)
{
    // The flag is inverted: script says whether the texture is readable, and the constructor takes
    // true when that byte is 0.
    Bind(self, DERUD_NEW(DownloadHandlerTexture, kMemWebRequest)(readable == 0));
}

void DownloadHandler_CUSTOM_InternalCreateWebStream(ICallDownload self, ICallString url, uint32_t crc)
{
    Bind(self, DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url.AsUTF8(), crc));
}

// The form with a hash. A null hash address is replaced by a default Hash128, so the constructor
// always receives a value.
void DownloadHandler_CUSTOM_INTERNAL_CALL_InternalCreateWebStream(ICallDownload self, ICallString url, const Hash128* hash, uint32_t crc)
{
    Bind(self, DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(url.AsUTF8(), hash != nullptr ? *hash : Hash128(), crc));
}

// Runs later from the release queue, when the wrapper's pointer is already cleared. The cast must
// name the type the pointer had when it was queued, DownloadHandler, as void* carries no type.
void ReleaseDownloadHandler(void* handler)
{
    auto* native = static_cast<DownloadHandler*>(handler);
    // Has to come before ForgetWrapper, whose release may delete the handler.
    UnbindScriptDownloadHandler(native);
    ForgetWrapper(native);
}

// Dispose calls this on the main thread, the finaliser on the runtime's own: a script handler
// sits on the manager's list of the main thread, which alone reads its records and calls its
// receiver, so its unbinding (and the wrapper's count, which keeps it alive until then) waits
// for the main thread.
void DownloadHandler_CUSTOM_InternalDestroy(ICallDownload self)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    DownloadHandler* native = self.GetPtr();
    if (native == nullptr)
        return;
    // Cleared at once and not in the queued step: a finaliser running after Dispose then finds
    // null, and the handler is not queued for release twice.
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&ReleaseDownloadHandler, native);
}

// Asks the handler and not the request, so it also works for a handler that was not given to a
// request yet.
bool DownloadHandler_Get_Custom_PropIsDone(ICallDownload self)
{
    DownloadHandler* handler = NativeOf(self, kDownloadDestroyed);
    return handler != nullptr && handler->IsDone();
}

// Shared by the buffer and texture kinds, which differ only in the text raised for a destroyed
// handler. Each call makes a fresh copy, so script should keep the array and not ask for it in a
// loop.
ScriptingArray* BytesOf(ICallDownload self, const char* destroyed)
{
    DownloadHandler* handler = NativeOf(self, destroyed);
    if (handler == nullptr)
        return nullptr;
    return NewByteArray(handler->GetBytes(), handler->GetLength());
}

ScriptingArray* DownloadHandlerBuffer_CUSTOM_InternalGetData(ICallDownload self)
{
    return BytesOf(self, kDownloadDestroyed);
}

ScriptingString* DownloadHandlerBuffer_CUSTOM_InternalGetText(ICallDownload self)
{
    DownloadHandler* handler = NativeOf(self, kDownloadDestroyed);
    if (handler == nullptr)
        return nullptr;
    // The body is a byte buffer and not a C string, so its length goes along with the pointer.
    return scripting_string_new(reinterpret_cast<const char*>(handler->GetBytes()), handler->GetLength());
}

ScriptingObject* DownloadHandlerTexture_CUSTOM_InternalGetTexture(ICallDownload self)
{
    // The cast is unchecked: it relies on this call being reached only through the script class
    // whose handler InternalCreateTexture made. A null result stays null through the cast.
    auto* handler = static_cast<DownloadHandlerTexture*>(NativeOf(self, "DownloadHandlerTexture has already been destroyed"));
    if (handler == nullptr)
        return nullptr;
    // Asking too early is an error that raises. After the download, null means that no texture
    // came out of the data.
    if (!handler->IsDone())
    {
        Scripting::RaiseInvalidOperationException("Texture has not yet finished downloading");
        return nullptr;
    }
    return handler->GetTexture() != nullptr ? Scripting::ScriptingWrapperFor(handler->GetTexture()) : nullptr;
}

ScriptingArray* DownloadHandlerTexture_CUSTOM_InternalGetData(ICallDownload self)
{
    return BytesOf(self, "DownloadHandlerTexture has already been destroyed");
}

// Has no done test of its own, unlike the texture getter: null covers each case in which the
// handler has no bundle to give.
ScriptingObject* DownloadHandlerAssetBundle_Get_Custom_PropAssetBundle(ICallDownload self)
{
    auto* handler = static_cast<DownloadHandlerAssetBundle*>(NativeOf(self, "DownloadHandlerAssetBundle has already been destroyed"));
    if (handler == nullptr)
        return nullptr;
    AssetBundle* bundle = handler->GetAssetBundle();
    return bundle != nullptr ? Scripting::ScriptingWrapperFor(bundle) : nullptr;
}

// ---- UploadHandler ---------------------------------------------------------------------------

void UploadHandler_CUSTOM_InternalCreateRaw(ICallUpload self, ScriptingArray* data)
{
    if (data == nullptr)
    {
        Bind(self, DERUD_NEW(UploadHandlerRaw, kMemWebRequest)());
        return;
    }
    const uintptr_t length = scripting_array_length(data);
    if (length < 1)
    {
        Scripting::RaiseArgumentException("Cannot create a data handler without payload data");
        return;
    }
    // Taken only after the length test, since an empty array has no element 0. The pointer leads
    // into the script array, so nothing may allocate on the script heap before it is used.
    const auto* bytes = static_cast<const uint8_t*>(scripting_array_element_ptr(data, 0, 1));
    Bind(self, DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(bytes, uint32_t(length)));
}

// Goes straight through Unbind with no queue between, so the wrapper's count is given back before
// the call returns. Repeated calls are harmless.
void UploadHandler_CUSTOM_InternalDestroy(ICallUpload self)
{
    Unbind(self);
}

ScriptingString* UploadHandlerRaw_CUSTOM_InternalGetContentType(ICallUpload self)
{
    UploadHandler* handler = NativeOf(self, kUploadDestroyed);
    return handler != nullptr ? NewString(handler->GetContentType()) : nullptr;
}

void UploadHandlerRaw_CUSTOM_InternalSetContentType(ICallUpload self, ICallString type)
{
    if (UploadHandler* handler = NativeOf(self, kUploadDestroyed))
        handler->SetContentType(type.AsUTF8());
}

// Script gets a copy, and writing to it does not alter the body. A handler without a body gives an
// empty array, because the length is forced to 0 when there are no bytes.
ScriptingArray* UploadHandlerRaw_CUSTOM_InternalGetData(ICallUpload self)
{
    UploadHandler* handler = NativeOf(self, kUploadDestroyed);
    if (handler == nullptr)
        return nullptr;
    // What is still unsent, from the body's first byte (the whole body before the request runs).
    return NewByteArray(handler->GetBytes(), handler->GetBytes() != nullptr ? handler->GetNumBytesLeft() : 0);
}

// The handler's own figure, without the -1 that the request's uploadProgress gives before sending;
// 0 also accompanies the exception for a destroyed handler.
float UploadHandlerRaw_CUSTOM_InternalGetProgress(ICallUpload self)
{
    UploadHandler* handler = NativeOf(self, kUploadDestroyed);
    return handler != nullptr ? handler->GetProgress() : 0.0f;
}

// Pairs a full script name with a function address. The names are string literals, which last for
// the whole program, so the plain pointer needs no owner.
struct WebRequestInternalCall
{
    const char* name;
    const void* function;
};

// The class and member must be given as string literals, because they are joined with the
// namespace at compile time. "UploadHandler" and "InternalDestroy" become
// "VuzerAroved.Experimental.Networking.UploadHandler::InternalDestroy".
#define DERUD_NETWORKING_ICALL(klass, member, function) \
    {"VuzerAroved.Experimental.Networking." klass "::" member, reinterpret_cast<const void*>(&function)}

// A new body takes effect only with an entry here. The address is stored without its type, so
// neither compiler nor table checks that the parameters match the script declaration; both have to
// be changed together.
const WebRequestInternalCall kWebRequestInternalCalls[] = {
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalCreate", DerudWebRequest_CUSTOM_InternalCreate),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalDestroy", DerudWebRequest_CUSTOM_InternalDestroy),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalBegin", DerudWebRequest_CUSTOM_InternalBegin),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalAbort", DerudWebRequest_CUSTOM_InternalAbort),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalSetMethod", DerudWebRequest_CUSTOM_InternalSetMethod),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalSetCustomMethod", DerudWebRequest_CUSTOM_InternalSetCustomMethod),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalGetMethod", DerudWebRequest_CUSTOM_InternalGetMethod),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalGetCustomMethod", DerudWebRequest_CUSTOM_InternalGetCustomMethod),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalGetError", DerudWebRequest_CUSTOM_InternalGetError),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_error", DerudWebRequest_Get_Custom_PropError),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_useHttpContinue", DerudWebRequest_Get_Custom_PropUseHttpContinue),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "set_useHttpContinue", DerudWebRequest_Set_Custom_PropUseHttpContinue),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalGetUrl", DerudWebRequest_CUSTOM_InternalGetUrl),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalSetUrl", DerudWebRequest_CUSTOM_InternalSetUrl),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_responseCode", DerudWebRequest_Get_Custom_PropResponseCode),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_uploadProgress", DerudWebRequest_Get_Custom_PropUploadProgress),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_isModifiable", DerudWebRequest_Get_Custom_PropIsModifiable),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_isDone", DerudWebRequest_Get_Custom_PropIsDone),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_isError", DerudWebRequest_Get_Custom_PropIsError),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_downloadProgress", DerudWebRequest_Get_Custom_PropDownloadProgress),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_uploadedBytes", DerudWebRequest_Get_Custom_PropUploadedBytes),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_downloadedBytes", DerudWebRequest_Get_Custom_PropDownloadedBytes),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_redirectLimit", DerudWebRequest_Get_Custom_PropRedirectLimit),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "set_redirectLimit", DerudWebRequest_Set_Custom_PropRedirectLimit),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_chunkedTransfer", DerudWebRequest_Get_Custom_PropChunkedTransfer),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "set_chunkedTransfer", DerudWebRequest_Set_Custom_PropChunkedTransfer),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "GetRequestHeader", DerudWebRequest_CUSTOM_GetRequestHeader),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalSetRequestHeader", DerudWebRequest_CUSTOM_InternalSetRequestHeader),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "GetResponseHeader", DerudWebRequest_CUSTOM_GetResponseHeader),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "InternalGetResponseHeaderKeys", DerudWebRequest_CUSTOM_InternalGetResponseHeaderKeys),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_uploadHandler", DerudWebRequest_Get_Custom_PropUploadHandler),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "set_uploadHandler", DerudWebRequest_Set_Custom_PropUploadHandler),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "get_downloadHandler", DerudWebRequest_Get_Custom_PropDownloadHandler),
    DERUD_NETWORKING_ICALL("DerudWebRequest", "set_downloadHandler", DerudWebRequest_Set_Custom_PropDownloadHandler),
    DERUD_NETWORKING_ICALL("DownloadHandler", "InternalCreateString", DownloadHandler_CUSTOM_InternalCreateString),
    DERUD_NETWORKING_ICALL("DownloadHandler", "InternalCreateTexture", DownloadHandler_CUSTOM_InternalCreateTexture),
    DERUD_NETWORKING_ICALL("DownloadHandler", "InternalCreateWebStream", DownloadHandler_CUSTOM_InternalCreateWebStream),
    DERUD_NETWORKING_ICALL("DownloadHandler", "INTERNAL_CALL_InternalCreateWebStream",
                           DownloadHandler_CUSTOM_INTERNAL_CALL_InternalCreateWebStream),
    DERUD_NETWORKING_ICALL("DownloadHandler", "InternalDestroy", DownloadHandler_CUSTOM_InternalDestroy),
    DERUD_NETWORKING_ICALL("DownloadHandler", "get_isDone", DownloadHandler_Get_Custom_PropIsDone),
    DERUD_NETWORKING_ICALL("DownloadHandlerBuffer", "InternalGetData", DownloadHandlerBuffer_CUSTOM_InternalGetData),
    DERUD_NETWORKING_ICALL("DownloadHandlerBuffer", "InternalGetText", DownloadHandlerBuffer_CUSTOM_InternalGetText),
    DERUD_NETWORKING_ICALL("DownloadHandlerTexture", "InternalGetTexture", DownloadHandlerTexture_CUSTOM_InternalGetTexture),
    DERUD_NETWORKING_ICALL("DownloadHandlerTexture", "InternalGetData", DownloadHandlerTexture_CUSTOM_InternalGetData),
    DERUD_NETWORKING_ICALL("DownloadHandlerAssetBundle", "get_assetBundle", DownloadHandlerAssetBundle_Get_Custom_PropAssetBundle),
    DERUD_NETWORKING_ICALL("UploadHandler", "InternalCreateRaw", UploadHandler_CUSTOM_InternalCreateRaw),
    DERUD_NETWORKING_ICALL("UploadHandler", "InternalDestroy", UploadHandler_CUSTOM_InternalDestroy),
    DERUD_NETWORKING_ICALL("UploadHandlerRaw", "InternalGetContentType", UploadHandlerRaw_CUSTOM_InternalGetContentType),
    DERUD_NETWORKING_ICALL("UploadHandlerRaw", "InternalSetContentType", UploadHandlerRaw_CUSTOM_InternalSetContentType),
    DERUD_NETWORKING_ICALL("UploadHandlerRaw", "InternalGetData", UploadHandlerRaw_CUSTOM_InternalGetData),
    DERUD_NETWORKING_ICALL("UploadHandlerRaw", "InternalGetProgress", UploadHandlerRaw_CUSTOM_InternalGetProgress),
};

void RegisterWebRequestBindings()
{
    for (const WebRequestInternalCall& call : kWebRequestInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table so that, within this source file, the table is initialised first and
// complete when the registration function reads it.
InternalCallRegistration sWebRequestBindingsRegistration(&RegisterWebRequestBindings);
}
