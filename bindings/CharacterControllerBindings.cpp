// Native bodies of the script CharacterController's internal calls
// ("VuzerAroved.CharacterController::<member>"): each converts its target (a null or destroyed one
// raises NullReferenceException with an empty message) and forwards to one member of the
// controller, which clamps or refuses values itself. Main thread only.

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/ObjectMemberCalls.h"

namespace
{
using namespace member_calls;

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
}

InternalCallRegistration sCharacterControllerBindingsRegistration(&RegisterCharacterControllerBindings);
}
