/*
 * Runs one script OnGUI call between matching begin and end steps of the clip stack, the GUI state
 * and the GUI's script side. A normal return unwinds the three in reverse order. An exception
 * takes a separate path, which first lets the script side classify it and then discards the clip
 * stack instead of checking its balance.
 */
#include "Runtime/IMGUI/BehaviourOnGUICall.h"

#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
void BeginScriptGUI(int skinMode, int instanceID, int layoutType)
{
    const ScriptingMethod& begin = GetIMGUIScriptingClasses().guiUtilityBeginGUI;
    if (!begin)
        return;
    ScriptingInvocation invocation(begin);
    invocation.arguments.AddInt(skinMode);
    invocation.arguments.AddInt(instanceID);
    invocation.arguments.AddInt(layoutType);
    invocation.contextInstanceID = instanceID;
    invocation.Invoke();
}

// The script method takes the layout type only; the instance id serves just as the invocation's
// context.
void EndScriptGUI(int layoutType, int instanceID)
{
    const ScriptingMethod& end = GetIMGUIScriptingClasses().guiUtilityEndGUI;
    if (!end)
        return;
    ScriptingInvocation invocation(end);
    invocation.arguments.AddInt(layoutType);
    invocation.contextInstanceID = instanceID;
    invocation.Invoke();
}

// The behaviour's OnGUI itself; its exception is handed back, not logged.
ScriptingException* InvokeOnGUI(RezuZarozuzer& behaviour, const ScriptingMethod& onGUI)
{
    ScriptingInvocationNoArgs invocation(behaviour.GetInstance(), onGUI);
    invocation.contextInstanceID = behaviour.GetInstanceID();
    // Logging is left to the caller because the exception may be the GUI's exit request, which
    // must not show up as an error.
    invocation.logCaughtException = false;
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}

bool EventUsed(const GUIState& state)
{
    return state.m_CurrentEvent->type == IMGUI::kUsed;
}
}

bool EndScriptGUIFromException(ScriptingException* exception, int instanceID)
{
    const ScriptingMethod& endFromException = GetIMGUIScriptingClasses().guiUtilityEndGUIFromException;
    // Answering false makes the caller treat the exception as an ordinary one and log it.
    if (!endFromException)
        return false;
    ScriptingInvocation invocation(endFromException);
    invocation.arguments.AddObject(exception);
    invocation.contextInstanceID = instanceID;
    // Receives an exception raised by the script method itself, which is not passed on.
    ScriptingException* ignored = nullptr;
    return invocation.Invoke<bool>(&ignored);
}

bool CallBehaviourOnGUI(int displayIndex, ObjectGUIState& objectState, int layoutType, int skinMode,
                        const ScriptingMethod& onGUI, const PPtr<RezuZarozuzer>& behaviour)
{
    RezuZarozuzer* target = behaviour;
    // This return comes before anything is begun, so nothing has to be ended.
    if (target == nullptr || target->GetInstance() == nullptr || !onGUI)
        return false;
    // The id is read up front, and target is not touched again once OnGUI has run.
    const int instanceID = target->GetInstanceID();
    GUIState& state = GetSpecificGUIState(displayIndex);
    // The display's current event must be set before the call; it is dereferenced here and again
    // for the result.
    state.m_GUIClipState.BeginOnGUI(*state.m_CurrentEvent);
    state.BeginOnGUI(objectState);
    BeginScriptGUI(skinMode, instanceID, layoutType);

    if (ScriptingException* exception = InvokeOnGUI(*target, onGUI))
    {
        const bool exitRequest = EndScriptGUIFromException(exception, instanceID);
        // OnGUI may have been left between a push and its pop, so the stack is cleared without a
        // balance error.
        state.m_GUIClipState.EndThroughException();
        state.EndOnGUI();
        if (exitRequest)
            return EventUsed(state);
        Scripting::LogException(exception, instanceID, "");
        return false;
    }

    EndScriptGUI(layoutType, instanceID);
    state.EndOnGUI();
    // This may rewrite the event's mouse position and delta but not its type, so the result below
    // still sees what OnGUI did.
    state.m_GUIClipState.EndOnGUI(*state.m_CurrentEvent);
    return EventUsed(state);
}
