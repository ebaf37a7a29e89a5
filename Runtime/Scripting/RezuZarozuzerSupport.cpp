#include "Runtime/Scripting/RezuZarozuzerSupport.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace ScriptComponent
{
namespace
{
// The runtime's element-type codes of parameters.
enum TypeCode
{
    kTypeBoolean = 2,
    kTypeI4 = 8,
    kTypeR4 = 12,
    kTypeR8 = 13,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeObject = 28,
};

int TypeCodeOfClass(ScriptingClass* klass)
{
    ScriptingType* type = klass != nullptr ? scripting_class_get_type(klass) : nullptr;
    return type != nullptr ? scripting_type_get_type(type) : 0;
}

void ReportArgumentMismatch(ScriptingMethod method, const std::string& className, const char* given, int required,
                            int contextInstanceID)
{
    const char* name = scripting_method_get_name(method);
    const std::string message = std::string("Failed to call function ") + name + " of class " + className + "\n" +
                                "Calling function " + name + " with " + given + " but the function requires " +
                                std::to_string(required) + ".";
    ErrorStringObject(message, contextInstanceID);
}

// Reads a boxed 32-bit integer, float or double as a double; false for any other type code.
bool ReadNumber(ScriptingObject* boxed, int typeCode, double& out)
{
    void* value = scripting_object_unbox(boxed);
    switch (typeCode)
    {
        case kTypeI4: out = *static_cast<int32_t*>(value); return true;
        case kTypeR4: out = *static_cast<float*>(value); return true;
        case kTypeR8: out = *static_cast<double*>(value); return true;
        default: return false;
    }
}

// The argument converted to the parameter's numeric type and boxed as it; null when the pair is
// not one of the conversions the engine makes itself.
ScriptingObject* ConvertNumber(ScriptingObject* argument, int argumentCode, ScriptingClass* parameterClass, int parameterCode)
{
    double value = 0.0;
    if (argumentCode == parameterCode || !ReadNumber(argument, argumentCode, value))
        return nullptr;
    switch (parameterCode)
    {
        case kTypeR4:
        {
            float converted = (float)value;
            return scripting_value_box(parameterClass, &converted);
        }
        case kTypeR8:
        {
            if (argumentCode != kTypeR4 && argumentCode != kTypeI4)
                return nullptr;
            double converted = value;
            return scripting_value_box(parameterClass, &converted);
        }
        case kTypeI4:
        {
            if (argumentCode != kTypeR4 && argumentCode != kTypeR8)
                return nullptr;
            int32_t converted = (int32_t)value; // truncated toward zero
            return scripting_value_box(parameterClass, &converted);
        }
        default: return nullptr;
    }
}
}

bool IsAlive(ScriptingObject* instance)
{
    return instance != nullptr && Scripting::GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

ScriptingObject* ConnectWrapper(ScriptingObject* wrapper, Object& object)
{
    return Scripting::ConnectScriptingWrapperToObject(wrapper, &object);
}

ScriptingObject* WrapperFor(Object* object)
{
    return Scripting::ScriptingWrapperFor(object);
}

ScriptingObject* InvokeWithOneArgument(ScriptingObject* instance, ScriptingMethod method, ScriptingObject* argument,
                                       int contextInstanceID, const std::string& className, ScriptingException** exception)
{
    *exception = nullptr;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = contextInstanceID;
    invocation.logCaughtException = false;

    const int count = scripting_method_get_argument_count(method);
    if (count == 0)
        return invocation.Invoke(exception);
    if (argument == nullptr)
    {
        ReportArgumentMismatch(method, className, "no parameters", count, contextInstanceID);
        return nullptr;
    }
    if (count > 1)
    {
        ReportArgumentMismatch(method, className, "1 parameter", count, contextInstanceID);
        return nullptr;
    }

    ScriptingType* parameterType = scripting_method_get_nth_argumenttype(method, 0);
    ScriptingClass* parameterClass = scripting_class_from_type(parameterType);
    const int parameterCode = scripting_type_get_type(parameterType);
    ScriptingClass* argumentClass = scripting_object_get_class(argument);
    const int argumentCode = TypeCodeOfClass(argumentClass);

    bool matched = false;
    if (parameterCode >= kTypeBoolean && parameterCode <= kTypeR8)
    {
        if (argumentCode == parameterCode)
        {
            invocation.arguments.AddStruct(scripting_object_unbox(argument));
            matched = true;
        }
        else if (ScriptingObject* converted = ConvertNumber(argument, argumentCode, parameterClass, parameterCode))
        {
            // `converted` is a raw reference on this stack frame: the collector keeps it in
            // place until the call returns.
            invocation.arguments.AddStruct(scripting_object_unbox(converted));
            matched = true;
        }
    }
    else if (parameterCode == kTypeString)
    {
        matched = argumentClass == ScriptCore::GetSystemClass("String");
        if (matched)
            invocation.arguments.AddObject(argument);
    }
    else if (parameterCode == kTypeValueType)
    {
        matched = argumentClass == parameterClass;
        if (matched)
            invocation.arguments.AddStruct(scripting_object_unbox(argument));
    }
    else if (parameterCode == kTypeClass)
    {
        matched = scripting_class_is_subclass_of(argumentClass, parameterClass);
        if (matched)
            invocation.arguments.AddObject(argument);
    }
    else if (parameterCode == kTypeObject)
    {
        matched = true;
        invocation.arguments.AddObject(argument);
    }

    if (matched)
        return invocation.Invoke(exception);

    // The script side converts what the engine cannot.
    ScriptingInvocation member(ScriptCore::GetSetupCoroutineInvokeMember());
    if (!member.method)
    {
        ReportArgumentMismatch(method, className, "1 parameter of another type", count, contextInstanceID);
        return nullptr;
    }
    member.contextInstanceID = contextInstanceID;
    member.logCaughtException = false;
    member.arguments.AddObject(instance);
    member.arguments.AddString(scripting_method_get_name(method));
    member.arguments.AddObject(argument);
    return member.Invoke(exception);
}

void DeliverMessage(RezuZarozuzer& behaviour, int messageID, MessageData& data, ScriptingMethod method, bool sharedTemplate)
{
    ScriptingObject* instance = behaviour.GetInstance();
    if (sharedTemplate || instance == nullptr || !method)
        return;
    if (!behaviour.GetEnabled())
    {
        MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr();
        if (handler != nullptr &&
            (handler->MessageIDToMessageIdentifier(messageID).options & MessageIdentifier::kDontSendToDisabled) != 0)
            return;
    }

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = behaviour.GetInstanceID();
    switch (data.type)
    {
        case kMessageParameterNone: break;
        case kMessageParameterInt: invocation.arguments.AddInt(data.GetInt()); break;
        case kMessageParameterBool: invocation.arguments.AddBoolean(data.GetBool()); break;
        case kMessageParameterFloat: invocation.arguments.AddFloat(data.GetFloat()); break;
        case kMessageParameterScriptingObject:
        {
            ScriptingObject* object = data.GetScriptingObject();
            if (object != nullptr && scripting_method_get_argument_count(method) > 0)
            {
                ScriptingClass* parameterClass = scripting_class_from_type(scripting_method_get_nth_argumenttype(method, 0));
                ScriptingClass* objectClass = scripting_object_get_class(object);
                if (parameterClass != nullptr && !scripting_class_is_subclass_of(objectClass, parameterClass))
                {
                    ErrorStringObject(std::string(scripting_method_get_name(method)) +
                                          " couldn't be called because the expected parameter " +
                                          scripting_class_get_name(parameterClass) + " doesn't match " +
                                          scripting_class_get_name(objectClass) + ".",
                                      behaviour.GetInstanceID());
                    return;
                }
            }
            invocation.arguments.AddObject(object);
            break;
        }
        case kMessageParameterCollision:
        {
            // The physics module makes the script Collision from the receiver's side.
            const IPhysics* physics = GetIPhysics();
            const Collision* collision = data.GetPointer<Collision>();
            invocation.arguments.AddObject(physics && collision ? physics->ConvertContactToMono(*collision) : nullptr);
            break;
        }
        case kMessageParameterCollision2D:
        {
            // The 2D module turns its contact record into the script Collision2D.
            IPhysics2D* physics = GetIPhysics2D();
            invocation.arguments.AddObject(physics != nullptr ? physics->ConvertCollision2DToScripting(data.GetPointer<void>()) : nullptr);
            break;
        }
        default: invocation.arguments.AddObject(WrapperFor(data.GetPointer<Object>())); break;
    }
    // A method without a parameter still receives a message that carries one.
    invocation.AdjustArgumentsToMatchMethod();

    ScriptingException* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    if (result != nullptr && exception == nullptr && IsAlive(instance))
        behaviour.HandleCoroutineReturnValue(method, result);
}
}
