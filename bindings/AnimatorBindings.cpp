// Native bodies of the script class Animator over the Animator component (Runtime/Animation).
// The receiver is resolved first: a null or destroyed one raises NullReferenceException. Names
// are hashed here with the animator's CRC-32; parameter refusals are silent (the operations answer
// result bits that script code never sees). Records are returned by value in their script
// layouts (AnimatorStateInfo 36, AnimatorTransitionInfo 24 bytes); clip records and parameters
// come back as new arrays. Main thread.
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/AnimatorRecordBindings.h"

namespace
{
// Unlike the playables' receiver, this one wraps an engine object. It is read-only as a handle,
// yet GetReference yields a plain Animator pointer through which the setters change the component.
typedef ReadOnlyScriptingObjectOfType<Animator> ICallAnimator;

// The playable bindings keep the same function in their own unnamed namespace. Change the two
// together, or a number from one class's StringToHash no longer matches names given to the other.
int HashOf(const ICallString& name)
{
    // A null name becomes id 0 and is not refused here.
    if (name.IsNull())
        return 0;
    // The string must be a named local: data() points into its buffer, which has to outlive the
    // hash call. The length is the number of UTF-8 bytes, not of characters, so "é" counts as 2.
    const std::string utf8 = name.AsUTF8();
    return Animator::ScriptingStringToCRC32(utf8.data(), utf8.size());
}

// Gives a null object a null script reference without asking for a wrapper. It takes the base type
// Object, so a pointer to any engine class derived from it can be passed.
ScriptingObject* WrapperOf(Object* object)
{
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}
}

// Static on the script side, so it takes no receiver and works without an animator. The result is
// the same id that the String variants compute for themselves.
int Animator_CUSTOM_StringToHash(ICallString name)
{
    return HashOf(name);
}

// --- parameters --------------------------------------------------------------------------------

#define DERUD_ANIMATOR_SETTER(Name, Type, Call)                                     \
    void Animator_CUSTOM_##Name##ID(ICallAnimator self, int id, Type value)         \
    {                                                                               \
        if (Animator* animator = self.GetReference())                               \
            animator->Call(id, value);                                              \
    }                                                                               \
    void Animator_CUSTOM_##Name##String(ICallAnimator self, ICallString name, Type value) \
    {                                                                               \
        if (Animator* animator = self.GetReference())                               \
            animator->Call(HashOf(name), value);                                    \
    }
// Each use expands to two bodies, here Animator_CUSTOM_SetFloatID and
// Animator_CUSTOM_SetFloatString, which are registered by those names at the end of the file. Bool
// setters stay outside the macro because their value arrives as a byte and has to be converted.
DERUD_ANIMATOR_SETTER(SetFloat, float, SetFloat)
DERUD_ANIMATOR_SETTER(SetInteger, int, SetInteger)
#undef DERUD_ANIMATOR_SETTER

void Animator_CUSTOM_SetBoolID(ICallAnimator self, int id, unsigned char value)
{
    // Any nonzero byte counts as true, so the animator is handed a real bool whatever the script
    // side sent. The result of SetBool is dropped.
    if (Animator* animator = self.GetReference())
        animator->SetBool(id, value != 0);
}

// The name is hashed after the receiver has been resolved, so no string conversion takes place
// when there is no animator.
void Animator_CUSTOM_SetBoolString(ICallAnimator self, ICallString name, unsigned char value)
{
    if (Animator* animator = self.GetReference())
        animator->SetBool(HashOf(name), value != 0);
}

// The time step comes from the script and is not read from a clock here, so the caller decides how
// much time one call stands for.
void Animator_CUSTOM_SetFloatIDDamp(ICallAnimator self, int id, float value, float dampTime, float deltaTime)
{
    if (Animator* animator = self.GetReference())
        animator->SetFloatDamp(id, value, dampTime, deltaTime);
}

void Animator_CUSTOM_SetFloatStringDamp(ICallAnimator self, ICallString name, float value, float dampTime, float deltaTime)
{
    // Just the name is translated; value, dampTime and deltaTime reach the animator in the order
    // in which the script gave them.
    if (Animator* animator = self.GetReference())
        animator->SetFloatDamp(HashOf(name), value, dampTime, deltaTime);
}

float Animator_CUSTOM_GetFloatID(ICallAnimator self, int id)
{
    // Must be initialised: with no animator GetFloat is not called, and the result bits that would
    // tell of a refusal are ignored. A script therefore cannot tell 0 for a refused read from a
    // stored 0.
    float value = 0.0f;
    if (Animator* animator = self.GetReference())
        animator->GetFloat(id, value);
    return value;
}

// Hashes on each call. A script that reads the same parameter often can keep the number from
// StringToHash and use the ID variant.
float Animator_CUSTOM_GetFloatString(ICallAnimator self, ICallString name)
{
    float value = 0.0f;
    if (Animator* animator = self.GetReference())
        animator->GetFloat(HashOf(name), value);
    return value;
}

int Animator_CUSTOM_GetIntegerID(ICallAnimator self, int id)
{
    // The integer fallback is 0, under the same conditions as for floats.
    int value = 0;
    if (Animator* animator = self.GetReference())
        animator->GetInteger(id, value);
    return value;
}

int Animator_CUSTOM_GetIntegerString(ICallAnimator self, ICallString name)
{
    int value = 0;
    if (Animator* animator = self.GetReference())
        animator->GetInteger(HashOf(name), value);
    return value;
}

bool Animator_CUSTOM_GetBoolID(ICallAnimator self, int id)
{
    // false covers a failed receiver, and also a refused read that leaves the variable untouched.
    bool value = false;
    if (Animator* animator = self.GetReference())
        animator->GetBool(id, value);
    return value;
}

bool Animator_CUSTOM_GetBoolString(ICallAnimator self, ICallString name)
{
    bool value = false;
    if (Animator* animator = self.GetReference())
        animator->GetBool(HashOf(name), value);
    return value;
}

// A trigger has no value to pass. Setting one that does not exist goes unnoticed by the script,
// since the result is not used.
void Animator_CUSTOM_SetTriggerID(ICallAnimator self, int id)
{
    if (Animator* animator = self.GetReference())
        animator->SetTrigger(id);
}

void Animator_CUSTOM_SetTriggerString(ICallAnimator self, ICallString name)
{
    if (Animator* animator = self.GetReference())
        animator->SetTrigger(HashOf(name));
}

// Takes the trigger back by id; as with setting, the outcome is not passed on.
void Animator_CUSTOM_ResetTriggerID(ICallAnimator self, int id)
{
    if (Animator* animator = self.GetReference())
        animator->ResetTrigger(id);
}

void Animator_CUSTOM_ResetTriggerString(ICallAnimator self, ICallString name)
{
    if (Animator* animator = self.GetReference())
        animator->ResetTrigger(HashOf(name));
}

bool Animator_CUSTOM_IsParameterControlledByCurveID(ICallAnimator self, int id)
{
    Animator* animator = self.GetReference();
    // The query answers a result code, not a bool, so it is compared with the one code that means
    // yes. An unknown parameter gives false without a warning, where the controller playable's
    // version would write one.
    return animator != nullptr && animator->ParameterControlledByCurve(id) == kParameterIsControlledByCurve;
}

bool Animator_CUSTOM_IsParameterControlledByCurveString(ICallAnimator self, ICallString name)
{
    Animator* animator = self.GetReference();
    // The receiver test stands first, so neither the hash nor the query runs without an animator.
    return animator != nullptr && animator->ParameterControlledByCurve(HashOf(name)) == kParameterIsControlledByCurve;
}

int Animator_Get_Custom_PropParameterCount(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // Counts without creating the script array, and casts the container's size to the int of the
    // script property.
    return animator != nullptr ? (int)animator->GetParameters().size() : 0;
}

// A new array on every read, made natively from the played controller's parameter list.
ScriptingArray* Animator_Get_Custom_PropParameters(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // With the receiver's exception raised there is nothing to list, so the result is null and not
    // an empty array.
    if (animator == nullptr)
        return nullptr;
    return NewScriptControllerParameters(animator->GetParameters());
}

// --- layers, states and playing ------------------------------------------------------------------

int Animator_Get_Custom_PropLayerCount(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // 0 layers is the fallback, so a script loop from 0 up to the count does not run.
    return animator != nullptr ? animator->GetLayerCount() : 0;
}

ScriptingString* Animator_CUSTOM_GetLayerName(ICallAnimator self, int index)
{
    Animator* animator = self.GetReference();
    // c_str() is read within the same expression that obtains the name, so the text is still alive
    // when the script string is made from it.
    return animator != nullptr ? scripting_string_new(animator->GetLayerName(index).c_str()) : nullptr;
}

int Animator_CUSTOM_GetLayerIndex(ICallAnimator self, ICallString name)
{
    Animator* animator = self.GetReference();
    // The name goes over as text because layers are found by name, not by hash. -1 is used as the
    // fallback since 0 is a valid index.
    return animator != nullptr ? animator->GetLayerIndex(name.AsUTF8()) : -1;
}

// Index and weight pass between script and animator unchanged; this body and the setter below do
// no clamping.
float Animator_CUSTOM_GetLayerWeight(ICallAnimator self, int index)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetLayerWeight(index) : 0.0f;
}

void Animator_CUSTOM_SetLayerWeight(ICallAnimator self, int index, float weight)
{
    if (Animator* animator = self.GetReference())
        animator->SetLayerWeight(index, weight);
}

// Records by value; a failed query (no such layer, no controller) answers the zeroed record.
AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(ICallAnimator self, int layer)
{
    // The braces zero the whole record before the query. GetAnimatorStateInfo's answer is not
    // checked, so these zeros are what a script receives when nothing is written.
    AnimatorStateInfo info{};
    if (Animator* animator = self.GetReference())
        animator->GetAnimatorStateInfo(layer, kCurrentState, info);
    return info;
}

AnimatorStateInfo Animator_CUSTOM_GetNextAnimatorStateInfo(ICallAnimator self, int layer)
{
    AnimatorStateInfo info{};
    // kNextState is the one difference from the query for the current state.
    if (Animator* animator = self.GetReference())
        animator->GetAnimatorStateInfo(layer, kNextState, info);
    return info;
}

AnimatorTransitionInfo Animator_CUSTOM_GetAnimatorTransitionInfo(ICallAnimator self, int layer)
{
    // The transition record follows the same pattern: zeroed first, then filled in by the animator
    // if it can.
    AnimatorTransitionInfo info{};
    if (Animator* animator = self.GetReference())
        animator->GetAnimatorTransitionInfo(layer, info);
    return info;
}

// The clips of a layer's current or next state as a new array; empty when the query fails.
static ScriptingArray* ClipInfosOf(ICallAnimator self, int layer, bool current)
{
    Animator* animator = self.GetReference();
    // null stands for a receiver that could not be resolved. The empty array is kept for an
    // animator whose query failed.
    if (animator == nullptr)
        return nullptr;
    std::vector<AnimatorClipInfo> clips;
    // The list is cleared on failure because the query may have filled part of it first; the
    // script then gets length 0 and not a fragment.
    if (!animator->GetAnimatorClipInfo(layer, current, clips))
        clips.clear();
    return NewScriptClipInfos(clips);
}

ScriptingArray* Animator_CUSTOM_GetCurrentAnimatorClipInfo(ICallAnimator self, int layer)
{
    // The flag picks the current state; the next-state body passes false and shares the rest.
    return ClipInfosOf(self, layer, true);
}

ScriptingArray* Animator_CUSTOM_GetNextAnimatorClipInfo(ICallAnimator self, int layer)
{
    return ClipInfosOf(self, layer, false);
}

bool Animator_CUSTOM_IsInTransition(ICallAnimator self, int layer)
{
    Animator* animator = self.GetReference();
    // && guards the call, so an unresolved receiver answers false.
    return animator != nullptr && animator->IsInTransition(layer);
}

bool Animator_CUSTOM_HasState(ICallAnimator self, int layer, int stateHash)
{
    Animator* animator = self.GetReference();
    // The layer goes first and the state second, both as ints; swapping them would compile and ask
    // about the wrong pair.
    return animator != nullptr && animator->HasState(layer, stateHash);
}

// The script gives state, layer, time and GotoState takes layer, state, time, duration: Play(7, 0,
// 0.5) becomes GotoState(0, 7, 0.5, 0, 0). The fourth argument of 0 is what separates it from
// CrossFade.
void Animator_CUSTOM_Play(ICallAnimator self, int stateHash, int layer, float normalizedTime)
{
    if (Animator* animator = self.GetReference())
        animator->GotoState(layer, stateHash, normalizedTime, 0.0f, 0.0f);
}

void Animator_CUSTOM_PlayInFixedTime(ICallAnimator self, int stateHash, int layer, float fixedTime)
{
    // The time is handed over unconverted, so it must already be in the form that the fixed-time
    // operation expects, not the normalized one that Play takes.
    if (Animator* animator = self.GetReference())
        animator->GotoStateInFixedTime(layer, stateHash, fixedTime, 0.0f, 0.0f);
}

// duration stands second in the script call and fourth in GotoState: CrossFade(7, 0.25, 0, 0.5)
// becomes GotoState(0, 7, 0.5, 0.25, 0). Three of the values are floats, so the compiler will not
// notice a wrong order.
void Animator_CUSTOM_CrossFade(ICallAnimator self, int stateHash, float duration, int layer, float normalizedTime)
{
    if (Animator* animator = self.GetReference())
        animator->GotoState(layer, stateHash, normalizedTime, duration, 0.0f);
}

void Animator_CUSTOM_CrossFadeInFixedTime(ICallAnimator self, int stateHash, float duration, int layer, float fixedTime)
{
    // The same reordering as CrossFade, with both the start time and the duration going to the
    // fixed-time operation.
    if (Animator* animator = self.GetReference())
        animator->GotoStateInFixedTime(layer, stateHash, fixedTime, duration, 0.0f);
}

float Animator_Get_Custom_PropSpeed(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // The 0 is returned alongside the receiver's exception and is not a speed read from an
    // animator.
    return animator != nullptr ? animator->GetSpeed() : 0.0f;
}

void Animator_Set_Custom_PropSpeed(ICallAnimator self, float speed)
{
    if (Animator* animator = self.GetReference())
        animator->SetSpeed(speed);
}

// Lets a script advance the animator by a step of its own choosing; the delta is passed on as it
// is, with no test of sign or size here.
void Animator_CUSTOM_Update(ICallAnimator self, float deltaTime)
{
    if (Animator* animator = self.GetReference())
        animator->UpdateWithDelta(deltaTime);
}

// Has no result and reports nothing back, so a script that needs to know the outcome has to ask
// separately, for instance through isInitialized.
void Animator_CUSTOM_Rebind(ICallAnimator self)
{
    if (Animator* animator = self.GetReference())
        animator->Rebind();
}

// The reverse of StringToHash, but an instance method: the text comes from the animator, whereas
// hashing needs no object.
ScriptingString* Animator_CUSTOM_ResolveHash(ICallAnimator self, int hash)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? scripting_string_new(animator->ResolveHash(hash).c_str()) : nullptr;
}

ScriptingObject* Animator_Get_Custom_PropRuntimeAnimatorController(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // An animator may have no controller; WrapperOf turns that into a null script reference.
    return animator != nullptr ? WrapperOf(animator->GetRuntimeAnimatorController()) : nullptr;
}

void Animator_Set_Custom_PropRuntimeAnimatorController(ICallAnimator self, ReadOnlyScriptingObjectOfType<RuntimeAnimatorController> controller)
{
    // The receiver is resolved through GetReference, the new controller through GetPtr, so the
    // null check that raises applies to the receiver. The pointer reaches the animator untested.
    if (Animator* animator = self.GetReference())
        animator->SetRuntimeAnimatorController(controller.GetPtr());
}

// --- settings ------------------------------------------------------------------------------------

#define DERUD_ANIMATOR_INT_PROPERTY(Prop, Getter, Setter)                       \
    int Animator_Get_Custom_Prop##Prop(ICallAnimator self)                      \
    {                                                                           \
        Animator* animator = self.GetReference();                               \
        return animator != nullptr ? animator->Getter() : 0;                    \
    }                                                                           \
    void Animator_Set_Custom_Prop##Prop(ICallAnimator self, int value)          \
    {                                                                           \
        if (Animator* animator = self.GetReference())                           \
            animator->Setter(value);                                            \
    }
// Each use makes a getter and a setter, here Animator_Get_Custom_PropUpdateMode and its Set twin.
// Such modes cross as plain ints, so the script's numbering has to agree with the animator's; the
// value is not translated on the way.
DERUD_ANIMATOR_INT_PROPERTY(UpdateMode, GetUpdateMode, SetUpdateMode)
DERUD_ANIMATOR_INT_PROPERTY(CullingMode, GetCullingMode, SetCullingMode)
#undef DERUD_ANIMATOR_INT_PROPERTY

#define DERUD_ANIMATOR_BOOL_PROPERTY(Prop, Getter, Setter)                      \
    bool Animator_Get_Custom_Prop##Prop(ICallAnimator self)                     \
    {                                                                           \
        Animator* animator = self.GetReference();                               \
        return animator != nullptr && animator->Getter();                       \
    }                                                                           \
    void Animator_Set_Custom_Prop##Prop(ICallAnimator self, unsigned char value) \
    {                                                                           \
        if (Animator* animator = self.GetReference())                           \
            animator->Setter(value != 0);                                       \
    }
DERUD_ANIMATOR_BOOL_PROPERTY(ApplyRootMotion, GetApplyRootMotion, SetApplyRootMotion)
DERUD_ANIMATOR_BOOL_PROPERTY(LinearVelocityBlending, GetLinearVelocityBlending, SetLinearVelocityBlending)
DERUD_ANIMATOR_BOOL_PROPERTY(AllowConstantClipSamplingOptimization, GetAllowConstantClipSamplingOptimization,
                             SetAllowConstantClipSamplingOptimization)
DERUD_ANIMATOR_BOOL_PROPERTY(FireEvents, GetFireEvents, SetFireEvents)
DERUD_ANIMATOR_BOOL_PROPERTY(LogWarnings, GetLogWarnings, SetLogWarnings)
#undef DERUD_ANIMATOR_BOOL_PROPERTY

bool Animator_Get_Custom_PropIsInitialized(ICallAnimator self)
{
    // This and the other yes-or-no getters below answer false after an unresolved receiver, so
    // false alone does not prove that the animator was asked.
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->IsInitialized();
}

bool Animator_Get_Custom_PropHasTransformHierarchy(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->GetHasTransformHierarchy();
}

// Exposed for reading; this file has no setter for it. The 0 is the fallback for an unresolved
// receiver.
int Animator_Get_Custom_PropRecorderMode(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetRecorderMode() : 0;
}

bool Animator_Get_Custom_PropIsOptimizable(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->IsOptimizable();
}

bool Animator_Get_Custom_PropIsHuman(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->IsHuman();
}

bool Animator_Get_Custom_PropHasRootMotion(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->HasRootMotion();
}

float Animator_Get_Custom_PropHumanScale(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // The fallback is 1 and not 0: a scale of 1 leaves a product or quotient unchanged, where 0
    // would wipe it out.
    return animator != nullptr ? animator->GetHumanScale() : 1.0f;
}

ScriptingObject* Animator_Get_Custom_PropAvatar(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? Scripting::ScriptingWrapperFor(animator->GetAvatar()) : nullptr;
}

void Animator_Set_Custom_PropAvatar(ICallAnimator self, ReadOnlyScriptingObjectOfType<Avatar> avatar)
{
    // Like the controller setter, the avatar goes on without a null test in this body.
    if (Animator* animator = self.GetReference())
        animator->SetAvatar(avatar.GetPtr());
}

void Animator_CUSTOM_ApplyBuiltinRootMotion(ICallAnimator self)
{
    if (Animator* animator = self.GetReference())
        animator->ApplyBuiltinRootMotionFromScript();
}

// The vector goes back through a pointer to the caller's storage and not as a return value. If the
// receiver cannot be resolved nothing is written, and the storage keeps what it held before the
// call.
void Animator_CUSTOM_INTERNAL_get_deltaPosition(ICallAnimator self, Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetDeltaPosition();
}

// Same convention as deltaPosition, as is angularVelocity below: the result is written just after
// the receiver has been resolved.
void Animator_CUSTOM_INTERNAL_get_velocity(ICallAnimator self, Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetVelocity();
}

void Animator_CUSTOM_INTERNAL_get_angularVelocity(ICallAnimator self, Vector3f* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetAngularVelocity();
}

// The rotation uses the same out-pointer form with a quaternion; the pointer type has to match
// what the script side passes, since registration does not check it.
void Animator_CUSTOM_INTERNAL_get_deltaRotation(ICallAnimator self, Quaternionf* value)
{
    if (Animator* animator = self.GetReference())
        *value = animator->GetDeltaRotation();
}

// The type is checked before the receiver is looked at: a null type raises its own exception
// whatever the receiver.
ScriptingObject* Animator_CUSTOM_GetBehaviour(ICallAnimator self, ScriptingObject* type)
{
    // RaiseIfNull records the exception and returns, so the body has to leave by itself. The
    // return also keeps a null type from reaching the class lookup on the next line.
    if (Scripting::RaiseIfNull(type) == nullptr)
        return nullptr;
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type);
    Animator* animator = self.GetReference();
    if (animator == nullptr)
        return nullptr;
    // Gathers all behaviours of the class and then takes the first, so it costs as much as asking
    // for the whole list. Finding none is no error: the script gets null.
    const std::vector<RezuZarozuzer*> found = animator->GetBehaviours(klass);
    return found.empty() ? nullptr : Scripting::ScriptingWrapperFor(found.front());
}

// A behaviour of the class without a script object (its script could not be instantiated)
// raises rather than leaving the array short.
ScriptingArray* Animator_CUSTOM_GetBehaviours(ICallAnimator self, ScriptingObject* type)
{
    if (Scripting::RaiseIfNull(type) == nullptr)
        return nullptr;
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type);
    Animator* animator = self.GetReference();
    if (animator == nullptr)
        return nullptr;
    // Script objects are collected first and the array is made at the end, so a failure halfway
    // through leaves no partly filled array behind.
    std::vector<ScriptingObject*> wrappers;
    for (RezuZarozuzer* behaviour : animator->GetBehaviours(klass))
    {
        wrappers.push_back(Scripting::ScriptingWrapperFor(behaviour));
        // The check follows each push so that the first behaviour lacking a script object ends the
        // call. With three behaviours and the second one lacking its object, the third is never
        // looked at and the script gets the exception.
        if (Scripting::RaiseIfNull(wrappers.back()) == nullptr)
            return nullptr;
    }
    // The array's element class is the class asked for, so a script can treat the result as an
    // array of that type. If no behaviour matches, the count is 0.
    return Scripting::CreateScriptingArrayFromScriptingObjects(wrappers.data(), (int)wrappers.size(), klass);
}

namespace
{
// All entries belong to one class, so the prefix is fixed and Member supplies the rest: "Play"
// gives "VuzerAroved.Animator::Play". It must be a literal, because the two strings are joined at
// compile time.
#define DERUD_ICALL(Member, Function) scripting_add_internal_call("VuzerAroved.Animator::" Member, (const void*)&Function)
// The compiler checks that each function exists, but neither the spelling of the script names nor
// the signatures, which the macro's cast to const void* hides. A body and its script declaration
// have to be changed together.
void RegisterAnimatorBindings()
{
    DERUD_ICALL("StringToHash", Animator_CUSTOM_StringToHash);
    DERUD_ICALL("GetBehaviour", Animator_CUSTOM_GetBehaviour);
    DERUD_ICALL("GetBehaviours", Animator_CUSTOM_GetBehaviours);
    // The by-id and by-name forms are told apart by name alone, as the string holds no parameter
    // types. The two bodies here come from the setter macro and have no written-out definition to
    // search for.
    DERUD_ICALL("SetFloatID", Animator_CUSTOM_SetFloatID);
    DERUD_ICALL("SetFloatString", Animator_CUSTOM_SetFloatString);
    // The damped forms have names of their own and are separate entries, not overloads of
    // SetFloatID and SetFloatString.
    DERUD_ICALL("SetFloatIDDamp", Animator_CUSTOM_SetFloatIDDamp);
    DERUD_ICALL("SetFloatStringDamp", Animator_CUSTOM_SetFloatStringDamp);
    DERUD_ICALL("SetIntegerID", Animator_CUSTOM_SetIntegerID);
    DERUD_ICALL("SetIntegerString", Animator_CUSTOM_SetIntegerString);
    DERUD_ICALL("SetBoolID", Animator_CUSTOM_SetBoolID);
    DERUD_ICALL("SetBoolString", Animator_CUSTOM_SetBoolString);
    DERUD_ICALL("GetFloatID", Animator_CUSTOM_GetFloatID);
    DERUD_ICALL("GetFloatString", Animator_CUSTOM_GetFloatString);
    DERUD_ICALL("GetIntegerID", Animator_CUSTOM_GetIntegerID);
    DERUD_ICALL("GetIntegerString", Animator_CUSTOM_GetIntegerString);
    DERUD_ICALL("GetBoolID", Animator_CUSTOM_GetBoolID);
    DERUD_ICALL("GetBoolString", Animator_CUSTOM_GetBoolString);
    DERUD_ICALL("SetTriggerID", Animator_CUSTOM_SetTriggerID);
    DERUD_ICALL("SetTriggerString", Animator_CUSTOM_SetTriggerString);
    DERUD_ICALL("ResetTriggerID", Animator_CUSTOM_ResetTriggerID);
    DERUD_ICALL("ResetTriggerString", Animator_CUSTOM_ResetTriggerString);
    DERUD_ICALL("IsParameterControlledByCurveID", Animator_CUSTOM_IsParameterControlledByCurveID);
    DERUD_ICALL("IsParameterControlledByCurveString", Animator_CUSTOM_IsParameterControlledByCurveString);
    DERUD_ICALL("get_parameterCount", Animator_Get_Custom_PropParameterCount);
    DERUD_ICALL("get_parameters", Animator_Get_Custom_PropParameters);
    DERUD_ICALL("get_layerCount", Animator_Get_Custom_PropLayerCount);
    DERUD_ICALL("GetLayerName", Animator_CUSTOM_GetLayerName);
    DERUD_ICALL("GetLayerIndex", Animator_CUSTOM_GetLayerIndex);
    DERUD_ICALL("GetLayerWeight", Animator_CUSTOM_GetLayerWeight);
    DERUD_ICALL("SetLayerWeight", Animator_CUSTOM_SetLayerWeight);
    DERUD_ICALL("GetCurrentAnimatorStateInfo", Animator_CUSTOM_GetCurrentAnimatorStateInfo);
    DERUD_ICALL("GetNextAnimatorStateInfo", Animator_CUSTOM_GetNextAnimatorStateInfo);
    DERUD_ICALL("GetAnimatorTransitionInfo", Animator_CUSTOM_GetAnimatorTransitionInfo);
    DERUD_ICALL("GetCurrentAnimatorClipInfo", Animator_CUSTOM_GetCurrentAnimatorClipInfo);
    DERUD_ICALL("GetNextAnimatorClipInfo", Animator_CUSTOM_GetNextAnimatorClipInfo);
    DERUD_ICALL("IsInTransition", Animator_CUSTOM_IsInTransition);
    DERUD_ICALL("HasState", Animator_CUSTOM_HasState);
    DERUD_ICALL("Play", Animator_CUSTOM_Play);
    DERUD_ICALL("PlayInFixedTime", Animator_CUSTOM_PlayInFixedTime);
    DERUD_ICALL("CrossFade", Animator_CUSTOM_CrossFade);
    DERUD_ICALL("CrossFadeInFixedTime", Animator_CUSTOM_CrossFadeInFixedTime);
    DERUD_ICALL("get_speed", Animator_Get_Custom_PropSpeed);
    DERUD_ICALL("set_speed", Animator_Set_Custom_PropSpeed);
    DERUD_ICALL("Update", Animator_CUSTOM_Update);
    DERUD_ICALL("Rebind", Animator_CUSTOM_Rebind);
    DERUD_ICALL("ResolveHash", Animator_CUSTOM_ResolveHash);
    DERUD_ICALL("get_runtimeAnimatorController", Animator_Get_Custom_PropRuntimeAnimatorController);
    DERUD_ICALL("set_runtimeAnimatorController", Animator_Set_Custom_PropRuntimeAnimatorController);
    // Script properties are registered as their accessor methods, get_ and set_ followed by the
    // property's name. Renaming a property on the script side means changing both strings.
    DERUD_ICALL("get_updateMode", Animator_Get_Custom_PropUpdateMode);
    DERUD_ICALL("set_updateMode", Animator_Set_Custom_PropUpdateMode);
    DERUD_ICALL("get_cullingMode", Animator_Get_Custom_PropCullingMode);
    DERUD_ICALL("set_cullingMode", Animator_Set_Custom_PropCullingMode);
    // The bodies of this pair and of the other bool settings down to logWarnings are generated by
    // the bool property macro, whose setters take a byte and compare it with 0.
    DERUD_ICALL("get_applyRootMotion", Animator_Get_Custom_PropApplyRootMotion);
    DERUD_ICALL("set_applyRootMotion", Animator_Set_Custom_PropApplyRootMotion);
    DERUD_ICALL("get_linearVelocityBlending", Animator_Get_Custom_PropLinearVelocityBlending);
    DERUD_ICALL("set_linearVelocityBlending", Animator_Set_Custom_PropLinearVelocityBlending);
    DERUD_ICALL("get_allowConstantClipSamplingOptimization", Animator_Get_Custom_PropAllowConstantClipSamplingOptimization);
    DERUD_ICALL("set_allowConstantClipSamplingOptimization", Animator_Set_Custom_PropAllowConstantClipSamplingOptimization);
    DERUD_ICALL("get_fireEvents", Animator_Get_Custom_PropFireEvents);
    DERUD_ICALL("set_fireEvents", Animator_Set_Custom_PropFireEvents);
    DERUD_ICALL("get_logWarnings", Animator_Get_Custom_PropLogWarnings);
    DERUD_ICALL("set_logWarnings", Animator_Set_Custom_PropLogWarnings);
    // From here to recorderMode there are getters without a set_ entry, so scripts can read these
    // properties but have no native setter to call.
    DERUD_ICALL("get_isInitialized", Animator_Get_Custom_PropIsInitialized);
    DERUD_ICALL("get_hasTransformHierarchy", Animator_Get_Custom_PropHasTransformHierarchy);
    DERUD_ICALL("get_recorderMode", Animator_Get_Custom_PropRecorderMode);
    // The INTERNAL_ names belong to the bodies that write through an out pointer, so a script
    // declaration for them must pass a reference to the value and not expect one returned.
    DERUD_ICALL("INTERNAL_get_deltaPosition", Animator_CUSTOM_INTERNAL_get_deltaPosition);
    DERUD_ICALL("INTERNAL_get_velocity", Animator_CUSTOM_INTERNAL_get_velocity);
    DERUD_ICALL("INTERNAL_get_angularVelocity", Animator_CUSTOM_INTERNAL_get_angularVelocity);
    DERUD_ICALL("get_isOptimizable", Animator_Get_Custom_PropIsOptimizable);
    DERUD_ICALL("get_isHuman", Animator_Get_Custom_PropIsHuman);
    DERUD_ICALL("get_hasRootMotion", Animator_Get_Custom_PropHasRootMotion);
    DERUD_ICALL("get_humanScale", Animator_Get_Custom_PropHumanScale);
    DERUD_ICALL("get_avatar", Animator_Get_Custom_PropAvatar);
    DERUD_ICALL("set_avatar", Animator_Set_Custom_PropAvatar);
    DERUD_ICALL("ApplyBuiltinRootMotion", Animator_CUSTOM_ApplyBuiltinRootMotion);
    DERUD_ICALL("INTERNAL_get_deltaRotation", Animator_CUSTOM_INTERNAL_get_deltaRotation);
}
#undef DERUD_ICALL
}

// The object exists for its constructor, which receives the register function while the program's
// static objects are set up. Whether the function runs at once or later is up to
// InternalCallRegistration, so the function should not rely on other static objects being ready.
InternalCallRegistration sAnimatorBindingsRegistration(&RegisterAnimatorBindings);
