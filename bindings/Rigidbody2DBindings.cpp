// Native bodies of the script Rigidbody2D's internal calls over the 2D body of Runtime/Physics2D.
// Every body resolves the component first: a null or destroyed one raises NullReferenceException
// and the body returns at once. Angles are degrees. Main thread only.

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
// Holds the script side's reference; the native body comes out of GetReference, which the
// functions below call before anything else.
typedef ReadOnlyScriptingObjectOfType<Rigidbody2D> ScriptRigidbody2D;

// A value read from the resolved body, the type's zero when resolving raised.
template<class T, T (Rigidbody2D::*Get)() const>
T GetValue(ScriptRigidbody2D self)
{
    const Rigidbody2D* body = self.GetReference();
    // T() is value-initialised, so a float property gives 0.0f and an int property 0. The script
    // does not see that value, as the exception is pending.
    return body != nullptr ? (body->*Get)() : T();
}

// The setter is a template argument, so each instantiation is a separate plain function whose
// address can stand in the table. The pointer type demands a member that takes T by value; members
// taking a const reference go through SetVector2 instead.
template<class T, void (Rigidbody2D::*Set)(T)>
void SetValue(ScriptRigidbody2D self, T value)
{
    if (Rigidbody2D* body = self.GetReference())
        (body->*Set)(value);
}

// Script booleans arrive as one byte (any non-zero value is true).
template<bool (Rigidbody2D::*Get)() const>
bool GetFlag(ScriptRigidbody2D self)
{
    const Rigidbody2D* body = self.GetReference();
    // The && stops at a null body, so the getter is not called through it and the answer is false.
    return body != nullptr && (body->*Get)();
}

template<void (Rigidbody2D::*Set)(bool)>
void SetFlag(ScriptRigidbody2D self, unsigned char value)
{
    // The comparison makes a proper bool out of the byte: 2 becomes true. Declaring the parameter
    // as bool would leave a byte other than 0 or 1 without a defined meaning in C++.
    if (Rigidbody2D* body = self.GetReference())
        (body->*Set)(value != 0);
}

// The result travels through the pointer. When the body does not resolve, the target is not
// written and keeps what the caller had in it.
template<Vector2f (Rigidbody2D::*Get)() const>
void GetVector2(ScriptRigidbody2D self, Vector2f* value)
{
    if (const Rigidbody2D* body = self.GetReference())
        *value = (body->*Get)();
}

// Fits any member that takes one const Vector2f& and returns nothing, which is why the table also
// uses it for MovePosition and not just for property setters.
template<void (Rigidbody2D::*Set)(const Vector2f&)>
void SetVector2(ScriptRigidbody2D self, const Vector2f& value)
{
    if (Rigidbody2D* body = self.GetReference())
        (body->*Set)(value);
}

template<Vector2f (Rigidbody2D::*Convert)(const Vector2f&) const>
void ConvertVector2(ScriptRigidbody2D self, const Vector2f& in, Vector2f* out)
{
    // Convert returns by value, so the result is complete before *out is written; in and out may
    // be the same vector.
    if (const Rigidbody2D* body = self.GetReference())
        *out = (body->*Convert)(in);
}

// For a resolved body this is the opposite of IsSleeping. For one that did not resolve both answer
// false, so neither may be computed by negating the other's result.
bool IsAwake(ScriptRigidbody2D self)
{
    const Rigidbody2D* body = self.GetReference();
    return body != nullptr && !body->IsSleeping();
}

// Sleep and WakeUp are the two values of the one SetSleeping switch. They are written out because
// the script calls carry no argument, so SetFlag does not fit.
void Sleep(ScriptRigidbody2D self)
{
    if (Rigidbody2D* body = self.GetReference())
        body->SetSleeping(true);
}

void WakeUp(ScriptRigidbody2D self)
{
    if (Rigidbody2D* body = self.GetReference())
        body->SetSleeping(false);
}

bool IsTouching(ScriptRigidbody2D self, ReadOnlyScriptingObjectOfType<Collider2D> collider)
{
    const Rigidbody2D* body = self.GetReference();
    // Unlike self, the collider is taken with GetPtr, and its pointer is handed on without a null
    // test in this body.
    return body != nullptr && body->IsTouching(collider.GetPtr());
}

bool IsTouchingLayers(ScriptRigidbody2D self, int layerMask)
{
    const Rigidbody2D* body = self.GetReference();
    // The mask is passed on bit for bit as a signed int, so -1 arrives with every bit set.
    return body != nullptr && body->IsTouchingLayers(layerMask);
}

void MoveRotation(ScriptRigidbody2D self, float angle)
{
    if (Rigidbody2D* body = self.GetReference())
        body->MoveRotation(angle);
}

void AddForce(ScriptRigidbody2D self, const Vector2f& force, int mode)
{
    // The mode is a plain integer here and is not checked against a range; its meaning is left to
    // the body. The extra argument is what keeps this call out of SetVector2.
    if (Rigidbody2D* body = self.GetReference())
        body->AddForce(force, mode);
}

// Differs from AddForce in the member it calls and nothing else: the vector is not rotated here,
// so a change of frame belongs in Rigidbody2D.
void AddRelativeForce(ScriptRigidbody2D self, const Vector2f& force, int mode)
{
    if (Rigidbody2D* body = self.GetReference())
        body->AddRelativeForce(force, mode);
}

// Force and position have the same type and stand side by side, so exchanging them would still
// compile. The order must match the script declaration.
void AddForceAtPosition(ScriptRigidbody2D self, const Vector2f& force, const Vector2f& position, int mode)
{
    if (Rigidbody2D* body = self.GetReference())
        body->AddForceAtPosition(force, position, mode);
}

void AddTorque(ScriptRigidbody2D self, float torque, int mode)
{
    if (Rigidbody2D* body = self.GetReference())
        body->AddTorque(torque, mode);
}

// The macros below fill this by position, so the order of the two fields is fixed.
struct Rigidbody2DInternalCall
{
    const char* name;
    // The signature is lost in the cast to this type. A body that no longer matches its script
    // declaration still compiles and goes wrong when called.
    const void* function;
};

// The class prefix is joined to the name by literal concatenation, so the name must be a string
// literal. A template with two arguments has to come in parentheses, or the preprocessor would
// split it at its comma; those with one argument can stand bare.
#define DERUD_RIGIDBODY2D_ICALL(name, function) {"VuzerAroved.Rigidbody2D::" name, reinterpret_cast<const void*>(&function)}
// Makes two rows: ("mass", float, GetMass, SetMass) gives get_mass on GetValue<float,
// &Rigidbody2D::GetMass> and set_mass on the matching SetValue. The comma after the second row
// comes from the table.
#define DERUD_RIGIDBODY2D_VALUE(name, T, Get, Set)                                                               \
    DERUD_RIGIDBODY2D_ICALL("get_" name, (GetValue<T, &Rigidbody2D::Get>)),                                      \
        DERUD_RIGIDBODY2D_ICALL("set_" name, (SetValue<T, &Rigidbody2D::Set>))
#define DERUD_RIGIDBODY2D_FLAG(name, Get, Set)                                                                   \
    DERUD_RIGIDBODY2D_ICALL("get_" name, (GetFlag<&Rigidbody2D::Get>)), DERUD_RIGIDBODY2D_ICALL("set_" name, (SetFlag<&Rigidbody2D::Set>))
// One token serves twice: GetPoint becomes the end of the script name through #name and also the
// member &Rigidbody2D::GetPoint. Renaming the member would therefore change the registered name
// too.
#define DERUD_RIGIDBODY2D_CONVERSION(name)                                                                       \
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_" #name, (ConvertVector2<&Rigidbody2D::name>))

// A script name must match its declaration exactly, prefix included. fixedAngle and freezeRotation
// are two names for one flag, so setting either changes what both read. worldCenterOfMass has a
// getter and no setter row.
const Rigidbody2DInternalCall kRigidbody2DInternalCalls[] = {
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_get_position", GetVector2<&Rigidbody2D::GetPosition>),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_set_position", SetVector2<&Rigidbody2D::SetPosition>),
    DERUD_RIGIDBODY2D_VALUE("rotation", float, GetRotation, SetRotation),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_get_velocity", GetVector2<&Rigidbody2D::GetVelocity>),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_set_velocity", SetVector2<&Rigidbody2D::SetVelocity>),
    DERUD_RIGIDBODY2D_VALUE("angularVelocity", float, GetAngularVelocity, SetAngularVelocity),
    DERUD_RIGIDBODY2D_FLAG("useAutoMass", GetUseAutoMass, SetUseAutoMass),
    DERUD_RIGIDBODY2D_VALUE("mass", float, GetMass, SetMass),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_get_centerOfMass", GetVector2<&Rigidbody2D::GetCenterOfMass>),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_set_centerOfMass", SetVector2<&Rigidbody2D::SetCenterOfMass>),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_get_worldCenterOfMass", GetVector2<&Rigidbody2D::GetWorldCenterOfMass>),
    DERUD_RIGIDBODY2D_VALUE("inertia", float, GetInertia, SetInertia),
    DERUD_RIGIDBODY2D_VALUE("drag", float, GetDrag, SetDrag),
    DERUD_RIGIDBODY2D_VALUE("angularDrag", float, GetAngularDrag, SetAngularDrag),
    DERUD_RIGIDBODY2D_VALUE("gravityScale", float, GetGravityScale, SetGravityScale),
    DERUD_RIGIDBODY2D_FLAG("isKinematic", GetIsKinematic, SetIsKinematic),
    DERUD_RIGIDBODY2D_FLAG("fixedAngle", GetFreezeRotation, SetFreezeRotation),
    DERUD_RIGIDBODY2D_FLAG("freezeRotation", GetFreezeRotation, SetFreezeRotation),
    DERUD_RIGIDBODY2D_VALUE("constraints", int, GetConstraints, SetConstraints),
    DERUD_RIGIDBODY2D_FLAG("simulated", GetSimulated, SetSimulated),
    DERUD_RIGIDBODY2D_VALUE("interpolation", int, GetInterpolation, SetInterpolation),
    DERUD_RIGIDBODY2D_VALUE("sleepMode", int, GetSleepMode, SetSleepMode),
    DERUD_RIGIDBODY2D_VALUE("collisionDetectionMode", int, GetCollisionDetectionMode, SetCollisionDetectionMode),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_CALL_MovePosition", SetVector2<&Rigidbody2D::MovePosition>),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_CALL_MoveRotation", MoveRotation),
    DERUD_RIGIDBODY2D_ICALL("IsSleeping", GetFlag<&Rigidbody2D::IsSleeping>),
    DERUD_RIGIDBODY2D_ICALL("IsAwake", IsAwake),
    DERUD_RIGIDBODY2D_ICALL("Sleep", Sleep),
    DERUD_RIGIDBODY2D_ICALL("WakeUp", WakeUp),
    DERUD_RIGIDBODY2D_ICALL("IsTouching", IsTouching),
    DERUD_RIGIDBODY2D_ICALL("IsTouchingLayers", IsTouchingLayers),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_CALL_AddForce", AddForce),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_CALL_AddRelativeForce", AddRelativeForce),
    DERUD_RIGIDBODY2D_ICALL("INTERNAL_CALL_AddForceAtPosition", AddForceAtPosition),
    DERUD_RIGIDBODY2D_ICALL("AddTorque", AddTorque),
    DERUD_RIGIDBODY2D_CONVERSION(GetPoint),
    DERUD_RIGIDBODY2D_CONVERSION(GetRelativePoint),
    DERUD_RIGIDBODY2D_CONVERSION(GetVector),
    DERUD_RIGIDBODY2D_CONVERSION(GetRelativeVector),
    DERUD_RIGIDBODY2D_CONVERSION(GetPointVelocity),
    DERUD_RIGIDBODY2D_CONVERSION(GetRelativePointVelocity),
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterRigidbody2DBindings()
{
    // The loop takes its length from the array, so a new row needs no count changed.
    for (const Rigidbody2DInternalCall& call : kRigidbody2DInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Stands below the table on purpose: objects in one source file are initialised in the order of
// their definition, so the rows are ready before this constructor runs.
InternalCallRegistration sRigidbody2DBindingsRegistration(&RegisterRigidbody2DBindings);
}
