// Native bodies of the internal calls of the 3D joints ("VuzerAroved.<class>::<member>"). Each converts its target (a null or destroyed one raises
// NullReferenceException with an empty message, pending, and nothing else happens) and forwards
// to one member of the engine object; values pass unchecked, records whole, enumerations as
// 32-bit integers: the joints clamp or refuse them with their own messages.
// Main thread only.

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "bindings/ObjectMemberCalls.h"

namespace
{
using namespace member_calls;

// ---- Joint --------------------------------------------------------------------------------

ScriptingObject* Joint_Get_Custom_PropConnectedBody(Target<Derud::Joint> self)
{
    Derud::Joint* joint = self.GetReference();
    Rigidbody* body = joint ? joint->GetConnectedRigidbody() : nullptr;
    return body ? Scripting::ScriptingWrapperFor(body) : nullptr;
}

// A wrapper whose body is gone passes its instance id on: the joint treats it as the world.
void Joint_Set_Custom_PropConnectedBody(Target<Derud::Joint> self, ScriptingObject* body)
{
    if (Derud::Joint* joint = self.GetReference())
        joint->SetConnectedBody(PPtr<Rigidbody>(body ? Scripting::GetInstanceIDFromScriptingWrapper(body) : 0));
}

float HingeJoint_Get_Custom_PropVelocity(Target<Derud::HingeJoint> self)
{
    Derud::HingeJoint* hinge = self.GetReference();
    return hinge ? hinge->GetVelocity() : 0.0f;
}

float HingeJoint_Get_Custom_PropAngle(Target<Derud::HingeJoint> self)
{
    Derud::HingeJoint* hinge = self.GetReference();
    return hinge ? hinge->GetAngle() : 0.0f;
}

using Derud::CharacterJoint;
using Derud::ConfigurableJoint;
using Derud::HingeJoint;
using Derud::Joint;
using Derud::SpringJoint;

#define DERUD_CALL(klass, member, function) {"VuzerAroved." klass "::" member, reinterpret_cast<const void*>(&function)}
// A value property: get_/set_ through the class's getter and setter.
#define DERUD_VALUE(klass, C, prop, T, getter, setter)                       \
    DERUD_CALL(klass, "get_" prop, (GetValue<C, T, &C::getter>)),             \
        DERUD_CALL(klass, "set_" prop, (SetValue<C, T, &C::setter>))
// A record or vector property: INTERNAL_get_/INTERNAL_set_ by reference.
#define DERUD_RECORD(klass, C, prop, T, getter, setter)                      \
    DERUD_CALL(klass, "INTERNAL_get_" prop, (GetRecord<C, T, &C::getter>)),   \
        DERUD_CALL(klass, "INTERNAL_set_" prop, (SetRecord<C, T, &C::setter>))

const InternalCall kInternalCalls[] = {
    DERUD_CALL("Joint", "get_connectedBody", Joint_Get_Custom_PropConnectedBody),
    DERUD_CALL("Joint", "set_connectedBody", Joint_Set_Custom_PropConnectedBody),
    DERUD_RECORD("Joint", Joint, "axis", Vector3f, GetAxis, SetAxis),
    DERUD_RECORD("Joint", Joint, "anchor", Vector3f, GetAnchor, SetAnchor),
    DERUD_RECORD("Joint", Joint, "connectedAnchor", Vector3f, GetConnectedAnchor, SetConnectedAnchor),
    DERUD_VALUE("Joint", Joint, "autoConfigureConnectedAnchor", bool, GetAutoConfigureConnectedAnchor,
                SetAutoConfigureConnectedAnchor),
    DERUD_VALUE("Joint", Joint, "breakForce", float, GetBreakForce, SetBreakForce),
    DERUD_VALUE("Joint", Joint, "breakTorque", float, GetBreakTorque, SetBreakTorque),
    DERUD_VALUE("Joint", Joint, "enableCollision", bool, GetEnableCollision, SetEnableCollision),
    DERUD_VALUE("Joint", Joint, "enablePreprocessing", bool, GetEnablePreprocessing, SetEnablePreprocessing),

    DERUD_RECORD("HingeJoint", HingeJoint, "motor", JointMotor, GetMotor, SetMotor),
    DERUD_RECORD("HingeJoint", HingeJoint, "limits", JointLimits, GetLimits, SetLimits),
    DERUD_RECORD("HingeJoint", HingeJoint, "spring", JointSpring, GetSpring, SetSpring),
    DERUD_VALUE("HingeJoint", HingeJoint, "useMotor", bool, GetUseMotor, SetUseMotor),
    DERUD_VALUE("HingeJoint", HingeJoint, "useLimits", bool, GetUseLimits, SetUseLimits),
    DERUD_VALUE("HingeJoint", HingeJoint, "useSpring", bool, GetUseSpring, SetUseSpring),
    DERUD_CALL("HingeJoint", "get_velocity", HingeJoint_Get_Custom_PropVelocity),
    DERUD_CALL("HingeJoint", "get_angle", HingeJoint_Get_Custom_PropAngle),

    DERUD_VALUE("SpringJoint", SpringJoint, "spring", float, GetSpring, SetSpring),
    DERUD_VALUE("SpringJoint", SpringJoint, "damper", float, GetDamper, SetDamper),
    DERUD_VALUE("SpringJoint", SpringJoint, "minDistance", float, GetMinDistance, SetMinDistance),
    DERUD_VALUE("SpringJoint", SpringJoint, "maxDistance", float, GetMaxDistance, SetMaxDistance),
    DERUD_VALUE("SpringJoint", SpringJoint, "tolerance", float, GetTolerance, SetTolerance),

    DERUD_RECORD("CharacterJoint", CharacterJoint, "swingAxis", Vector3f, GetSwingAxis, SetSwingAxis),
    DERUD_RECORD("CharacterJoint", CharacterJoint, "twistLimitSpring", SoftJointLimitSpring, GetTwistLimitSpring,
                 SetTwistLimitSpring),
    DERUD_RECORD("CharacterJoint", CharacterJoint, "swingLimitSpring", SoftJointLimitSpring, GetSwingLimitSpring,
                 SetSwingLimitSpring),
    DERUD_RECORD("CharacterJoint", CharacterJoint, "lowTwistLimit", SoftJointLimit, GetLowTwistLimit, SetLowTwistLimit),
    DERUD_RECORD("CharacterJoint", CharacterJoint, "highTwistLimit", SoftJointLimit, GetHighTwistLimit, SetHighTwistLimit),
    DERUD_RECORD("CharacterJoint", CharacterJoint, "swing1Limit", SoftJointLimit, GetSwing1Limit, SetSwing1Limit),
    DERUD_RECORD("CharacterJoint", CharacterJoint, "swing2Limit", SoftJointLimit, GetSwing2Limit, SetSwing2Limit),
    DERUD_VALUE("CharacterJoint", CharacterJoint, "enableProjection", bool, GetEnableProjection, SetEnableProjection),
    DERUD_VALUE("CharacterJoint", CharacterJoint, "projectionDistance", float, GetProjectionDistance, SetProjectionDistance),
    DERUD_VALUE("CharacterJoint", CharacterJoint, "projectionAngle", float, GetProjectionAngle, SetProjectionAngle),

    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "secondaryAxis", Vector3f, GetSecondaryAxis, SetSecondaryAxis),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "xMotion", int, GetXMotion, SetXMotion),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "yMotion", int, GetYMotion, SetYMotion),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "zMotion", int, GetZMotion, SetZMotion),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "angularXMotion", int, GetAngularXMotion, SetAngularXMotion),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "angularYMotion", int, GetAngularYMotion, SetAngularYMotion),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "angularZMotion", int, GetAngularZMotion, SetAngularZMotion),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "linearLimitSpring", SoftJointLimitSpring, GetLinearLimitSpring,
                 SetLinearLimitSpring),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "angularXLimitSpring", SoftJointLimitSpring,
                 GetAngularXLimitSpring, SetAngularXLimitSpring),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "angularYZLimitSpring", SoftJointLimitSpring,
                 GetAngularYZLimitSpring, SetAngularYZLimitSpring),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "linearLimit", SoftJointLimit, GetLinearLimit, SetLinearLimit),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "lowAngularXLimit", SoftJointLimit, GetLowAngularXLimit,
                 SetLowAngularXLimit),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "highAngularXLimit", SoftJointLimit, GetHighAngularXLimit,
                 SetHighAngularXLimit),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "angularYLimit", SoftJointLimit, GetAngularYLimit, SetAngularYLimit),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "angularZLimit", SoftJointLimit, GetAngularZLimit, SetAngularZLimit),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "targetPosition", Vector3f, GetTargetPosition, SetTargetPosition),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "targetVelocity", Vector3f, GetTargetVelocity, SetTargetVelocity),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "xDrive", JointDrive, GetXDrive, SetXDrive),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "yDrive", JointDrive, GetYDrive, SetYDrive),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "zDrive", JointDrive, GetZDrive, SetZDrive),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "targetRotation", Quaternionf, GetTargetRotation, SetTargetRotation),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "targetAngularVelocity", Vector3f, GetTargetAngularVelocity,
                 SetTargetAngularVelocity),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "rotationDriveMode", int, GetRotationDriveMode, SetRotationDriveMode),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "angularXDrive", JointDrive, GetAngularXDrive, SetAngularXDrive),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "angularYZDrive", JointDrive, GetAngularYZDrive, SetAngularYZDrive),
    DERUD_RECORD("ConfigurableJoint", ConfigurableJoint, "slerpDrive", JointDrive, GetSlerpDrive, SetSlerpDrive),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "projectionMode", int, GetProjectionMode, SetProjectionMode),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "projectionDistance", float, GetProjectionDistance,
                SetProjectionDistance),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "projectionAngle", float, GetProjectionAngle, SetProjectionAngle),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "configuredInWorldSpace", bool, GetConfiguredInWorldSpace,
                SetConfiguredInWorldSpace),
    DERUD_VALUE("ConfigurableJoint", ConfigurableJoint, "swapBodies", bool, GetSwapBodies, SetSwapBodies),
};

#undef DERUD_RECORD
#undef DERUD_VALUE
#undef DERUD_CALL

void RegisterJointBindings()
{
    for (const InternalCall& call : kInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sJointBindingsRegistration(&RegisterJointBindings);
}
