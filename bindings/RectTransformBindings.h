#pragma once

#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script RectTransform's internal calls
// ("VuzerAroved.RectTransform::<member>"). Two-float values travel as Vector2f, whose layout is
// the script Vector2's; the rectangle as Rectf (x, y, width, height, like the script Rect).
// A null or destroyed `self` raises NullReferenceException with an empty message and leaves the
// out parameter alone. Main thread only.

typedef ReadOnlyScriptingObjectOfType<UI::RectTransform> ScriptingRectTransformPtr;

void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingRectTransformPtr self, Rectf& value);
void RectTransform_CUSTOM_INTERNAL_get_anchorMin(ScriptingRectTransformPtr self, Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_set_anchorMin(ScriptingRectTransformPtr self, const Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_get_anchorMax(ScriptingRectTransformPtr self, Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_set_anchorMax(ScriptingRectTransformPtr self, const Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(ScriptingRectTransformPtr self, Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(ScriptingRectTransformPtr self, const Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(ScriptingRectTransformPtr self, Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(ScriptingRectTransformPtr self, const Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_get_pivot(ScriptingRectTransformPtr self, Vector2f& value);
void RectTransform_CUSTOM_INTERNAL_set_pivot(ScriptingRectTransformPtr self, const Vector2f& value);
ScriptingObject* RectTransform_Get_Custom_PropDrivenByObject(ScriptingRectTransformPtr self);
// A null or destroyed object clears the driver.
void RectTransform_Set_Custom_PropDrivenByObject(ScriptingRectTransformPtr self, ReadOnlyScriptingObjectOfType<Object> driver);
int RectTransform_Get_Custom_PropDrivenProperties(ScriptingRectTransformPtr self);
void RectTransform_Set_Custom_PropDrivenProperties(ScriptingRectTransformPtr self, int properties);
