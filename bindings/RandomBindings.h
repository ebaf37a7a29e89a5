#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Native bodies of the script Random's internal calls over the process-wide generator state
// (GetScriptingRand, Runtime/Misc): xorshift128 with four 32-bit words. Every draw of every
// member advances the same state; the shapes take their draws in a fixed order, so one seed
// always gives the same sequence of results. No lock: draws from two threads at once may
// interleave and repeat values (script code calls from the main thread). None raises.

int Random_Get_Custom_PropSeed();
void Random_Set_Custom_PropSeed(int seed);
// Both bounds inclusive, in either order.
float Random_CUSTOM_Range(float min, float max);
// [min, max) for min < max, (max, min] for min > max; min == max gives min and draws nothing.
int Random_CUSTOM_RandomRangeInt(int min, int max);
// [0, 1], both ends included.
float Random_Get_Custom_PropValue();
void Random_CUSTOM_INTERNAL_get_insideUnitSphere(Vector3f& value);
void Random_CUSTOM_GetRandomUnitCircle(Vector2f& value);
void Random_CUSTOM_INTERNAL_get_onUnitSphere(Vector3f& value);
// Not uniform over the rotations (four independent components, normalised).
void Random_CUSTOM_INTERNAL_get_rotation(Quaternionf& value);
void Random_CUSTOM_INTERNAL_get_rotationUniform(Quaternionf& value);
