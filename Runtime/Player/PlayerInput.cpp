#include "Runtime/Player/PlayerInput.h"

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
void InvokeSendMouseEventsMethod(ScriptingMethod CoreScriptingClasses::*entry, bool withSkipArgument, int skipRTCameras)
{
    // Before the script runtime's core classes are looked up (or after they are gone) there is
    // no script side to tell.
    CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
    if (classes == nullptr)
        return;
    const ScriptingMethod method = classes->*entry;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    if (withSkipArgument)
        invocation.arguments.AddInt(skipRTCameras);
    invocation.Invoke();
}
}

void SendMouseEventsToScripts(int skipRTCameras)
{
    InvokeSendMouseEventsMethod(&CoreScriptingClasses::sendMouseEventsDoSendMouseEvents, true, skipRTCameras);
}

void SetScriptMouseMoved()
{
    InvokeSendMouseEventsMethod(&CoreScriptingClasses::sendMouseEventsSetMouseMoved, false, 0);
}
