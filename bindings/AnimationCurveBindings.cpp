#include "bindings/AnimationCurveBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/CurveUtility.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// The script Keyframe is four floats: key arrays cross as plain 16-byte blocks.
static_assert(sizeof(AnimationCurve::Keyframe) == 16, "KeyframeTpl<float> must match the script Keyframe");

namespace
{
// Null after raising IndexOutOfRangeException with the member's name; the caller returns at once.
AnimationCurve* GetCurveWithKeyOrRaise(ScriptingAnimationCurvePtr self, int index, const char* member)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return nullptr;
    if (index < 0 || index >= curve->GetKeyCount())
    {
        Scripting::RaiseOutOfRangeException("%s", member);
        return nullptr;
    }
    return curve;
}

bool KeyTimeLess(const AnimationCurve::Keyframe& a, const AnimationCurve::Keyframe& b)
{
    return a.time < b.time;
}

// Copy, drop non-finite keys, sort by time. Equal times are kept as they come (the curve's
// evaluation stays finite over a zero-length segment); a null array leaves no keys.
void ReplaceKeys(AnimationCurve& curve, ScriptingArray* keys)
{
    AnimationCurve::KeyframeContainer& stored = curve.GetKeys();
    stored.clear();
    const uintptr_t count = keys != nullptr ? scripting_array_length(keys) : 0;
    stored.reserve(count);
    for (uintptr_t i = 0; i < count; ++i)
    {
        AnimationCurve::Keyframe key;
        std::memcpy(&key, scripting_array_element_ptr(keys, i, sizeof(AnimationCurve::Keyframe)), sizeof(key));
        stored.push_back(key);
    }
    curve.StripInvalidKeys();
    std::sort(stored.begin(), stored.end(), &KeyTimeLess);
    curve.InvalidateCache();
}

// A script curve holds either a curve of its own (animation label) or a copy an engine object
// handed out under its label (an audio source's on the audio label): the block goes back to
// whichever allocator owns it.
void FreeCurve(AnimationCurve* curve)
{
    if (curve == nullptr)
        return;
    curve->~AnimationCurve();
    GetMemoryManager().Deallocate(curve);
}
}

AnimationCurve* NewNativeAnimationCurve()
{
    return DERUD_NEW(AnimationCurve, kMemAnimation)();
}

AnimationCurve* GetNativeAnimationCurve(ScriptingObject* self)
{
    return ScriptingAnimationCurvePtr(self).GetPtr();
}

void SetNativeAnimationCurve(ScriptingObject* self, AnimationCurve* curve)
{
    ScriptingAnimationCurvePtr object(self);
    if (self == nullptr)
    {
        FreeCurve(curve);
        return;
    }
    FreeCurve(object.GetPtr());
    object.SetPtr(curve);
}

void AnimationCurve_CUSTOM_Init(ScriptingAnimationCurvePtr self, ScriptingArray* keys)
{
    if (self.GetScriptingObject() == nullptr)
        return;
    // Only the constructors call Init; a second call must not leak the first curve.
    AnimationCurve* curve = NewNativeAnimationCurve();
    if (keys != nullptr)
        ReplaceKeys(*curve, keys);
    SetNativeAnimationCurve(self.GetScriptingObject(), curve);
}

void AnimationCurve_CUSTOM_Cleanup(ScriptingAnimationCurvePtr self)
{
    AnimationCurve* curve = self.GetPtr();
    if (curve == nullptr)
        return;
    FreeCurve(curve);
    // Cleared so that a second Cleanup, or a call on a resurrected object, finds no curve
    // instead of freed memory.
    self.SetPtr(nullptr);
}

float AnimationCurve_CUSTOM_Evaluate(ScriptingAnimationCurvePtr self, float time)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return 0.0f;
    return curve->Evaluate(time);
}

int AnimationCurve_CUSTOM_AddKey(ScriptingAnimationCurvePtr self, float time, float value)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return -1;
    return AddKeySmoothTangents(*curve, time, value);
}

int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(ScriptingAnimationCurvePtr self, const AnimationCurve::Keyframe& key)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return -1;
    return curve->AddKey(key);
}

int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(ScriptingAnimationCurvePtr self, int index, const AnimationCurve::Keyframe& key)
{
    AnimationCurve* curve = GetCurveWithKeyOrRaise(self, index, "MoveKey");
    if (curve == nullptr)
        return -1;
    // The move removes the key before it inserts the new one, and a curve refuses a key at a
    // non-finite time: such a move would lose the key. It keeps its old time instead, as it
    // does when the new time collides with a neighbour.
    AnimationCurve::Keyframe moved = key;
    if (!std::isfinite(moved.time))
        moved.time = curve->GetKey(index).time;
    return MoveCurveKey(*curve, index, moved);
}

void AnimationCurve_CUSTOM_RemoveKey(ScriptingAnimationCurvePtr self, int index)
{
    AnimationCurve* curve = GetCurveWithKeyOrRaise(self, index, "RemoveKey");
    if (curve == nullptr)
        return;
    AnimationCurve::KeyframeContainer& keys = curve->GetKeys();
    curve->RemoveKeys(keys.begin() + index, keys.begin() + index + 1);
}

int AnimationCurve_Get_Custom_PropLength(ScriptingAnimationCurvePtr self)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return 0;
    return curve->GetKeyCount();
}

void AnimationCurve_CUSTOM_SetKeys(ScriptingAnimationCurvePtr self, ScriptingArray* keys)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return;
    ReplaceKeys(*curve, keys);
}

void AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal(ScriptingAnimationCurvePtr self, int index, AnimationCurve::Keyframe& value)
{
    AnimationCurve* curve = GetCurveWithKeyOrRaise(self, index, "GetKey");
    if (curve == nullptr)
        return;
    value = curve->GetKey(index);
}

ScriptingArray* AnimationCurve_CUSTOM_GetKeys(ScriptingAnimationCurvePtr self)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return nullptr;
    const int count = curve->GetKeyCount();
    ScriptingArray* array = scripting_array_new(GetCoreScriptingClasses().keyframe, sizeof(AnimationCurve::Keyframe), (uintptr_t)count);
    if (array == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        std::memcpy(scripting_array_element_ptr(array, (uintptr_t)i, sizeof(AnimationCurve::Keyframe)), &curve->GetKey(i), sizeof(AnimationCurve::Keyframe));
    return array;
}

void AnimationCurve_CUSTOM_SmoothTangents(ScriptingAnimationCurvePtr self, int index, float weight)
{
    AnimationCurve* curve = GetCurveWithKeyOrRaise(self, index, "SmoothTangents");
    if (curve == nullptr)
        return;
    RecalculateSplineSlope(*curve, index, weight);
}

int AnimationCurve_Get_Custom_PropPreWrapMode(ScriptingAnimationCurvePtr self)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return 0;
    return curve->GetPreInfinity();
}

void AnimationCurve_Set_Custom_PropPreWrapMode(ScriptingAnimationCurvePtr self, int mode)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return;
    curve->SetPreInfinity(mode);
}

int AnimationCurve_Get_Custom_PropPostWrapMode(ScriptingAnimationCurvePtr self)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return 0;
    return curve->GetPostInfinity();
}

void AnimationCurve_Set_Custom_PropPostWrapMode(ScriptingAnimationCurvePtr self, int mode)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return;
    curve->SetPostInfinity(mode);
}

namespace
{
#define DERUD_CURVE_ICALL(member, body) {"VuzerAroved.AnimationCurve::" member, reinterpret_cast<const void*>(&body)}

struct CurveInternalCall
{
    const char* name;
    const void* function;
};

const CurveInternalCall kCurveInternalCalls[] = {
    DERUD_CURVE_ICALL("Init", AnimationCurve_CUSTOM_Init),
    DERUD_CURVE_ICALL("Cleanup", AnimationCurve_CUSTOM_Cleanup),
    DERUD_CURVE_ICALL("Evaluate", AnimationCurve_CUSTOM_Evaluate),
    DERUD_CURVE_ICALL("AddKey", AnimationCurve_CUSTOM_AddKey),
    DERUD_CURVE_ICALL("INTERNAL_CALL_AddKey_Internal", AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal),
    DERUD_CURVE_ICALL("INTERNAL_CALL_MoveKey", AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey),
    DERUD_CURVE_ICALL("RemoveKey", AnimationCurve_CUSTOM_RemoveKey),
    DERUD_CURVE_ICALL("get_length", AnimationCurve_Get_Custom_PropLength),
    DERUD_CURVE_ICALL("SetKeys", AnimationCurve_CUSTOM_SetKeys),
    DERUD_CURVE_ICALL("INTERNAL_CALL_GetKey_Internal", AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal),
    DERUD_CURVE_ICALL("GetKeys", AnimationCurve_CUSTOM_GetKeys),
    DERUD_CURVE_ICALL("SmoothTangents", AnimationCurve_CUSTOM_SmoothTangents),
    DERUD_CURVE_ICALL("get_preWrapMode", AnimationCurve_Get_Custom_PropPreWrapMode),
    DERUD_CURVE_ICALL("set_preWrapMode", AnimationCurve_Set_Custom_PropPreWrapMode),
    DERUD_CURVE_ICALL("get_postWrapMode", AnimationCurve_Get_Custom_PropPostWrapMode),
    DERUD_CURVE_ICALL("set_postWrapMode", AnimationCurve_Set_Custom_PropPostWrapMode),
};

#undef DERUD_CURVE_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterAnimationCurveBindings()
{
    for (const CurveInternalCall& call : kCurveInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sAnimationCurveBindingsRegistration(&RegisterAnimationCurveBindings);
}
