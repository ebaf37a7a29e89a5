/*
 * Lets script code create, read, change and free a native record of four integer offsets, and grow
 * or shrink a rectangle by them. The script object holds the record's address: Init stores a fresh
 * one, the property and rectangle bodies reach it through GetReference, and Cleanup frees the
 * record and clears the address. The bodies for the four sides share one getter and one setter
 * helper, which take the side as a member pointer. A table pairs the script names with the bodies,
 * and a static object hands over the function that registers them.
 */
#include "bindings/RectOffsetBindings.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(RectOffset) == 4 * sizeof(int), "RectOffset is four ints: left, right, top, bottom");
// Script rectangles are read and written in place, so a larger native type would run past the end
// of the script value.
static_assert(sizeof(Rectf) == 4 * sizeof(float), "Rectf must match the script Rect");

// Allocates under the kMemDefault label, the same one Init and Cleanup pass to DERUD_DELETE; the
// labels must stay in step.
RectOffset* NewNativeRectOffset()
{
    return DERUD_NEW(RectOffset, kMemDefault)();
}

RectOffset* GetNativeRectOffset(ScriptingObject* self)
{
    // GetPtr, not GetReference: a missing record is an ordinary answer here and raises nothing.
    return ScriptingRectOffsetPtr(self).GetPtr();
}

void RectOffset_CUSTOM_Init(ScriptingRectOffsetPtr self)
{
    // Tested before allocating, since a record made for a null object would have no owner to free
    // it.
    if (self.GetScriptingObject() == nullptr)
        return;
    // Only the constructors call Init; a second call must not leak the first record.
    if (RectOffset* previous = self.GetPtr())
        DERUD_DELETE(previous, kMemDefault);
    self.SetPtr(NewNativeRectOffset());
}

void RectOffset_CUSTOM_Cleanup(ScriptingRectOffsetPtr self)
{
    // An object that has no record, because Init did not run or Cleanup already did, ends here
    // quietly; GetReference would raise instead.
    RectOffset* offset = self.GetPtr();
    if (offset == nullptr)
        return;
    DERUD_DELETE(offset, kMemDefault);
    // Cleared so that a second Cleanup, or a call on a resurrected object, finds no record
    // instead of freed memory.
    self.SetPtr(nullptr);
}

namespace
{
// The getters and setters of one field each, null-checked alike.
int GetField(ScriptingRectOffsetPtr self, int RectOffset::*field)
{
    // The null test keeps the member access off a missing record; 0 is returned in that case.
    RectOffset* offset = self.GetReference();
    return offset != nullptr ? offset->*field : 0;
}

void SetField(ScriptingRectOffsetPtr self, int RectOffset::*field, int value)
{
    if (RectOffset* offset = self.GetReference())
        offset->*field = value;
}
}

int RectOffset_Get_Custom_PropLeft(ScriptingRectOffsetPtr self)
{
    return GetField(self, &RectOffset::left);
}

void RectOffset_Set_Custom_PropLeft(ScriptingRectOffsetPtr self, int value)
{
    SetField(self, &RectOffset::left, value);
}

int RectOffset_Get_Custom_PropRight(ScriptingRectOffsetPtr self)
{
    return GetField(self, &RectOffset::right);
}

void RectOffset_Set_Custom_PropRight(ScriptingRectOffsetPtr self, int value)
{
    SetField(self, &RectOffset::right, value);
}

int RectOffset_Get_Custom_PropTop(ScriptingRectOffsetPtr self)
{
    return GetField(self, &RectOffset::top);
}

void RectOffset_Set_Custom_PropTop(ScriptingRectOffsetPtr self, int value)
{
    SetField(self, &RectOffset::top, value);
}

int RectOffset_Get_Custom_PropBottom(ScriptingRectOffsetPtr self)
{
    return GetField(self, &RectOffset::bottom);
}

void RectOffset_Set_Custom_PropBottom(ScriptingRectOffsetPtr self, int value)
{
    SetField(self, &RectOffset::bottom, value);
}

// Derived by the record from its own fields. The table has no set row for it, nor for vertical.
int RectOffset_Get_Custom_PropHorizontal(ScriptingRectOffsetPtr self)
{
    RectOffset* offset = self.GetReference();
    return offset != nullptr ? offset->GetHorizontal() : 0;
}

int RectOffset_Get_Custom_PropVertical(ScriptingRectOffsetPtr self)
{
    RectOffset* offset = self.GetReference();
    return offset != nullptr ? offset->GetVertical() : 0;
}

// With left 1, right 2, top 3 and bottom 4, the rect (10, 20, 100, 50) becomes (9, 17, 103, 57).
// Without a record, value is left as it was.
void RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingRectOffsetPtr self, const Rectf& rect, Rectf& value)
{
    RectOffset* offset = self.GetReference();
    if (offset == nullptr)
        return;
    // Each offset converted on its own: the sum of two large offsets would wrap as an int.
    value = Rectf(rect.x - (float)offset->left, rect.y - (float)offset->top, rect.width + (float)offset->left + (float)offset->right,
        rect.height + (float)offset->top + (float)offset->bottom);
}

void RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingRectOffsetPtr self, const Rectf& rect, Rectf& value)
{
    RectOffset* offset = self.GetReference();
    if (offset == nullptr)
        return;
    // Offsets of left 1, right 2, top 3 and bottom 4 turn (10, 20, 100, 50) into (11, 23, 97, 43).
    // Nothing is clamped: a width of 2 with 3 taken from both sides gives -4. The result is built
    // in full before the assignment, so value may be the same object as rect.
    value = Rectf(rect.x + (float)offset->left, rect.y + (float)offset->top, rect.width - (float)offset->left - (float)offset->right,
        rect.height - (float)offset->top - (float)offset->bottom);
}

namespace
{
#define DERUD_RECTOFFSET_ICALL(member, body) {"VuzerAroved.RectOffset::" member, reinterpret_cast<const void*>(&body)}

struct RectOffsetInternalCall
{
    const char* name;
    const void* function;
};

const RectOffsetInternalCall kRectOffsetInternalCalls[] = {
    DERUD_RECTOFFSET_ICALL("Init", RectOffset_CUSTOM_Init),
    DERUD_RECTOFFSET_ICALL("Cleanup", RectOffset_CUSTOM_Cleanup),
    DERUD_RECTOFFSET_ICALL("get_left", RectOffset_Get_Custom_PropLeft),
    DERUD_RECTOFFSET_ICALL("set_left", RectOffset_Set_Custom_PropLeft),
    DERUD_RECTOFFSET_ICALL("get_right", RectOffset_Get_Custom_PropRight),
    DERUD_RECTOFFSET_ICALL("set_right", RectOffset_Set_Custom_PropRight),
    DERUD_RECTOFFSET_ICALL("get_top", RectOffset_Get_Custom_PropTop),
    DERUD_RECTOFFSET_ICALL("set_top", RectOffset_Set_Custom_PropTop),
    DERUD_RECTOFFSET_ICALL("get_bottom", RectOffset_Get_Custom_PropBottom),
    DERUD_RECTOFFSET_ICALL("set_bottom", RectOffset_Set_Custom_PropBottom),
    DERUD_RECTOFFSET_ICALL("get_horizontal", RectOffset_Get_Custom_PropHorizontal),
    DERUD_RECTOFFSET_ICALL("get_vertical", RectOffset_Get_Custom_PropVertical),
    DERUD_RECTOFFSET_ICALL("INTERNAL_CALL_Add", RectOffset_CUSTOM_INTERNAL_CALL_Add),
    DERUD_RECTOFFSET_ICALL("INTERNAL_CALL_Remove", RectOffset_CUSTOM_INTERNAL_CALL_Remove),
};

#undef DERUD_RECTOFFSET_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterRectOffsetBindings()
{
    for (const RectOffsetInternalCall& call : kRectOffsetInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sRectOffsetBindingsRegistration(&RegisterRectOffsetBindings);
}
