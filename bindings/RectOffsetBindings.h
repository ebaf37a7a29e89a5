#pragma once

#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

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
