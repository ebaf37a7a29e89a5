/*
 * Evaluates keyframed curves of floats, vectors and quaternions as cubic Hermite segments, with
 * wrap modes deciding what happens outside the key range. Evaluate and EvaluateClamp first try a
 * cached cubic; on a miss they map the time into the key range, find the segment and store its
 * coefficients, shifted to the requested time, for the calls that follow. EvaluateWithoutCache
 * reaches the same segment through WrapTime and uses the Hermite form directly. Segments with an
 * infinite slope are overwritten afterwards by the stepped-key helpers. Searches rely on strictly
 * increasing key times, and the operations that change keys or wrap modes drop both caches.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Logging/LogAssert.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Keys closer together than this are evaluated as if they were this far apart, so the cubic's
// coefficients stay finite.
const float kMinSegmentLength = 0.0001f;

// A clamp cache before the first key covers this many seconds before the time that built it.
const float kPreClampCacheSpan = 1000.0f;

// Both argument orders are needed: std::lower_bound calls (key, time) and std::upper_bound calls
// (time, key).
template<class T>
struct KeyTimeLess
{
    bool operator()(const KeyframeTpl<T>& key, float time) const { return key.time < time; }
    bool operator()(float time, const KeyframeTpl<T>& key) const { return time < key.time; }
};

// Stores a cubic with a = b = c = 0 and d = value, so a cache hit anywhere in [time, timeEnd)
// yields the held value through the same Evaluate as a real segment.
template<class T>
void SetupConstant(AnimationCurveCache<T>& cache, float time, float timeEnd, const T& value)
{
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveValueTraits<T>::Zero();
    cache.coeff[3] = value;
}

bool IsSteppedSlope(float slope)
{
    // Only +infinity marks a step. A slope of -infinity compares false here and goes through the
    // cubic like any other number.
    return slope == kInfinity;
}

// Whole-quaternion step test: any of the left key's out-slope or the right key's in-slope
// components is +inf.
bool IsQuaternionSegmentStepped(const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk)
{
    for (int i = 0; i < 4; ++i)
    {
        if (IsSteppedSlope(lk.outSlope[i]) || IsSteppedSlope(rk.inSlope[i]))
            return true;
    }
    return false;
}

// Runs after the ordinary evaluation, which can give NaN or infinity for an infinite slope, and
// overwrites just the stepped components. With +inf only in the x slope of a vector key, x holds
// the left value while y and z keep their computed results.
template<class T>
void HandleSteppedCurvePerComponent(const KeyframeTpl<T>& lk, const KeyframeTpl<T>& rk, T& value)
{
    typedef CurveValueTraits<T> Traits;
    for (int i = 0; i < Traits::kComponentCount; ++i)
    {
        if (IsSteppedSlope(Traits::Component(lk.outSlope, i)) || IsSteppedSlope(Traits::Component(rk.inSlope, i)))
            Traits::Component(value, i) = Traits::Component(lk.value, i);
    }
}

// Reports a stepped component's tangent as +infinity, so a slope taken from the result still
// carries the step marker.
template<class T>
void HandleSteppedTangentPerComponent(const KeyframeTpl<T>& lk, const KeyframeTpl<T>& rk, T& slope)
{
    typedef CurveValueTraits<T> Traits;
    for (int i = 0; i < Traits::kComponentCount; ++i)
    {
        if (IsSteppedSlope(Traits::Component(lk.outSlope, i)) || IsSteppedSlope(Traits::Component(rk.inSlope, i)))
            Traits::Component(slope, i) = kInfinity;
    }
}

// Needs the general coefficients already in place: it replaces the stepped components with the
// constant cubic 0, 0, 0, left value and leaves the others as computed.
template<class T>
void SetupSteppedPerComponent(T* coeff, const KeyframeTpl<T>& lk, const KeyframeTpl<T>& rk)
{
    typedef CurveValueTraits<T> Traits;
    for (int i = 0; i < Traits::kComponentCount; ++i)
    {
        if (IsSteppedSlope(Traits::Component(lk.outSlope, i)) || IsSteppedSlope(Traits::Component(rk.inSlope, i)))
        {
            Traits::Component(coeff[0], i) = 0.0f;
            Traits::Component(coeff[1], i) = 0.0f;
            Traits::Component(coeff[2], i) = 0.0f;
            Traits::Component(coeff[3], i) = Traits::Component(lk.value, i);
        }
    }
}
}

// --- wrap-mode numbers

int ExternalToInternalWrapMode(int externalMode)
{
    // kExternalWrapClampForever has no case of its own and reaches kWrapClamp through the default,
    // as does any unlisted number.
    switch (externalMode)
    {
        case kExternalWrapDefault: return kWrapDefault;
        case kExternalWrapOnce: return kWrapClamp;
        case kExternalWrapLoop: return kWrapRepeat;
        case kExternalWrapClamp: return kWrapClamp;
        case kExternalWrapPingPong: return kWrapPingPong;
        default: return kWrapClamp;
    }
}

// Not an exact inverse of ExternalToInternalWrapMode, because three external modes share
// kWrapClamp. Setting kExternalWrapOnce (1) therefore reads back as kExternalWrapClampForever (8).
int InternalToExternalWrapMode(int internalMode)
{
    switch (internalMode)
    {
        case kWrapPingPong: return kExternalWrapPingPong;
        case kWrapRepeat: return kExternalWrapLoop;
        case kWrapClamp: return kExternalWrapClampForever;
        case kWrapDefault: return kExternalWrapDefault;
        default: return kExternalWrapClampForever;
    }
}

// --- stepped keys

void HandleSteppedCurve(const KeyframeTpl<float>& lk, const KeyframeTpl<float>& rk, float& value)
{
    HandleSteppedCurvePerComponent(lk, rk, value);
}

void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lk, const KeyframeTpl<Vector3f>& rk, Vector3f& value)
{
    HandleSteppedCurvePerComponent(lk, rk, value);
}

void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk, Quaternionf& value)
{
    // One infinite slope component holds all four value components, so the result is the left
    // key's rotation and never a mix of held and interpolated components.
    if (IsQuaternionSegmentStepped(lk, rk))
        value = lk.value;
}

void HandleSteppedTangent(const KeyframeTpl<float>& lk, const KeyframeTpl<float>& rk, float& slope)
{
    HandleSteppedTangentPerComponent(lk, rk, slope);
}

void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lk, const KeyframeTpl<Vector3f>& rk, Vector3f& slope)
{
    HandleSteppedTangentPerComponent(lk, rk, slope);
}

void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk, Quaternionf& slope)
{
    HandleSteppedTangentPerComponent(lk, rk, slope);
}

void SetupStepped(float* coeff, const KeyframeTpl<float>& lk, const KeyframeTpl<float>& rk)
{
    SetupSteppedPerComponent(coeff, lk, rk);
}

void SetupStepped(Vector3f* coeff, const KeyframeTpl<Vector3f>& lk, const KeyframeTpl<Vector3f>& rk)
{
    SetupSteppedPerComponent(coeff, lk, rk);
}

void SetupStepped(Quaternionf* coeff, const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk)
{
    // Without a step the coefficients from CalculateCacheData stay untouched.
    if (!IsQuaternionSegmentStepped(lk, rk))
        return;
    coeff[0] = coeff[1] = coeff[2] = CurveValueTraits<Quaternionf>::Zero();
    coeff[3] = lk.value;
}

// --- AnimationCurveTpl

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemAnimation), m_PreInfinity(kWrapClamp), m_PostInfinity(kWrapClamp),
      m_RotationOrder(math::kRotationOrderZXY)
{
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    // The reset also returns the search hint to index 0. Without it, a cached cubic built from the
    // old keys would keep answering for its time span.
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The reversed pair makes a test such as first <= t && t <= last fail for every time.
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const Keyframe& lk = m_Curve[lhs];
    const Keyframe& rk = m_Curve[rhs];

    // The left key's index becomes the hint for the next search, so a following miss usually finds
    // its segment among the neighbours.
    cache.index = lhs;
    // The offset moves the segment to where the caller's time lies. With keys at 0, 1 and 2 and a
    // repeated time of 5.5, the wrapped time is 1.5 and the offset 4, so segment 1..2 is cached as
    // [5, 6).
    cache.time = lk.time + timeOffset;
    cache.timeEnd = rk.time + timeOffset;

    // lhs equals rhs when the time is on the last key. The length is then raised from 0 to the
    // minimum, which avoids a division by zero, and the cubic gives the key's value at u = 0.
    const float dx = std::max(rk.time - lk.time, kMinSegmentLength);
    const T dy = rk.value - lk.value;
    const T m1 = lk.outSlope;
    const T m2 = rk.inSlope;
    const float dx2 = dx * dx;

    // a = (m1 dx + m2 dx - 2 dy) / dx^3, evaluated as two divisions in this order.
    cache.coeff[0] = ((m1 * dx + m2 * dx - dy - dy) / dx2) / dx;
    // Worked example: values 0 and 4, two seconds apart, with zero slopes give a = -1, b = 3, c =
    // 0, d = 0. At u = 1 that is 2, halfway, and at u = 2 it is 4.
    cache.coeff[1] = (dy * 3.0f - m1 * (2.0f * dx) - m2 * dx) / dx2;
    cache.coeff[2] = m1;
    cache.coeff[3] = lk.value;

    // Must come last: an infinite slope has just made the coefficients above infinite or NaN, and
    // this replaces them with the held left value.
    SetupStepped(cache.coeff, lk, rk);
}

template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int n = (int)m_Curve.size();
    const int i = cache.index;
    // A hint from another curve or from before an edit may point past the end: it is then only
    // not used.
    if (i >= 0 && i < n)
    {
        if (t > m_Curve[i].time)
        {
            // Forward playback usually lands in the hinted segment or one of the two after it.
            for (int k = 1; k <= 3; ++k)
            {
                if (i + k < n && t < m_Curve[i + k].time)
                {
                    lhs = i + k - 1;
                    rhs = i + k;
                    return;
                }
            }
        }
        else
        {
            // Here t is not later than the hinted key, so k = 0 matches only an exact hit on it; k
            // = 1 and 2 try the two segments before it.
            for (int k = 0; k <= 2; ++k)
            {
                if (i - k >= 0 && t >= m_Curve[i - k].time)
                {
                    lhs = i - k;
                    rhs = std::min(i - k + 1, n - 1);
                    return;
                }
            }
        }
    }

    // upper_bound finds the first key later than t, so a time exactly on a key selects the segment
    // that key starts. With keys 0, 1, 2, time 1 gives 1..2, while time 2 gives lhs = rhs = 2.
    const int p = (int)(std::upper_bound(m_Curve.begin(), m_Curve.end(), t, KeyTimeLess<T>()) - m_Curve.begin());
    // Callers keep t within the key range; a time before the first key (or NaN) still gets a
    // valid segment instead of index -1.
    lhs = std::max(p - 1, 0);
    rhs = std::min(p, n - 1);
}

template<class T>
int AnimationCurveTpl<T>::FindIndexLowerBound(float t) const
{
    // lower_bound finds the first key not earlier than t, so a time exactly on an inner key
    // selects the segment that ends there: with keys 0, 1, 2, time 1 gives index 0. The upper
    // limit n - 2 keeps index + 1 a valid right key.
    const int n = (int)m_Curve.size();
    const int p = (int)(std::lower_bound(m_Curve.begin(), m_Curve.end(), t, KeyTimeLess<T>()) - m_Curve.begin());
    return clamp(p - 1, 0, n - 2);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 0 || t >= m_Curve[n - 1].time || t <= m_Curve[0].time)
        return -1;
    return FindIndexLowerBound(t);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 0 || t >= m_Curve[n - 1].time || t <= m_Curve[0].time)
        return -1;

    const int i = cache.index;
    if (i >= 0 && i < n)
    {
        if (t > m_Curve[i].time)
        {
            // The neighbours are probed only if all three exist on that side, so the loop needs no
            // bounds checks; otherwise the binary search decides. With keys at 0 to 9, hint 4 and
            // time 5.5, k = 1 matches and 5 is returned.
            if (i + 3 < n)
            {
                for (int k = 0; k < 3; ++k)
                {
                    if (t < m_Curve[i + k + 1].time)
                        return i + k;
                }
            }
        }
        else if (i - 3 >= 0)
        {
            for (int k = 0; k < 3; ++k)
            {
                if (m_Curve[i - k - 1].time < t)
                    return i - k - 1;
            }
        }
    }
    return FindIndexLowerBound(t);
}

template<class T>
float AnimationCurveTpl<T>::RepeatIntoRange(float t) const
{
    // Evaluate calls this with at least two keys, so the length is positive. For the range 0..2,
    // time 5 becomes 5 - 2 * floor(2.5) = 1, and floor makes times before the first key wrap
    // forwards as well. The clamp catches rounding that would leave the range the segment search
    // expects.
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float length = last - first;
    const float w = first + ((t - first) - length * std::floor((t - first) / length));
    return clamp(w, first, last);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    if (m_Curve.empty())
        return t;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float length = last - first;

    if (t < first && m_PreInfinity == kWrapClamp)
        return first;
    if (t > last && m_PostInfinity == kWrapClamp)
        return last;
    // Both end times are returned unchanged, so the last key's own time is not wrapped to the
    // first, whereas RepeatIntoRange does wrap it.
    if (t >= first && t <= last)
        return t;
    // One key (or NaN): there is no period to wrap by.
    if (!(length > 0.0f))
        return first;

    const int mode = t < first ? m_PreInfinity : m_PostInfinity;
    if (mode == kWrapPingPong)
    {
        // A full cycle is there and back, twice the length. For the range 0..2, time 3.5 gives r =
        // 3.5 and 2 - |3.5 - 2| = 0.5, on the way back.
        const float period = 2.0f * length;
        const float r = (t - first) - period * std::floor((t - first) / period);
        return first + (length - std::fabs(r - length));
    }
    // kWrapRepeat, kWrapDefault and any unknown stored mode end up here.
    return first + ((t - first) - length * std::floor((t - first) / length));
}

// The segment is searched at the wrapped time but evaluated at t itself, because the cached cubic
// is shifted by their difference. The cache passed in serves as the hint before it is overwritten.
template<class T>
T AnimationCurveTpl<T>::EvaluateWrappedIntoCache(Cache& cache, float t, float wrapped) const
{
    int lhs, rhs;
    FindIndexForSampling(cache, wrapped, lhs, rhs);
    CalculateCacheData(cache, lhs, rhs, t - wrapped);
    return cache.Evaluate(t);
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t) const
{
    const int n = (int)m_Curve.size();
    // A single key has no segment and holds its value at every time, whatever the wrap modes.
    if (n == 1)
        return m_Curve[0].value;
    // Testing the cache before the empty case keeps hits short. An invalidated cache contains no
    // time, so an empty curve falls through to the zero below.
    if (m_Cache.Contains(t))
        return m_Cache.Evaluate(t);
    if (n == 0)
        return CurveValueTraits<T>::Zero();

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    // The last key's own time belongs to this branch, so under kWrapRepeat it already yields the
    // first key's value.
    if (t >= last)
    {
        if (m_PostInfinity == kWrapRepeat)
            return EvaluateWrappedIntoCache(m_Cache, t, RepeatIntoRange(t));
        if (m_PostInfinity == kWrapClamp)
        {
            // The constant cubic at t is exactly d for any finite t; returning d directly also
            // gives the end value at t = +inf, where 0 * inf would be NaN.
            SetupConstant(m_Cache, last, kInfinity, m_Curve[n - 1].value);
            return m_Curve[n - 1].value;
        }
        // Ping-pong and kWrapDefault leave m_Cache as it was. A mirrored segment runs backwards,
        // which a time shift of the stored cubic cannot express.
        T output;
        EvaluateWithoutCache(t, output);
        return output;
    }
    if (t < first)
    {
        if (m_PreInfinity == kWrapRepeat)
            return EvaluateWrappedIntoCache(m_Cache, t, RepeatIntoRange(t));
        if (m_PreInfinity == kWrapClamp)
        {
            // A cache from t = -inf would start at -inf and turn every later hit into NaN.
            if (IsFinite(t))
                SetupConstant(m_Cache, t - kPreClampCacheSpan, first, m_Curve[0].value);
            return m_Curve[0].value;
        }
        T output;
        EvaluateWithoutCache(t, output);
        return output;
    }
    return EvaluateWrappedIntoCache(m_Cache, t, t);
}

// The separate cache lets calls to Evaluate and EvaluateClamp alternate on one curve without
// evicting each other's segment.
template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t) const
{
    const int n = (int)m_Curve.size();
    if (n == 1)
        return m_Curve[0].value;
    if (m_ClampCache.Contains(t))
        return m_ClampCache.Evaluate(t);
    if (n == 0)
        return CurveValueTraits<T>::Zero();

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (t > last)
    {
        SetupConstant(m_ClampCache, last, kInfinity, m_Curve[n - 1].value);
        return m_Curve[n - 1].value;
    }
    if (t < first)
    {
        if (IsFinite(t))
            SetupConstant(m_ClampCache, t - kPreClampCacheSpan, first, m_Curve[0].value);
        return m_Curve[0].value;
    }
    return EvaluateWrappedIntoCache(m_ClampCache, t, t);
}

template<class T>
void AnimationCurveTpl<T>::EvaluateWithoutCache(float t, T& output) const
{
    const int n = (int)m_Curve.size();
    if (n == 0)
    {
        output = CurveValueTraits<T>::Zero();
        return;
    }
    if (n == 1)
    {
        output = m_Curve[0].value;
        return;
    }

    const float w = WrapTime(t);
    int lhs, rhs;
    // Only the index of m_Cache is read; nothing is written back.
    FindIndexForSampling(m_Cache, w, lhs, rhs);
    const Keyframe& lk = m_Curve[lhs];
    const Keyframe& rk = m_Curve[rhs];

    // The length is 0 when w is on the last key and lhs equals rhs; s and both tangents then stay
    // zero. Otherwise slopes per second are multiplied by the length, since s runs from 0 to 1.
    const float dx = rk.time - lk.time;
    float s = 0.0f;
    T m1 = CurveValueTraits<T>::Zero();
    T m2 = CurveValueTraits<T>::Zero();
    if (dx != 0.0f)
    {
        s = (w - lk.time) / dx;
        m1 = lk.outSlope * dx;
        m2 = rk.inSlope * dx;
    }
    output = CurveHermiteValue(s, lk.value, m1, rk.value, m2);
    HandleSteppedCurve(lk, rk, output);
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    // A key at a non-finite time would break the strict time order every search relies on.
    if (!IsFinite(key.time))
        return -1;
    // Finds either the key with the same time or the place that keeps the order. Adding time 2 to
    // keys 0, 1, 3 inserts at index 2.
    iterator at = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time, KeyTimeLess<T>());
    if (at != m_Curve.end() && at->time == key.time)
        return -1;
    const int index = (int)(at - m_Curve.begin());
    m_Curve.insert(at, key);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(iterator first, iterator last)
{
    // An empty range passes the test and erases nothing.
    if (first < m_Curve.begin() || last > m_Curve.end() || first > last)
    {
        ErrorString("AnimationCurve::RemoveKeys: the range is not inside the curve's keys");
        return;
    }
    m_Curve.erase(first, last);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    // Compacts in place: out never overtakes it, so kept keys move down in their old order.
    // Infinite slopes survive because they mark steps.
    iterator out = m_Curve.begin();
    for (iterator it = m_Curve.begin(); it != m_Curve.end(); ++it)
    {
        if (IsFinite(it->time) && IsCurveValueFinite(it->value))
            *out++ = *it;
    }
    m_Curve.erase(out, m_Curve.end());
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    // The order is neither checked nor repaired here, and the searches give wrong segments on
    // unsorted keys.
    m_Curve.assign(first, last);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::Swap(KeyframeContainer& keys)
{
    // The caller receives the old keys in exchange; wrap modes and rotation order stay with the
    // curve.
    m_Curve.swap(keys);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int externalMode)
{
    m_PreInfinity = ExternalToInternalWrapMode(externalMode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int externalMode)
{
    m_PostInfinity = ExternalToInternalWrapMode(externalMode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinityInternal(int mode)
{
    // Stored without translation or check. A number outside the enum is evaluated as kWrapDefault
    // is.
    m_PreInfinity = mode;
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinityInternal(int mode)
{
    m_PostInfinity = mode;
    InvalidateCache();
}

template<class T>
void ScaleCurveTime(AnimationCurveTpl<T>& curve, float factor)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(factor > 0.0f) || !IsFinite(factor))
    {
        ErrorString("ScaleCurveTime: the factor must be a finite positive number");
        return;
    }
    typename AnimationCurveTpl<T>::KeyframeContainer& keys = curve.GetKeys();
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // Dividing the slopes keeps the curve's shape: with factor 2, a slope of 3 over one second
        // becomes 1.5 over two. A step's +infinity stays infinite.
        keys[i].time *= factor;
        keys[i].inSlope = keys[i].inSlope / factor;
        keys[i].outSlope = keys[i].outSlope / factor;
    }
    curve.InvalidateCache();
}

// The member bodies are visible only here, so each value type needs an instantiation, matching the
// extern declarations in the header.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

template void ScaleCurveTime(AnimationCurveTpl<float>&, float);
template void ScaleCurveTime(AnimationCurveTpl<Vector3f>&, float);
template void ScaleCurveTime(AnimationCurveTpl<Quaternionf>&, float);
