/*
 * Connects the script RectTransform with the native UI::RectTransform in both directions. Calls
 * from script arrive at bodies that resolve the wrapper with GetReference, return early when that
 * gives null, and otherwise forward to the transform; the Vector2 properties do so through two
 * shared helpers that take the accessor as a member pointer. In the other direction, a callback
 * invokes a script method with the transform's wrapper. Registration adds the table's rows and
 * then installs that callback, so the native class cannot use it before registration has run.
 */
#include "bindings/RectTransformBindings.h"

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

// Vectors and rectangles are filled in through the caller's address, so a size mismatch would make
// a write spill into neighbouring script memory.
static_assert(sizeof(Vector2f) == 2 * sizeof(float), "Vector2f must match the script Vector2");
static_assert(sizeof(Rectf) == 4 * sizeof(float), "Rectf must match the script Rect");

void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingRectTransformPtr self, Rectf& value)
{
    // When this gives null, value keeps the caller's contents.
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return;
    value = rectTransform->GetRect();
}

namespace
{
// Accessors must match these types exactly: a getter that returns its vector by value, for
// example, cannot be passed to GetVector2.
typedef const Vector2f& (UI::RectTransform::*Vector2Getter)() const;
typedef void (UI::RectTransform::*Vector2Setter)(const Vector2f&);

void GetVector2(ScriptingRectTransformPtr self, Vector2Getter getter, Vector2f& value)
{
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return;
    // Copies out of the reference the getter returns, so later changes to the transform do not
    // show in the script's value.
    value = (rectTransform->*getter)();
}

// The value goes through the transform's setter and not straight into a field, so any further work
// the setter does applies to script writes too.
void SetVector2(ScriptingRectTransformPtr self, Vector2Setter setter, const Vector2f& value)
{
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return;
    (rectTransform->*setter)(value);
}
}

void RectTransform_CUSTOM_INTERNAL_get_anchorMin(ScriptingRectTransformPtr self, Vector2f& value)
{
    GetVector2(self, &UI::RectTransform::GetAnchorMin, value);
}

void RectTransform_CUSTOM_INTERNAL_set_anchorMin(ScriptingRectTransformPtr self, const Vector2f& value)
{
    SetVector2(self, &UI::RectTransform::SetAnchorMin, value);
}

void RectTransform_CUSTOM_INTERNAL_get_anchorMax(ScriptingRectTransformPtr self, Vector2f& value)
{
    GetVector2(self, &UI::RectTransform::GetAnchorMax, value);
}

void RectTransform_CUSTOM_INTERNAL_set_anchorMax(ScriptingRectTransformPtr self, const Vector2f& value)
{
    SetVector2(self, &UI::RectTransform::SetAnchorMax, value);
}

void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(ScriptingRectTransformPtr self, Vector2f& value)
{
    GetVector2(self, &UI::RectTransform::GetAnchoredPosition, value);
}

void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(ScriptingRectTransformPtr self, const Vector2f& value)
{
    SetVector2(self, &UI::RectTransform::SetAnchoredPosition, value);
}

void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(ScriptingRectTransformPtr self, Vector2f& value)
{
    GetVector2(self, &UI::RectTransform::GetSizeDelta, value);
}

void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(ScriptingRectTransformPtr self, const Vector2f& value)
{
    SetVector2(self, &UI::RectTransform::SetSizeDelta, value);
}

void RectTransform_CUSTOM_INTERNAL_get_pivot(ScriptingRectTransformPtr self, Vector2f& value)
{
    GetVector2(self, &UI::RectTransform::GetPivot, value);
}

void RectTransform_CUSTOM_INTERNAL_set_pivot(ScriptingRectTransformPtr self, const Vector2f& value)
{
    SetVector2(self, &UI::RectTransform::SetPivot, value);
}

ScriptingObject* RectTransform_Get_Custom_PropDrivenByObject(ScriptingRectTransformPtr self)
{
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return nullptr;
    Object* driver = rectTransform->GetDrivenByObject();
    // An undriven transform answers null directly; a wrapper is looked up just for an existing
    // driver.
    return driver != nullptr ? Scripting::ScriptingWrapperFor(driver) : nullptr;
}

// The transform must exist, whereas the driver is taken with GetPtr and passed on untested, so
// SetDrivenByObject has to accept null.
void RectTransform_Set_Custom_PropDrivenByObject(ScriptingRectTransformPtr self, ReadOnlyScriptingObjectOfType<Object> driver)
{
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return;
    rectTransform->SetDrivenByObject(driver.GetPtr());
}

// A null reference answers 0, the same as a transform whose stored value is 0.
int RectTransform_Get_Custom_PropDrivenProperties(ScriptingRectTransformPtr self)
{
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return 0;
    return rectTransform->GetDrivenProperties();
}

void RectTransform_Set_Custom_PropDrivenProperties(ScriptingRectTransformPtr self, int properties)
{
    UI::RectTransform* rectTransform = self.GetReference();
    if (rectTransform == nullptr)
        return;
    // The integer is forwarded as it came, with no mask or range check at this level.
    rectTransform->SetDrivenProperties(properties);
}

namespace
{
#define DERUD_RECT_TRANSFORM_ICALL(member, body) {"VuzerAroved.RectTransform::" member, reinterpret_cast<const void*>(&body)}

struct RectTransformInternalCall
{
    const char* name;
    const void* function;
};

// There is no set row for rect, so script can read it but not assign it through this table.
const RectTransformInternalCall kRectTransformInternalCalls[] = {
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_get_rect", RectTransform_CUSTOM_INTERNAL_get_rect),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_get_anchorMin", RectTransform_CUSTOM_INTERNAL_get_anchorMin),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_set_anchorMin", RectTransform_CUSTOM_INTERNAL_set_anchorMin),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_get_anchorMax", RectTransform_CUSTOM_INTERNAL_get_anchorMax),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_set_anchorMax", RectTransform_CUSTOM_INTERNAL_set_anchorMax),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_get_anchoredPosition", RectTransform_CUSTOM_INTERNAL_get_anchoredPosition),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_set_anchoredPosition", RectTransform_CUSTOM_INTERNAL_set_anchoredPosition),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_get_sizeDelta", RectTransform_CUSTOM_INTERNAL_get_sizeDelta),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_set_sizeDelta", RectTransform_CUSTOM_INTERNAL_set_sizeDelta),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_get_pivot", RectTransform_CUSTOM_INTERNAL_get_pivot),
    DERUD_RECT_TRANSFORM_ICALL("INTERNAL_set_pivot", RectTransform_CUSTOM_INTERNAL_set_pivot),
    DERUD_RECT_TRANSFORM_ICALL("get_drivenByObject", RectTransform_Get_Custom_PropDrivenByObject),
    DERUD_RECT_TRANSFORM_ICALL("set_drivenByObject", RectTransform_Set_Custom_PropDrivenByObject),
    DERUD_RECT_TRANSFORM_ICALL("get_drivenProperties", RectTransform_Get_Custom_PropDrivenProperties),
    DERUD_RECT_TRANSFORM_ICALL("set_drivenProperties", RectTransform_Set_Custom_PropDrivenProperties),
};

#undef DERUD_RECT_TRANSFORM_ICALL

// RectTransform.SendReapplyDrivenProperties with the transform's wrapper; nothing while no
// script runtime is loaded. What a handler throws is logged against the transform.
void SendReapplyDrivenPropertiesToScripts(UI::RectTransform& transform)
{
    // The method is tested apart from the class table, because a loaded table can still hold a
    // null method, which would leave the invocation without a target.
    CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
    if (classes == nullptr || classes->rectTransformSendReapplyDrivenProperties.IsNull())
        return;
    ScriptingInvocation invocation(classes->rectTransformSendReapplyDrivenProperties);
    // Argument and context are set before Invoke, which takes no parameters and works from what
    // the invocation object holds.
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(&transform));
    invocation.contextInstanceID = transform.GetInstanceID();
    invocation.Invoke();
}

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterRectTransformBindings()
{
    for (const RectTransformInternalCall& call : kRectTransformInternalCalls)
        scripting_add_internal_call(call.name, call.function);
    // A plain function pointer carries no state, which is why the callback receives its transform
    // as a parameter.
    UI::RectTransform::SetReapplyDrivenPropertiesFunction(&SendReapplyDrivenPropertiesToScripts);
}

// A namespace-scope object, so its constructor runs without an explicit call from elsewhere;
// without it, nothing here would pass on the register function, and both the table and the
// callback would stay unused.
InternalCallRegistration sRectTransformBindingsRegistration(&RegisterRectTransformBindings);
}
