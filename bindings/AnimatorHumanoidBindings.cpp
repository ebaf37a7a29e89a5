// Native bodies of the Animator's humanoid members (VuzerAroved/AnimatorHumanoid.cs): root and
// body, target matching, IK goals, hints, look-at and bones. A null or destroyed animator raises
// NullReferenceException; enumerations arrive as their integers. Main thread.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/MatchTargetWeightMask.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The receiver type of every body below. GetReference resolves it to the native Animator, and each
// body tests the pointer before it touches any argument.
typedef ReadOnlyScriptingObjectOfType<Animator> ICallAnimator;

// Generates a getter and setter pair for a struct property. The value travels through a pointer:
// the getter writes the result into the caller's storage, the setter reads from it. Get and Set
// are bare Animator method names, to which the macro adds the call. If no animator is resolved,
// the getter leaves *value unwritten.
#define DERUD_HUMANOID_VALUE(Name, Type, Get, Set)                                   \
    void Animator_CUSTOM_INTERNAL_get_##Name(ICallAnimator self, Type* value)        \
    {                                                                                \
        if (Animator* animator = self.GetReference())                                \
            *value = animator->Get();                                                \
    }                                                                                \
    void Animator_CUSTOM_INTERNAL_set_##Name(ICallAnimator self, const Type* value)  \
    {                                                                                \
        if (Animator* animator = self.GetReference())                                \
            animator->Set(*value);                                                   \
    }
// Expands to Animator_CUSTOM_INTERNAL_get_rootPosition, which calls GetAvatarPosition, and the
// matching set function, which calls SetAvatarPosition. The script side says root where the engine
// methods say Avatar. Name becomes part of the function names used in the registration below, so
// renaming it here means changing those rows too.
DERUD_HUMANOID_VALUE(rootPosition, Vector3f, GetAvatarPosition, SetAvatarPosition)
DERUD_HUMANOID_VALUE(rootRotation, Quaternionf, GetAvatarRotation, SetAvatarRotation)
DERUD_HUMANOID_VALUE(bodyPosition, Vector3f, GetBodyPosition, SetBodyPosition)
DERUD_HUMANOID_VALUE(bodyRotation, Quaternionf, GetBodyRotation, SetBodyRotation)
#undef DERUD_HUMANOID_VALUE

#define DERUD_HUMANOID_READ(Name, Type, Get)                                  \
    void Animator_CUSTOM_INTERNAL_get_##Name(ICallAnimator self, Type* value) \
    {                                                                         \
        if (Animator* animator = self.GetReference())                         \
            *value = animator->Get();                                         \
    }
DERUD_HUMANOID_READ(pivotPosition, Vector3f, GetPivotPosition)
DERUD_HUMANOID_READ(targetPosition, Vector3f, GetTargetPosition)
DERUD_HUMANOID_READ(targetRotation, Quaternionf, GetTargetRotation)
#undef DERUD_HUMANOID_READ

unsigned char Animator_Get_Custom_PropStabilizeFeet(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // The && binds tighter than the ?:, so the whole test picks 1 or 0, and GetStabilizeFeet is
    // not called without an animator. Script bools cross this boundary as one byte.
    return animator != nullptr && animator->GetStabilizeFeet() ? 1 : 0;
}

void Animator_Set_Custom_PropStabilizeFeet(ICallAnimator self, unsigned char value)
{
    // Any non-zero byte counts as true.
    if (Animator* animator = self.GetReference())
        animator->SetStabilizeFeet(value != 0);
}

float Animator_Get_Custom_PropFeetPivotActive(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // The 0.0f fallback looks the same as a real value of zero, so the result alone does not tell
    // a missing animator from an inactive pivot.
    return animator != nullptr ? animator->GetFeetPivotActive() : 0.0f;
}

void Animator_Set_Custom_PropFeetPivotActive(ICallAnimator self, float value)
{
    // The value is forwarded as it came; no range is applied at this level.
    if (Animator* animator = self.GetReference())
        animator->SetFeetPivotActive(value);
}

// Read-only from script: there is a getter row in the registration but no setter.
float Animator_Get_Custom_PropPivotWeight(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetPivotWeight() : 0.0f;
}

// Also read-only, with the same zero fallback as the pivot weight.
float Animator_Get_Custom_PropGravityWeight(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetGravityWeight() : 0.0f;
}

unsigned char Animator_Get_Custom_PropLayersAffectMassCenter(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // Follows the byte convention of the stabilizeFeet getter: exactly 1 or 0 is returned, and 0
    // also when there is no animator.
    return animator != nullptr && animator->GetLayersAffectMassCenter() ? 1 : 0;
}

void Animator_Set_Custom_PropLayersAffectMassCenter(ICallAnimator self, unsigned char value)
{
    if (Animator* animator = self.GetReference())
        animator->SetLayersAffectMassCenter(value != 0);
}

// The left and right heights are separate read-only properties, each with its own engine call, so
// a change to one body does not carry over to the other.
float Animator_Get_Custom_PropLeftFeetBottomHeight(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator_Get_Custom_PropRightFeetBottomHeight(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetRightFeetBottomHeight() : 0.0f;
}

// A null transform is no bone; it raises nothing.
unsigned char Animator_CUSTOM_IsBoneTransform(ICallAnimator self, ReadOnlyScriptingObjectOfType<Transform> transform)
{
    Animator* animator = self.GetReference();
    // GetPtr is used for the transform where the receiver uses GetReference, which is what lets a
    // null argument through to IsBoneTransform. The receiver is resolved on the line before, so a
    // missing animator is dealt with first, whatever the transform is.
    return animator != nullptr && animator->IsBoneTransform(transform.GetPtr()) ? 1 : 0;
}

unsigned char Animator_Get_Custom_PropIsMatchingTarget(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // A plain query; it neither starts nor ends a match. Those are the jobs of MatchTarget and
    // InterruptMatchTarget below.
    return animator != nullptr && animator->IsMatchingTarget() ? 1 : 0;
}

// The position, rotation and mask are structs and arrive as pointers, while the target and the two
// floats arrive by value. The pointers are dereferenced only once the animator is known to exist.
// Neither the target number nor the order of start and end is checked here; they reach the engine
// unchanged.
void Animator_CUSTOM_INTERNAL_CALL_MatchTarget(ICallAnimator self, const Vector3f* position, const Quaternionf* rotation, int target,
                                               const MatchTargetWeightMask* mask, float start, float end)
{
    if (Animator* animator = self.GetReference())
        animator->MatchTarget(*position, *rotation, target, *mask, start, end);
}

// The flag is passed on as a bool, so 0 interrupts with completeMatch false and any other byte
// with true.
void Animator_CUSTOM_InterruptMatchTarget(ICallAnimator self, unsigned char completeMatch)
{
    if (Animator* animator = self.GetReference())
        animator->InterruptMatchTarget(completeMatch != 0);
}

// The counterpart of the targetPosition and targetRotation getters generated above, which read
// from the same animator. Both arguments go through unchecked.
void Animator_CUSTOM_SetTarget(ICallAnimator self, int target, float normalizedTime)
{
    if (Animator* animator = self.GetReference())
        animator->SetTarget(target, normalizedTime);
}

// Reports the animator's own IK pass state. The IK accessors below do not consult it, so a caller
// that needs this condition has to ask for it separately.
unsigned char Animator_CUSTOM_CheckIfInIKPassInternal(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->IsInIKPass() ? 1 : 0;
}

// The result is written through value because it is a struct. Without an animator nothing is
// written, and the caller's storage keeps what it held. The goal number is not range-checked here.
void Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal(ICallAnimator self, int goal, Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetGoalPosition(goal);
}

// Sets the position alone. Rotation and the two weights of the same goal have their own calls, so
// none of them changes through this body.
void Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal(ICallAnimator self, int goal, const Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        animator->SetGoalPosition(goal, *value);
}

void Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal(ICallAnimator self, int goal, Quaternionf* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetGoalRotation(goal);
}

// The quaternion is passed on as given; no normalisation happens at this level.
void Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal(ICallAnimator self, int goal, const Quaternionf* value)
{
    if (Animator* animator = self.GetReference())
        animator->SetGoalRotation(goal, *value);
}

// Position and rotation weights are kept apart, each with its own getter and setter. A weight is a
// single float, so it is returned by value and not through a pointer, with 0.0f when there is no
// animator.
float Animator_CUSTOM_GetIKPositionWeightInternal(ICallAnimator self, int goal)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetGoalWeightPosition(goal) : 0.0f;
}

// Not clamped here: a weight of 1.5 reaches SetGoalWeightPosition as 1.5.
void Animator_CUSTOM_SetIKPositionWeightInternal(ICallAnimator self, int goal, float value)
{
    if (Animator* animator = self.GetReference())
        animator->SetGoalWeightPosition(goal, value);
}

float Animator_CUSTOM_GetIKRotationWeightInternal(ICallAnimator self, int goal)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetGoalWeightRotation(goal) : 0.0f;
}

// Like the position weight setter, but for the rotation weight; the parameter lists are identical,
// so only the engine method called tells the two apart.
void Animator_CUSTOM_SetIKRotationWeightInternal(ICallAnimator self, int goal, float value)
{
    if (Animator* animator = self.GetReference())
        animator->SetGoalWeightRotation(goal, value);
}

// Hints use their own integer and their own engine methods, so a hint number must not be passed to
// the goal functions. Unlike goals, they have a position and a weight but no rotation here.
void Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal(ICallAnimator self, int hint, Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetHintPosition(hint);
}

void Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal(ICallAnimator self, int hint, const Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        animator->SetHintPosition(hint, *value);
}

// The script names of this pair are not symmetrical: the getter is GetHintWeightPositionInternal,
// the setter SetIKHintPositionWeightInternal. The registration strings repeat that difference, so
// changing one side only would break the binding.
float Animator_CUSTOM_GetHintWeightPositionInternal(ICallAnimator self, int hint)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetHintWeightPosition(hint) : 0.0f;
}

void Animator_CUSTOM_SetIKHintPositionWeightInternal(ICallAnimator self, int hint, float value)
{
    if (Animator* animator = self.GetReference())
        animator->SetHintWeightPosition(hint, value);
}

// Write-only at this boundary: no body here reads the look-at position back.
void Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal(ICallAnimator self, const Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        animator->SetLookAtPosition(*value);
}

// Five floats in a fixed order: overall weight, body, head, eyes, clamp. They share one type, so a
// swapped pair would compile without complaint. All five are set in one call, so a caller wanting
// to change one has to supply the others as well.
void Animator_CUSTOM_SetLookAtWeightInternal(ICallAnimator self, float weight, float body, float head, float eyes, float clamp)
{
    if (Animator* animator = self.GetReference())
        animator->SetLookAtWeights(weight, body, head, eyes, clamp);
}

// The rotation comes in by pointer like the other structs, and the bone number is forwarded
// without a range check.
void Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal(ICallAnimator self, int bone, const Quaternionf* rotation)
{
    if (Animator* animator = self.GetReference())
        animator->SetBoneLocalRotation(bone, *rotation);
}

// Null has two sources here: no animator, or an animator that returns no transform for the bone.
// The second test keeps a null transform away from ScriptingWrapperFor.
ScriptingObject* Animator_CUSTOM_GetBoneTransform(ICallAnimator self, int bone)
{
    Animator* animator = self.GetReference();
    Transform* transform = animator != nullptr ? animator->GetBoneTransform(bone) : nullptr;
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform) : nullptr;
}

// The class part is fixed to Animator, so a row gives only the member literal and the function:
// "SetTarget" becomes "VuzerAroved.Animator::SetTarget". Casting the function to const void*
// removes its signature, so parameter types must be matched to the script declaration by hand.
#define DERUD_ICALL(Member, Function) scripting_add_internal_call("VuzerAroved.Animator::" Member, (const void*)&Function)
// A new member needs both a body above and a row here; a body without a row compiles but is not
// bound by this function. The prefix in each string is part of the name that script code is looked
// up by.
void RegisterAnimatorHumanoidBindings()
{
    // The functions in the INTERNAL_get_ and INTERNAL_set_ rows come from the macros above, so a
    // text search finds no written definition for them.
    DERUD_ICALL("INTERNAL_get_rootPosition", Animator_CUSTOM_INTERNAL_get_rootPosition);
    DERUD_ICALL("INTERNAL_set_rootPosition", Animator_CUSTOM_INTERNAL_set_rootPosition);
    DERUD_ICALL("INTERNAL_get_rootRotation", Animator_CUSTOM_INTERNAL_get_rootRotation);
    DERUD_ICALL("INTERNAL_set_rootRotation", Animator_CUSTOM_INTERNAL_set_rootRotation);
    DERUD_ICALL("INTERNAL_get_bodyPosition", Animator_CUSTOM_INTERNAL_get_bodyPosition);
    DERUD_ICALL("INTERNAL_set_bodyPosition", Animator_CUSTOM_INTERNAL_set_bodyPosition);
    DERUD_ICALL("INTERNAL_get_bodyRotation", Animator_CUSTOM_INTERNAL_get_bodyRotation);
    DERUD_ICALL("INTERNAL_set_bodyRotation", Animator_CUSTOM_INTERNAL_set_bodyRotation);
    // The pivot and target values come from the read-only macro, which generates no setter, hence
    // no INTERNAL_set_ rows for them.
    DERUD_ICALL("INTERNAL_get_pivotPosition", Animator_CUSTOM_INTERNAL_get_pivotPosition);
    DERUD_ICALL("INTERNAL_get_targetPosition", Animator_CUSTOM_INTERNAL_get_targetPosition);
    DERUD_ICALL("INTERNAL_get_targetRotation", Animator_CUSTOM_INTERNAL_get_targetRotation);
    DERUD_ICALL("get_stabilizeFeet", Animator_Get_Custom_PropStabilizeFeet);
    DERUD_ICALL("set_stabilizeFeet", Animator_Set_Custom_PropStabilizeFeet);
    DERUD_ICALL("get_feetPivotActive", Animator_Get_Custom_PropFeetPivotActive);
    DERUD_ICALL("set_feetPivotActive", Animator_Set_Custom_PropFeetPivotActive);
    DERUD_ICALL("get_pivotWeight", Animator_Get_Custom_PropPivotWeight);
    DERUD_ICALL("get_gravityWeight", Animator_Get_Custom_PropGravityWeight);
    DERUD_ICALL("get_layersAffectMassCenter", Animator_Get_Custom_PropLayersAffectMassCenter);
    DERUD_ICALL("set_layersAffectMassCenter", Animator_Set_Custom_PropLayersAffectMassCenter);
    DERUD_ICALL("get_leftFeetBottomHeight", Animator_Get_Custom_PropLeftFeetBottomHeight);
    DERUD_ICALL("get_rightFeetBottomHeight", Animator_Get_Custom_PropRightFeetBottomHeight);
    DERUD_ICALL("IsBoneTransform", Animator_CUSTOM_IsBoneTransform);
    DERUD_ICALL("get_isMatchingTarget", Animator_Get_Custom_PropIsMatchingTarget);
    // Members that pass structs by pointer are registered with an INTERNAL_ prefix, while those
    // that pass only plain values or objects, such as SetTarget, go without it.
    DERUD_ICALL("INTERNAL_CALL_MatchTarget", Animator_CUSTOM_INTERNAL_CALL_MatchTarget);
    DERUD_ICALL("InterruptMatchTarget", Animator_CUSTOM_InterruptMatchTarget);
    DERUD_ICALL("SetTarget", Animator_CUSTOM_SetTarget);
    DERUD_ICALL("CheckIfInIKPassInternal", Animator_CUSTOM_CheckIfInIKPassInternal);
    DERUD_ICALL("INTERNAL_CALL_GetIKPositionInternal", Animator_CUSTOM_INTERNAL_CALL_GetIKPositionInternal);
    DERUD_ICALL("INTERNAL_CALL_SetIKPositionInternal", Animator_CUSTOM_INTERNAL_CALL_SetIKPositionInternal);
    DERUD_ICALL("INTERNAL_CALL_GetIKRotationInternal", Animator_CUSTOM_INTERNAL_CALL_GetIKRotationInternal);
    DERUD_ICALL("INTERNAL_CALL_SetIKRotationInternal", Animator_CUSTOM_INTERNAL_CALL_SetIKRotationInternal);
    DERUD_ICALL("GetIKPositionWeightInternal", Animator_CUSTOM_GetIKPositionWeightInternal);
    DERUD_ICALL("SetIKPositionWeightInternal", Animator_CUSTOM_SetIKPositionWeightInternal);
    DERUD_ICALL("GetIKRotationWeightInternal", Animator_CUSTOM_GetIKRotationWeightInternal);
    DERUD_ICALL("SetIKRotationWeightInternal", Animator_CUSTOM_SetIKRotationWeightInternal);
    DERUD_ICALL("INTERNAL_CALL_GetIKHintPositionInternal", Animator_CUSTOM_INTERNAL_CALL_GetIKHintPositionInternal);
    DERUD_ICALL("INTERNAL_CALL_SetIKHintPositionInternal", Animator_CUSTOM_INTERNAL_CALL_SetIKHintPositionInternal);
    DERUD_ICALL("GetHintWeightPositionInternal", Animator_CUSTOM_GetHintWeightPositionInternal);
    DERUD_ICALL("SetIKHintPositionWeightInternal", Animator_CUSTOM_SetIKHintPositionWeightInternal);
    DERUD_ICALL("INTERNAL_CALL_SetLookAtPositionInternal", Animator_CUSTOM_INTERNAL_CALL_SetLookAtPositionInternal);
    DERUD_ICALL("SetLookAtWeightInternal", Animator_CUSTOM_SetLookAtWeightInternal);
    DERUD_ICALL("INTERNAL_CALL_SetBoneLocalRotationInternal", Animator_CUSTOM_INTERNAL_CALL_SetBoneLocalRotationInternal);
    DERUD_ICALL("GetBoneTransform", Animator_CUSTOM_GetBoneTransform);
}
#undef DERUD_ICALL
}

// Hands the registration function over during static initialisation. The function has internal
// linkage, so other source files cannot name it and this object is its way out. The object itself
// has external linkage, so its name must stay unique in the program.
InternalCallRegistration sAnimatorHumanoidBindingsRegistration(&RegisterAnimatorHumanoidBindings);
