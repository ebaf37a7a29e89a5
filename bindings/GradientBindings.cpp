/*
 * Connects each script Gradient to a native GradientNEW through an address kept in the script
 * object's m_Ptr field. Init stores that address and Cleanup frees the gradient and clears it; the
 * bodies in between fetch it again on each call and stop if there is none. Keys cross by value:
 * setters copy script arrays into fixed stack buffers before touching the gradient, and getters
 * build new script arrays from copies. The table at the end ties the script names to these bodies.
 */
#include "bindings/GradientBindings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// The script key records cross as plain arrays of these layouts.
static_assert(sizeof(GradientNEW::ColorKey) == 20, "GradientNEW::ColorKey must match the script GradientColorKey");
// Keys are copied sizeof(Key) bytes at a time in both directions, so a size mismatch would
// misplace every key after the first.
static_assert(sizeof(GradientNEW::AlphaKey) == 8, "GradientNEW::AlphaKey must match the script GradientAlphaKey");

namespace
{
// Looked up per call from the object's own class: the runtime may be restarted within one
// process (tests), so no field handle outlives a call.
ScriptingField* PointerField(ScriptingObject* self)
{
    return scripting_class_get_field_from_name(scripting_object_get_class(self), "m_Ptr");
}

// Gives null both when the class has no m_Ptr field and when the field holds null; callers treat
// the two alike.
GradientNEW* ReadPointer(ScriptingObject* self)
{
    ScriptingField* field = PointerField(self);
    if (field == nullptr)
        return nullptr;
    GradientNEW* gradient = nullptr;
    scripting_field_get_value(self, field, &gradient);
    return gradient;
}

// Only overwrites the address and frees nothing. Whoever calls this must already have deleted the
// old gradient, as Init and Cleanup do, or it leaks.
void WritePointer(ScriptingObject* self, GradientNEW* gradient)
{
    ScriptingField* field = PointerField(self);
    if (field != nullptr)
        scripting_field_set_value(self, field, &gradient);
}

// Null after raising "GetRef"; the caller returns at once.
GradientNEW* GetGradientOrRaise(ScriptingObject* self)
{
    // GetNativeGradient folds a null wrapper and a null pointer into one null result, so both
    // raise the same exception here.
    GradientNEW* gradient = GetNativeGradient(self);
    if (gradient == nullptr)
        Scripting::RaiseNullException("GetRef");
    return gradient;
}

// What differs between the colour and alpha error logs. The line numbers are handed to the log
// call as its line argument, and the format must take two ints: the maximum first, then the number
// given.
struct KeyArrayTexts
{
    const char* invalidMessage;
    int invalidLine;
    const char* tooManyFormat;
    int tooManyLine;
};

const KeyArrayTexts kColorKeyTexts = {"SetKeys: Invalid input ColorKey array", 57,
    "Max number of color keys is %d (given %d)", 64};
const KeyArrayTexts kAlphaKeyTexts = {"SetKeys: Invalid input AlphaKey array", 83,
    "Max number of alpha keys is %d (given %d)", 90};

// Copies up to kMaxKeys script records into `out`; logs and returns false for a null or
// oversized array. `count` receives the number copied.
template <class Key>
bool ConvertKeyArray(ScriptingArray* array, const KeyArrayTexts& texts, Key (&out)[GradientNEW::kMaxKeys], int& count)
{
    // Set before any check, so a failed conversion leaves a count of 0 and not a stale one.
    count = 0;
    if (array == nullptr)
    {
        DebugStringToFile(texts.invalidMessage, 0, "", texts.invalidLine, kLogModeError);
        return false;
    }
    // An empty array is not an error: it converts to a count of 0 and returns true, so the
    // gradient's setter is called with no keys.
    const uintptr_t length = scripting_array_length(array);
    // Must come before the copy loop, since `out` has room for exactly kMaxKeys records.
    if (length > (uintptr_t)GradientNEW::kMaxKeys)
    {
        char message[128];
        std::snprintf(message, sizeof(message), texts.tooManyFormat, GradientNEW::kMaxKeys, (int)length);
        DebugStringToFile(message, 0, "", texts.tooManyLine, kLogModeError);
        return false;
    }
    for (uintptr_t i = 0; i < length; ++i)
        std::memcpy(&out[i], scripting_array_element_ptr(array, i, sizeof(Key)), sizeof(Key));
    count = (int)length;
    return true;
}

// Builds a new script array and copies the keys in. Script code that edits the returned array
// therefore changes its own copy, and has to assign the array back to change the gradient. Null
// when the array could not be created.
template <class Key>
ScriptingArray* NewKeyArray(ScriptingClass* keyClass, const Key* keys, int count)
{
    ScriptingArray* array = scripting_array_new(keyClass, sizeof(Key), (uintptr_t)count);
    if (array == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        std::memcpy(scripting_array_element_ptr(array, (uintptr_t)i, sizeof(Key)), &keys[i], sizeof(Key));
    return array;
}
}

GradientNEW* GetNativeGradient(ScriptingObject* self)
{
    return self != nullptr ? ReadPointer(self) : nullptr;
}

void Gradient_CUSTOM_Init(ScriptingObject* self)
{
    if (self == nullptr)
        return;
    // A second Init (only the constructor calls it) must not leak the first gradient.
    GradientNEW* previous = ReadPointer(self);
    if (previous != nullptr)
        DERUD_DELETE(previous, kMemDefault);
    WritePointer(self, DERUD_NEW(GradientNEW, kMemDefault)());
}

void Gradient_CUSTOM_Cleanup(ScriptingObject* self)
{
    GradientNEW* gradient = GetNativeGradient(self);
    if (gradient == nullptr)
        return;
    DERUD_DELETE(gradient, kMemDefault);
    // Cleared so that a second Cleanup, or a call on a resurrected object, finds no gradient
    // instead of freed memory.
    WritePointer(self, nullptr);
}

void Gradient_CUSTOM_INTERNAL_CALL_Evaluate(ScriptingObject* self, float time, ColorRGBAf& value)
{
    GradientNEW* gradient = GetGradientOrRaise(self);
    if (gradient == nullptr)
        return;
    // Evaluate clamps the time and rounds it to 16 bits; everything after is integer work.
    const ColorRGBA32 c = gradient->Evaluate(time);
    // Maps the integer channels back to floats by dividing by 255: 255 gives 1.0 and 51 gives 0.2.
    // The result therefore moves in steps of 1/255 even when the time changes smoothly.
    value = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ScriptingArray* Gradient_Get_Custom_PropColorKeys(ScriptingObject* self)
{
    GradientNEW* gradient = GetGradientOrRaise(self);
    if (gradient == nullptr)
        return nullptr;
    GradientNEW::ColorKey keys[GradientNEW::kMaxKeys];
    // Caps the count at the size of the stack buffer, so the loop cannot write past its end
    // whatever the gradient reports.
    const int count = std::min(gradient->GetNumColorKeys(), (int)GradientNEW::kMaxKeys);
    for (int i = 0; i < count; ++i)
        keys[i] = gradient->GetColorKey(i);
    return NewKeyArray(GetCoreScriptingClasses().gradientColorKey, keys, count);
}

void Gradient_Set_Custom_PropColorKeys(ScriptingObject* self, ScriptingArray* keys)
{
    // The stack copy is what the gradient receives; no pointer into the script array is passed on.
    GradientNEW::ColorKey converted[GradientNEW::kMaxKeys];
    int count = 0;
    if (!ConvertKeyArray(keys, kColorKeyTexts, converted, count))
        return;
    GradientNEW* gradient = GetGradientOrRaise(self);
    if (gradient == nullptr)
        return;
    gradient->SetColorKeys(converted, count);
}

ScriptingArray* Gradient_Get_Custom_PropAlphaKeys(ScriptingObject* self)
{
    GradientNEW* gradient = GetGradientOrRaise(self);
    if (gradient == nullptr)
        return nullptr;
    GradientNEW::AlphaKey keys[GradientNEW::kMaxKeys];
    const int count = std::min(gradient->GetNumAlphaKeys(), (int)GradientNEW::kMaxKeys);
    for (int i = 0; i < count; ++i)
        keys[i] = gradient->GetAlphaKey(i);
    return NewKeyArray(GetCoreScriptingClasses().gradientAlphaKey, keys, count);
}

void Gradient_Set_Custom_PropAlphaKeys(ScriptingObject* self, ScriptingArray* keys)
{
    GradientNEW::AlphaKey converted[GradientNEW::kMaxKeys];
    int count = 0;
    if (!ConvertKeyArray(keys, kAlphaKeyTexts, converted, count))
        return;
    GradientNEW* gradient = GetGradientOrRaise(self);
    if (gradient == nullptr)
        return;
    gradient->SetAlphaKeys(converted, count);
}

void Gradient_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* colorKeys, ScriptingArray* alphaKeys)
{
    GradientNEW::ColorKey colors[GradientNEW::kMaxKeys];
    GradientNEW::AlphaKey alphas[GradientNEW::kMaxKeys];
    int colorCount = 0;
    int alphaCount = 0;
    // A bad colour array stops before the alpha array is looked at.
    if (!ConvertKeyArray(colorKeys, kColorKeyTexts, colors, colorCount))
        return;
    // Both arrays are converted before the gradient is fetched, so a good colour array paired with
    // a bad alpha array changes nothing: the colours are not applied on their own.
    if (!ConvertKeyArray(alphaKeys, kAlphaKeyTexts, alphas, alphaCount))
        return;
    GradientNEW* gradient = GetGradientOrRaise(self);
    if (gradient == nullptr)
        return;
    gradient->SetKeys(colors, colorCount, alphas, alphaCount);
}

namespace
{
// Joins the class prefix and the member by literal concatenation, so `member` must be a string
// literal. "Init" becomes "VuzerAroved.Gradient::Init".
#define DERUD_GRADIENT_ICALL(member, body) {"VuzerAroved.Gradient::" member, reinterpret_cast<const void*>(&body)}

struct GradientInternalCall
{
    const char* name;
    const void* function;
};

// The names are matched as text and the pointers carry no type, so the compiler cannot notice when
// a body's parameters stop agreeing with the script declaration. Change both together.
const GradientInternalCall kGradientInternalCalls[] = {
    DERUD_GRADIENT_ICALL("Init", Gradient_CUSTOM_Init),
    DERUD_GRADIENT_ICALL("Cleanup", Gradient_CUSTOM_Cleanup),
    DERUD_GRADIENT_ICALL("INTERNAL_CALL_Evaluate", Gradient_CUSTOM_INTERNAL_CALL_Evaluate),
    DERUD_GRADIENT_ICALL("get_colorKeys", Gradient_Get_Custom_PropColorKeys),
    DERUD_GRADIENT_ICALL("set_colorKeys", Gradient_Set_Custom_PropColorKeys),
    DERUD_GRADIENT_ICALL("get_alphaKeys", Gradient_Get_Custom_PropAlphaKeys),
    DERUD_GRADIENT_ICALL("set_alphaKeys", Gradient_Set_Custom_PropAlphaKeys),
    DERUD_GRADIENT_ICALL("SetKeys", Gradient_CUSTOM_SetKeys),
};

#undef DERUD_GRADIENT_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterGradientBindings()
{
    for (const GradientInternalCall& call : kGradientInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sGradientBindingsRegistration(&RegisterGradientBindings);
}
