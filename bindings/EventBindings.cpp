// Native bodies of the script Event's internal calls. The native event's address is the script
// object's first field: Init and InitCopy make an event, InitPtr adopts one, Cleanup (the
// finaliser) frees it. Every other body on a null object or pointer raises
// NullReferenceException "GetRef". The filtered types follow the GUI state of the event's
// display; before the GUI module made that state they are the stored ones. Main thread.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIEventFilter.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<InputEvent> ScriptingEventPtr;

void ReplaceEvent(ScriptingEventPtr self, InputEvent* event)
{
    if (InputEvent* previous = self.GetPtr())
        DERUD_DELETE(previous, kMemDefault);
    self.SetPtr(event);
}

void Event_CUSTOM_Init(ScriptingEventPtr self, int displayIndex)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    InputEvent* event = DERUD_NEW(InputEvent, kMemDefault)();
    event->Init(displayIndex);
    ReplaceEvent(self, event);
}

void Event_CUSTOM_InitCopy(ScriptingEventPtr self, ScriptingEventPtr other)
{
    const InputEvent* source = other.GetReference();
    if (source == nullptr || self.GetScriptingObject() == nullptr)
        return;
    ReplaceEvent(self, DERUD_NEW(InputEvent, kMemDefault)(*source));
}

void Event_CUSTOM_InitPtr(ScriptingEventPtr self, InputEvent* event)
{
    if (self.GetScriptingObject() != nullptr)
        self.SetPtr(event);
}

void Event_CUSTOM_Cleanup(ScriptingEventPtr self)
{
    InputEvent* event = self.GetPtr();
    if (event == nullptr)
        return;
    // No GUI state may keep pointing at freed memory (the event's display may have changed
    // since it was made current).
    for (int display = 0; display < 8; ++display)
    {
        if (GUIState* state = FindGUIState(display))
            state->ForgetManagedEvent(event);
    }
    DERUD_DELETE(event, kMemDefault);
    self.SetPtr(nullptr);
}

int Event_Get_Custom_PropRawType(ScriptingEventPtr self)
{
    InputEvent* event = self.GetReference();
    return event != nullptr ? event->type : 0;
}

int Event_Get_Custom_PropType(ScriptingEventPtr self)
{
    InputEvent* event = self.GetReference();
    if (event == nullptr)
        return 0;
    const GUIState* state = FindGUIState(event->displayIndex);
    return state != nullptr ? IMGUI::GetEventType(*state, *event) : event->type;
}

void Event_Set_Custom_PropType(ScriptingEventPtr self, int type)
{
    if (InputEvent* event = self.GetReference())
        event->type = type;
}

int Event_CUSTOM_GetTypeForControl(ScriptingEventPtr self, int controlID)
{
    InputEvent* event = self.GetReference();
    if (event == nullptr)
        return 0;
    const GUIState* state = FindGUIState(event->displayIndex);
    return state != nullptr ? IMGUI::GetEventTypeForControl(*state, *event, controlID) : event->type;
}

void Event_CUSTOM_Use(ScriptingEventPtr self)
{
    if (InputEvent* event = self.GetReference())
        event->type = IMGUI::kUsed;
}

void Event_CUSTOM_Internal_GetMousePosition(ScriptingEventPtr self, Vector2f* value)
{
    if (InputEvent* event = self.GetReference())
        *value = event->mousePosition;
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(ScriptingEventPtr self, const Vector2f* value)
{
    if (InputEvent* event = self.GetReference())
        event->mousePosition = *value;
}

void Event_CUSTOM_Internal_GetMouseDelta(ScriptingEventPtr self, Vector2f* value)
{
    if (InputEvent* event = self.GetReference())
        *value = event->delta;
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingEventPtr self, const Vector2f* value)
{
    if (InputEvent* event = self.GetReference())
        event->delta = *value;
}

// The getters and setters of one field each, null-checked alike.
template<class T>
T GetField(ScriptingEventPtr self, T InputEvent::*field)
{
    InputEvent* event = self.GetReference();
    return event != nullptr ? event->*field : T();
}

template<class T, class V>
void SetField(ScriptingEventPtr self, T InputEvent::*field, V value)
{
    if (InputEvent* event = self.GetReference())
        event->*field = (T)value;
}

int Event_Get_Custom_PropButton(ScriptingEventPtr self) { return GetField(self, &InputEvent::button); }
void Event_Set_Custom_PropButton(ScriptingEventPtr self, int value) { SetField(self, &InputEvent::button, value); }
int Event_Get_Custom_PropModifiers(ScriptingEventPtr self) { return GetField(self, &InputEvent::modifiers); }
void Event_Set_Custom_PropModifiers(ScriptingEventPtr self, int value) { SetField(self, &InputEvent::modifiers, value); }
float Event_Get_Custom_PropPressure(ScriptingEventPtr self) { return GetField(self, &InputEvent::pressure); }
void Event_Set_Custom_PropPressure(ScriptingEventPtr self, float value) { SetField(self, &InputEvent::pressure, value); }
int Event_Get_Custom_PropClickCount(ScriptingEventPtr self) { return GetField(self, &InputEvent::clickCount); }
void Event_Set_Custom_PropClickCount(ScriptingEventPtr self, int value) { SetField(self, &InputEvent::clickCount, value); }
uint16_t Event_Get_Custom_PropCharacter(ScriptingEventPtr self) { return GetField(self, &InputEvent::character); }
void Event_Set_Custom_PropCharacter(ScriptingEventPtr self, uint16_t value) { SetField(self, &InputEvent::character, value); }
// Key codes are stored in 16 bits.
int Event_Get_Custom_PropKeyCode(ScriptingEventPtr self) { return GetField(self, &InputEvent::keycode); }
void Event_Set_Custom_PropKeyCode(ScriptingEventPtr self, int value) { SetField(self, &InputEvent::keycode, (uint16_t)value); }
int Event_Get_Custom_PropDisplayIndex(ScriptingEventPtr self) { return GetField(self, &InputEvent::displayIndex); }
void Event_Set_Custom_PropDisplayIndex(ScriptingEventPtr self, int value) { SetField(self, &InputEvent::displayIndex, value); }

ScriptingString* Event_Get_Custom_PropCommandName(ScriptingEventPtr self)
{
    InputEvent* event = self.GetReference();
    if (event == nullptr)
        return nullptr;
    const char* name = event->GetCommandName();
    return scripting_string_new(name != nullptr ? name : "");
}

// The player sends no commands: a script cannot name one.
void Event_Set_Custom_PropCommandName(ScriptingEventPtr self, ScriptingString*)
{
    self.GetReference();
}

void Event_CUSTOM_Internal_SetNativeEvent(InputEvent* event)
{
    if (event == nullptr)
        return;
    if (GUIState* state = FindGUIState(event->displayIndex))
        state->Internal_SetManagedEvent(event);
}

bool Event_CUSTOM_PopEvent(ScriptingEventPtr outEvent)
{
    InputEvent* event = outEvent.GetReference();
    return event != nullptr && GetGUIEventManager().PopEvent(*event);
}

int Event_CUSTOM_GetEventCount()
{
    return GetGUIEventManager().GetEventCount();
}

#define DERUD_EVENT_ICALL(member, body) {"VuzerAroved.Event::" member, reinterpret_cast<const void*>(&body)}

struct EventInternalCall
{
    const char* name;
    const void* function;
};

const EventInternalCall kEventInternalCalls[] = {
    DERUD_EVENT_ICALL("Init", Event_CUSTOM_Init),
    DERUD_EVENT_ICALL("InitCopy", Event_CUSTOM_InitCopy),
    DERUD_EVENT_ICALL("InitPtr", Event_CUSTOM_InitPtr),
    DERUD_EVENT_ICALL("Cleanup", Event_CUSTOM_Cleanup),
    DERUD_EVENT_ICALL("get_rawType", Event_Get_Custom_PropRawType),
    DERUD_EVENT_ICALL("get_type", Event_Get_Custom_PropType),
    DERUD_EVENT_ICALL("set_type", Event_Set_Custom_PropType),
    DERUD_EVENT_ICALL("GetTypeForControl", Event_CUSTOM_GetTypeForControl),
    DERUD_EVENT_ICALL("Use", Event_CUSTOM_Use),
    DERUD_EVENT_ICALL("Internal_GetMousePosition", Event_CUSTOM_Internal_GetMousePosition),
    DERUD_EVENT_ICALL("INTERNAL_CALL_Internal_SetMousePosition", Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition),
    DERUD_EVENT_ICALL("Internal_GetMouseDelta", Event_CUSTOM_Internal_GetMouseDelta),
    DERUD_EVENT_ICALL("INTERNAL_CALL_Internal_SetMouseDelta", Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta),
    DERUD_EVENT_ICALL("get_button", Event_Get_Custom_PropButton),
    DERUD_EVENT_ICALL("set_button", Event_Set_Custom_PropButton),
    DERUD_EVENT_ICALL("get_modifiers", Event_Get_Custom_PropModifiers),
    DERUD_EVENT_ICALL("set_modifiers", Event_Set_Custom_PropModifiers),
    DERUD_EVENT_ICALL("get_pressure", Event_Get_Custom_PropPressure),
    DERUD_EVENT_ICALL("set_pressure", Event_Set_Custom_PropPressure),
    DERUD_EVENT_ICALL("get_clickCount", Event_Get_Custom_PropClickCount),
    DERUD_EVENT_ICALL("set_clickCount", Event_Set_Custom_PropClickCount),
    DERUD_EVENT_ICALL("get_character", Event_Get_Custom_PropCharacter),
    DERUD_EVENT_ICALL("set_character", Event_Set_Custom_PropCharacter),
    DERUD_EVENT_ICALL("get_commandName", Event_Get_Custom_PropCommandName),
    DERUD_EVENT_ICALL("set_commandName", Event_Set_Custom_PropCommandName),
    DERUD_EVENT_ICALL("get_keyCode", Event_Get_Custom_PropKeyCode),
    DERUD_EVENT_ICALL("set_keyCode", Event_Set_Custom_PropKeyCode),
    DERUD_EVENT_ICALL("get_displayIndex", Event_Get_Custom_PropDisplayIndex),
    DERUD_EVENT_ICALL("set_displayIndex", Event_Set_Custom_PropDisplayIndex),
    DERUD_EVENT_ICALL("Internal_SetNativeEvent", Event_CUSTOM_Internal_SetNativeEvent),
    DERUD_EVENT_ICALL("PopEvent", Event_CUSTOM_PopEvent),
    DERUD_EVENT_ICALL("GetEventCount", Event_CUSTOM_GetEventCount),
};

#undef DERUD_EVENT_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterEventBindings()
{
    for (const EventInternalCall& call : kEventInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}
InternalCallRegistration sEventBindingsRegistration(&RegisterEventBindings);
}
