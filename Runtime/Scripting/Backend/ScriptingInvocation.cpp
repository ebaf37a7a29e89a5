#include "Runtime/Scripting/Backend/ScriptingInvocation.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs()
    : ScriptingInvocationNoArgs(nullptr, ScriptingMethod::Null)
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethod m)
    : ScriptingInvocationNoArgs(nullptr, m)
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingObject* target, ScriptingMethod m)
    : method(m)
    , object(target)
    , contextInstanceID(0)
    , logCaughtException(true)
    , exception(nullptr)
{
}

ScriptingObject* ScriptingInvocationNoArgs::InvokeWithArguments(ScriptingArguments& args, ScriptingException** out,
                                                                 bool convert)
{
    *out = nullptr;
    if (!method)
    {
        ErrorString("ScriptingInvocation: no method to invoke");
        return nullptr;
    }
    if (args.HasOverflowed())
    {
        ErrorString(std::string("ScriptingInvocation: ") + scripting_method_get_name(method) +
                    " not called: more than 10 arguments were given");
        return nullptr;
    }
    ScriptingObject* result = scripting_invoke_method(method, object, args, out, convert);
    if (*out == nullptr)
        return result;
    exception = *out;
    if (logCaughtException)
        Scripting::LogException(*out, contextInstanceID, std::string());
    // Nothing is handed on to the runtime's unhandled-exception routine: the runtime embedded
    // here (Debian's Mono 6.8, a JIT) always runs with exceptions and offers no switch to run
    // without them, so a caught exception is logged and the caller goes on.
    return nullptr;
}

ScriptingObject* ScriptingInvocationNoArgs::Invoke(ScriptingException** out)
{
    ScriptingArguments none;
    return InvokeWithArguments(none, out, false);
}

bool ScriptingInvocationNoArgs::Check()
{
    return true;
}

ScriptingObject* ScriptingInvocationNoArgs::Invoke()
{
    ScriptingException* ignored = nullptr;
    return Invoke(&ignored);
}

ScriptingObject* ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    ScriptingException* ignored = nullptr;
    return Invoke(&ignored);
}

ScriptingInvocation::ScriptingInvocation() = default;

ScriptingInvocation::ScriptingInvocation(ScriptingMethod m)
    : ScriptingInvocationNoArgs(m)
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingObject* target, const char* methodName)
    : ScriptingInvocationNoArgs(target,
                                target != nullptr
                                    ? scripting_class_get_method_from_name(scripting_object_get_class(target), methodName, -1)
                                    : ScriptingMethod::Null)
{
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(Scripting::GetMethod(assemblyName, nameSpace, className, methodName))
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(klass != nullptr ? scripting_class_get_method_from_name(klass, methodName, -1)
                                                 : ScriptingMethod::Null)
{
}

ScriptingObject* ScriptingInvocation::Invoke(ScriptingException** out)
{
    return Invoke(out, false);
}

ScriptingObject* ScriptingInvocation::Invoke(ScriptingException** out, bool convertArguments)
{
    return InvokeWithArguments(arguments, out, convertArguments);
}

bool ScriptingInvocation::Check()
{
    return ScriptingInvocationNoArgs::Check() && method && arguments.CheckArgumentsAgainstMethod(method);
}

namespace
{
// The boxed value when the result is a box of exactly that base-library struct, else null
// (with an error for a result of another type).
void* UnboxChecked(ScriptingObject* result, ScriptingMethod method, ScriptingClass* expected, const char* typeName)
{
    if (result == nullptr)
        return nullptr;
    if (scripting_object_get_class(result) != expected)
    {
        ErrorString(std::string("ScriptingInvocation: ") + scripting_method_get_name(method) + " returned " +
                    scripting_object_get_class_name(result) + " where System." + typeName + " was expected");
        return nullptr;
    }
    return scripting_object_unbox(result);
}
}

template<>
bool ScriptingInvocation::Invoke<bool>(ScriptingException** out, bool convertArguments)
{
    ScriptingObject* result = Invoke(out, convertArguments);
    if (*out != nullptr)
        return false;
    // Base-library classes live as long as the runtime: looked up once.
    static ScriptingClass* const booleanClass = scripting_class_from_name(scripting_get_corlib(), "System", "Boolean");
    void* value = UnboxChecked(result, method, booleanClass, "Boolean");
    return value != nullptr && *static_cast<bool*>(value);
}

template<>
int ScriptingInvocation::Invoke<int>(ScriptingException** out, bool convertArguments)
{
    ScriptingObject* result = Invoke(out, convertArguments);
    if (*out != nullptr)
        return 0;
    static ScriptingClass* const int32Class = scripting_class_from_name(scripting_get_corlib(), "System", "Int32");
    void* value = UnboxChecked(result, method, int32Class, "Int32");
    return value != nullptr ? *static_cast<int32_t*>(value) : 0;
}

template<>
ScriptingObject* ScriptingInvocation::Invoke<ScriptingObject*>(ScriptingException** out, bool convertArguments)
{
    return Invoke(out, convertArguments);
}

namespace Scripting
{
void CallVoidStaticMethodWithWrapper(ScriptingMethod method, ScriptingObject* wrapper)
{
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(wrapper);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}
}
