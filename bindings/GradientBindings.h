#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script Gradient's internal calls. Each script Gradient owns one
// GradientNEW, whose address its m_Ptr field holds: Init allocates it, Cleanup (the finaliser)
// frees it. Every other body raises NullReferenceException "GetRef" for a null wrapper or a
// null pointer; the setters convert their arrays first, so a bad array is reported (logged, the
// gradient unchanged) before a missing gradient. Run on the caller's thread; one gradient must
// not be used from two threads at once.

void Gradient_CUSTOM_Init(ScriptingObject* self);
void Gradient_CUSTOM_Cleanup(ScriptingObject* self);
void Gradient_CUSTOM_INTERNAL_CALL_Evaluate(ScriptingObject* self, float time, ColorRGBAf& value);
ScriptingArray* Gradient_Get_Custom_PropColorKeys(ScriptingObject* self);
void Gradient_Set_Custom_PropColorKeys(ScriptingObject* self, ScriptingArray* keys);
ScriptingArray* Gradient_Get_Custom_PropAlphaKeys(ScriptingObject* self);
void Gradient_Set_Custom_PropAlphaKeys(ScriptingObject* self, ScriptingArray* keys);
void Gradient_CUSTOM_SetKeys(ScriptingObject* self, ScriptingArray* colorKeys, ScriptingArray* alphaKeys);

// The native gradient of a script Gradient (null for a null wrapper or pointer); for tests and
// for engine code that takes a script gradient as an argument.
GradientNEW* GetNativeGradient(ScriptingObject* self);
