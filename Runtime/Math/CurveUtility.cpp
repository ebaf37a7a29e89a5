#include "Runtime/Math/CurveUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Beyond these fractions of a segment an in-between key takes the nearer end's value.
const float kInbetweenBefore = -0.00001f;
const float kInbetweenAfter = 1.00001f;

// Segments at most this long get the fixed slope kSteepSlope (about the inverse of the
// threshold) instead of a division by almost zero.
const float kMinInbetweenSegment = 0.00000017453293f;
const float kSteepSlope = 5729578.0f;

// Key times this close count as the same time when merging curves.
const float kCombineTimeTolerance = 0.000002f;

// Clip ranges and clip ends closer than this count as one time.
const float kClipTimeTolerance = 0.001f;

template<class T>
T SafeDeltaDivideT(const T& delta, float dt)
{
    if (std::fabs(dt) <= kCurveTimeEpsilon)
        return CurveValueTraits<T>::Zero();
    return delta / dt;
}

// The segment (left key index) to interpolate at time, also outside or at the ends of the key
// range, where FindIndex gives -1. Needs at least two keys.
template<class T>
int SegmentForTime(const AnimationCurveTpl<T>& curve, int found, float time)
{
    if (found >= 0)
        return found;
    const int n = curve.GetKeyCount();
    if (time >= curve.GetKey(n - 1).time)
        return n - 2;
    return 0;
}

bool IsNearTime(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// True when key index lies in the curve and its time is strictly within kCurveTimeEpsilon.
bool KeyTimeTooClose(const AnimationCurve& curve, int index, float time)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return false;
    return std::fabs(curve.GetKey(index).time - time) < kCurveTimeEpsilon;
}
}

Quaternionf SafeDeltaDivide(const Quaternionf& delta, float dt)
{
    return SafeDeltaDivideT(delta, dt);
}

float SafeDeltaDivide(float delta, float dt)
{
    return SafeDeltaDivideT(delta, dt);
}

Vector3f SafeDeltaDivide(const Vector3f& delta, float dt)
{
    return SafeDeltaDivideT(delta, dt);
}

// --- tangents

template<class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int key, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2 || key < 0 || key >= n)
        return;
    typename AnimationCurveTpl<T>::KeyframeContainer& keys = curve.GetKeys();

    T slope;
    if (key == 0)
    {
        slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    }
    else if (key == n - 1)
    {
        slope = (keys[key].value - keys[key - 1].value) / (keys[key].time - keys[key - 1].time);
    }
    else
    {
        const T m1 = SafeDeltaDivideT(keys[key].value - keys[key - 1].value, keys[key].time - keys[key - 1].time);
        const T m2 = SafeDeltaDivideT(keys[key + 1].value - keys[key].value, keys[key + 1].time - keys[key].time);
        slope = m1 * (0.5f * (1.0f + bias)) + m2 * (0.5f * (1.0f - bias));
    }
    keys[key].inSlope = slope;
    keys[key].outSlope = slope;
    curve.InvalidateCache();
}

void RecalculateSplineSlope(AnimationCurve& curve, int key, float bias)
{
    RecalculateSplineSlopeT(curve, key, bias);
}

template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2 || key < 0 || key >= n)
        return;
    typename AnimationCurveTpl<T>::KeyframeContainer& keys = curve.GetKeys();

    // Key n - 1 repeats key 0, so key 0's predecessor is key n - 2 and key n - 1's successor is
    // key 1. Across the seam the time step is measured along the loop (the segment n-2 .. n-1,
    // or 0 .. 1), not as a difference of the stored times, which would be negative and flip
    // the slope.
    const int prev = key == 0 ? n - 2 : key - 1;
    const int next = key == n - 1 ? 1 : key + 1;
    const float dt1 = key == 0 ? keys[n - 1].time - keys[n - 2].time : keys[key].time - keys[prev].time;
    const float dt2 = key == n - 1 ? keys[1].time - keys[0].time : keys[next].time - keys[key].time;

    const T m1 = SafeDeltaDivideT(keys[key].value - keys[prev].value, dt1);
    const T m2 = SafeDeltaDivideT(keys[next].value - keys[key].value, dt2);
    const T slope = m1 * (0.5f * (1.0f + bias)) + m2 * (0.5f * (1.0f - bias));
    keys[key].inSlope = slope;
    keys[key].outSlope = slope;
    curve.InvalidateCache();
}

int AddKeySmoothTangents(AnimationCurve& curve, float time, float value)
{
    const int index = curve.AddKey(AnimationCurve::Keyframe(time, value));
    if (index == -1)
        return -1;
    if (index > 0)
        RecalculateSplineSlope(curve, index - 1, 0.0f);
    RecalculateSplineSlope(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, index + 1, 0.0f);
    return index;
}

int MoveCurveKey(AnimationCurve& curve, int index, const AnimationCurve::Keyframe& key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return -1;

    AnimationCurve::Keyframe moved = key;
    const float oldTime = curve.GetKey(index).time;
    curve.RemoveKeys(curve.GetKeys().begin() + index, curve.GetKeys().begin() + index + 1);

    const int n = curve.GetKeyCount();
    if (n > 0)
    {
        const int f = curve.FindIndex(moved.time);
        bool tooClose;
        if (f >= 0)
            tooClose = KeyTimeTooClose(curve, f - 1, moved.time) || KeyTimeTooClose(curve, f, moved.time) ||
                KeyTimeTooClose(curve, f + 1, moved.time) || KeyTimeTooClose(curve, n - 1, moved.time);
        else
            tooClose = KeyTimeTooClose(curve, 0, moved.time) || KeyTimeTooClose(curve, n - 1, moved.time);
        if (tooClose)
            moved.time = oldTime;
    }
    return curve.AddKey(moved);
}

// --- quaternion continuity

void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    AnimationCurveQuat::KeyframeContainer& keys = curve.GetKeys();

    Quaternionf previous = keys[n - 1].value;
    for (int i = 0; i < n; ++i)
    {
        if (Dot(keys[i].value, previous) < 0.0f)
            keys[i].value = -keys[i].value;
        previous = keys[i].value;
    }
    for (int i = 0; i < n; ++i)
        RecalculateSplineSlopeT(curve, i, 0.0f);
    curve.InvalidateCache();
}

void EnsureQuaternionContinuityLoopFrame(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    AnimationCurveQuat::KeyframeContainer& keys = curve.GetKeys();
    if (Dot(keys[n - 1].value, keys[n - 2].value) < 0.0f)
        keys[n - 1].value = -keys[n - 1].value;
    RecalculateSplineSlopeLoop(curve, n - 1, 0.0f);
}

// --- in-between keys, clipping, combining

template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lk, const KeyframeTpl<T>& rk, float time)
{
    const float dx = rk.time - lk.time;
    // A segment of zero length (lk and rk the same key) behaves like its left key.
    const float s = dx != 0.0f ? (time - lk.time) / dx : 0.0f;
    if (s < kInbetweenBefore)
        return KeyframeTpl<T>(time, lk.value);
    if (s > kInbetweenAfter)
        return KeyframeTpl<T>(time, rk.value);

    const T m1 = lk.outSlope * dx;
    const T m2 = rk.inSlope * dx;

    T value = CurveHermiteValue(s, lk.value, m1, rk.value, m2);
    HandleSteppedCurve(lk, rk, value);

    const float s2 = s * s;
    const T derivative = lk.value * (6.0f * s2 - 6.0f * s) + m1 * (3.0f * s2 - 4.0f * s + 1.0f) +
        rk.value * (6.0f * s - 6.0f * s2) + m2 * (3.0f * s2 - 2.0f * s);
    T slope = dx > kMinInbetweenSegment ? derivative / dx : CurveValueFill<T>(kSteepSlope);
    HandleSteppedTangent(lk, rk, slope);

    return KeyframeTpl<T>(time, value, slope, slope);
}

template<class T>
int FindClipKey(const AnimationCurveTpl<T>& curve, float time)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return -1;
    const typename AnimationCurveTpl<T>::KeyframeContainer& keys = curve.GetKeys();
    const int p = (int)(std::lower_bound(keys.begin(), keys.end(), time,
        [](const KeyframeTpl<T>& key, float t) { return key.time < t; }) - keys.begin());
    if (p == n)
        return n - 1;
    if (p == 0)
        return 0;
    const float before = std::fabs(time - keys[p - 1].time);
    const float after = std::fabs(keys[p].time - time);
    return after < before ? p : p - 1;
}

template<class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<T>& dst, float begin, float end)
{
    typedef typename AnimationCurveTpl<T>::KeyframeContainer Keys;
    if (src.IsEmpty())
        return false;
    // A NaN bound would strip every key and a reversed range would store keys out of order.
    if (!IsFinite(begin) || !IsFinite(end))
        return false;

    const std::pair<float, float> range = src.GetRange();
    const float b = begin < range.first ? range.first : std::min(begin, range.second);
    const float e = end < range.first ? range.first : std::min(end, range.second);
    if (std::fabs(b - e) <= kClipTimeTolerance || e < b)
        return false;

    const Keys& keys = src.GetKeys();
    int kb = FindClipKey(src, b);
    int ke = FindClipKey(src, e);

    Keys clipped(kMemAnimation);
    if (std::fabs(b - keys[kb].time) > kClipTimeTolerance)
    {
        const int f = SegmentForTime(src, src.FindIndex(b), b);
        clipped.push_back(CalculateInbetweenKey(keys[f], keys[f + 1], b));
        if (b > keys[kb].time)
            ++kb;
    }
    else
    {
        clipped.push_back(keys[kb]);
        ++kb;
    }

    KeyframeTpl<T> endKey;
    if (std::fabs(e - keys[ke].time) > kClipTimeTolerance)
    {
        const int f = SegmentForTime(src, src.FindIndex(e), e);
        endKey = CalculateInbetweenKey(keys[f], keys[f + 1], e);
        if (e > keys[ke].time)
            ++ke;
    }
    else
    {
        endKey = keys[ke];
    }

    if (ke > kb)
        clipped.insert(clipped.end(), keys.begin() + kb, keys.begin() + ke);
    // Both ends may snap to the same source key (begin and end within 0.001 s of it on either
    // side); the key is kept once, since two keys may not share a time.
    if (endKey.time > clipped.back().time)
        clipped.push_back(endKey);

    for (size_t i = 0; i < clipped.size(); ++i)
        clipped[i].time -= begin;

    dst.Swap(clipped);
    dst.StripInvalidKeys();
    dst.InvalidateCache();
    return true;
}

namespace
{
template<class T>
void StoreComponent(KeyframeTpl<T>& key, int component, float value, float inSlope, float outSlope)
{
    typedef CurveValueTraits<T> Traits;
    Traits::Component(key.value, component) = value;
    Traits::Component(key.inSlope, component) = inSlope;
    Traits::Component(key.outSlope, component) = outSlope;
}

// Value and slopes of a float curve at a time, as a key placed there would carry them.
AnimationCurve::Keyframe SampleForCombine(const AnimationCurve& src, float time)
{
    const int n = src.GetKeyCount();
    if (n == 0)
        return AnimationCurve::Keyframe(time, 0.0f);
    if (n == 1)
        return AnimationCurve::Keyframe(time, src.GetKey(0).value);
    const int f = SegmentForTime(src, src.FindIndex(time), time);
    if (IsNearTime(time, src.GetKey(f).time, kCombineTimeTolerance))
        return src.GetKey(f);
    if (IsNearTime(time, src.GetKey(f + 1).time, kCombineTimeTolerance))
        return src.GetKey(f + 1);
    return CalculateInbetweenKey(src.GetKey(f), src.GetKey(f + 1), time);
}

// Step 1 of a merge: dst gets a key at every src key time, placed so dst keeps its shape.
template<class T>
void AddKeysAtSourceTimes(const AnimationCurve& src, AnimationCurveTpl<T>& dst)
{
    typename AnimationCurveTpl<T>::Cache hint;
    for (int i = 0; i < src.GetKeyCount(); ++i)
    {
        const float time = src.GetKey(i).time;
        if (dst.GetKeyCount() < 2)
        {
            KeyframeTpl<T> copy = dst.GetKey(0);
            copy.time = time;
            dst.AddKey(copy);
            continue;
        }
        const int f = SegmentForTime(dst, dst.FindIndex(hint, time), time);
        hint.index = f;
        if (IsNearTime(time, dst.GetKey(f).time, kCombineTimeTolerance) ||
            IsNearTime(time, dst.GetKey(f + 1).time, kCombineTimeTolerance))
            continue;
        const KeyframeTpl<T> inbetween = CalculateInbetweenKey(dst.GetKey(f), dst.GetKey(f + 1), time);
        dst.AddKey(inbetween);
    }
}
}

template<class T>
void CombineCurve(const AnimationCurve& src, int component, AnimationCurveTpl<T>& dst)
{
    if (component < 0 || component >= CurveValueTraits<T>::kComponentCount)
        return;

    if (component == 0)
    {
        dst.SetPreInfinity(src.GetPreInfinity());
        dst.SetPostInfinity(src.GetPostInfinity());
    }

    if (dst.IsEmpty())
    {
        typename AnimationCurveTpl<T>::KeyframeContainer keys(kMemAnimation);
        keys.reserve(src.GetKeyCount());
        for (int i = 0; i < src.GetKeyCount(); ++i)
        {
            const AnimationCurve::Keyframe& s = src.GetKey(i);
            KeyframeTpl<T> key(s.time, CurveValueTraits<T>::Zero());
            StoreComponent(key, component, s.value, s.inSlope, s.outSlope);
            keys.push_back(key);
        }
        dst.Swap(keys);
        dst.SetRotationOrder(src.GetRotationOrder());
        return;
    }

    AddKeysAtSourceTimes(src, dst);

    for (int i = 0; i < dst.GetKeyCount(); ++i)
    {
        KeyframeTpl<T>& key = dst.GetKey(i);
        const AnimationCurve::Keyframe sample = SampleForCombine(src, key.time);
        StoreComponent(key, component, sample.value, sample.inSlope, sample.outSlope);
    }
    dst.InvalidateCache();
}

template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.IsEmpty())
        return;
    const KeyframeTpl<T> first = curve.GetKey(0);
    curve.AddKey(KeyframeTpl<T>(time, first.value, first.outSlope, first.outSlope));
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

#define INSTANTIATE_CURVE_UTILITY(T) \
    template void RecalculateSplineSlopeT(AnimationCurveTpl<T>&, int, float); \
    template void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>&, int, float); \
    template KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float); \
    template int FindClipKey(const AnimationCurveTpl<T>&, float); \
    template bool ClipAnimationCurve(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float); \
    template void AddLoopingFrame(AnimationCurveTpl<T>&, float);

INSTANTIATE_CURVE_UTILITY(float)
INSTANTIATE_CURVE_UTILITY(Vector3f)
INSTANTIATE_CURVE_UTILITY(Quaternionf)

template void CombineCurve(const AnimationCurve&, int, AnimationCurveTpl<Vector3f>&);
template void CombineCurve(const AnimationCurve&, int, AnimationCurveTpl<Quaternionf>&);
