// Native bodies of the script classes Motion, AnimationClip, Animation and AnimationState over
// the legacy animation of Runtime/Animation. Every body first resolves its receiver and object
// arguments (a null or destroyed one raises NullReferenceException; a script AnimationState
// whose native state is gone raises it with "GetRef") and only then acts. Main thread.
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipEditing.h"
#include "Runtime/Animation/AnimationEventScript.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/AnimationCurveBindings.h"

namespace
{
// Carries script calls on Motion, AnimationClip, Animation and AnimationState to the native
// animation objects. A body gets its receiver through one of these typed handles, returns early
// with a zero, false or null result when there is none, and otherwise passes the converted
// arguments on. Strings cross as ICallString, flags as single bytes and structs through pointers.
// Results that are objects go back through ClipToScript or StateToScript. No state is held here;
// the registration function at the end ties each script member name to its body, so the two must
// change together.
typedef ReadOnlyScriptingObjectOfType<Motion> ICallMotion;
typedef ReadOnlyScriptingObjectOfType<AnimationClip> ICallClip;
typedef ReadOnlyScriptingObjectOfType<Animation> ICallAnimation;
// Unlike the three above, a state is reached through a native pointer stored in a field of the
// script object, which is why it has its own handle type.
typedef ScriptingObjectWithIntPtrField<AnimationState> ICallState;

// The one place where states become script objects; the queueing and the lookup bodies of
// Animation go through it.
ScriptingObject* StateToScript(AnimationState* state)
{
    return animation_script::AnimationStateToScript(state);
}

// Shared by the clip getters of Animation and AnimationState, so both hand out clips in the same
// way.
ScriptingObject* ClipToScript(AnimationClip* clip)
{
    return Scripting::ScriptingWrapperFor(clip);
}

// The class id a script type stands for and, for script components, its script; false after
// logging when a script component's class has no script.
bool ResolveCurveType(ScriptingObject* type, int& classID, PPtr<MonoScript>& script)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type);
    classID = Scripting::GetClassIDFromScriptingClass(klass);
    // A built-in type is fully named by its class id, so script is left as the caller passed it.
    if (classID != CLASS_RezuZarozuzer)
        return true;
    // Script components share one class id, so the id alone cannot tell two of them apart; the
    // script found from the class does.
    MonoScript* found = FindRuntimeScript(klass);
    if (found == nullptr)
    {
        // This is logged and not raised: the script's SetCurve call returns normally, but no curve
        // is set.
        ErrorString("The script class couldn't be found");
        return false;
    }
    script = PPtr<MonoScript>(found);
    return true;
}

// True when the script AnimationEvent class is loaded; otherwise raises an exception that names
// it: no event object can be read then, which is no fault of the object passed.
bool AnimationEventClassLoaded()
{
    // Callers ask this before converting an event, so that a missing class is reported as such and
    // not taken for a bad element.
    if (animation_script::GetAnimationEventClass() != nullptr)
        return true;
    Scripting::RaiseInvalidOperationException("Unable to find type [%s]VuzerAroved.AnimationEvent", kEngineAssemblyName);
    return false;
}
}

// --- Motion

#define DERUD_MOTION_QUERY(Type, Name, Call)                              \
    Type Motion_Get_Custom_Prop##Name(ICallMotion self)                   \
    {                                                                     \
        Motion* motion = self.GetReference();                             \
        return motion != nullptr ? (Type)motion->Call() : Type();         \
    }
// Each line below makes one getter, here Motion_Get_Custom_PropAverageDuration, a name the
// registration code relies on. With no receiver the result is Type(), that is 0.0f or false,
// because the body still has to return a value after the exception is raised.
DERUD_MOTION_QUERY(float, AverageDuration, GetAverageDuration)
DERUD_MOTION_QUERY(float, AverageAngularSpeed, GetAverageAngularSpeed)
DERUD_MOTION_QUERY(float, ApparentSpeed, GetApparentSpeed)
DERUD_MOTION_QUERY(bool, IsLooping, IsLooping)
DERUD_MOTION_QUERY(bool, Legacy, IsLegacy)
DERUD_MOTION_QUERY(bool, IsHumanMotion, IsHumanMotion)
#undef DERUD_MOTION_QUERY

void Motion_CUSTOM_INTERNAL_get_averageSpeed(ICallMotion self, Vector3f* value)
{
    // With no receiver the caller's vector is left as it was.
    if (Motion* motion = self.GetReference())
        *value = motion->GetAverageSpeed();
}

// The answer is false for every motion and the flag is ignored.
bool Motion_CUSTOM_ValidateIfRetargetable(ICallMotion self, unsigned char)
{
    // Called only for its effect: it raises the exception for a null or destroyed receiver.
    // Dropping the line would make such a call return false quietly.
    self.GetReference();
    return false;
}

bool Motion_Get_Custom_PropIsAnimatorMotion(ICallMotion self)
{
    self.GetReference();
    return false;
}

// --- AnimationClip

void AnimationClip_CUSTOM_SampleAnimation(ICallClip self, ReadOnlyScriptingObjectOfType<Derud::GameObject> gameObject, float time)
{
    // The clip is resolved before the game object, so when both are bad the exception is about the
    // clip.
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    Derud::GameObject* target = gameObject.GetReference();
    if (target == nullptr)
        return;
    // The clip's own wrap mode decides how a time outside its range is treated; an Animation
    // component's mode plays no part.
    SampleAnimation(*target, *clip, time, clip->GetWrapMode());
}

// Backs the script constructor: the script object already exists and is given a new native clip.
void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObject* wrapper)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kDefaultAwakeFromLoad);
    // The wrapper is connected before the awake call, so the two are already linked when the clip
    // wakes. Keep this order.
    Scripting::ConnectScriptingWrapperToObject(wrapper, clip);
    clip->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

float AnimationClip_Get_Custom_PropLength(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetLength() : 0.0f;
}

// Start and stop time are the two ends of the same range pair, first being the start and second
// the stop.
float AnimationClip_Get_Custom_PropStartTime(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetRange().first : 0.0f;
}

float AnimationClip_Get_Custom_PropStopTime(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetRange().second : 0.0f;
}

float AnimationClip_Get_Custom_PropFrameRate(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetSampleRate() : 0.0f;
}

// The rate is passed on as it comes; no range is checked at this level.
void AnimationClip_Set_Custom_PropFrameRate(ICallClip self, float rate)
{
    if (AnimationClip* clip = self.GetReference())
        clip->SetSampleRate(rate);
}

// Checks run in a fixed order: the clip, then the type, then the type's script. The clip is
// touched only once all three are good.
void AnimationClip_CUSTOM_SetCurve(ICallClip self, ICallString relativePath, ScriptingObject* type, ICallString propertyName,
                                   ScriptingObject* curve)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    // A null type is turned away here, before the class lookup that needs a type object.
    if (type == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    // A placeholder that ResolveCurveType overwrites before it returns, on success and on failure
    // alike.
    int classID = -1;
    PPtr<MonoScript> script;
    if (!ResolveCurveType(type, classID, script))
        return;
    // For a built-in type script is still empty here, and the class id alone identifies the
    // target. A null curve is not rejected in this body; what GetNativeAnimationCurve gives is
    // passed along.
    SetClipCurve(*clip, relativePath.AsUTF8(), classID, script, propertyName.AsUTF8(), GetNativeAnimationCurve(curve), true);
}

void AnimationClip_CUSTOM_INTERNAL_CALL_EnsureQuaternionContinuity(ICallClip self)
{
    if (AnimationClip* clip = self.GetReference())
        clip->EnsureQuaternionContinuity();
}

void AnimationClip_CUSTOM_INTERNAL_CALL_ClearCurves(ICallClip self)
{
    if (AnimationClip* clip = self.GetReference())
        clip->ClearCurves();
}

// The mode crosses as a plain integer, and 0 stands in when there is no clip.
int AnimationClip_Get_Custom_PropWrapMode(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr ? clip->GetWrapMode() : 0;
}

void AnimationClip_Set_Custom_PropWrapMode(ICallClip self, int mode)
{
    if (AnimationClip* clip = self.GetReference())
        clip->SetWrapMode(mode);
}

// The bounds are written through the caller's pointer, which stays untouched when the clip does
// not resolve.
void AnimationClip_CUSTOM_INTERNAL_get_localBounds(ICallClip self, AABB* value)
{
    if (AnimationClip* clip = self.GetReference())
        *value = clip->GetBounds();
}

void AnimationClip_CUSTOM_INTERNAL_set_localBounds(ICallClip self, const AABB* value)
{
    if (AnimationClip* clip = self.GetReference())
        clip->SetBounds(*value);
}

// False can mean either a clip that is not legacy or no clip at all; in the second case the
// exception has been raised as well.
bool AnimationClip_Get_Custom_PropLegacy(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr && clip->IsLegacy();
}

void AnimationClip_Set_Custom_PropLegacy(ICallClip self, unsigned char legacy)
{
    if (AnimationClip* clip = self.GetReference())
        clip->SetLegacy(legacy != 0);
}

bool AnimationClip_Get_Custom_PropHumanMotion(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    return clip != nullptr && clip->IsHumanMotion();
}

// The event is converted into a native value first, and the clip changes only if that worked.
void AnimationClip_CUSTOM_AddEventInternal(ICallClip self, ScriptingObject* event)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    if (event == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    AnimationEvent native;
    // The class test comes first because of the short circuit: without the class no event can be
    // read, and the exception should name the class.
    if (!AnimationEventClassLoaded() || !animation_script::AnimationEventFromScript(event, native))
        return;
    clip->AddRuntimeEvent(native);
}

// A null element, or a missing AnimationEvent class, raises and leaves the clip's events as they
// were.
void AnimationClip_CUSTOM_SetEventsInternal(ICallClip self, ScriptingArray* events)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    // Sized up front, one native event for each script element, and filled in place below.
    std::vector<AnimationEvent> converted(scripting_array_length_safe(events));
    // An empty list needs no conversion, so it goes through to SetRuntimeEvents even when the
    // event class is not loaded.
    if (!converted.empty() && !AnimationEventClassLoaded())
        return;
    // Everything is converted into the local vector before the clip is touched. With three
    // elements of which the last is null, the first two convert, "Element 2 is null" is raised and
    // SetRuntimeEvents is never reached.
    for (size_t i = 0; i < converted.size(); ++i)
    {
        if (!animation_script::AnimationEventFromScript(scripting_array_get_ref(events, i), converted[i]))
        {
            Scripting::RaiseNullException("Element %d is null", (int)i);
            return;
        }
    }
    clip->SetRuntimeEvents(converted);
}

// Returns null if the clip or the event class is missing; a missing class raises nothing here,
// unlike in the two bodies that take events. A clip without events gives an empty array, not null.
ScriptingArray* AnimationClip_CUSTOM_GetEventsInternal(ICallClip self)
{
    AnimationClip* clip = self.GetReference();
    ScriptingClass* eventClass = animation_script::GetAnimationEventClass();
    if (clip == nullptr || eventClass == nullptr)
        return nullptr;
    const std::vector<AnimationEvent>& events = clip->GetEvents();
    // The elements are references to script objects, so the element size is that of a pointer and
    // not of the native event.
    ScriptingArray* array = scripting_array_new(eventClass, sizeof(void*), events.size());
    for (size_t i = 0; i < events.size(); ++i)
        scripting_array_set_ref(array, i, animation_script::NewScriptAnimationEvent(events[i]));
    return array;
}

// --- Animation

ScriptingObject* Animation_Get_Custom_PropClip(ICallAnimation self)
{
    // The component refers to its clip through a PPtr, which has to be resolved to a pointer
    // before a wrapper can be given out.
    Animation* animation = self.GetReference();
    return animation != nullptr ? ClipToScript(animation->GetClip().Resolve()) : nullptr;
}

// Only the receiver is tested for null. The clip is taken with GetPtr and stored as a reference,
// in contrast to AddClip, which resolves its clip and gives up without one.
void Animation_Set_Custom_PropClip(ICallAnimation self, ReadOnlyScriptingObjectOfType<AnimationClip> clip)
{
    if (Animation* animation = self.GetReference())
        animation->SetClip(PPtr<AnimationClip>(clip.GetPtr()));
}

// Makes a getter and a setter for one flag. PlayAutomatically gives
// Animation_Get_Custom_PropPlayAutomatically and Animation_Set_Custom_PropPlayAutomatically, and
// both pasted names are used again at registration, so renaming the flag here breaks the build
// there.
#define DERUD_ANIMATION_FLAG(Name, Get, Set)                               \
    bool Animation_Get_Custom_Prop##Name(ICallAnimation self)              \
    {                                                                      \
        Animation* animation = self.GetReference();                        \
        return animation != nullptr && animation->Get();                   \
    }                                                                      \
    void Animation_Set_Custom_Prop##Name(ICallAnimation self, unsigned char value) \
    {                                                                      \
        if (Animation* animation = self.GetReference())                    \
            animation->Set(value != 0);                                    \
    }
DERUD_ANIMATION_FLAG(PlayAutomatically, GetPlayAutomatically, SetPlayAutomatically)
DERUD_ANIMATION_FLAG(AnimatePhysics, GetAnimatePhysics, SetAnimatePhysics)
#undef DERUD_ANIMATION_FLAG

int Animation_Get_Custom_PropWrapMode(ICallAnimation self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? animation->GetWrapMode() : 0;
}

// This is the component's own mode, separate from the one each clip and each state carries.
void Animation_Set_Custom_PropWrapMode(ICallAnimation self, int mode)
{
    if (Animation* animation = self.GetReference())
        animation->SetWrapMode(mode);
}

// Stopping without a name and stopping by name are separate bodies over two overloads of
// Animation::Stop; Rewind is split in the same way.
void Animation_CUSTOM_INTERNAL_CALL_Stop(ICallAnimation self)
{
    if (Animation* animation = self.GetReference())
        animation->Stop();
}

void Animation_CUSTOM_Internal_StopByName(ICallAnimation self, ICallString name)
{
    if (Animation* animation = self.GetReference())
        animation->Stop(name.AsUTF8());
}

void Animation_CUSTOM_Internal_RewindByName(ICallAnimation self, ICallString name)
{
    if (Animation* animation = self.GetReference())
        animation->Rewind(name.AsUTF8());
}

void Animation_CUSTOM_INTERNAL_CALL_Rewind(ICallAnimation self)
{
    if (Animation* animation = self.GetReference())
        animation->Rewind();
}

void Animation_CUSTOM_INTERNAL_CALL_Sample(ICallAnimation self)
{
    if (Animation* animation = self.GetReference())
        animation->Sample();
}

bool Animation_Get_Custom_PropIsPlaying(ICallAnimation self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr && animation->IsPlaying();
}

// The named form asks about one animation, while the property above asks about the component as a
// whole.
bool Animation_CUSTOM_IsPlaying(ICallAnimation self, ICallString name)
{
    Animation* animation = self.GetReference();
    return animation != nullptr && animation->IsPlaying(name.AsUTF8());
}

// False covers a missing receiver as well as a refusal by the component. The mode goes through as
// an unchecked integer.
bool Animation_CUSTOM_Play(ICallAnimation self, ICallString name, int mode)
{
    Animation* animation = self.GetReference();
    return animation != nullptr && animation->Play(name.AsUTF8(), mode);
}

// Times and modes are not checked here; limits, if wanted, belong in the component so that native
// callers get them too.
void Animation_CUSTOM_CrossFade(ICallAnimation self, ICallString name, float fadeLength, int mode)
{
    if (Animation* animation = self.GetReference())
        animation->CrossFade(name.AsUTF8(), fadeLength, mode);
}

void Animation_CUSTOM_Blend(ICallAnimation self, ICallString name, float targetWeight, float fadeLength)
{
    if (Animation* animation = self.GetReference())
        animation->Blend(name.AsUTF8(), targetWeight, fadeLength);
}

// The script gets the state that QueueCrossFade returns, so it can adjust the queued playback
// itself.
ScriptingObject* Animation_CUSTOM_CrossFadeQueued(ICallAnimation self, ICallString name, float fadeLength, int queue, int mode)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? StateToScript(animation->QueueCrossFade(name.AsUTF8(), fadeLength, queue, mode)) : nullptr;
}

ScriptingObject* Animation_CUSTOM_PlayQueued(ICallAnimation self, ICallString name, int queue, int mode)
{
    Animation* animation = self.GetReference();
    // Queued play is a queued cross-fade with a fade length of zero, so a change to QueueCrossFade
    // affects both script calls.
    return animation != nullptr ? StateToScript(animation->QueueCrossFade(name.AsUTF8(), 0.0f, queue, mode)) : nullptr;
}

// Both the component and the clip must resolve before anything is added. The frame range is passed
// on unchecked, and newName is the name the clip is added under.
void Animation_CUSTOM_AddClip(ICallAnimation self, ICallClip clip, ICallString newName, int firstFrame, int lastFrame,
                              unsigned char addLoopFrame)
{
    Animation* animation = self.GetReference();
    if (animation == nullptr)
        return;
    AnimationClip* source = clip.GetReference();
    if (source == nullptr)
        return;
    animation->AddClip(*source, newName.AsUTF8(), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_CUSTOM_RemoveClip(ICallAnimation self, ICallClip clip)
{
    Animation* animation = self.GetReference();
    if (animation == nullptr)
        return;
    // Removal by clip needs a live clip: a null or destroyed one raises and leaves the component
    // alone. RemoveClip2 below is the way to remove by name.
    if (AnimationClip* removed = clip.GetReference())
        animation->RemoveClip(*removed);
}

int Animation_CUSTOM_GetClipCount(ICallAnimation self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? animation->GetClipCount() : 0;
}

void Animation_CUSTOM_RemoveClip2(ICallAnimation self, ICallString name)
{
    if (Animation* animation = self.GetReference())
        animation->RemoveClip(name.AsUTF8());
}

// Uses the overload of Play that takes only a mode, which leaves the choice of clip to the
// component.
bool Animation_CUSTOM_PlayDefaultAnimation(ICallAnimation self, int mode)
{
    Animation* animation = self.GetReference();
    return animation != nullptr && animation->Play(mode);
}

void Animation_CUSTOM_INTERNAL_CALL_SyncLayer(ICallAnimation self, int layer)
{
    if (Animation* animation = self.GetReference())
        animation->SyncLayer(layer);
}

// Looks a state up by name; the body adds no error of its own for a name that is not found.
ScriptingObject* Animation_CUSTOM_GetState(ICallAnimation self, ICallString name)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? StateToScript(animation->GetState(name.AsUTF8())) : nullptr;
}

// Serves access by position, with GetStateCount giving the upper limit.
ScriptingObject* Animation_CUSTOM_GetStateAtIndex(ICallAnimation self, int index)
{
    Animation* animation = self.GetReference();
    if (animation == nullptr)
        return nullptr;
    const Animation::AnimationStates& states = animation->GetStates();
    // Valid indices run from 0 to size - 1: with three states, 2 is accepted while 3 and -1 raise.
    // The negative test comes first, and the size is cast so that the comparison is between signed
    // numbers.
    if (index < 0 || index >= (int)states.size())
    {
        Scripting::RaiseMonoException("Animation State out of bounds!");
        // The raise is followed by an explicit return, so the list is not read with the bad index.
        return nullptr;
    }
    return StateToScript(states[index]);
}

int Animation_CUSTOM_GetStateCount(ICallAnimation self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? (int)animation->GetStates().size() : 0;
}

// A yes-or-no view of the culling type, with no stored flag of its own. Any type other than the
// renderer-based one reads as false.
bool Animation_Get_Custom_PropAnimateOnlyIfVisible(ICallAnimation self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr && animation->GetCullingType() == Animation::kCulling_BasedOnRenderers;
}

void Animation_Set_Custom_PropAnimateOnlyIfVisible(ICallAnimation self, unsigned char value)
{
    // Writing false selects kCulling_AlwaysAnimate, so it also replaces a different type set
    // earlier through the cullingType property.
    if (Animation* animation = self.GetReference())
        animation->SetCullingType(value != 0 ? Animation::kCulling_BasedOnRenderers : Animation::kCulling_AlwaysAnimate);
}

int Animation_Get_Custom_PropCullingType(ICallAnimation self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? animation->GetCullingType() : 0;
}

// Takes the integer without checking it against the known culling types.
void Animation_Set_Custom_PropCullingType(ICallAnimation self, int type)
{
    if (Animation* animation = self.GetReference())
        animation->SetCullingType(type);
}

// The component keeps no bounds of its own: they read as zero and writes are dropped.
void Animation_CUSTOM_INTERNAL_get_localBounds(ICallAnimation self, AABB* value)
{
    // The receiver is still resolved, so a destroyed component raises and the caller's box is not
    // written.
    if (self.GetReference() != nullptr)
        *value = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void Animation_CUSTOM_INTERNAL_set_localBounds(ICallAnimation self, const AABB*)
{
    // Kept only for the exception it raises on a null or destroyed component; the value is not
    // read.
    self.GetReference();
}

// --- AnimationState

#define DERUD_STATE_PROPERTY(Type, Name, Get, Set)                          \
    Type AnimationState_Get_Custom_Prop##Name(ICallState self)              \
    {                                                                       \
        AnimationState* state = self.GetReference();                        \
        return state != nullptr ? (Type)(Get) : Type();                     \
    }                                                                       \
    void AnimationState_Set_Custom_Prop##Name(ICallState self, Type value)  \
    {                                                                       \
        if (AnimationState* state = self.GetReference())                    \
            Set;                                                            \
    }
// Each line below makes a getter and a setter; its expressions use state and value, which are
// names inside the macro. The normalized pair scales by the length: at length 2, time 3 reads as
// 1.5, and writing 0.25 sets the time to 0.5. Normalized speed works likewise, speed 1 at length 2
// reading as 0.5, but its setter uses SetSpeedDirectly where the plain one uses SetSpeed.
DERUD_STATE_PROPERTY(float, Weight, state->GetWeight(), state->SetWeight(value))
DERUD_STATE_PROPERTY(int, WrapMode, state->GetWrapMode(), state->SetWrapMode(value))
DERUD_STATE_PROPERTY(float, Time, state->GetTime(), state->SetTime(value))
DERUD_STATE_PROPERTY(float, NormalizedTime, state->GetTime() / (double)state->GetLength(), state->SetTime(value * state->GetLength()))
DERUD_STATE_PROPERTY(float, Speed, state->GetSpeed(), state->SetSpeed(value))
DERUD_STATE_PROPERTY(float, NormalizedSpeed, state->GetSpeed() / state->GetLength(), state->SetSpeedDirectly(value * state->GetLength()))
DERUD_STATE_PROPERTY(int, Layer, state->GetLayer(), state->SetLayer(value))
DERUD_STATE_PROPERTY(int, BlendMode, state->GetBlendMode(), state->SetBlendMode(value))
#undef DERUD_STATE_PROPERTY

bool AnimationState_Get_Custom_PropEnabled(ICallState self)
{
    AnimationState* state = self.GetReference();
    return state != nullptr && state->GetEnabled();
}

// Written out rather than made by the macro, since the getter returns bool while the setter takes
// a byte; the macro has one type for both.
void AnimationState_Set_Custom_PropEnabled(ICallState self, unsigned char enabled)
{
    if (AnimationState* state = self.GetReference())
        state->SetEnabled(enabled != 0);
}

// Read-only for scripts: there is no setter, although the normalized properties above depend on
// this value.
float AnimationState_Get_Custom_PropLength(ICallState self)
{
    AnimationState* state = self.GetReference();
    return state != nullptr ? state->GetLength() : 0.0f;
}

ScriptingObject* AnimationState_Get_Custom_PropClip(ICallState self)
{
    AnimationState* state = self.GetReference();
    // The state gives a plain pointer here, so no PPtr has to be resolved, unlike in the clip
    // getter of Animation.
    return state != nullptr ? ClipToScript(state->GetClip()) : nullptr;
}

void AnimationState_CUSTOM_AddMixingTransform(ICallState self, ReadOnlyScriptingObjectOfType<Transform> mix, unsigned char recursive)
{
    // The state is resolved before the transform, so a dead state is reported first.
    AnimationState* state = self.GetReference();
    if (state == nullptr)
        return;
    if (Transform* transform = mix.GetReference())
        state->AddMixingTransform(*transform, recursive != 0);
}

void AnimationState_CUSTOM_RemoveMixingTransform(ICallState self, ReadOnlyScriptingObjectOfType<Transform> mix)
{
    AnimationState* state = self.GetReference();
    if (state == nullptr)
        return;
    // There is no recursive flag here: a removal names one transform, whatever flag it was added
    // with.
    if (Transform* transform = mix.GetReference())
        state->RemoveMixingTransform(*transform);
}

ScriptingString* AnimationState_Get_Custom_PropName(ICallState self)
{
    AnimationState* state = self.GetReference();
    // A new script string is made on every read, so a script that needs the name often should keep
    // it.
    return state != nullptr ? scripting_string_new(state->GetName().c_str()) : nullptr;
}

void AnimationState_Set_Custom_PropName(ICallState self, ICallString name)
{
    if (AnimationState* state = self.GetReference())
        state->SetName(name.AsUTF8());
}

namespace
{
// Class is turned into text and joined with its neighbours: Motion with "get_legacy" gives
// "VuzerAroved.Motion::get_legacy". Member must be a string literal, and the whole name then has
// static lifetime. The cast discards the signature, so a body whose parameters differ from the
// script declaration still compiles.
#define DERUD_ICALL(Class, Member, Function) scripting_add_internal_call("VuzerAroved." #Class "::" Member, (const void*)&Function)
void RegisterAnimationBindings()
{
    // These bodies take any Motion. AnimationClip registers a get_legacy of its own further down,
    // as the names are kept by class.
    DERUD_ICALL(Motion, "get_averageDuration", Motion_Get_Custom_PropAverageDuration);
    DERUD_ICALL(Motion, "get_averageAngularSpeed", Motion_Get_Custom_PropAverageAngularSpeed);
    DERUD_ICALL(Motion, "INTERNAL_get_averageSpeed", Motion_CUSTOM_INTERNAL_get_averageSpeed);
    DERUD_ICALL(Motion, "get_apparentSpeed", Motion_Get_Custom_PropApparentSpeed);
    DERUD_ICALL(Motion, "get_isLooping", Motion_Get_Custom_PropIsLooping);
    DERUD_ICALL(Motion, "get_legacy", Motion_Get_Custom_PropLegacy);
    DERUD_ICALL(Motion, "get_isHumanMotion", Motion_Get_Custom_PropIsHumanMotion);
    DERUD_ICALL(Motion, "ValidateIfRetargetable", Motion_CUSTOM_ValidateIfRetargetable);
    DERUD_ICALL(Motion, "get_isAnimatorMotion", Motion_Get_Custom_PropIsAnimatorMotion);

    // Most members are paired get and set names, but length, start time, stop time and humanMotion
    // have only a getter.
    DERUD_ICALL(AnimationClip, "SampleAnimation", AnimationClip_CUSTOM_SampleAnimation);
    DERUD_ICALL(AnimationClip, "Internal_CreateAnimationClip", AnimationClip_CUSTOM_Internal_CreateAnimationClip);
    DERUD_ICALL(AnimationClip, "get_length", AnimationClip_Get_Custom_PropLength);
    DERUD_ICALL(AnimationClip, "get_startTime", AnimationClip_Get_Custom_PropStartTime);
    DERUD_ICALL(AnimationClip, "get_stopTime", AnimationClip_Get_Custom_PropStopTime);
    DERUD_ICALL(AnimationClip, "get_frameRate", AnimationClip_Get_Custom_PropFrameRate);
    DERUD_ICALL(AnimationClip, "set_frameRate", AnimationClip_Set_Custom_PropFrameRate);
    DERUD_ICALL(AnimationClip, "SetCurve", AnimationClip_CUSTOM_SetCurve);
    DERUD_ICALL(AnimationClip, "INTERNAL_CALL_EnsureQuaternionContinuity", AnimationClip_CUSTOM_INTERNAL_CALL_EnsureQuaternionContinuity);
    DERUD_ICALL(AnimationClip, "INTERNAL_CALL_ClearCurves", AnimationClip_CUSTOM_INTERNAL_CALL_ClearCurves);
    DERUD_ICALL(AnimationClip, "get_wrapMode", AnimationClip_Get_Custom_PropWrapMode);
    DERUD_ICALL(AnimationClip, "set_wrapMode", AnimationClip_Set_Custom_PropWrapMode);
    // Struct properties are registered with an INTERNAL_ prefix, and their bodies take a pointer
    // to the struct in place of a return value.
    DERUD_ICALL(AnimationClip, "INTERNAL_get_localBounds", AnimationClip_CUSTOM_INTERNAL_get_localBounds);
    DERUD_ICALL(AnimationClip, "INTERNAL_set_localBounds", AnimationClip_CUSTOM_INTERNAL_set_localBounds);
    DERUD_ICALL(AnimationClip, "get_legacy", AnimationClip_Get_Custom_PropLegacy);
    DERUD_ICALL(AnimationClip, "set_legacy", AnimationClip_Set_Custom_PropLegacy);
    DERUD_ICALL(AnimationClip, "get_humanMotion", AnimationClip_Get_Custom_PropHumanMotion);
    DERUD_ICALL(AnimationClip, "AddEventInternal", AnimationClip_CUSTOM_AddEventInternal);
    DERUD_ICALL(AnimationClip, "SetEventsInternal", AnimationClip_CUSTOM_SetEventsInternal);
    DERUD_ICALL(AnimationClip, "GetEventsInternal", AnimationClip_CUSTOM_GetEventsInternal);

    DERUD_ICALL(Animation, "get_clip", Animation_Get_Custom_PropClip);
    DERUD_ICALL(Animation, "set_clip", Animation_Set_Custom_PropClip);
    DERUD_ICALL(Animation, "get_playAutomatically", Animation_Get_Custom_PropPlayAutomatically);
    DERUD_ICALL(Animation, "set_playAutomatically", Animation_Set_Custom_PropPlayAutomatically);
    DERUD_ICALL(Animation, "get_wrapMode", Animation_Get_Custom_PropWrapMode);
    DERUD_ICALL(Animation, "set_wrapMode", Animation_Set_Custom_PropWrapMode);
    DERUD_ICALL(Animation, "INTERNAL_CALL_Stop", Animation_CUSTOM_INTERNAL_CALL_Stop);
    DERUD_ICALL(Animation, "Internal_StopByName", Animation_CUSTOM_Internal_StopByName);
    DERUD_ICALL(Animation, "Internal_RewindByName", Animation_CUSTOM_Internal_RewindByName);
    DERUD_ICALL(Animation, "INTERNAL_CALL_Rewind", Animation_CUSTOM_INTERNAL_CALL_Rewind);
    DERUD_ICALL(Animation, "INTERNAL_CALL_Sample", Animation_CUSTOM_INTERNAL_CALL_Sample);
    DERUD_ICALL(Animation, "get_isPlaying", Animation_Get_Custom_PropIsPlaying);
    DERUD_ICALL(Animation, "IsPlaying", Animation_CUSTOM_IsPlaying);
    DERUD_ICALL(Animation, "Play", Animation_CUSTOM_Play);
    DERUD_ICALL(Animation, "CrossFade", Animation_CUSTOM_CrossFade);
    DERUD_ICALL(Animation, "Blend", Animation_CUSTOM_Blend);
    DERUD_ICALL(Animation, "CrossFadeQueued", Animation_CUSTOM_CrossFadeQueued);
    DERUD_ICALL(Animation, "PlayQueued", Animation_CUSTOM_PlayQueued);
    DERUD_ICALL(Animation, "AddClip", Animation_CUSTOM_AddClip);
    // The registered name carries no parameter list, so removal by name needs a different one,
    // RemoveClip2. Stop and Rewind get distinct names for the same reason.
    DERUD_ICALL(Animation, "RemoveClip", Animation_CUSTOM_RemoveClip);
    DERUD_ICALL(Animation, "GetClipCount", Animation_CUSTOM_GetClipCount);
    DERUD_ICALL(Animation, "RemoveClip2", Animation_CUSTOM_RemoveClip2);
    DERUD_ICALL(Animation, "PlayDefaultAnimation", Animation_CUSTOM_PlayDefaultAnimation);
    DERUD_ICALL(Animation, "INTERNAL_CALL_SyncLayer", Animation_CUSTOM_INTERNAL_CALL_SyncLayer);
    DERUD_ICALL(Animation, "GetState", Animation_CUSTOM_GetState);
    DERUD_ICALL(Animation, "GetStateAtIndex", Animation_CUSTOM_GetStateAtIndex);
    DERUD_ICALL(Animation, "GetStateCount", Animation_CUSTOM_GetStateCount);
    DERUD_ICALL(Animation, "get_animatePhysics", Animation_Get_Custom_PropAnimatePhysics);
    DERUD_ICALL(Animation, "set_animatePhysics", Animation_Set_Custom_PropAnimatePhysics);
    // animateOnlyIfVisible and cullingType are two script properties over the same native value.
    DERUD_ICALL(Animation, "get_animateOnlyIfVisible", Animation_Get_Custom_PropAnimateOnlyIfVisible);
    DERUD_ICALL(Animation, "set_animateOnlyIfVisible", Animation_Set_Custom_PropAnimateOnlyIfVisible);
    DERUD_ICALL(Animation, "get_cullingType", Animation_Get_Custom_PropCullingType);
    DERUD_ICALL(Animation, "set_cullingType", Animation_Set_Custom_PropCullingType);
    DERUD_ICALL(Animation, "INTERNAL_get_localBounds", Animation_CUSTOM_INTERNAL_get_localBounds);
    DERUD_ICALL(Animation, "INTERNAL_set_localBounds", Animation_CUSTOM_INTERNAL_set_localBounds);

    // Apart from enabled, length, clip, name and the mixing calls, the bodies in this block come
    // from DERUD_STATE_PROPERTY.
    DERUD_ICALL(AnimationState, "get_enabled", AnimationState_Get_Custom_PropEnabled);
    DERUD_ICALL(AnimationState, "set_enabled", AnimationState_Set_Custom_PropEnabled);
    DERUD_ICALL(AnimationState, "get_weight", AnimationState_Get_Custom_PropWeight);
    DERUD_ICALL(AnimationState, "set_weight", AnimationState_Set_Custom_PropWeight);
    DERUD_ICALL(AnimationState, "get_wrapMode", AnimationState_Get_Custom_PropWrapMode);
    DERUD_ICALL(AnimationState, "set_wrapMode", AnimationState_Set_Custom_PropWrapMode);
    DERUD_ICALL(AnimationState, "get_time", AnimationState_Get_Custom_PropTime);
    DERUD_ICALL(AnimationState, "set_time", AnimationState_Set_Custom_PropTime);
    DERUD_ICALL(AnimationState, "get_normalizedTime", AnimationState_Get_Custom_PropNormalizedTime);
    DERUD_ICALL(AnimationState, "set_normalizedTime", AnimationState_Set_Custom_PropNormalizedTime);
    DERUD_ICALL(AnimationState, "get_speed", AnimationState_Get_Custom_PropSpeed);
    DERUD_ICALL(AnimationState, "set_speed", AnimationState_Set_Custom_PropSpeed);
    DERUD_ICALL(AnimationState, "get_normalizedSpeed", AnimationState_Get_Custom_PropNormalizedSpeed);
    DERUD_ICALL(AnimationState, "set_normalizedSpeed", AnimationState_Set_Custom_PropNormalizedSpeed);
    DERUD_ICALL(AnimationState, "get_length", AnimationState_Get_Custom_PropLength);
    DERUD_ICALL(AnimationState, "get_layer", AnimationState_Get_Custom_PropLayer);
    DERUD_ICALL(AnimationState, "set_layer", AnimationState_Set_Custom_PropLayer);
    DERUD_ICALL(AnimationState, "get_clip", AnimationState_Get_Custom_PropClip);
    DERUD_ICALL(AnimationState, "AddMixingTransform", AnimationState_CUSTOM_AddMixingTransform);
    DERUD_ICALL(AnimationState, "RemoveMixingTransform", AnimationState_CUSTOM_RemoveMixingTransform);
    DERUD_ICALL(AnimationState, "get_name", AnimationState_Get_Custom_PropName);
    DERUD_ICALL(AnimationState, "set_name", AnimationState_Set_Custom_PropName);
    DERUD_ICALL(AnimationState, "get_blendMode", AnimationState_Get_Custom_PropBlendMode);
    DERUD_ICALL(AnimationState, "set_blendMode", AnimationState_Set_Custom_PropBlendMode);
}
#undef DERUD_ICALL

// Constructed during static initialisation with the function above, which is how these names reach
// the runtime without a direct call. It comes after the function so that its address can be taken.
InternalCallRegistration sAnimationBindingsRegistration(&RegisterAnimationBindings);
}
