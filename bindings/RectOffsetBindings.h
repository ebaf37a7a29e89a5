#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// The native record behind a script RectOffset: the offsets of a rectangle's four edges, in
// this order. A GUI style keeps its records inside itself; a script RectOffset made by its own
// constructor owns a record of its own (NewNativeRectOffset / Cleanup).
struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // Wrapping 32-bit sums, as script code's int arithmetic wraps.
    int GetHorizontal() const { return (int)((unsigned)left + (unsigned)right); }
    int GetVertical() const { return (int)((unsigned)top + (unsigned)bottom); }
};

// Native bodies of the script RectOffset's internal calls. The record's address is the script
// object's first field, m_Ptr: Init allocates a zeroed record, Cleanup (the finaliser, only for
// an object without an owning style) frees it. Every other body raises NullReferenceException
// "GetRef" for a null object or pointer. Rectangles travel by address (x, y, width, height).
// Main thread, like the GUI that owns most records.

typedef ScriptingObjectWithIntPtrField<RectOffset> ScriptingRectOffsetPtr;

void RectOffset_CUSTOM_Init(ScriptingRectOffsetPtr self);
void RectOffset_CUSTOM_Cleanup(ScriptingRectOffsetPtr self);
int RectOffset_Get_Custom_PropLeft(ScriptingRectOffsetPtr self);
void RectOffset_Set_Custom_PropLeft(ScriptingRectOffsetPtr self, int value);
int RectOffset_Get_Custom_PropRight(ScriptingRectOffsetPtr self);
void RectOffset_Set_Custom_PropRight(ScriptingRectOffsetPtr self, int value);
int RectOffset_Get_Custom_PropTop(ScriptingRectOffsetPtr self);
void RectOffset_Set_Custom_PropTop(ScriptingRectOffsetPtr self, int value);
int RectOffset_Get_Custom_PropBottom(ScriptingRectOffsetPtr self);
void RectOffset_Set_Custom_PropBottom(ScriptingRectOffsetPtr self, int value);
int RectOffset_Get_Custom_PropHorizontal(ScriptingRectOffsetPtr self);
int RectOffset_Get_Custom_PropVertical(ScriptingRectOffsetPtr self);
// (x - left, y - top, width + left + right, height + top + bottom).
void RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingRectOffsetPtr self, const Rectf& rect, Rectf& value);
// (x + left, y + top, width - left - right, height - top - bottom).
void RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingRectOffsetPtr self, const Rectf& rect, Rectf& value);

// For the GUI and the serializer. A record stored into a script object without an owning style
// is freed by that object's Cleanup, so it must come from NewNativeRectOffset.
RectOffset* NewNativeRectOffset();
// The record of a script RectOffset; null for a null object or an empty pointer.
RectOffset* GetNativeRectOffset(ScriptingObject* self);
