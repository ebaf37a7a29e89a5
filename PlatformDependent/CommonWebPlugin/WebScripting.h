#pragma once

#include <cstdint>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/WebMessage.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Threads/Mutex.h"

namespace Derud
{
class GameObject;
}

// The one process-wide queue of messages to script objects. Producers on any thread append
// (AddSendMessages, DerudSendMessage); the main thread delivers all of them once per frame in
// the player loop (ProcessSendMessages), holding the recursive lock for the whole pass: a
// message posted by a handler on the main thread joins the same pass after the queued ones, one
// posted from another thread meanwhile waits for the lock and the next frame.
class WebScripting
{
public:
    // Created on first use (safe from any thread at once), never destroyed.
    static WebScripting& Get();

    // Any thread: appends deep copies of `count` consecutive messages, in order.
    void AddSendMessages(uint32_t count, const WebMessage* messages);
    // Any thread: appends a message built by the caller, taking its strings over.
    void AddSendMessage(WebMessage&& message);
    // Main thread: finds each target by path, sends it the method with the converted value, then
    // empties the queue (its capacity kept). Missing targets and receivers are printed:
    // "SendMessage: object %s not found!\n", "SendMessage: object %s does not have receiver for
    // function %s!\n".
    void ProcessSendMessages();

    // Messages waiting (tests).
    size_t GetPendingCount();

    // How a found message reaches its object: true when some script component received it. The
    // default converts the value (VariantToScriptingObject) and calls SendScriptingMessage; tests
    // replace it to record. Null restores the default. Main thread.
    typedef bool (*Sender)(Derud::GameObject& target, const char* method, const VariantValue& value);
    static void SetSender(Sender sender);

private:
    WebScripting() = default;

    Mutex m_Lock;
    std::vector<WebMessage> m_Pending;
};

// Builders for the converted values: one per target runtime. ConvertVariant walks a value by the
// conversion table (none or unknown types null, int and float boxed, strings, arrays of objects)
// and gives null at any depth above kMaxVariantDepth (the outermost value is depth 1).
constexpr int kMaxVariantDepth = 10;
class VariantObjectBuilder
{
public:
    virtual ~VariantObjectBuilder() = default;
    virtual ScriptingObject* Null() = 0;
    virtual ScriptingObject* Int(int32_t value) = 0;
    virtual ScriptingObject* Float(float value) = 0;
    virtual ScriptingObject* String(const char* bytes, uint32_t length) = 0;
    virtual ScriptingObject* Array(uint32_t count) = 0;
    virtual void SetElement(ScriptingObject* array, uint32_t index, ScriptingObject* element) = 0;
};
ScriptingObject* ConvertVariant(const VariantValue& value, VariantObjectBuilder& builder);
// The script runtime's builder (System.Int32, System.Single, strings, System.Object[]).
ScriptingObject* VariantToScriptingObject(const VariantValue& value);

// For native plug-ins, any thread: queues the string `message` for `method` of the object at
// path `objectName`. Null names are empty, a null message is the empty string; the caller may
// free its strings on return. A string of 4 GiB or more is refused with an error.
extern "C" void DerudSendMessage(const char* objectName, const char* method, const char* message);
