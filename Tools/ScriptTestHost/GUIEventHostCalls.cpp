// Native bodies of Runner/EngineGUIEvents.cs: key-down and command events put on the GUI's event queue as the
// player's window step puts typed keys there, for script code that pops them. Main thread.

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Raw type 4 is a key-down in the GUI's numbering.
void QueueKeyEvent(int keyCode, int character, int modifiers)
{
    InputEvent event;
    event.type = 4;
    event.keycode = static_cast<uint16_t>(keyCode);
    event.character = static_cast<uint16_t>(character);
    event.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(event);
}

// A validate (13) or execute (14) command event with the command's name.
void QueueCommandEvent(int type, ScriptingString* name)
{
    InputEvent event;
    event.type = type;
    event.SetCommandName(scripting_cpp_string_for(name).c_str());
    GetGUIEventManager().QueueEvent(event);
}

void ClearGUIEvents() { GetGUIEventManager().ClearEvents(); }

void RegisterGUIEventHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::QueueKeyEvent", (const void*)&QueueKeyEvent);
    scripting_add_internal_call("DerudTesting.Engine::QueueCommandEvent", (const void*)&QueueCommandEvent);
    scripting_add_internal_call("DerudTesting.Engine::ClearGUIEvents", (const void*)&ClearGUIEvents);
}

InternalCallRegistration sGUIEventHostCalls(&RegisterGUIEventHostCalls);
}
