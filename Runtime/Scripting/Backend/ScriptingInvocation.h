#pragma once

#include <string>

#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class Object;

// A call into script code, built on the stack for one call (or several with the same
// arguments). Invoke catches whatever the script throws: the exception is kept in `exception`
// and the out slot, logged with the context object's instance id unless logCaughtException was
// cleared, and the call yields null. Nothing propagates into native code.
//
// Main thread, or a native thread attached to the runtime. The object, the arguments and the
// result are raw script references: keep them on the stack only.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(ScriptingMethod method);
    ScriptingInvocationNoArgs(ScriptingObject* target, ScriptingMethod method);
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual ScriptingObject* Invoke(ScriptingException** exception);
    virtual bool Check();

    ScriptingObject* Invoke();
    // Null when Check fails, else Invoke.
    ScriptingObject* InvokeChecked();

    ScriptingMethod method;
    ScriptingObject* object;
    int contextInstanceID;
    bool logCaughtException;
    ScriptingException* exception;

protected:
    // Shared by both classes: the runtime call, then the exception policy. A null method or an
    // overflowed argument block is refused with an error and nothing is called.
    ScriptingObject* InvokeWithArguments(ScriptingArguments& arguments, ScriptingException** exception, bool convert);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(ScriptingMethod method);
    // The method by name (any parameter count) in the object's class and its bases; the object
    // is the target.
    ScriptingInvocation(ScriptingObject* target, const char* methodName);
    // A static method by assembly, namespace, class and method name (Scripting::GetMethod).
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
    // A static method of the class by name (any parameter count).
    ScriptingInvocation(ScriptingClass* klass, const char* methodName);

    ScriptingObject* Invoke(ScriptingException** exception) override;
    bool Check() override;
    using ScriptingInvocationNoArgs::Invoke;

    ScriptingObject* Invoke(ScriptingException** exception, bool convertArguments);

    // The typed results. Invoke<bool> gives false and Invoke<int> gives 0 when the script threw,
    // and also when the result is not a boxed bool or int (a method of another return type):
    // that is reported as an error instead of reading the box as something it is not.
    template<typename T>
    T Invoke(ScriptingException** exception, bool convertArguments = false);

    void AdjustArgumentsToMatchMethod() { arguments.AdjustArgumentsToMatchMethod(method); }

    ScriptingArguments arguments;
};

template<>
bool ScriptingInvocation::Invoke<bool>(ScriptingException** exception, bool convertArguments);
template<>
int ScriptingInvocation::Invoke<int>(ScriptingException** exception, bool convertArguments);
template<>
ScriptingObject* ScriptingInvocation::Invoke<ScriptingObject*>(ScriptingException** exception, bool convertArguments);

namespace Scripting
{
// Calls a static script method with the engine object's wrapper as its one argument.
// Needs the object's wrapper (ScriptingWrapperFor), which comes with the class registry.
void CallVoidStaticMethodWithWrapper(ScriptingMethod method, ScriptingObject* wrapper);
}
