// Native bodies of the script ConstantForce2D's internal calls: its three stored values. A null
// or destroyed component raises NullReferenceException. Main thread only.

#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
// The wrapper type through which the bodies below receive the component. GetReference gives null
// when it has raised the exception, so each body must test the result before using it.
typedef ReadOnlyScriptingObjectOfType<ConstantForce2D> ScriptConstantForce2D;

// The vector goes back through the pointer. When the component is missing nothing is written, and
// the caller's variable keeps its earlier value.
void GetForce(ScriptConstantForce2D self, Vector2f* value)
{
    if (const ConstantForce2D* push = self.GetReference())
        *value = push->GetForce();
}

void SetForce(ScriptConstantForce2D self, const Vector2f& value)
{
    if (ConstantForce2D* push = self.GetReference())
        push->SetForce(value);
}

void GetRelativeForce(ScriptConstantForce2D self, Vector2f* value)
{
    if (const ConstantForce2D* push = self.GetReference())
        *value = push->GetRelativeForce();
}

// Kept apart from SetForce: each setter changes its own stored vector and leaves the other alone.
void SetRelativeForce(ScriptConstantForce2D self, const Vector2f& value)
{
    if (ConstantForce2D* push = self.GetReference())
        push->SetRelativeForce(value);
}

float GetTorque(ScriptConstantForce2D self)
{
    const ConstantForce2D* push = self.GetReference();
    // A single float is returned by value, so something must come back even on failure. This 0
    // accompanies the pending exception and is not a stored torque.
    return push != nullptr ? push->GetTorque() : 0.0f;
}

void SetTorque(ScriptConstantForce2D self, float value)
{
    if (ConstantForce2D* push = self.GetReference())
        push->SetTorque(value);
}

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterConstantForce2DBindings()
{
    // The vector accessors use INTERNAL_ names because they pass the value by address; the two
    // torque accessors keep plain property names.
    scripting_add_internal_call("VuzerAroved.ConstantForce2D::INTERNAL_get_force", reinterpret_cast<const void*>(&GetForce));
    scripting_add_internal_call("VuzerAroved.ConstantForce2D::INTERNAL_set_force", reinterpret_cast<const void*>(&SetForce));
    scripting_add_internal_call("VuzerAroved.ConstantForce2D::INTERNAL_get_relativeForce", reinterpret_cast<const void*>(&GetRelativeForce));
    scripting_add_internal_call("VuzerAroved.ConstantForce2D::INTERNAL_set_relativeForce", reinterpret_cast<const void*>(&SetRelativeForce));
    scripting_add_internal_call("VuzerAroved.ConstantForce2D::get_torque", reinterpret_cast<const void*>(&GetTorque));
    scripting_add_internal_call("VuzerAroved.ConstantForce2D::set_torque", reinterpret_cast<const void*>(&SetTorque));
}

// Hands the registering function over during static initialization, with no explicit call from
// elsewhere in this file.
InternalCallRegistration sConstantForce2DBindingsRegistration(&RegisterConstantForce2DBindings);
}
