// Native bodies of Runner/EngineGUIEvents.cs: key-down events put on the GUI's event queue as the
// player's window step puts typed keys there, for script code that pops them. Main thread.

#include "Runtime/Input/GUIEventManager.h"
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

void ClearGUIEvents() { GetGUIEventManager().ClearEvents(); }

void RegisterGUIEventHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::QueueKeyEvent", (const void*)&QueueKeyEvent);
    scripting_add_internal_call("DerudTesting.Engine::ClearGUIEvents", (const void*)&ClearGUIEvents);
}

InternalCallRegistration sGUIEventHostCalls(&RegisterGUIEventHostCalls);
}
