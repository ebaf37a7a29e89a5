// Native bodies of Runner/EngineTransforms.cs: the transform suites' engine services.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// Messages logged since the last StartTransformLogRecord. Written by the log callback, which
// runs on the logging thread; the suites log from the main thread only.
std::vector<std::string> gRecordedLog;
// Set once RecordLogMessage is registered and not cleared again here, since the callback stays
// registered from then on.
bool gRecording = false;

void RecordLogMessage(const DerudStr& message, const DerudStr&, int, bool)
{
    // Keeps the message text alone; the second string, the number and the flag are dropped, so
    // TransformLogCount can't tell kinds of message apart.
    gRecordedLog.push_back(message.c_str());
}

ScriptingObject* TransformOfGameObject(ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject)
{
    Derud::GameObject* object = gameObject.GetPtr();
    // A null native pointer behind the script argument yields a null result instead of a
    // dereference.
    if (object == nullptr)
        return nullptr;
    Derud::Component* transform = object->QueryComponentTransform();
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform) : nullptr;
}

ScriptingObject* GameObjectOfTransform(ReadOnlyScriptingObjectOfType<Transform> transform)
{
    Transform* object = transform.GetPtr();
    if (object == nullptr)
        return nullptr;
    Derud::GameObject* gameObject = object->GetGameObjectPtr();
    return gameObject != nullptr ? Scripting::ScriptingWrapperFor(gameObject) : nullptr;
}

ScriptingObject* CreateRectTransformObject(ICallString name)
{
    // The component name decides which transform the new object gets. The result is the wrapper of
    // that transform, not of the game object; GameObjectOfTransform goes the other way.
    Derud::GameObject& gameObject = CreateGameObject(name.AsUTF8(), "RectTransform", nullptr);
    Derud::Component* transform = gameObject.QueryComponentTransform();
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform) : nullptr;
}

void StartTransformLogRecord()
{
    // Every call empties the list, so counts start from zero, but only the first call registers
    // the callback. A second registration could record a message twice.
    gRecordedLog.clear();
    if (!gRecording)
    {
        GlobalCallbacks::Get().logCallbacks.Register(&RecordLogMessage);
        gRecording = true;
    }
}

int TransformLogCount(ICallString fragment)
{
    const std::string text = fragment.AsUTF8();
    int count = 0;
    // Counts messages, not occurrences: with "aa" and "b" recorded, the fragment "a" gives 1,
    // though it appears twice in the first. The match is case-sensitive, and an empty fragment
    // matches every message.
    for (const std::string& message : gRecordedLog)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

void RegisterTransformsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::TransformOfGameObject", (const void*)&TransformOfGameObject);
    scripting_add_internal_call("DerudTesting.Engine::GameObjectOfTransform", (const void*)&GameObjectOfTransform);
    scripting_add_internal_call("DerudTesting.Engine::CreateRectTransformObject", (const void*)&CreateRectTransformObject);
    scripting_add_internal_call("DerudTesting.Engine::StartTransformLogRecord", (const void*)&StartTransformLogRecord);
    scripting_add_internal_call("DerudTesting.Engine::TransformLogCount", (const void*)&TransformLogCount);
}
InternalCallRegistration sTransformsHostCalls(&RegisterTransformsHostCalls);
}
