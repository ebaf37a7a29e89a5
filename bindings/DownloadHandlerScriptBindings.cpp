// Native bodies of the script class DownloadHandlerScript: the script handler bound to its
// wrapper, whose four overridable callbacks (ReceiveData, ReceiveContentLength, CompleteContent,
// GetProgress of VuzerAroved.Experimental.Networking.DownloadHandler) receive what arrives, once
// a frame on the main thread, through the web-request manager's active list.
//
// The wrapper is held by a weak handle (a wrapper collected stops the handler); the preallocated
// array by a strong one, freed with the binding.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "bindings/DownloadHandlerScriptBindings.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScriptReceiver.h"

namespace
{
// The wrapper's side of a script handler: its callbacks through the wrapper's overrides (none
// when the wrapper is gone), and the preallocated array. Exceptions are logged by the invocation.
class ScriptReceiver : public DownloadHandlerScriptReceiver
{
public:
    explicit ScriptReceiver(ScriptingObject* wrapper) : m_Wrapper(scripting_gchandle_new_weak(wrapper)) {}
    ~ScriptReceiver() override
    {
        FreeHandles();
    }

    void FreeHandles()
    {
        if (m_Wrapper != 0)
            scripting_gchandle_free(m_Wrapper);
        m_Wrapper = 0;
        SetPreallocatedBuffer(nullptr);
    }

    ScriptingGCHandle GetWrapperHandle() const { return m_Wrapper; }

    void SetPreallocatedBuffer(ScriptingArray* buffer)
    {
        if (m_Buffer != 0)
            scripting_gchandle_free(m_Buffer);
        m_Buffer = buffer != nullptr ? scripting_gchandle_new((ScriptingObject*)buffer) : 0;
        m_BufferLength = buffer != nullptr ? uint32_t(scripting_array_length(buffer)) : 0;
    }

    Answer ReceiveContentLength(int32_t length) override
    {
        ScriptingInvocation call = Call("ReceiveContentLength", 1);
        if (call.object == nullptr)
            return kStop;
        call.arguments.AddInt(length);
        ScriptingException* exception = nullptr;
        call.Invoke(&exception);
        return exception == nullptr ? kContinue : kThrew;
    }

    Answer ReceiveData(const uint8_t* bytes, uint32_t count) override
    {
        ScriptingInvocation call = Call("ReceiveData", 2);
        if (call.object == nullptr)
            return kStop;
        ScriptingArray* array = m_Buffer != 0 ? (ScriptingArray*)scripting_gchandle_get_target(m_Buffer)
                                              : scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, count);
        if (count != 0)
            std::copy(bytes, bytes + count, (uint8_t*)scripting_array_element_ptr(array, 0, 1));
        call.arguments.AddArray(array);
        call.arguments.AddInt(int(count));
        ScriptingException* exception = nullptr;
        const bool keepGoing = call.Invoke<bool>(&exception);
        if (exception != nullptr)
            return kThrew;
        return keepGoing ? kContinue : kStop;
    }

    void CompleteContent() override
    {
        ScriptingInvocation call = Call("CompleteContent", 0);
        if (call.object == nullptr)
            return;
        ScriptingException* exception = nullptr;
        call.Invoke(&exception);
    }

    std::optional<float> GetProgress() override
    {
        ScriptingInvocation call = Call("GetProgress", 0);
        if (call.object == nullptr)
            return std::nullopt;
        ScriptingException* exception = nullptr;
        ScriptingObject* result = call.Invoke(&exception);
        if (exception != nullptr || result == nullptr)
            return std::nullopt;
        return *static_cast<float*>(scripting_object_unbox(result));
    }

    uint32_t GetPreallocatedLength() const override { return m_BufferLength; }

private:
    // The wrapper's override of the named callback of the engine's DownloadHandler class. The
    // base method is looked up on that class itself: a subclass's method of the same name that
    // overrides nothing (an overload with other parameters, or one declared `new`) is not a
    // callback, and called with the callback's arguments it would read them as other types.
    ScriptingInvocation Call(const char* name, int argumentCount)
    {
        ScriptingInvocation call;
        ScriptingObject* wrapper = m_Wrapper != 0 ? scripting_gchandle_get_target(m_Wrapper) : nullptr;
        if (wrapper == nullptr)
            return call;
        ScriptingClass* base = scripting_object_get_class(wrapper);
        while (base != nullptr && !IsEngineDownloadHandlerClass(base))
            base = scripting_class_get_parent(base);
        if (base == nullptr)
            return call;
        call.method = scripting_class_get_method_from_name(base, name, argumentCount);
        if (call.method.IsNull())
            return call;
        call.method = scripting_object_get_virtual_method(wrapper, call.method);
        call.object = wrapper;
        return call;
    }

    static bool IsEngineDownloadHandlerClass(ScriptingClass* klass)
    {
        const char* className = scripting_class_get_name(klass);
        const char* nameSpace = scripting_class_get_namespace(klass);
        return className != nullptr && nameSpace != nullptr && std::strcmp(className, "DownloadHandler") == 0 &&
               std::strcmp(nameSpace, "VuzerAroved.Experimental.Networking") == 0;
    }

    ScriptingGCHandle m_Wrapper = 0;
    ScriptingGCHandle m_Buffer = 0;
    uint32_t m_BufferLength = 0;
};

// The native script handler with its receiver, which lives exactly as long as the handler.
class BoundDownloadHandlerScript : public DownloadHandlerScript
{
public:
    explicit BoundDownloadHandlerScript(ScriptingObject* wrapper) : m_Receiver(wrapper)
    {
        SetScriptingHandle(m_Receiver.GetWrapperHandle());
        Bind(&m_Receiver);
        DerudWebRequestManager::RegisterDownloadScriptHandler(this);
    }

    // The wrapper is going: stop, leave the active list, free the handles.
    void UnbindWrapper()
    {
        DerudWebRequestManager::UnregisterDownloadScriptHandler(this);
        Unbind();
        m_Receiver.FreeHandles();
        SetScriptingHandle(0);
    }

    ScriptReceiver& GetReceiver() { return m_Receiver; }

private:
    ScriptReceiver m_Receiver;
};

typedef ScriptingObjectWithIntPtrField<BoundDownloadHandlerScript> ICallScriptHandler;

void DownloadHandler_CUSTOM_InternalCreateScript(ICallScriptHandler self)
{
    self.SetPtr(DERUD_NEW(BoundDownloadHandlerScript, kMemWebRequest)(self.GetScriptingObject()));
}

void DownloadHandlerScript_CUSTOM_InternalSetPreallocatedBuffer(ICallScriptHandler self, ScriptingArray* buffer)
{
    BoundDownloadHandlerScript* handler = self.GetScriptingObject() != nullptr ? self.GetPtr() : nullptr;
    if (handler == nullptr)
    {
        Scripting::RaiseNullException("DownloadHandlerScript has already been destroyed");
        return;
    }
    handler->GetReceiver().SetPreallocatedBuffer(buffer);
}

void RegisterDownloadHandlerScriptBindings()
{
    scripting_add_internal_call("VuzerAroved.Experimental.Networking.DownloadHandler::InternalCreateScript",
                                (const void*)&DownloadHandler_CUSTOM_InternalCreateScript);
    scripting_add_internal_call("VuzerAroved.Experimental.Networking.DownloadHandlerScript::InternalSetPreallocatedBuffer",
                                (const void*)&DownloadHandlerScript_CUSTOM_InternalSetPreallocatedBuffer);
}

InternalCallRegistration sDownloadHandlerScriptBindingsRegistration(&RegisterDownloadHandlerScriptBindings);
}

// The download wrapper's destruction, for every handler kind: a script handler is unbound first.
void UnbindScriptDownloadHandler(DownloadHandler* handler)
{
    if (auto* script = dynamic_cast<BoundDownloadHandlerScript*>(handler))
        script->UnbindWrapper();
}
