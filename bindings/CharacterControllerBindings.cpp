// Native bodies of the script CharacterController's internal calls
// ("VuzerAroved.CharacterController::<member>"): each converts its target (a null or destroyed one
// raises NullReferenceException with an empty message) and forwards to one member of the
// controller, which clamps or refuses values itself. Also the controller's hit message: each hit
// of a move reaches the scripts of the controller's game object as a new script
// ControllerColliderHit. Main thread only.

#include "bindings/ScriptingFieldOffset.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "bindings/ObjectMemberCalls.h"
#include "bindings/PhysicsScriptingHits.h"

#include <cstdint>
#include <cstring>

namespace
{
using namespace member_calls;

// The script ControllerColliderHit's field offsets, as the runtime laid the class out; found
// again whenever the class is a new one (the assemblies were reloaded).
struct HitFields
{
    ScriptingClass* klass = nullptr;
    int controller = -1, collider = -1, point = -1, normal = -1, moveDirection = -1, moveLength = -1, push = -1;

    bool Complete() const
    {
        return klass && controller >= 0 && collider >= 0 && point >= 0 && normal >= 0 && moveDirection >= 0 &&
               moveLength >= 0 && push >= 0;
    }
};

const HitFields& ControllerHitFields()
{
    static HitFields fields;
    ScriptingClass* klass = GetPhysicsScriptingClasses().controllerColliderHit;
    if (klass != fields.klass)
    {
        fields = HitFields();
        fields.klass = klass;
        if (klass)
        {
            fields.controller = ScriptingFieldOffset(klass, "ccController");
            fields.collider = ScriptingFieldOffset(klass, "ccCollider");
            fields.point = ScriptingFieldOffset(klass, "ccPoint");
            fields.normal = ScriptingFieldOffset(klass, "ccNormal");
            fields.moveDirection = ScriptingFieldOffset(klass, "ccMoveDirection");
            fields.moveLength = ScriptingFieldOffset(klass, "ccMoveLength");
            fields.push = ScriptingFieldOffset(klass, "ccPush");
        }
    }
    return fields;
}

template<class T>
void Store(ScriptingObject* object, int offset, const T& value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(T));
}

// The wrappers are made before the hit object so that neither allocation moves it under a
// pending write; references go through the collector's write barrier.
void SendControllerColliderHit(CharacterController& controller, const RecordedControllerColliderHit& hit)
{
    const HitFields& fields = ControllerHitFields();
    if (!fields.Complete() || !hit.collider)
        return;
    ScriptingObject* self = Scripting::ScriptingWrapperFor(&controller);
    ScriptingObject* collider = Scripting::ScriptingWrapperFor(hit.collider);
    ScriptingObject* record = scripting_object_new(fields.klass);
    scripting_gc_wbarrier_set_ref(reinterpret_cast<char*>(record) + fields.controller, self);
    scripting_gc_wbarrier_set_ref(reinterpret_cast<char*>(record) + fields.collider, collider);
    Store(record, fields.point, hit.point);
    Store(record, fields.normal, hit.normal);
    Store(record, fields.moveDirection, hit.moveDirection);
    Store(record, fields.moveLength, hit.moveLength);
    Store(record, fields.push, int32_t(0));
    MessageData data;
    data.SetScriptingObject(record);
    controller.GetGameObject().SendMessageAny(kControllerColliderHit, data);
}

bool CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove(Target<CharacterController> self, const Vector3f& speed)
{
    CharacterController* controller = self.GetReference();
    return controller && controller->SimpleMove(speed);
}

int CharacterController_CUSTOM_INTERNAL_CALL_Move(Target<CharacterController> self, const Vector3f& motion)
{
    CharacterController* controller = self.GetReference();
    return controller ? controller->Move(motion) : 0;
}

#define DERUD_CALL(member, function) {"VuzerAroved.CharacterController::" member, reinterpret_cast<const void*>(&function)}
#define DERUD_VALUE(prop, T, getter, setter)                                                      \
    DERUD_CALL("get_" prop, (GetValue<CharacterController, T, &CharacterController::getter>)),    \
        DERUD_CALL("set_" prop, (SetValue<CharacterController, T, &CharacterController::setter>))

const InternalCall kCharacterControllerCalls[] = {
    DERUD_CALL("INTERNAL_CALL_SimpleMove", CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove),
    DERUD_CALL("INTERNAL_CALL_Move", CharacterController_CUSTOM_INTERNAL_CALL_Move),
    DERUD_CALL("get_isGrounded", (GetValue<CharacterController, bool, &CharacterController::IsGrounded>)),
    DERUD_CALL("INTERNAL_get_velocity", (GetRecord<CharacterController, Vector3f, &CharacterController::GetVelocity>)),
    DERUD_CALL("get_collisionFlags", (GetValue<CharacterController, int, &CharacterController::GetCollisionFlags>)),
    DERUD_VALUE("radius", float, GetRadius, SetRadius),
    DERUD_VALUE("height", float, GetHeight, SetHeight),
    DERUD_CALL("INTERNAL_get_center", (GetRecord<CharacterController, Vector3f, &CharacterController::GetCenter>)),
    DERUD_CALL("INTERNAL_set_center", (SetRecord<CharacterController, Vector3f, &CharacterController::SetCenter>)),
    DERUD_VALUE("slopeLimit", float, GetSlopeLimit, SetSlopeLimit),
    DERUD_VALUE("stepOffset", float, GetStepOffset, SetStepOffset),
    DERUD_VALUE("skinWidth", float, GetSkinWidth, SetSkinWidth),
    DERUD_VALUE("detectCollisions", bool, GetDetectCollisions, SetDetectCollisions),
};

#undef DERUD_VALUE
#undef DERUD_CALL

void RegisterCharacterControllerBindings()
{
    for (const InternalCall& call : kCharacterControllerCalls)
        scripting_add_internal_call(call.name, call.function);
    SetControllerHitMessageFunction(&SendControllerColliderHit);
}

InternalCallRegistration sCharacterControllerBindingsRegistration(&RegisterCharacterControllerBindings);
}
