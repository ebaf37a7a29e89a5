#pragma once

#include <limits>
#include <utility>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/CurveValue.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Vector3.h"

// One key of a keyframed curve. A slope component of +infinity marks a step: the segment it
// starts (outSlope) or ends (inSlope) holds the left key's value. Trivially copyable, so key
// arrays grow with memory moves.
template<class T>
struct KeyframeTpl
{
    float time;     // seconds
    T value;
    T inSlope;      // value per second arriving at the key
    T outSlope;     // value per second leaving the key

    KeyframeTpl()
        : time(0.0f), value(CurveValueTraits<T>::Zero()), inSlope(CurveValueTraits<T>::Zero()),
          outSlope(CurveValueTraits<T>::Zero()) {}
    KeyframeTpl(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope(CurveValueTraits<T>::Zero()), outSlope(CurveValueTraits<T>::Zero()) {}
    KeyframeTpl(float inTime, const T& inValue, const T& inIn, const T& inOut)
        : time(inTime), value(inValue), inSlope(inIn), outSlope(inOut) {}

    bool operator==(const KeyframeTpl& o) const
    {
        return time == o.time && value == o.value && inSlope == o.inSlope && outSlope == o.outSlope;
    }
};

// Key arrays are read and written in their stored layout (time, value, in and out slopes, no
// padding): a float key is 16 bytes, a vector key 40, a quaternion key 52.
static_assert(sizeof(KeyframeTpl<float>) == 16, "float keys are stored as 16 bytes");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "vector keys are stored as 40 bytes");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "quaternion keys are stored as 52 bytes");

// Wrap modes as a curve stores them (these values are what a serialized curve holds). The
// script API uses other numbers; SetPreInfinity/GetPreInfinity translate.
enum InternalWrapMode
{
    kWrapPingPong = 0,  // time reflects back and forth over the key range
    kWrapRepeat = 1,    // time repeats with the key range's length as period
    kWrapClamp = 2,     // the end key's value holds
    kWrapDefault = 3    // repeats like kWrapRepeat, but evaluated without the cache
};

// The script API's wrap-mode numbers as far as curves know them.
enum ExternalWrapMode
{
    kExternalWrapDefault = 0,
    kExternalWrapOnce = 1,
    kExternalWrapLoop = 2,
    kExternalWrapClamp = 3,
    kExternalWrapPingPong = 4,
    kExternalWrapClampForever = 8
};

int ExternalToInternalWrapMode(int externalMode);
int InternalToExternalWrapMode(int internalMode);

// The cubic of one segment: value(t) = ((a u + b) u + c) u + d with u = t - time, valid for t in
// [time, timeEnd). A repeated segment is stored at its shifted position, so playback through
// one repetition keeps hitting the same cache.
template<class T>
struct AnimationCurveCache
{
    int index;      // left key of the segment; also the hint for the next segment search
    float time;
    float timeEnd;
    T coeff[4];     // a, b, c, d

    AnimationCurveCache() { Invalidate(); }

    // Index 0 with time +infinity: no finite time lies in [+inf, ...), and index 0 is still a
    // usable search hint for any curve with keys.
    void Invalidate()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
        timeEnd = std::numeric_limits<float>::infinity();
        for (int i = 0; i < 4; ++i)
            coeff[i] = CurveValueTraits<T>::Zero();
    }

    bool Contains(float t) const { return time <= t && t < timeEnd; }

    T Evaluate(float t) const
    {
        const float u = t - time;
        return ((coeff[0] * u + coeff[1]) * u + coeff[2]) * u + coeff[3];
    }
};

// Stepped-key rules, shared with the curve utilities. lk and rk are the left and right keys of
// one segment. Float and Vector3f segments step per component (lk.outSlope or rk.inSlope of
// +inf); a quaternion segment steps as a whole for values and coefficients (any of the eight
// slope components tested), but per component for tangents.
void HandleSteppedCurve(const KeyframeTpl<float>& lk, const KeyframeTpl<float>& rk, float& value);
void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lk, const KeyframeTpl<Vector3f>& rk, Vector3f& value);
void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk, Quaternionf& value);
void HandleSteppedTangent(const KeyframeTpl<float>& lk, const KeyframeTpl<float>& rk, float& slope);
void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lk, const KeyframeTpl<Vector3f>& rk, Vector3f& slope);
void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk, Quaternionf& slope);
void SetupStepped(float* coeff, const KeyframeTpl<float>& lk, const KeyframeTpl<float>& rk);
void SetupStepped(Vector3f* coeff, const KeyframeTpl<Vector3f>& lk, const KeyframeTpl<Vector3f>& rk);
void SetupStepped(Quaternionf* coeff, const KeyframeTpl<Quaternionf>& lk, const KeyframeTpl<Quaternionf>& rk);

// A keyframed curve: cubic Hermite segments between keys sorted by strictly increasing time,
// extended before the first and after the last key by a wrap mode.
//
// Threads: Evaluate and EvaluateClamp are logically read-only but write their cache, so one
// thread at a time evaluates a curve; distinct curves are independent. Every operation that
// changes keys or wrap modes invalidates both caches; code that edits keys through GetKeys()
// calls InvalidateCache itself.
//
// Serialization (with the serialization module): the stored form is "m_Curve" (each key
// "time", "value", "inSlope", "outSlope"), then "m_PreInfinity", "m_PostInfinity" and
// "m_RotationOrder" as 32-bit ints holding the internal values; reading ends with
// InvalidateCache (Runtime/Serialize/SerializeTraitsCurve.h).
template<class T>
class AnimationCurveTpl
{
public:
    typedef T value_type;
    typedef KeyframeTpl<T> Keyframe;
    typedef AnimationCurveCache<T> Cache;
    typedef dynamic_array<Keyframe, 4> KeyframeContainer;
    typedef typename KeyframeContainer::iterator iterator;
    typedef typename KeyframeContainer::const_iterator const_iterator;

    AnimationCurveTpl();

    // --- evaluation

    // Extends the curve by its wrap modes; uses and refreshes m_Cache. Repeat and clamp are
    // cached, ping-pong and kWrapDefault are evaluated without the cache.
    T Evaluate(float time) const;
    // Holds the end values outside the key range whatever the wrap modes; uses m_ClampCache.
    // Quaternion results are the component-wise cubic, not normalised.
    T EvaluateClamp(float time) const;
    // The Hermite form at the wrapped time; reads m_Cache's index as a search hint only.
    void EvaluateWithoutCache(float time, T& output) const;
    float WrapTime(float time) const;

    // --- segments

    // The segment around time, which must lie within [first key, last key]: the cache's index
    // is tried first (up to three keys around it), then a binary search.
    void FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const;
    // The cubic of the segment lhs..rhs, shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    // Left key of the segment strictly inside the key range that holds time; -1 at or beyond
    // the ends (and for an empty curve).
    int FindIndex(float time) const;
    int FindIndex(const Cache& cache, float time) const;

    // --- keys

    // Index of the inserted key, or -1 when a key with exactly that time exists or the time is
    // not finite (nothing changes then, but the caches are still invalidated).
    int AddKey(const Keyframe& key);
    // Erases [first, last) keeping the order. A range that is not inside the key array is
    // refused with an error.
    void RemoveKeys(iterator first, iterator last);
    // Drops keys whose time or value has an infinite or NaN component; slopes are not tested.
    void StripInvalidKeys();
    void InvalidateCache();

    int GetKeyCount() const { return (int)m_Curve.size(); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    KeyframeContainer& GetKeys() { return m_Curve; }
    // Replaces every key; keys must be sorted by strictly increasing time.
    void Assign(const Keyframe* first, const Keyframe* last);
    void Swap(KeyframeContainer& keys);
    bool IsEmpty() const { return m_Curve.empty(); }

    // (first key time, last key time), or (+inf, -inf) for an empty curve.
    std::pair<float, float> GetRange() const;

    // --- wrap modes (external values in, external values out)

    void SetPreInfinity(int externalMode);
    void SetPostInfinity(int externalMode);
    int GetPreInfinity() const { return InternalToExternalWrapMode(m_PreInfinity); }
    int GetPostInfinity() const { return InternalToExternalWrapMode(m_PostInfinity); }
    // The stored values, for serialization and tests.
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int mode);
    void SetPostInfinityInternal(int mode);

    math::RotationOrder GetRotationOrder() const { return (math::RotationOrder)m_RotationOrder; }
    void SetRotationOrder(math::RotationOrder order) { m_RotationOrder = order; }

    // The caches, for tests and for callers that keep a search hint of their own.
    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Transfer: Runtime/Serialize/SerializeTraitsCurve.h (through the public keys and settings).

private:
    T EvaluateWrappedIntoCache(Cache& cache, float time, float wrapped) const;
    float RepeatIntoRange(float time) const;
    int FindIndexLowerBound(float time) const;

    mutable Cache m_Cache;          // written by Evaluate
    mutable Cache m_ClampCache;     // written by EvaluateClamp
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
    int m_RotationOrder;            // math::RotationOrder of the rotation the curve describes
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// Every key's time times factor, every slope divided by it; caches invalidated. A factor that is
// not a finite positive number would reorder or merge the keys and is refused with an error.
template<class T>
void ScaleCurveTime(AnimationCurveTpl<T>& curve, float factor);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
