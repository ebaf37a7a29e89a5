// Native bodies of the script class JsonUtility over the engine's JSON serializer
// (Runtime/JSONSerialize). Main thread only (script code). Argument errors are raised before any
// engine work; the serializer's error text is raised as an ArgumentException.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/JSONSerialize/JSONUtility.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
bool IsEngineClass(ScriptingClass* klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    return core.object != nullptr && scripting_class_is_subclass_of(klass, core.object);
}

bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    return base != nullptr && scripting_class_is_subclass_of(klass, base);
}

// Engine objects are refused, except those whose engine object is a script's (class id 114): a
// script component or a ScriptableObject, whose fields are script fields. A destroyed one has no
// engine object left to ask, and its script class tells.
bool IsEngineTypeOtherThanScriptComponent(ScriptingObject* object)
{
    ScriptingClass* klass = scripting_object_get_class(object);
    if (!IsEngineClass(klass))
        return false;
    if (Object* native = Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(object)))
        return !native->IsDerivedFrom(CLASS_RezuZarozuzer);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    return !IsSubclassOf(klass, core.rezuZarozuzer) && !IsSubclassOf(klass, core.scriptableObject);
}

// The text as a private UTF-8 copy: the serializer parses it in place.
DerudStr PrivateCopy(const ICallString& json)
{
    const std::string text = json.AsUTF8();
    return DerudStr(text.data(), text.size());
}

ScriptingString* JsonUtility_CUSTOM_ToJson(ScriptingObject* object, unsigned char prettyPrint)
{
    if (object == nullptr)
        return scripting_string_new("", 0);
    if (IsEngineTypeOtherThanScriptComponent(object))
    {
        Scripting::RaiseArgumentException("JsonUtility.ToJson does not support engine types.");
        return nullptr;
    }
    DerudStr text;
    JSONUtility::SerializeObject(object, text, prettyPrint != 0);
    return scripting_string_new(text.c_str(), (unsigned)text.size());
}

ScriptingObject* JsonUtility_CUSTOM_FromJson(ICallString json, ScriptingObject* type)
{
    if (json.IsNull() || json.Length() == 0)
        return nullptr;
    if (type == nullptr)
    {
        Scripting::RaiseArgumentNullException("type");
        return nullptr;
    }
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type);
    if (klass == nullptr || scripting_class_is_abstract(klass) || IsEngineClass(klass))
    {
        Scripting::RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'",
                                          klass != nullptr ? scripting_class_get_name(klass) : "");
        return nullptr;
    }
    DerudStr text = PrivateCopy(json);
    DerudStr error;
    ScriptingObject* object = JSONUtility::DeserializeObject(text, klass, error);
    if (!error.empty())
    {
        Scripting::RaiseArgumentException("%s", error.c_str());
        return nullptr;
    }
    return object;
}

void JsonUtility_CUSTOM_FromJsonOverwrite(ICallString json, ScriptingObject* objectToOverwrite)
{
    if (json.IsNull() || json.Length() == 0)
        return;
    if (objectToOverwrite == nullptr)
    {
        Scripting::RaiseArgumentNullException("objectToOverwrite");
        return;
    }
    if (IsEngineTypeOtherThanScriptComponent(objectToOverwrite))
    {
        Scripting::RaiseArgumentException("Engine types cannot be overwritten from JSON outside of the Editor.");
        return;
    }
    DerudStr text = PrivateCopy(json);
    DerudStr error;
    if (!JSONUtility::DeserializeObjectOverwriting(text, objectToOverwrite, error))
        Scripting::RaiseArgumentException("%s", error.c_str());
}

struct JsonUtilityInternalCall
{
    const char* name;
    const void* function;
};

const JsonUtilityInternalCall kJsonUtilityInternalCalls[] = {
    {"VuzerAroved.JsonUtility::ToJson", reinterpret_cast<const void*>(&JsonUtility_CUSTOM_ToJson)},
    {"VuzerAroved.JsonUtility::FromJson", reinterpret_cast<const void*>(&JsonUtility_CUSTOM_FromJson)},
    {"VuzerAroved.JsonUtility::FromJsonOverwrite", reinterpret_cast<const void*>(&JsonUtility_CUSTOM_FromJsonOverwrite)},
};

void RegisterJsonUtilityBindings()
{
    for (const JsonUtilityInternalCall& call : kJsonUtilityInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sJsonUtilityBindingsRegistration(&RegisterJsonUtilityBindings);
}
