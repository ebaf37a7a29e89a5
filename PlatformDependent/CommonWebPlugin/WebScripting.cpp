#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

#include <cstring>
#include <limits>
#include <utility>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
bool SendToScripts(Derud::GameObject& target, const char* method, const VariantValue& value)
{
    return Scripting::SendScriptingMessage(target, method, VariantToScriptingObject(value));
}

WebScripting::Sender s_Sender = &SendToScripts;

// Main thread only, like every conversion.
int s_ConversionDepth = 0;

class ScriptingVariantBuilder : public VariantObjectBuilder
{
public:
    explicit ScriptingVariantBuilder(const CommonScriptingClasses& classes) : m_Classes(classes) {}
    ScriptingObject* Null() override { return nullptr; }
    ScriptingObject* Int(int32_t value) override { return scripting_value_box(m_Classes.int32, &value); }
    ScriptingObject* Float(float value) override { return scripting_value_box(m_Classes.floatSingle, &value); }
    ScriptingObject* String(const char* bytes, uint32_t length) override
    {
        return (ScriptingObject*)scripting_string_new(bytes, length);
    }
    ScriptingObject* Array(uint32_t count) override
    {
        return (ScriptingObject*)scripting_array_new(m_Classes.systemObject, sizeof(ScriptingObject*), count);
    }
    void SetElement(ScriptingObject* array, uint32_t index, ScriptingObject* element) override
    {
        Scripting::SetScriptingArrayObjectElementImpl((ScriptingArray*)array, (int)index, element);
    }

private:
    const CommonScriptingClasses& m_Classes;
};
}

WebScripting& WebScripting::Get()
{
    // Made once even when two threads ask first; kept to the end of the process, so a plug-in
    // thread posting during exit never meets a destroyed queue.
    static WebScripting* const s_Instance = new WebScripting();
    return *s_Instance;
}

void WebScripting::SetSender(Sender sender) { s_Sender = sender ? sender : &SendToScripts; }

void WebScripting::AddSendMessages(uint32_t count, const WebMessage* messages)
{
    if (count == 0 || messages == nullptr)
        return;
    Mutex::AutoLock lock(m_Lock);
    for (uint32_t i = 0; i < count; ++i)
        m_Pending.push_back(messages[i]);
}

void WebScripting::AddSendMessage(WebMessage&& message)
{
    Mutex::AutoLock lock(m_Lock);
    m_Pending.push_back(std::move(message));
}

size_t WebScripting::GetPendingCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Pending.size();
}

void WebScripting::ProcessSendMessages()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Pending.empty())
        return;
    // By index, the size re-read every step: a handler may append (and so reallocate) the list.
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        // Copies: the element may move while its handler runs.
        const WebMessage message = m_Pending[i];
        Transform* transform = FindActiveTransformWithPath(message.objectName.c_str());
        if (transform == nullptr)
        {
            printf_console("SendMessage: object %s not found!\n", message.objectName.c_str());
            continue;
        }
        if (!s_Sender(transform->GetGameObject(), message.methodName.c_str(), message.value))
            printf_console("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                           message.methodName.c_str());
    }
    while (!m_Pending.empty())
        m_Pending.pop_back();
}

ScriptingObject* ConvertVariant(const VariantValue& value, VariantObjectBuilder& builder)
{
    struct DepthScope
    {
        DepthScope() { ++s_ConversionDepth; }
        ~DepthScope() { --s_ConversionDepth; }
    } depth;
    if (s_ConversionDepth > kMaxVariantDepth)
        return builder.Null();
    switch (value.type)
    {
        case VariantValue::kInt: return builder.Int(value.intValue);
        case VariantValue::kFloat: return builder.Float(value.floatValue);
        case VariantValue::kString: return builder.String(value.stringValue.c_str(), value.stringValue.GetLength());
        case VariantValue::kArray:
        {
            const uint32_t count = value.arrayValue.GetCount();
            ScriptingObject* array = builder.Array(count);
            for (uint32_t i = 0; array != nullptr && i < count; ++i)
                builder.SetElement(array, i, ConvertVariant(value.arrayValue[i], builder));
            return array;
        }
        default: return builder.Null();
    }
}

ScriptingObject* VariantToScriptingObject(const VariantValue& value)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingVariantBuilder builder(manager->GetCommonClasses());
    return ConvertVariant(value, builder);
}

extern "C" void DerudSendMessage(const char* objectName, const char* method, const char* message)
{
    const char* texts[3] = {objectName, method, message};
    uint32_t lengths[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const size_t n = texts[i] != nullptr ? std::strlen(texts[i]) : 0;
        // The queue's lengths are 32-bit; a longer string would be cut without notice.
        if (n >= (size_t)SimpleString::kWholeString)
        {
            ErrorString("DerudSendMessage: a string of 4 GiB or more cannot be sent; the message is dropped");
            return;
        }
        lengths[i] = (uint32_t)n;
    }
    // Built outside the lock, with the lengths just measured, and moved in under it: the three
    // exact-size blocks are the only copies, and the lock is held for the append alone (copying
    // under it makes every poster wait for the others' allocations).
    // Each string is made in its place in the message, not in a temporary moved over.
    WebMessage m{SimpleString(objectName, lengths[0]), SimpleString(method, lengths[1]),
                 VariantValue{VariantValue::kString, 0, 0.0f, SimpleString(message, lengths[2]), {}}};
    WebScripting::Get().AddSendMessage(std::move(m));
}
