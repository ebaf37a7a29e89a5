// Native bodies of the script class Animator's recorder and statistics members, and of the
// queries of its root and curves (beside AnimatorBindings.cpp, which holds the parameters,
// states and settings). The receiver is resolved first: a null or destroyed one raises
// NullReferenceException. Main thread.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// GetReference() does the receiver check for the functions below. They still test its result, so a
// missing animator leads to a plain return or a neutral value and never to a call through null.
typedef ReadOnlyScriptingObjectOfType<Animator> ICallAnimator;
}

void Animator_CUSTOM_StartPlayback(ICallAnimator self)
{
    if (Animator* animator = self.GetReference())
        animator->StartPlayback();
}

void Animator_CUSTOM_StopPlayback(ICallAnimator self)
{
    if (Animator* animator = self.GetReference())
        animator->StopPlayback();
}

float Animator_Get_Custom_PropPlaybackTime(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // The 0.0f is what the function returns for a receiver that did not resolve; with a live
    // animator the value comes straight from GetPlaybackTime().
    return animator != nullptr ? animator->GetPlaybackTime() : 0.0f;
}

void Animator_Set_Custom_PropPlaybackTime(ICallAnimator self, float time)
{
    if (Animator* animator = self.GetReference())
        animator->SetPlaybackTime(time);
}

void Animator_CUSTOM_StartRecording(ICallAnimator self, int frameCount)
{
    // The frame count is passed on as given, with no range check here, so the meaning of zero or a
    // negative count is decided by Animator::StartRecording.
    if (Animator* animator = self.GetReference())
        animator->StartRecording(frameCount);
}

void Animator_CUSTOM_StopRecording(ICallAnimator self)
{
    if (Animator* animator = self.GetReference())
        animator->StopRecording();
}

float Animator_Get_Custom_PropRecorderStartTime(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetRecorderStartTime() : 0.0f;
}

float Animator_Get_Custom_PropRecorderStopTime(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetRecorderStopTime() : 0.0f;
}

// The recording's times are what it holds: setting them changes nothing.
void Animator_Set_Custom_PropRecorderStartTime(ICallAnimator self, float)
{
    // The result is dropped on purpose: the call is made for its receiver check, so assigning
    // through a null or destroyed animator still raises as the other members do.
    self.GetReference();
}

void Animator_Set_Custom_PropRecorderStopTime(ICallAnimator self, float)
{
    self.GetReference();
}

ScriptingString* Animator_CUSTOM_GetStats(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // The string is read up to its first zero byte, since no length is passed. If GetStats()
    // returns a temporary, it lives until the end of this expression, long enough for the copy
    // into the script string.
    return animator != nullptr ? scripting_string_new(animator->GetStats().c_str()) : nullptr;
}

ScriptingObject* Animator_Get_Custom_PropAvatarRoot(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    // Two cases end in null: no animator, and an animator that has no avatar root. The wrapper is
    // requested only for a real transform.
    Transform* root = animator != nullptr ? animator->GetAvatarRoot() : nullptr;
    return root != nullptr ? Scripting::ScriptingWrapperFor(root) : nullptr;
}

bool Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves(ICallAnimator self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->IsRootTranslationOrRotationControllerByCurves();
}

// No transform is driven by anything else here: false for any receiver, null included.
bool Animator_CUSTOM_IsControlled(ScriptingObject*, ScriptingObject*)
{
    return false;
}

namespace
{
// The member must be a string literal, because it is joined to the class prefix at compile time:
// "GetStats" becomes "VuzerAroved.Animator::GetStats". The cast to an untyped pointer removes the
// signature, so the compiler cannot notice a function whose parameters differ from the script
// declaration.
#define DERUD_ICALL(Member, Function) scripting_add_internal_call("VuzerAroved.Animator::" Member, (const void*)&Function)
void RegisterAnimatorRecorderBindings()
{
    DERUD_ICALL("StartPlayback", Animator_CUSTOM_StartPlayback);
    DERUD_ICALL("StopPlayback", Animator_CUSTOM_StopPlayback);
    DERUD_ICALL("get_playbackTime", Animator_Get_Custom_PropPlaybackTime);
    DERUD_ICALL("set_playbackTime", Animator_Set_Custom_PropPlaybackTime);
    DERUD_ICALL("StartRecording", Animator_CUSTOM_StartRecording);
    DERUD_ICALL("StopRecording", Animator_CUSTOM_StopRecording);
    DERUD_ICALL("get_recorderStartTime", Animator_Get_Custom_PropRecorderStartTime);
    DERUD_ICALL("set_recorderStartTime", Animator_Set_Custom_PropRecorderStartTime);
    DERUD_ICALL("get_recorderStopTime", Animator_Get_Custom_PropRecorderStopTime);
    DERUD_ICALL("set_recorderStopTime", Animator_Set_Custom_PropRecorderStopTime);
    DERUD_ICALL("GetStats", Animator_CUSTOM_GetStats);
    DERUD_ICALL("get_avatarRoot", Animator_Get_Custom_PropAvatarRoot);
    DERUD_ICALL("get_isRootPositionOrRotationControlledByCurves", Animator_Get_Custom_PropIsRootPositionOrRotationControlledByCurves);
    DERUD_ICALL("IsControlled", Animator_CUSTOM_IsControlled);
}
#undef DERUD_ICALL
}

// Constructing this object hands over the registration function, which nothing else here calls.
// Unlike that function, the object is outside the unnamed namespace, so its name must be unique in
// the program.
InternalCallRegistration sAnimatorRecorderBindingsRegistration(&RegisterAnimatorRecorderBindings);
