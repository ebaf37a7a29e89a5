// Native bodies of the script WheelCollider's internal calls ("VuzerAroved.WheelCollider::<member>"):
// each converts its target (a null or destroyed one raises NullReferenceException with an empty
// message) and forwards to one member of the wheel, which clamps values itself; getters of the
// wheel's settings read the stored values. "GetGroundHit" fills the script WheelHit at the field
// offsets the runtime reports, its collider reference through the write barrier. Main thread only.

#include "bindings/ScriptingFieldOffset.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "bindings/ObjectMemberCalls.h"

#include <cstring>

namespace
{
using namespace member_calls;

// The script WheelHit's fields, as offsets into the record itself (the runtime reports them
// from a boxed value's start; the first field lies at the record's start).
struct WheelHitFields
{
    ScriptingClass* klass = nullptr;
    int point = -1, normal = -1, forwardDir = -1, sidewaysDir = -1, force = -1, forwardSlip = -1, sidewaysSlip = -1,
        collider = -1;

    bool Complete() const
    {
        return klass && point >= 0 && normal >= 0 && forwardDir >= 0 && sidewaysDir >= 0 && force >= 0 &&
               forwardSlip >= 0 && sidewaysSlip >= 0 && collider >= 0;
    }
};

// Looked up again when the class is a new one (the assemblies were reloaded).
const WheelHitFields& ScriptWheelHitFields()
{
    static WheelHitFields fields;
    ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved.dll", "VuzerAroved", "WheelHit");
    if (klass == fields.klass)
        return fields;
    fields = WheelHitFields();
    fields.klass = klass;
    if (!klass)
        return fields;
    const int start = ScriptingFieldOffset(klass, "wheelHitPoint");
    if (start < 0)
        return fields;
    auto relative = [&](const char* name) {
        const int offset = ScriptingFieldOffset(klass, name);
        return offset >= start ? offset - start : -1;
    };
    fields.point = 0;
    fields.normal = relative("wheelHitNormal");
    fields.forwardDir = relative("wheelHitForwardDir");
    fields.sidewaysDir = relative("wheelHitSidewaysDir");
    fields.force = relative("wheelHitForce");
    fields.forwardSlip = relative("wheelHitForwardSlip");
    fields.sidewaysSlip = relative("wheelHitSidewaysSlip");
    fields.collider = relative("wheelHitCollider");
    return fields;
}

template<class T>
void Store(char* record, int offset, const T& value)
{
    std::memcpy(record + offset, &value, sizeof(T));
}

bool WheelCollider_CUSTOM_GetGroundHit(Target<WheelCollider> self, void* scriptHit)
{
    WheelCollider* wheel = self.GetReference();
    if (!wheel || !scriptHit)
        return false;
    WheelHit hit;
    if (!wheel->GetGroundHit(hit))
        return false;
    const WheelHitFields& fields = ScriptWheelHitFields();
    if (!fields.Complete())
        return false;
    // The wrapper first: making it may collect, and the record may lie in a movable object.
    ScriptingObject* collider = hit.collider ? Scripting::ScriptingWrapperFor(hit.collider) : nullptr;
    char* record = static_cast<char*>(scriptHit);
    Store(record, fields.point, hit.point);
    Store(record, fields.normal, hit.normal);
    Store(record, fields.forwardDir, hit.forwardDir);
    Store(record, fields.sidewaysDir, hit.sidewaysDir);
    Store(record, fields.force, hit.force);
    Store(record, fields.forwardSlip, hit.forwardSlip);
    Store(record, fields.sidewaysSlip, hit.sidewaysSlip);
    scripting_gc_wbarrier_set_ref(record + fields.collider, collider);
    return true;
}

void WheelCollider_CUSTOM_GetWorldPose(Target<WheelCollider> self, Vector3f& position, Quaternionf& rotation)
{
    if (WheelCollider* wheel = self.GetReference())
        wheel->GetWorldPose(position, rotation);
}

void WheelCollider_CUSTOM_ConfigureVehicleSubsteps(Target<WheelCollider> self, float threshold, int below, int above)
{
    if (WheelCollider* wheel = self.GetReference())
        wheel->ConfigureVehicleSubsteps(threshold, below, above);
}

#define DERUD_CALL(member, function) {"VuzerAroved.WheelCollider::" member, reinterpret_cast<const void*>(&function)}
#define DERUD_VALUE(prop, T, getter, setter)                                                \
    DERUD_CALL("get_" prop, (GetValue<WheelCollider, T, &WheelCollider::getter>)),          \
        DERUD_CALL("set_" prop, (SetValue<WheelCollider, T, &WheelCollider::setter>))
#define DERUD_RECORD(prop, T, getter, setter)                                               \
    DERUD_CALL("INTERNAL_get_" prop, (GetRecord<WheelCollider, T, &WheelCollider::getter>)), \
        DERUD_CALL("INTERNAL_set_" prop, (SetRecord<WheelCollider, T, &WheelCollider::setter>))

const InternalCall kWheelColliderCalls[] = {
    DERUD_RECORD("center", Vector3f, GetCenter, SetCenter),
    DERUD_VALUE("radius", float, GetRadius, SetRadius),
    DERUD_VALUE("suspensionDistance", float, GetSuspensionDistance, SetSuspensionDistance),
    DERUD_RECORD("suspensionSpring", JointSpring, GetSuspensionSpring, SetSuspensionSpring),
    DERUD_VALUE("forceAppPointDistance", float, GetForceAppPointDistance, SetForceAppPointDistance),
    DERUD_VALUE("mass", float, GetMass, SetMass),
    DERUD_VALUE("wheelDampingRate", float, GetWheelDampingRate, SetWheelDampingRate),
    DERUD_RECORD("forwardFriction", WheelFrictionCurve, GetForwardFriction, SetForwardFriction),
    DERUD_RECORD("sidewaysFriction", WheelFrictionCurve, GetSidewaysFriction, SetSidewaysFriction),
    DERUD_VALUE("motorTorque", float, GetMotorTorque, SetMotorTorque),
    DERUD_VALUE("brakeTorque", float, GetBrakeTorque, SetBrakeTorque),
    DERUD_VALUE("steerAngle", float, GetSteerAngle, SetSteerAngle),
    DERUD_CALL("get_isGrounded", (GetValue<WheelCollider, bool, &WheelCollider::IsGrounded>)),
    DERUD_CALL("get_sprungMass", (GetValue<WheelCollider, float, &WheelCollider::GetSprungMass>)),
    DERUD_CALL("get_rpm", (GetValue<WheelCollider, float, &WheelCollider::GetRpm>)),
    DERUD_CALL("ConfigureVehicleSubsteps", WheelCollider_CUSTOM_ConfigureVehicleSubsteps),
    DERUD_CALL("GetWorldPose", WheelCollider_CUSTOM_GetWorldPose),
    DERUD_CALL("GetGroundHit", WheelCollider_CUSTOM_GetGroundHit),
};

#undef DERUD_RECORD
#undef DERUD_VALUE
#undef DERUD_CALL

void RegisterWheelColliderBindings()
{
    for (const InternalCall& call : kWheelColliderCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sWheelColliderBindingsRegistration(&RegisterWheelColliderBindings);
}
