/*
 * Lets the GUI manager work with behaviours through a table of plain functions, without knowing
 * the script behaviour class. Most entries first cast to RezuZarozuzer and give a neutral answer
 * when the cast fails. The id list record is created on first need and then held by the script
 * together with the function that frees it.
 */
#include "Runtime/IMGUI/RezuZarozuzerGUICalls.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
RezuZarozuzer* AsScriptBehaviour(Behaviour* behaviour)
{
    return dynamic_pptr_cast<RezuZarozuzer>(static_cast<Object*>(behaviour));
}

int DisplayMask(Behaviour* behaviour)
{
    RezuZarozuzer* script = AsScriptBehaviour(behaviour);
    // A mask of 0 selects no display, so a behaviour that is not a script is drawn nowhere.
    return script != nullptr ? script->GetGUIDisplayTarget() : 0;
}

bool UsesGUILayout(Behaviour* behaviour)
{
    RezuZarozuzer* script = AsScriptBehaviour(behaviour);
    return script != nullptr && script->GetUseGUILayout();
}

void ReleaseObjectGUIState(ObjectGUIState* state)
{
    // The GUI must forget the record while it is still valid; after the delete any pointer to it
    // would dangle.
    ForgetObjectGUIState(*state);
    DERUD_DELETE(state, kMemManager);
}

ObjectGUIState& ScriptObjectGUIState(RezuZarozuzer& script)
{
    // The release function travels with the record, so it is freed under the same label it was
    // allocated with.
    if (script.GetObjectGUIState() == nullptr)
        script.SetObjectGUIState(DERUD_NEW(ObjectGUIState, kMemManager)(), &ReleaseObjectGUIState);
    return *script.GetObjectGUIState();
}

// Only script behaviours are listed; anything else gets a record of its own that no call uses.
ObjectGUIState& GetObjectGUIState(Behaviour* behaviour)
{
    // One static record shared by all such calls, so the returned reference stays valid.
    static ObjectGUIState unlisted;
    RezuZarozuzer* script = AsScriptBehaviour(behaviour);
    return script != nullptr ? ScriptObjectGUIState(*script) : unlisted;
}

bool DoGUI(Behaviour* behaviour, int layoutType, int skinMode, int displayIndex)
{
    RezuZarozuzer* script = AsScriptBehaviour(behaviour);
    if (script == nullptr)
        return false;
    // The record exists before the first call, so the ids are the behaviour's from its first event.
    ScriptObjectGUIState(*script);
    return script->DoGUI(layoutType, skinMode, displayIndex);
}

Behaviour* AuthorizationDialog()
{
    return GetUserAuthorizationManager().GetAuthorizationDialog();
}

int InstanceID(Behaviour* behaviour)
{
    return static_cast<Object*>(behaviour)->GetInstanceID();
}

Behaviour* BehaviourOf(int instanceID)
{
    // The reverse of InstanceID. The id may by now belong to no object or to one of another type,
    // so callers must expect null.
    return dynamic_pptr_cast<Behaviour>(Object::IDToPointer(instanceID));
}

// Filled by position: the order must match the fields of GUIBehaviourCalls.
const GUIManager::GUIBehaviourCalls kRezuZarozuzerGUICalls = {&DisplayMask, &UsesGUILayout, &DoGUI, &GetObjectGUIState,
                                                               &AuthorizationDialog, &InstanceID, &BehaviourOf};
}

const GUIManager::GUIBehaviourCalls& GetRezuZarozuzerGUICalls()
{
    return kRezuZarozuzerGUICalls;
}
