// Native bodies of the script class RectTransformUtility's hit test and pixel snapping over
// the canvas's helpers. Arguments that are null or destroyed pass as null. Main thread.
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransformUtil.h"

// These functions carry one hit test and two pixel-snapping calls from script code to the UI
// helpers. Each unwraps its handles with GetPtr, which lets a null through instead of raising, and
// returns or writes back the helper's result. The registration at the end ties each function to
// its script name, so a new function needs an entry there too.
bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ReadOnlyScriptingObjectOfType<UI::RectTransform> rect,
                                                                             const Vector2f* screenPoint,
                                                                             ReadOnlyScriptingObjectOfType<Camera> camera)
{
    // The point is dereferenced here, so the caller must pass a real address; the two handles may
    // be null.
    return UI::PointInRectangle(*screenPoint, rect.GetPtr(), camera.GetPtr());
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ReadOnlyScriptingObjectOfType<Transform> element,
                                                                ReadOnlyScriptingObjectOfType<UI::Canvas> canvas, Vector2f* value)
{
    *value = UI::PixelAdjustPoint(*point, element.GetPtr(), canvas.GetPtr());
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(ReadOnlyScriptingObjectOfType<UI::RectTransform> rect,
                                                               ReadOnlyScriptingObjectOfType<UI::Canvas> canvas, Rectf* value)
{
    *value = UI::PixelAdjustRect(rect.GetPtr(), canvas.GetPtr());
}

namespace
{
void RegisterRectTransformUtilityBindings()
{
    // The cast to const void* drops the parameter list, so the compiler cannot notice a body whose
    // arguments differ from the script declaration; change both sides together.
    scripting_add_internal_call("VuzerAroved.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                                (const void*)&RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint);
    scripting_add_internal_call("VuzerAroved.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                                (const void*)&RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint);
    scripting_add_internal_call("VuzerAroved.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
                                (const void*)&RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect);
}

// Constructed during static initialisation, as it has namespace scope; it is what refers to the
// function above.
InternalCallRegistration sRectTransformUtilityBindingsRegistration(&RegisterRectTransformUtilityBindings);
}
