// Native bodies of the script Rigidbody's and ConstantForce's internal calls
// ("VuzerAroved.Rigidbody::<member>", "VuzerAroved.ConstantForce::<member>"). Each converts its
// target (a null or destroyed one raises NullReferenceException with an empty message, pending,
// and nothing else happens) and forwards to one member of the engine body; values are passed on
// unchecked, the body clamps or refuses them itself. Vector and rotation values travel by address
// in the script layouts. Main thread only.

#include <vector>

#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsQueryGeometry.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "bindings/ObjectMemberCalls.h"
#include "bindings/PhysicsScriptingHits.h"

namespace
{
// The template argument decides what GetReference returns, so a ConstantForce target cannot be
// passed to a Rigidbody body by mistake in native code.
typedef ReadOnlyScriptingObjectOfType<Rigidbody> ScriptingRigidbodyPtr;
typedef ReadOnlyScriptingObjectOfType<ConstantForce> ScriptingConstantForcePtr;

// ---- properties through a getter and a setter of the body ---------------------------------

template<class T, T (Rigidbody::*Get)() const>
T GetValue(ScriptingRigidbodyPtr self)
{
    Rigidbody* body = self.GetReference();
    // T() is 0.0f for the float properties and false for the bool ones; it merely fills the return
    // value while the exception is pending.
    return body ? (body->*Get)() : T();
}

// ScriptArgument<T>::Type lets the value arrive in a form other than T, and ToNative turns it into
// T before the setter sees it. T cannot be deduced from such a parameter, so it has to be spelled
// out, as the table's macros do.
template<class T, void (Rigidbody::*Set)(T)>
void SetValue(ScriptingRigidbodyPtr self, typename member_calls::ScriptArgument<T>::Type value)
{
    if (Rigidbody* body = self.GetReference())
        (body->*Set)(member_calls::ScriptArgument<T>::ToNative(value));
}

// Used for types too large to return plainly to the script: the getter's result is copied into the
// caller's storage. If the target does not resolve, that storage is not written, so its old
// contents remain.
template<class T, T (Rigidbody::*Get)() const>
void GetByReference(ScriptingRigidbodyPtr self, T& value)
{
    if (Rigidbody* body = self.GetReference())
        value = (body->*Get)();
}

// Set must take a const reference. SetValue's by-value pointer type would not accept such a
// member, hence the separate template.
template<class T, void (Rigidbody::*Set)(const T&)>
void SetByReference(ScriptingRigidbodyPtr self, const T& value)
{
    if (Rigidbody* body = self.GetReference())
        (body->*Set)(value);
}

// Accepts members with no arguments and no result, such as Sleep, WakeUp and the two resets.
// IsSleeping returns a value and so has a body of its own.
template<void (Rigidbody::*Call)()>
void CallOnBody(ScriptingRigidbodyPtr self)
{
    if (Rigidbody* body = self.GetReference())
        (body->*Call)();
}

// The enumerations pass as 32-bit integers.
int Rigidbody_Get_Custom_PropConstraints(ScriptingRigidbodyPtr self)
{
    Rigidbody* body = self.GetReference();
    // 0 stands in for the result when the target did not resolve; a script cannot take it for a
    // real value, because the exception is already pending.
    return body ? body->GetConstraints() : 0;
}

void Rigidbody_Set_Custom_PropConstraints(ScriptingRigidbodyPtr self, int value)
{
    // The bits go through whole: no mask is applied and no unknown bit is refused at this level.
    if (Rigidbody* body = self.GetReference())
        body->SetConstraints(value);
}

int Rigidbody_Get_Custom_PropCollisionDetectionMode(ScriptingRigidbodyPtr self)
{
    Rigidbody* body = self.GetReference();
    return body ? body->GetCollisionDetectionMode() : 0;
}

void Rigidbody_Set_Custom_PropCollisionDetectionMode(ScriptingRigidbodyPtr self, int value)
{
    // The integer is not checked or narrowed here, in contrast to the interpolation mode below.
    if (Rigidbody* body = self.GetReference())
        body->SetCollisionDetectionMode(value);
}

// The mode is kept in 8 bits: 257 stores 1.
int Rigidbody_Get_Custom_PropInterpolation(ScriptingRigidbodyPtr self)
{
    Rigidbody* body = self.GetReference();
    return body ? body->GetInterpolation() : 0;
}

void Rigidbody_Set_Custom_PropInterpolation(ScriptingRigidbodyPtr self, int value)
{
    // The mask is applied before the body sees the value, so it receives 0 to 255 whatever the
    // script sent: 256 becomes 0 and -1 becomes 255. Reading the property back can thus differ
    // from what was set.
    if (Rigidbody* body = self.GetReference())
        body->SetInterpolation(value & 0xFF);
}

int Rigidbody_Get_Custom_PropSolverIterationCount(ScriptingRigidbodyPtr self)
{
    Rigidbody* body = self.GetReference();
    return body ? body->GetSolverIterationCount() : 0;
}

void Rigidbody_Set_Custom_PropSolverIterationCount(ScriptingRigidbodyPtr self, int value)
{
    // The full integer is passed, sign included, so a count of -1 reaches SetSolverIterationCount
    // as -1.
    if (Rigidbody* body = self.GetReference())
        body->SetSolverIterationCount(value);
}

// Kept for old scripts: the getters read 0 or false and the setters keep nothing.
float Rigidbody_Get_Custom_PropInertFloat(ScriptingRigidbodyPtr self)
{
    // Called for its side effect alone: it raises for a null or destroyed target. Without this
    // line a destroyed body would quietly read 0 where the other getters raise.
    self.GetReference();
    return 0.0f;
}

// The value has no parameter name because it is dropped: after a script sets 5, the getter still
// gives 0. This pair serves both sleepVelocity and sleepAngularVelocity.
void Rigidbody_Set_Custom_PropInertFloat(ScriptingRigidbodyPtr self, float)
{
    self.GetReference();
}

// Not folded into the float pair above, since the return type and the one-byte argument have to
// match the script's boolean declaration.
bool Rigidbody_Get_Custom_PropUseConeFriction(ScriptingRigidbodyPtr self)
{
    self.GetReference();
    return false;
}

void Rigidbody_Set_Custom_PropUseConeFriction(ScriptingRigidbodyPtr self, unsigned char)
{
    self.GetReference();
}

// ---- methods --------------------------------------------------------------------------------

void Rigidbody_CUSTOM_INTERNAL_CALL_SetDensity(ScriptingRigidbodyPtr self, float density)
{
    if (Rigidbody* body = self.GetReference())
        body->SetDensity(density);
}

// One template covers the force and torque calls that take a vector and a mode; the member chosen
// in the table is the whole difference between them. No frame is converted here, so the relative
// variants depend on their member for that.
template<void (Rigidbody::*Add)(const Vector3f&, int)>
void AddVector(ScriptingRigidbodyPtr self, const Vector3f& vector, int mode)
{
    if (Rigidbody* body = self.GetReference())
        (body->*Add)(vector, mode);
}

// Two vectors of one type stand next to each other, so exchanging force and position would compile
// without a word. The order has to match the script declaration.
void Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition(ScriptingRigidbodyPtr self, const Vector3f& force,
                                                       const Vector3f& position, int mode)
{
    if (Rigidbody* body = self.GetReference())
        body->AddForceAtPosition(force, position, mode);
}

// radius and upwardsModifier are neighbouring floats, so the same care with the argument order
// applies. The values, a radius of 0 included, are passed as given.
void Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce(ScriptingRigidbodyPtr self, float force, const Vector3f& position,
                                                      float radius, float upwardsModifier, int mode)
{
    if (Rigidbody* body = self.GetReference())
        body->AddExplosionForce(force, position, radius, upwardsModifier, mode);
}

// Only the point is written; the distance is dropped.
void Rigidbody_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(ScriptingRigidbodyPtr self, const Vector3f& position, Vector3f& result)
{
    Rigidbody* body = self.GetReference();
    if (!body)
        return;
    // The member has a second output that must have somewhere to go; this local takes it and ends
    // with the call. The point itself is written straight into the script's storage, which stays
    // as it was when the target did not resolve.
    float sqrDistance = 0;
    body->ClosestPointOnBounds(position, result, sqrDistance);
}

// The point is handed over as it came. What separates this from GetPointVelocity is the member
// called, not any conversion done here.
void Rigidbody_CUSTOM_INTERNAL_CALL_GetRelativePointVelocity(ScriptingRigidbodyPtr self, const Vector3f& point, Vector3f& result)
{
    if (Rigidbody* body = self.GetReference())
        result = body->GetRelativePointVelocity(point);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_GetPointVelocity(ScriptingRigidbodyPtr self, const Vector3f& point, Vector3f& result)
{
    // The velocity is returned by value before result is assigned, so the call works even when
    // point and result are the same vector.
    if (Rigidbody* body = self.GetReference())
        result = body->GetPointVelocity(point);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(ScriptingRigidbodyPtr self, const Vector3f& position)
{
    if (Rigidbody* body = self.GetReference())
        body->MovePosition(position);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingRigidbodyPtr self, const Quaternionf& rotation)
{
    // The quaternion is not normalised on the way, so the body gets exactly the four numbers the
    // script sent.
    if (Rigidbody* body = self.GetReference())
        body->MoveRotation(rotation);
}

bool Rigidbody_CUSTOM_INTERNAL_CALL_IsSleeping(ScriptingRigidbodyPtr self)
{
    Rigidbody* body = self.GetReference();
    // The && keeps a null body from being called and makes the answer false. That false does not
    // mean awake; it goes with a pending exception.
    return body && body->IsSleeping();
}

// The body is looked at first, so a destroyed one raises whatever the direction; a direction too
// short to have a unit one then answers no hit (an empty array).
bool Rigidbody_CUSTOM_INTERNAL_CALL_SweepTest(ScriptingRigidbodyPtr self, const Vector3f& direction,
                                              ScriptingRaycastHit& hit, float maxDistance, int interaction)
{
    // Comes before anything that can return, so a raise, a too short direction and a miss all
    // leave the hit without a collider. Were it moved down, a hit structure reused by the script
    // could still show the collider of an earlier sweep.
    ClearScriptRaycastHitCollider(hit);
    Rigidbody* body = self.GetReference();
    if (!body)
        return false;
    Vector3f unit;
    // The sweep runs along a unit vector, so the length of the given direction does not scale the
    // distance: (0, 0, 5) with a maxDistance of 10 sweeps along (0, 0, 1) for 10, not 50. For (0,
    // 0, 0) the test fails, and unit must not be used then.
    if (!ToUnitQueryDirection(direction, unit))
        return false;
    RaycastHit native;
    // The sweep fills a native record first; the script's structure has a different layout and is
    // filled from it only after a hit.
    if (!body->SweepTest(unit, maxDistance, interaction, native))
        return false;
    CopyRaycastHitToScript(native, hit);
    return true;
}

// Null is returned solely when the target raised. Once the body resolves, an unusable direction
// gives an empty array, so a script can read its length without a null test.
ScriptingArray* Rigidbody_CUSTOM_INTERNAL_CALL_SweepTestAll(ScriptingRigidbodyPtr self, const Vector3f& direction,
                                                            float maxDistance, int interaction)
{
    Rigidbody* body = self.GetReference();
    if (!body)
        return nullptr;
    Vector3f unit;
    // The same direction rule as in SweepTest, with the empty list sent through the same converter
    // so that the script gets an array of the same kind as for real hits.
    if (!ToUnitQueryDirection(direction, unit))
        return ConvertNativeRaycastHitsToManaged(std::vector<RaycastHit>());
    // The returned list is a temporary that lives to the end of this statement, long enough for
    // the converter to read it.
    return ConvertNativeRaycastHitsToManaged(body->SweepTestAll(unit, maxDistance, interaction));
}

// ---- constant force: the four stored vectors, read and written as they are -------------------

template<Vector3f ConstantForce::*Field>
void GetForceVector(ScriptingConstantForcePtr self, Vector3f& value)
{
    // Field points to a data member, not to a function, so the stored vector is copied out and no
    // engine code runs in between.
    if (ConstantForce* force = self.GetReference())
        value = force->*Field;
}

template<Vector3f ConstantForce::*Field>
void SetForceVector(ScriptingConstantForcePtr self, const Vector3f& value)
{
    // A direct write to the stored field: no setter runs, nothing is clamped and the rigidbody is
    // not told here. Logic added to a setter of ConstantForce would not be reached from scripts
    // unless this line changes.
    if (ConstantForce* force = self.GetReference())
        force->*Field = value;
}

// Rows are built by position from the macros below, so name must stay ahead of function.
struct RigidbodyInternalCall
{
    const char* name;
    // The cast drops the signature, so neither the compiler nor this table notices a body whose
    // parameters differ from the script declaration.
    const void* function;
};

// member must be a string literal, as it is joined to the class prefix at compile time. Templates
// with two arguments are passed in parentheses, since the preprocessor would otherwise take their
// comma as the start of another macro argument.
#define DERUD_ICALL(member, function) {"VuzerAroved.Rigidbody::" member, reinterpret_cast<const void*>(&function)}
// One line yields two rows: ("drag", GetDrag, SetDrag) gives get_drag on GetValue<float,
// &Rigidbody::GetDrag> and set_drag on SetValue<float, &Rigidbody::SetDrag>.
#define DERUD_FLOAT(prop, getter, setter)                                                  \
    DERUD_ICALL("get_" prop, (GetValue<float, &Rigidbody::getter>)),                        \
        DERUD_ICALL("set_" prop, (SetValue<float, &Rigidbody::setter>))
// Same shape as for floats, but with T as bool, so the argument passes through
// ScriptArgument<bool> on its way to the setter.
#define DERUD_BOOL(prop, getter, setter)                                                   \
    DERUD_ICALL("get_" prop, (GetValue<bool, &Rigidbody::getter>)),                         \
        DERUD_ICALL("set_" prop, (SetValue<bool, &Rigidbody::setter>))
// Values passed by address are registered under INTERNAL_get_ and INTERNAL_set_ instead of get_
// and set_. Using DERUD_FLOAT's prefixes for a vector would register names that do not follow this
// scheme.
#define DERUD_VECTOR(prop, getter, setter)                                                 \
    DERUD_ICALL("INTERNAL_get_" prop, (GetByReference<Vector3f, &Rigidbody::getter>)),     \
        DERUD_ICALL("INTERNAL_set_" prop, (SetByReference<Vector3f, &Rigidbody::setter>))
#define DERUD_ROTATION(prop, getter, setter)                                               \
    DERUD_ICALL("INTERNAL_get_" prop, (GetByReference<Quaternionf, &Rigidbody::getter>)),  \
        DERUD_ICALL("INTERNAL_set_" prop, (SetByReference<Quaternionf, &Rigidbody::setter>))
// Writes its rows out in full because DERUD_ICALL would put the Rigidbody prefix on them, while
// these belong to ConstantForce. The second argument is the name of a data member.
#define DERUD_FORCE(prop, field)                                                                                   \
    {"VuzerAroved.ConstantForce::INTERNAL_get_" prop, reinterpret_cast<const void*>(&GetForceVector<&ConstantForce::field>)}, \
    {                                                                                                              \
        "VuzerAroved.ConstantForce::INTERNAL_set_" prop, reinterpret_cast<const void*>(&SetForceVector<&ConstantForce::field>) \
    }

// Holds rows for two script classes, told apart by the prefix inside each name. worldCenterOfMass
// is read-only and so uses a bare DERUD_ICALL row with a getter. To expose another member, add a
// row with the exact script name; no count has to be kept.
const RigidbodyInternalCall kRigidbodyInternalCalls[] = {
    DERUD_VECTOR("velocity", GetVelocity, SetVelocity),
    DERUD_VECTOR("angularVelocity", GetAngularVelocity, SetAngularVelocity),
    DERUD_FLOAT("drag", GetDrag, SetDrag),
    DERUD_FLOAT("angularDrag", GetAngularDrag, SetAngularDrag),
    DERUD_FLOAT("mass", GetMass, SetMass),
    DERUD_BOOL("useGravity", GetUseGravity, SetUseGravity),
    DERUD_FLOAT("maxDepenetrationVelocity", GetMaxDepenetrationVelocity, SetMaxDepenetrationVelocity),
    DERUD_BOOL("isKinematic", GetIsKinematic, SetIsKinematic),
    DERUD_BOOL("freezeRotation", GetFreezeRotation, SetFreezeRotation),
    DERUD_ICALL("get_constraints", Rigidbody_Get_Custom_PropConstraints),
    DERUD_ICALL("set_constraints", Rigidbody_Set_Custom_PropConstraints),
    DERUD_ICALL("get_collisionDetectionMode", Rigidbody_Get_Custom_PropCollisionDetectionMode),
    DERUD_ICALL("set_collisionDetectionMode", Rigidbody_Set_Custom_PropCollisionDetectionMode),
    DERUD_VECTOR("centerOfMass", GetCenterOfMass, SetCenterOfMass),
    DERUD_ICALL("INTERNAL_get_worldCenterOfMass", (GetByReference<Vector3f, &Rigidbody::GetWorldCenterOfMass>)),
    DERUD_ROTATION("inertiaTensorRotation", GetInertiaTensorRotation, SetInertiaTensorRotation),
    DERUD_VECTOR("inertiaTensor", GetInertiaTensor, SetInertiaTensor),
    DERUD_BOOL("detectCollisions", GetDetectCollisions, SetDetectCollisions),
    DERUD_VECTOR("position", GetPosition, SetPosition),
    DERUD_ROTATION("rotation", GetRotation, SetRotation),
    DERUD_ICALL("get_interpolation", Rigidbody_Get_Custom_PropInterpolation),
    DERUD_ICALL("set_interpolation", Rigidbody_Set_Custom_PropInterpolation),
    DERUD_ICALL("get_solverIterationCount", Rigidbody_Get_Custom_PropSolverIterationCount),
    DERUD_ICALL("set_solverIterationCount", Rigidbody_Set_Custom_PropSolverIterationCount),
    DERUD_FLOAT("sleepThreshold", GetSleepThreshold, SetSleepThreshold),
    DERUD_FLOAT("maxAngularVelocity", GetMaxAngularVelocity, SetMaxAngularVelocity),
    DERUD_ICALL("get_sleepVelocity", Rigidbody_Get_Custom_PropInertFloat),
    DERUD_ICALL("set_sleepVelocity", Rigidbody_Set_Custom_PropInertFloat),
    DERUD_ICALL("get_sleepAngularVelocity", Rigidbody_Get_Custom_PropInertFloat),
    DERUD_ICALL("set_sleepAngularVelocity", Rigidbody_Set_Custom_PropInertFloat),
    DERUD_ICALL("get_useConeFriction", Rigidbody_Get_Custom_PropUseConeFriction),
    DERUD_ICALL("set_useConeFriction", Rigidbody_Set_Custom_PropUseConeFriction),
    DERUD_ICALL("INTERNAL_CALL_SetDensity", Rigidbody_CUSTOM_INTERNAL_CALL_SetDensity),
    DERUD_ICALL("INTERNAL_CALL_AddForce", AddVector<&Rigidbody::AddForce>),
    DERUD_ICALL("INTERNAL_CALL_AddRelativeForce", AddVector<&Rigidbody::AddRelativeForce>),
    DERUD_ICALL("INTERNAL_CALL_AddTorque", AddVector<&Rigidbody::AddTorque>),
    DERUD_ICALL("INTERNAL_CALL_AddRelativeTorque", AddVector<&Rigidbody::AddRelativeTorque>),
    DERUD_ICALL("INTERNAL_CALL_AddForceAtPosition", Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition),
    DERUD_ICALL("INTERNAL_CALL_AddExplosionForce", Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce),
    DERUD_ICALL("INTERNAL_CALL_ClosestPointOnBounds", Rigidbody_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds),
    DERUD_ICALL("INTERNAL_CALL_GetRelativePointVelocity", Rigidbody_CUSTOM_INTERNAL_CALL_GetRelativePointVelocity),
    DERUD_ICALL("INTERNAL_CALL_GetPointVelocity", Rigidbody_CUSTOM_INTERNAL_CALL_GetPointVelocity),
    DERUD_ICALL("INTERNAL_CALL_MovePosition", Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition),
    DERUD_ICALL("INTERNAL_CALL_MoveRotation", Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation),
    DERUD_ICALL("INTERNAL_CALL_Sleep", CallOnBody<&Rigidbody::Sleep>),
    DERUD_ICALL("INTERNAL_CALL_IsSleeping", Rigidbody_CUSTOM_INTERNAL_CALL_IsSleeping),
    DERUD_ICALL("INTERNAL_CALL_WakeUp", CallOnBody<&Rigidbody::WakeUp>),
    DERUD_ICALL("INTERNAL_CALL_ResetCenterOfMass", CallOnBody<&Rigidbody::ResetCenterOfMass>),
    DERUD_ICALL("INTERNAL_CALL_ResetInertiaTensor", CallOnBody<&Rigidbody::ResetInertiaTensor>),
    DERUD_ICALL("INTERNAL_CALL_SweepTest", Rigidbody_CUSTOM_INTERNAL_CALL_SweepTest),
    DERUD_ICALL("INTERNAL_CALL_SweepTestAll", Rigidbody_CUSTOM_INTERNAL_CALL_SweepTestAll),
    DERUD_FORCE("force", m_Force),
    DERUD_FORCE("relativeForce", m_RelativeForce),
    DERUD_FORCE("torque", m_Torque),
    DERUD_FORCE("relativeTorque", m_RelativeTorque),
};

#undef DERUD_FORCE
#undef DERUD_ROTATION
#undef DERUD_VECTOR
#undef DERUD_BOOL
#undef DERUD_FLOAT
#undef DERUD_ICALL

void RegisterRigidbodyBindings()
{
    // Passes on the stored name pointers; they point to string literals, so they stay valid for
    // the life of the program.
    for (const RigidbodyInternalCall& call : kRigidbodyInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Must stay below the table: within one source file objects are initialised in order of
// definition, so the rows exist before this constructor gets the function that reads them.
InternalCallRegistration sRigidbodyBindingsRegistration(&RegisterRigidbodyBindings);
}
