// Native bodies of the script class TouchScreenKeyboard over the platform's keyboard seam
// (Runtime/Input/ScreenKeyboard.h). The script object's first field owns the keyboard: the
// constructor stores it, Destroy deletes it and clears the field. A script object without a
// keyboard (none on this device, or destroyed) gives the neutral answers: empty text, false.
// Main thread, but for Destroy, which the finaliser calls on the runtime's own thread.
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Input/ScreenKeyboard.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<ScreenKeyboard> ScriptKeyboard;

// The script record, five 32-bit words read in place.
struct ScriptKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(ScriptKeyboardArguments) == 20, "the script record is five 32-bit words");

void DeleteKeyboard(void* keyboard)
{
    delete static_cast<ScreenKeyboard*>(keyboard);
}
}

void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(ScriptKeyboard self,
                                                                             const ScriptKeyboardArguments* arguments,
                                                                             ICallString text, ICallString placeholder)
{
    ScreenKeyboardParams params;
    params.keyboardType = arguments->keyboardType;
    params.autocorrection = arguments->autocorrection != 0;
    params.multiline = arguments->multiline != 0;
    params.secure = arguments->secure != 0;
    params.alert = arguments->alert != 0;
    params.text = text.AsUTF8();
    params.placeholder = placeholder.AsUTF8();
    std::unique_ptr<ScreenKeyboard> keyboard(GetScreenKeyboardService().Open(params));
    self.SetPtr(keyboard.release());
}

// The finaliser's call runs on the runtime's thread, where the platform's keyboard may not be
// touched: the field is cleared at once and the deletion queued for the main thread.
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptKeyboard self)
{
    ScreenKeyboard* keyboard = self.GetPtr();
    if (keyboard == nullptr)
        return;
    self.SetPtr(nullptr);
    Scripting::ReleaseOnMainThread(&DeleteKeyboard, keyboard);
}

ScriptingString* TouchScreenKeyboard_Get_Custom_PropText(ScriptKeyboard self)
{
    ScreenKeyboard* keyboard = self.GetPtr();
    return scripting_string_new(keyboard != nullptr ? keyboard->GetText().c_str() : "");
}

void TouchScreenKeyboard_Set_Custom_PropText(ScriptKeyboard self, ICallString text)
{
    if (ScreenKeyboard* keyboard = self.GetPtr())
        keyboard->SetText(text.AsUTF8());
}

bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptKeyboard self)
{
    ScreenKeyboard* keyboard = self.GetPtr();
    return keyboard != nullptr && keyboard->IsActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(ScriptKeyboard self, unsigned char active)
{
    if (ScreenKeyboard* keyboard = self.GetPtr())
        keyboard->SetActive(active != 0);
}

bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptKeyboard self)
{
    ScreenKeyboard* keyboard = self.GetPtr();
    return keyboard != nullptr && keyboard->IsDone();
}

bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptKeyboard self)
{
    ScreenKeyboard* keyboard = self.GetPtr();
    return keyboard != nullptr && keyboard->WasCanceled();
}

bool TouchScreenKeyboard_Get_Custom_PropHideInput()
{
    return GetScreenKeyboardService().IsInputHidden();
}

void TouchScreenKeyboard_Set_Custom_PropHideInput(unsigned char hidden)
{
    GetScreenKeyboardService().SetInputHidden(hidden != 0);
}

bool TouchScreenKeyboard_Get_Custom_PropVisible()
{
    return GetScreenKeyboardService().IsVisible();
}

void TouchScreenKeyboard_CUSTOM_INTERNAL_get_area(Rectf* value)
{
    *value = GetScreenKeyboardService().GetArea();
}

// One display here.
int TouchScreenKeyboard_Get_Custom_PropTargetDisplay(ScriptKeyboard)
{
    return 0;
}

void TouchScreenKeyboard_Set_Custom_PropTargetDisplay(ScriptKeyboard, int)
{
}

namespace
{
struct KeyboardInternalCall
{
    const char* name;
    const void* function;
};

#define DERUD_KEYBOARD_ICALL(member, body) {"VuzerAroved.TouchScreenKeyboard::" member, reinterpret_cast<const void*>(&body)}

const KeyboardInternalCall kKeyboardInternalCalls[] = {
    DERUD_KEYBOARD_ICALL("TouchScreenKeyboard_InternalConstructorHelper", TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper),
    DERUD_KEYBOARD_ICALL("Destroy", TouchScreenKeyboard_CUSTOM_Destroy),
    DERUD_KEYBOARD_ICALL("get_text", TouchScreenKeyboard_Get_Custom_PropText),
    DERUD_KEYBOARD_ICALL("set_text", TouchScreenKeyboard_Set_Custom_PropText),
    DERUD_KEYBOARD_ICALL("get_active", TouchScreenKeyboard_Get_Custom_PropActive),
    DERUD_KEYBOARD_ICALL("set_active", TouchScreenKeyboard_Set_Custom_PropActive),
    DERUD_KEYBOARD_ICALL("get_done", TouchScreenKeyboard_Get_Custom_PropDone),
    DERUD_KEYBOARD_ICALL("get_wasCanceled", TouchScreenKeyboard_Get_Custom_PropWasCanceled),
    DERUD_KEYBOARD_ICALL("get_hideInput", TouchScreenKeyboard_Get_Custom_PropHideInput),
    DERUD_KEYBOARD_ICALL("set_hideInput", TouchScreenKeyboard_Set_Custom_PropHideInput),
    DERUD_KEYBOARD_ICALL("get_visible", TouchScreenKeyboard_Get_Custom_PropVisible),
    DERUD_KEYBOARD_ICALL("INTERNAL_get_area", TouchScreenKeyboard_CUSTOM_INTERNAL_get_area),
    DERUD_KEYBOARD_ICALL("get_targetDisplay", TouchScreenKeyboard_Get_Custom_PropTargetDisplay),
    DERUD_KEYBOARD_ICALL("set_targetDisplay", TouchScreenKeyboard_Set_Custom_PropTargetDisplay),
};

#undef DERUD_KEYBOARD_ICALL

void RegisterTouchScreenKeyboardBindings()
{
    for (const KeyboardInternalCall& call : kKeyboardInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sTouchScreenKeyboardBindingsRegistration(&RegisterTouchScreenKeyboardBindings);
}
