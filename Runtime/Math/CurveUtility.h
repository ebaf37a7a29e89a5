#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Editing operations on keyframed curves, for animation clips and the script API's curve
// object: smooth and looping tangents, quaternion continuity, in-between keys that leave the
// curve's shape alone, moving keys, clipping and combining. All of them run on the caller's
// thread on curves the caller owns; none keeps state. Key indices outside the curve are ignored
// (or give -1 where an index is returned).

// Time differences at most this large count as zero when dividing a value difference by them.
inline constexpr float kCurveTimeEpsilon = 0.00001f;

// delta / dt, or (0, 0, 0, 0) when |dt| <= 0.00001.
Quaternionf SafeDeltaDivide(const Quaternionf& delta, float dt);
float SafeDeltaDivide(float delta, float dt);
Vector3f SafeDeltaDivide(const Vector3f& delta, float dt);

// Sets the key's in and out slopes to the smooth tangent through its neighbours; bias -1 leans
// on the left neighbour's slope, 1 on the right one's. Nothing happens with fewer than two keys.
template<class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int key, float bias = 0.0f);
void RecalculateSplineSlope(AnimationCurve& curve, int key, float bias = 0.0f);

// The smooth tangent of a curve whose last key repeats its first: the neighbours of key 0 and of
// the last key are taken across the loop's seam.
template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias = 0.0f);

// Adds (time, value) and smooths the tangents of the new key and its neighbours. Returns the new
// key's index, or -1 when a key already has exactly that time (no slope changes then).
int AddKeySmoothTangents(AnimationCurve& curve, float time, float value);

// Replaces keys[index] by key and returns the key's new index. A new time within 0.00001 of
// another key's time falls back to the key's old time. -1 for an index outside the curve.
int MoveCurveKey(AnimationCurve& curve, int index, const AnimationCurve::Keyframe& key);

// Flips keys onto the hemisphere of their predecessor (the first key onto the last key's), then
// smooths every tangent.
void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveQuat& curve);
// Flips the last key onto the second-to-last key's hemisphere and recomputes its looping tangent.
void EnsureQuaternionContinuityLoopFrame(AnimationCurveQuat& curve);

// The key that, inserted at time into the segment lk..rk, leaves the segment's shape unchanged.
// Times outside the segment give the nearer end's value with zero slopes.
template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lk, const KeyframeTpl<T>& rk, float time);

// Index of the key nearest to time (the earlier one on a tie); -1 for an empty curve.
template<class T>
int FindClipKey(const AnimationCurveTpl<T>& curve, float time);

// dst = src cut to [begin, end] (within src's range) with key times shifted by -begin. dst keeps
// its wrap modes and rotation order. False, and dst unchanged, for an empty source or a range of
// at most 0.001 s. src and dst may be the same curve.
template<class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<T>& dst, float begin, float end);

// Merges the float curve src into component `component` of dst. dst gains a key at every src key
// time; then component `component` of every dst key takes src's value and slopes there. With
// component 0 dst also takes src's wrap modes. A component outside the value type is ignored.
template<class T>
void CombineCurve(const AnimationCurve& src, int component, AnimationCurveTpl<T>& dst);

// Adds a loop frame at time holding the first key's value (ignored when a key already has that
// time) and makes the first and last tangents loop.
template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time);
