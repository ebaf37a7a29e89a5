#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script AnimationCurve's internal calls. Each script curve owns one
// native AnimationCurve (AnimationCurveTpl<float>) whose address its first field, m_Ptr, holds:
// Init allocates it, Cleanup (the finaliser) frees it. Every other body raises
// NullReferenceException "GetRef" for a null object or pointer, and IndexOutOfRangeException
// with the member's name ("GetKey", "MoveKey", "RemoveKey", "SmoothTangents") for a key index
// outside [0, length); nothing changes then. Keys cross as 16-byte blocks in the script
// Keyframe layout. Run on the caller's thread (the main thread); a curve must not be used from
// two threads at once, since evaluation writes its cache.

typedef ScriptingObjectWithIntPtrField<AnimationCurve> ScriptingAnimationCurvePtr;

void AnimationCurve_CUSTOM_Init(ScriptingAnimationCurvePtr self, ScriptingArray* keys);
void AnimationCurve_CUSTOM_Cleanup(ScriptingAnimationCurvePtr self);
float AnimationCurve_CUSTOM_Evaluate(ScriptingAnimationCurvePtr self, float time);
int AnimationCurve_CUSTOM_AddKey(ScriptingAnimationCurvePtr self, float time, float value);
int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(ScriptingAnimationCurvePtr self, const AnimationCurve::Keyframe& key);
int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(ScriptingAnimationCurvePtr self, int index, const AnimationCurve::Keyframe& key);
void AnimationCurve_CUSTOM_RemoveKey(ScriptingAnimationCurvePtr self, int index);
int AnimationCurve_Get_Custom_PropLength(ScriptingAnimationCurvePtr self);
void AnimationCurve_CUSTOM_SetKeys(ScriptingAnimationCurvePtr self, ScriptingArray* keys);
void AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal(ScriptingAnimationCurvePtr self, int index, AnimationCurve::Keyframe& value);
ScriptingArray* AnimationCurve_CUSTOM_GetKeys(ScriptingAnimationCurvePtr self);
void AnimationCurve_CUSTOM_SmoothTangents(ScriptingAnimationCurvePtr self, int index, float weight);
int AnimationCurve_Get_Custom_PropPreWrapMode(ScriptingAnimationCurvePtr self);
void AnimationCurve_Set_Custom_PropPreWrapMode(ScriptingAnimationCurvePtr self, int mode);
int AnimationCurve_Get_Custom_PropPostWrapMode(ScriptingAnimationCurvePtr self);
void AnimationCurve_Set_Custom_PropPostWrapMode(ScriptingAnimationCurvePtr self, int mode);

// For engine code that hands script code a curve or reads one (the serializer, components
// with curve properties). A native curve stored into a script object is owned by that object
// from then on and freed by its Cleanup: it comes from NewNativeAnimationCurve or from an
// engine getter that hands out a labelled copy (DERUD_NEW of AnimationCurve under any label).
AnimationCurve* NewNativeAnimationCurve();
// The native curve of a script AnimationCurve; null for a null object or an empty pointer.
AnimationCurve* GetNativeAnimationCurve(ScriptingObject* self);
// Stores curve (as above, or null) in a script AnimationCurve made without
// its constructor; a curve the object already held is freed first.
void SetNativeAnimationCurve(ScriptingObject* self, AnimationCurve* curve);
