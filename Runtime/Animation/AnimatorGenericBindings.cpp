#include "Runtime/Animation/AnimatorGenericBindings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/Animation/MuscleClipBindings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"
#include "Runtime/dizozud/animation/MuscleClipMirror.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using VuzerAroved::Animation::BoundCurve;
using VuzerAroved::Animation::GenericAnimationBindingCache;

namespace
{
// The slot of `slots` bound to the set's value `value` (by its path, class and property), -1 for
// none.
int32_t FindSetValueSlot(const std::vector<AnimatorGenericBindings::FloatBinding>& slots, const AnimationSetBindings::Binding& value)
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].pathHash == value.path && slots[i].classID == value.classID && slots[i].attributeHash == value.attribute)
            return (int32_t)i;
    return -1;
}
}

namespace
{
// The clip set made for clips bound without a controller lives only while the binding looks
// into it.
dizozud::memory::DizozudAllocator& GravityLookupAllocator()
{
    static dizozud::memory::DizozudAllocator allocator(kMemTempAlloc);
    return allocator;
}

// A float binding's identity in the union: its path, component class, script and property.
struct FloatKey
{
    uint32_t path;
    int classID;
    int script;
    uint32_t attribute;
    bool operator<(const FloatKey& o) const
    {
        return std::tie(path, classID, script, attribute) < std::tie(o.path, o.classID, o.script, o.attribute);
    }
};

Quaternionf ReadQuaternion(const float* v)
{
    return Quaternionf(v[0], v[1], v[2], v[3]);
}

void StoreQuaternion(float* v, const Quaternionf& q)
{
    v[0] = q.x;
    v[1] = q.y;
    v[2] = q.z;
    v[3] = q.w;
}

void StoreVector(float* v, const Vector3f& p)
{
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
    v[3] = 0.0f;
}

Transform* FindTarget(Transform& root, const std::string& path)
{
    return path.empty() ? &root : FindRelativeTransformWithPath(root, path.c_str(), false);
}

void AddRotation(float* sum, const float* q, float weight)
{
    Quaternionf total = ReadQuaternion(sum);
    AccumulateRotation(total, ReadQuaternion(q), weight);
    StoreQuaternion(sum, total);
}

// The one value a curve holds at every time, when it has one: every key of the same value bit
// for bit and flat on both sides (equal values with slopes still bend between the keys).
template<class T>
bool ConstantValue(const AnimationCurveTpl<T>& curve, T& value)
{
    if (curve.GetKeyCount() == 0)
        return false;
    const T& first = curve.GetKey(0).value;
    const T zero = CurveValueTraits<T>::Zero();
    for (const KeyframeTpl<T>& key : curve.GetKeys())
        if (std::memcmp(&key.value, &first, sizeof(T)) != 0 || !(key.inSlope == zero) || !(key.outSlope == zero))
            return false;
    value = first;
    return true;
}

// What the constant curves of one transform slot hold so far across the clips.
struct ConstantSlot
{
    enum State : uint8_t { kUnseen, kConstant, kAnimated };
    State state = kUnseen;
    AnimatorGenericBindings::CurveRef::Set set = AnimatorGenericBindings::CurveRef::kPosition;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    void See(AnimatorGenericBindings::CurveRef::Set curveSet, bool constant, const float* curveValues)
    {
        if (!constant || state == kAnimated)
        {
            state = kAnimated;
            return;
        }
        if (state == kUnseen)
        {
            state = kConstant;
            set = curveSet;
            std::memcpy(values, curveValues, sizeof(values));
        }
        else if (set != curveSet || std::memcmp(values, curveValues, sizeof(values)) != 0)
            state = kAnimated;
    }
};

constexpr float kPresentPoseTolerance = 0.00001f;
// Degrees a radian, as the euler curves' own float.
constexpr float kDegreesPerRadian = 57.2957763671875f;

// Whether a transform's present value differs from a constant slot's by more than the tolerance
// in any component (euler curves compare in their own degrees).
bool ChangesPresentPose(const ConstantSlot& slot, const Transform& t)
{
    float present[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int count = 3;
    switch (slot.set)
    {
        case AnimatorGenericBindings::CurveRef::kPosition:
            StoreVector(present, t.GetLocalPosition());
            break;
        case AnimatorGenericBindings::CurveRef::kScale:
            StoreVector(present, t.GetLocalScale());
            break;
        case AnimatorGenericBindings::CurveRef::kRotation:
            StoreQuaternion(present, t.GetLocalRotation());
            count = 4;
            break;
        case AnimatorGenericBindings::CurveRef::kEuler:
            StoreVector(present, QuaternionToEuler(t.GetLocalRotation(), math::kRotationOrderZXY) * kDegreesPerRadian);
            break;
        case AnimatorGenericBindings::CurveRef::kFloat:
            return true;
    }
    for (int k = 0; k < count; ++k)
        if (std::fabs(present[k] - slot.values[k]) > kPresentPoseTolerance)
            return true;
    return false;
}

// A float or object-reference curve's identity.
template<class Curve>
FloatKey KeyOf(const Curve& curve)
{
    return FloatKey{AnimatorPathHash(curve.path), curve.classID, curve.script.GetInstanceID(),
                    dizozud::CRC32(curve.attribute.data(), curve.attribute.size())};
}

// Binds a stored binding (a muscle clip's, or one made from a curve's names) at `target`; false,
// and the binding cleared, when it binds nothing.
bool BindStored(GenericAnimationBindingCache* cache, Transform* target, const VuzerAroved::Animation::GenericBinding& stored,
                bool objectReference, AnimatorGenericBindings::FloatBinding& binding)
{
    if (cache == nullptr || target == nullptr)
        return false;
    binding.binding = stored;
    const int bound = objectReference ? cache->BindPPtrGeneric(binding.binding, *target, binding.bound)
                                      : cache->BindGeneric(binding.binding, *target, binding.bound);
    if (bound == VuzerAroved::Animation::kBindNothing || binding.bound.targetObject == nullptr)
    {
        binding.bound.Clear();
        return false;
    }
    return true;
}

// Binds a float (or, with `objectReference`, an object-reference) curve to the property its
// names find below the root; false, and the binding cleared, when nothing is found.
template<class Curve>
bool BindToTarget(GenericAnimationBindingCache* cache, Transform& root, const Curve& curve, bool objectReference,
                  AnimatorGenericBindings::FloatBinding& binding)
{
    Transform* target = FindTarget(root, curve.path);
    if (cache == nullptr || target == nullptr)
        return false;
    VuzerAroved::Animation::GenericBinding made;
    cache->CreateGenericBinding(curve.path, curve.classID, PPtr<MonoScript>(curve.script), curve.attribute, objectReference, made);
    return BindStored(cache, target, made, objectReference, binding);
}

using CurveRef = AnimatorGenericBindings::CurveRef;
// The curve number of a value a muscle clip's evaluation derives rather than reads.
constexpr uint32_t kDerivedCurve = 0xFFFFFFFFu;
// The custom type of a muscle channel's binding.
constexpr uint8_t kMuscleBindingType = 8;

// One curve's value at `time` in its slot's form: a position or scale in x, y, z (w 0), a
// rotation as a unit quaternion, a float in x (the rest left as it was).
void EvaluateCurve(const CurveRef& ref, AnimationClip& clip, float time, float* v)
{
    switch (ref.set)
    {
        case CurveRef::kPosition:
        case CurveRef::kScale:
        {
            auto& curves = ref.set == CurveRef::kPosition ? clip.GetPositionCurves() : clip.GetScaleCurves();
            Vector3f value;
            curves[ref.curveIndex].curve.EvaluateWithoutCache(time, value);
            StoreVector(v, value);
            break;
        }
        case CurveRef::kRotation:
        {
            Quaternionf value;
            clip.GetRotationCurves()[ref.curveIndex].curve.EvaluateWithoutCache(time, value);
            StoreQuaternion(v, NormalizeSafe(value));
            break;
        }
        case CurveRef::kEuler:
        {
            Vector3f degrees;
            clip.GetEulerCurves()[ref.curveIndex].curve.EvaluateWithoutCache(time, degrees);
            StoreQuaternion(v, EulerCurveValueToQuaternion(degrees));
            break;
        }
        case CurveRef::kFloat:
            clip.GetFloatCurves()[ref.curveIndex].curve.EvaluateWithoutCache(time, v[0]);
            break;
    }
}

// A value's change from the reference value, in its place: positions, scales and floats by
// difference, rotations as conj(reference) * rotation.
void SubtractReference(CurveRef::Set set, float* v, const float* reference)
{
    switch (set)
    {
        case CurveRef::kPosition:
        case CurveRef::kScale:
            for (int k = 0; k < 3; ++k)
                v[k] = v[k] - reference[k];
            break;
        case CurveRef::kRotation:
        case CurveRef::kEuler:
            StoreQuaternion(v, NormalizeSafe(Inverse(ReadQuaternion(reference)) * ReadQuaternion(v)));
            break;
        case CurveRef::kFloat:
            v[0] = v[0] - reference[0];
            break;
    }
}

// Adds a value into a slot's sum by `weight`.
void AddWeighted(CurveRef::Set set, float* sum, const float* v, float weight)
{
    switch (set)
    {
        case CurveRef::kPosition:
        case CurveRef::kScale:
            for (int k = 0; k < 3; ++k)
                sum[k] += weight * v[k];
            break;
        case CurveRef::kRotation:
        case CurveRef::kEuler:
            AddRotation(sum, v, weight);
            break;
        case CurveRef::kFloat:
            sum[0] += weight * v[0];
            break;
    }
}

}

namespace
{
const Quaternionf kIdentityTurn(0.0f, 0.0f, 0.0f, 1.0f);

// A turn as its rotation vector (axis times angle in radians, the short way round) and back:
// whole loops of a turn and their blend by weights add up in this form, where a quaternion
// would lose every full turn.
Vector3f TurnVector(const Quaternionf& turn)
{
    Quaternionf q = NormalizeSafe(turn);
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    const float sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(sine > 0.0f))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float angle = 2.0f * std::atan2(sine, q.w);
    return Vector3f(q.x, q.y, q.z) * (angle / sine);
}

Quaternionf TurnFromVector(const Vector3f& v)
{
    const float angle = Magnitude(v);
    if (!(angle > 0.0f))
        return kIdentityTurn;
    const Vector3f axis = v * (1.0f / angle);
    const float sine = std::sin(0.5f * angle);
    return NormalizeSafe(Quaternionf(axis.x * sine, axis.y * sine, axis.z * sine, std::cos(0.5f * angle)));
}

// The root's loop correction goes through each blend as the root's own slots do, both parts as
// vectors (what Accumulate, Override and AddAdditive do to a vector slot); each part's weight is
// that of the root slot it corrects.
void AccumulateRootPart(float* sum, float& sumWeight, const float* part, float partWeight, float weight)
{
    if (partWeight == 0.0f)
        return;
    for (int k = 0; k < 4; ++k)
        sum[k] += weight * part[k];
    sumWeight += weight * partWeight;
}

void LayRootPart(float* sum, float& sumWeight, const float* part, float partWeight, float weight)
{
    const float w = std::min(weight, 1.0f);
    const float keep = 1.0f - w;
    for (int k = 0; k < 4; ++k)
        sum[k] = keep * sum[k] + w * part[k];
    sumWeight = keep * sumWeight + w * partWeight;
}

void OverrideRootPart(float* sum, float& sumWeight, const float* part, float partWeight, float weight)
{
    if (partWeight != 0.0f)
        LayRootPart(sum, sumWeight, part, partWeight, weight);
}

// Below's gap holds no correction: the default of a correction is none.
void AddAdditiveRootPart(float* sum, float& sumWeight, const float* part, float partWeight, float weight)
{
    if (partWeight == 0.0f)
        return;
    for (int k = 0; k < 4; ++k)
        sum[k] += weight * part[k];
    sumWeight = 1.0f;
}

// The kernel's motion of a generic root blends as the root's loop correction does.
using RootPartBlend = void (*)(float*, float&, const float*, float, float);
void BlendRootParts(RootPartBlend blend, AnimatorValueBuffer& out, const AnimatorValueBuffer& in, float weight)
{
    blend(out.rootShift, out.rootShiftWeight, in.rootShift, in.rootShiftWeight, weight);
    blend(out.rootTurn, out.rootTurnWeight, in.rootTurn, in.rootTurnWeight, weight);
    blend(out.motionShift, out.motionShiftWeight, in.motionShift, in.motionShiftWeight, weight);
    blend(out.motionTurn, out.motionTurnWeight, in.motionTurn, in.motionTurnWeight, weight);
    blend(out.curveShift, out.curveShiftWeight, in.curveShift, in.curveShiftWeight, weight);
    blend(out.curveTurn, out.curveTurnWeight, in.curveTurn, in.curveTurnWeight, weight);
}

void AccumulateRootLoop(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight)
{
    BlendRootParts(&AccumulateRootPart, out, input, weight);
}

// A layer that moves the root, by the kernel or by its clips' curves, lays its whole motion over
// what is below: the kernel's and the curves' moves below give way alike.
void OverrideRootLoop(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight)
{
    OverrideRootPart(out.rootShift, out.rootShiftWeight, layer.rootShift, layer.rootShiftWeight, weight);
    OverrideRootPart(out.rootTurn, out.rootTurnWeight, layer.rootTurn, layer.rootTurnWeight, weight);
    if (layer.motionShiftWeight == 0.0f && layer.curveShiftWeight == 0.0f)
        return;
    LayRootPart(out.motionShift, out.motionShiftWeight, layer.motionShift, layer.motionShiftWeight, weight);
    LayRootPart(out.motionTurn, out.motionTurnWeight, layer.motionTurn, layer.motionTurnWeight, weight);
    LayRootPart(out.curveShift, out.curveShiftWeight, layer.curveShift, layer.curveShiftWeight, weight);
    LayRootPart(out.curveTurn, out.curveTurnWeight, layer.curveTurn, layer.curveTurnWeight, weight);
}

void AddAdditiveRootLoop(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight)
{
    BlendRootParts(&AddAdditiveRootPart, out, layer, weight);
}

void ClearRootLoop(AnimatorValueBuffer& buffer)
{
    for (float* part : {buffer.rootShift, buffer.rootTurn, buffer.motionShift, buffer.motionTurn, buffer.curveShift, buffer.curveTurn})
        std::fill_n(part, 4, 0.0f);
    buffer.rootShiftWeight = 0.0f;
    buffer.rootTurnWeight = 0.0f;
    buffer.motionShiftWeight = 0.0f;
    buffer.motionTurnWeight = 0.0f;
    buffer.curveShiftWeight = 0.0f;
    buffer.curveTurnWeight = 0.0f;
}
}

namespace
{
// What a reader of a muscle clip at one time holds: its values by slot (four floats each) and
// its object references by object slot, with which of them it animates. Each thread keeps a
// stack of them, taken and given back in order, so sampling allocates nothing once warm.
struct MuscleSample
{
    std::vector<float> values;
    std::vector<int32_t> objects;
    std::vector<uint8_t> animatesObject;
};

struct MuscleSampleStack
{
    std::vector<std::unique_ptr<MuscleSample>> samples;
    size_t used = 0;
};

MuscleSampleStack& ThreadMuscleSamples()
{
    thread_local MuscleSampleStack stack;
    return stack;
}
}

// A clip's values at one moment, curve by curve: a clip of records evaluates each curve at the
// time; a clip played from its muscle clip is evaluated whole by the kernel once, or, at its start,
// stop or reference, read from the values its muscle clip stores.
class AnimatorGenericBindings::ClipReader
{
public:
    ClipReader(const AnimatorGenericBindings& bindings, size_t clipIndex, AnimationClip& clip, float time, ClipMoment moment = kAtTime)
        : m_Clip(clip), m_Time(time)
    {
        if (!bindings.PlaysFromMuscleClip(clipIndex))
            return;
        const MuscleClipSource& source = bindings.m_MuscleClips[clipIndex];
        switch (moment)
        {
            case kAtStart:
                m_Values = bindings.LoopEndsInMotion(clipIndex) ? source.startInMotion.data() : source.start.data();
                return;
            case kAtStop:
                m_Values = bindings.LoopEndsInMotion(clipIndex) ? source.stopInMotion.data() : source.stop.data();
                return;
            case kAtStartAsCurves:
                m_Values = source.start.data();
                return;
            case kAtStopAsCurves:
                m_Values = source.stop.data();
                return;
            case kAtReference:
                m_Values = source.reference.data();
                return;
            case kAtTime:
            case kAtTimeAsCurves:
                break;
        }
        MuscleSampleStack& stack = ThreadMuscleSamples();
        if (stack.used == stack.samples.size())
            stack.samples.push_back(std::make_unique<MuscleSample>());
        m_Sample = stack.samples[stack.used++].get();
        bindings.EvaluateMuscleClip(clipIndex, time, moment == kAtTime, m_Sample->values, m_Sample->objects, m_Sample->animatesObject);
        m_Values = m_Sample->values.data();
    }
    ~ClipReader()
    {
        if (m_Sample != nullptr)
            --ThreadMuscleSamples().used;
    }
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    bool FromMuscleClip() const { return m_Values != nullptr; }
    AnimationClip& Clip() const { return m_Clip; }
    float Time() const { return m_Time; }

    // The curve's value in its slot's form, as EvaluateCurve gives it.
    void Read(const CurveRef& ref, float* v) const
    {
        if (m_Values == nullptr)
        {
            EvaluateCurve(ref, m_Clip, m_Time, v);
            return;
        }
        const float* value = m_Values + 4 * (size_t)ref.slot;
        if (ref.set == CurveRef::kFloat)
            v[0] = value[0];
        else
            std::copy_n(value, 4, v);
    }
    // A slot's value as the muscle clip's values hold it (a human channel without a curve of its
    // own, as its loop's stop holds it); false for a clip of records.
    bool ReadSlot(size_t slot, float& value) const
    {
        if (m_Values == nullptr)
            return false;
        value = m_Values[4 * slot];
        return true;
    }
    // The object reference the clip chooses for an object slot; false when it chooses none here.
    bool ReadObject(uint32_t slot, int32_t& instanceID) const
    {
        if (m_Sample == nullptr || slot >= m_Sample->objects.size() || m_Sample->animatesObject[slot] == 0)
            return false;
        instanceID = m_Sample->objects[slot];
        return true;
    }

private:
    AnimationClip& m_Clip;
    float m_Time;
    const float* m_Values = nullptr;
    MuscleSample* m_Sample = nullptr;
};

namespace
{
// The rotation order of a stored euler binding, which keeps none: the order euler curves take.
constexpr int16_t kStoredEulerOrder = (int16_t)math::kRotationOrderZXY;
constexpr float kRadiansPerDegree = 0.017453292f;

// Values laid out by section into values by slot (four floats each): a position or scale in x,
// y, z (w 0), a rotation as a unit quaternion, a float in x; the slots `mask` leaves out keep
// what `slots` holds. `eulerDegrees`: the quaternions of these euler slots still hold their three
// angles (the kernel's deltas do not convert them).
void CopySectionsToSlots(const std::vector<AnimatorGenericBindings::TransformBinding>& kinds, const std::vector<uint32_t>& sectionIndex,
                         size_t floatCount, const dizozud::ValueArray& values, const dizozud::ValueArrayMask& mask, const std::vector<int16_t>* eulerDegrees,
                         std::vector<float>& slots)
{
    for (size_t s = 0; s < kinds.size(); ++s)
    {
        const uint32_t i = sectionIndex[s];
        float* v = slots.data() + 4 * s;
        switch (kinds[s].kind)
        {
            case kAnimatorBindPosition:
                if (!mask.m_PositionValues[i])
                    break;
                StoreVector(v, Vector3f(values.m_PositionValues[i].x, values.m_PositionValues[i].y, values.m_PositionValues[i].z));
                break;
            case kAnimatorBindScale:
                if (!mask.m_ScaleValues[i])
                    break;
                StoreVector(v, Vector3f(values.m_ScaleValues[i].x, values.m_ScaleValues[i].y, values.m_ScaleValues[i].z));
                break;
            default:
            {
                if (!mask.m_QuaternionValues[i])
                    break;
                const math::float4& q = values.m_QuaternionValues[i];
                if (eulerDegrees != nullptr && (*eulerDegrees)[i] != -1)
                {
                    const Vector3f radians(q.x * kRadiansPerDegree, q.y * kRadiansPerDegree, q.z * kRadiansPerDegree);
                    StoreQuaternion(v, NormalizeSafe(EulerToQuaternion(radians, (math::RotationOrder)kStoredEulerOrder)));
                }
                else
                    StoreQuaternion(v, NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)));
                break;
            }
        }
    }
    for (size_t f = 0; f < floatCount && f < values.m_FloatCount; ++f)
        if (mask.m_FloatValues[f])
            slots[4 * (kinds.size() + f)] = values.m_FloatValues[f];
}
}

uint32_t AnimatorPathHash(const std::string& path)
{
    return path.empty() ? 0u : dizozud::CRC32(path.data(), path.size());
}

void AnimatorValueBuffer::Reset(size_t slotCount)
{
    ClearRootLoop(*this);
    gravity = 0.0f;
    gravityWeight = 0.0f;
    xzMotion = 0.0f;
    matchTarget.t = matchTarget.q = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    matchTargetWeight = 0.0f;
    std::fill(objects.begin(), objects.end(), 0);
    std::fill(objectWeights.begin(), objectWeights.end(), 0.0f);
    if (weights.size() == slotCount)
    {
        std::fill(values.begin(), values.end(), 0.0f);
        std::fill(weights.begin(), weights.end(), 0.0f);
        return;
    }
    values.assign(4 * slotCount, 0.0f);
    weights.assign(slotCount, 0.0f);
}

AnimatorValueBuffer& AnimatorEvaluationScratch::Take(size_t slotCount)
{
    if (m_Used == m_Buffers.size())
        m_Buffers.push_back(std::make_unique<AnimatorValueBuffer>());
    AnimatorValueBuffer& buffer = *m_Buffers[m_Used++];
    buffer.Reset(slotCount);
    return buffer;
}

int AnimatorGenericBindings::FindTransformSlot(uint32_t path, uint32_t kind) const
{
    const uint32_t stored = kind == kAnimatorBindEuler ? (uint32_t)kAnimatorBindRotation : kind;
    for (size_t i = 0; i < m_Transforms.size(); ++i)
        if (m_Transforms[i].path == path && m_Transforms[i].kind == stored)
            return (int)i;
    return -1;
}

int AnimatorGenericBindings::FindFloatSlot(uint32_t path, int classID, uint32_t attribute) const
{
    for (size_t f = 0; f < m_Floats.size(); ++f)
        if (m_Floats[f].pathHash == path && m_Floats[f].classID == classID && m_Floats[f].attributeHash == attribute)
            return (int)(m_Transforms.size() + f);
    return -1;
}

void AnimatorGenericBindings::NewBuildID()
{
    static std::atomic<uint64_t> s_Builds{0};
    m_BuildID = ++s_Builds;
}

uint32_t AnimatorGenericBindings::AddTransformSlot(uint32_t path, uint32_t kind)
{
    const int found = FindTransformSlot(path, kind);
    if (found >= 0)
        return (uint32_t)found;
    TransformBinding binding;
    binding.path = path;
    binding.kind = kind == kAnimatorBindEuler ? (uint32_t)kAnimatorBindRotation : kind;
    m_Transforms.push_back(binding);
    return (uint32_t)(m_Transforms.size() - 1);
}

// What Build gathers from the clips before it binds: each new transform slot's path, and the
// first curve of each float and object-reference slot (the curve whose names the slot binds).
// A muscle clip's bindings name their targets by path hash only: those slots bind through the
// hierarchy's paths hashed once.
struct AnimatorGenericBindings::PendingCurves
{
    std::map<FloatKey, uint32_t> floatSlots;
    std::map<FloatKey, uint32_t> objectSlots;
    std::vector<std::pair<std::string, size_t>> transformPaths;
    std::vector<std::pair<uint32_t, size_t>> hashedTransformPaths;
    std::vector<std::pair<const AnimationClip::FloatCurve*, size_t>> floatCurves;
    std::vector<std::pair<const VuzerAroved::Animation::GenericBinding*, size_t>> storedFloats;
    // Per object slot, the curve record or the stored binding it binds by.
    std::vector<const AnimationClip::PPtrCurve*> objectCurves;
    std::vector<const VuzerAroved::Animation::GenericBinding*> storedObjects;
    // The human channels no stored binding names: the motion channels a root-family muscle clip
    // gets, and those a body or goal lacks.
    std::deque<VuzerAroved::Animation::GenericBinding> motionChannels;

    std::map<uint32_t, Transform*> hashedPaths;
    bool pathsHashed = false;
    // The transform whose path below `root` hashes to `hash` (the first, depth first); null for none.
    Transform* FindByPathHash(Transform& root, uint32_t hash)
    {
        if (hash == 0)
            return &root;
        if (!pathsHashed)
        {
            pathsHashed = true;
            HashPaths(root, PathHashState());
        }
        const auto found = hashedPaths.find(hash);
        return found != hashedPaths.end() ? found->second : nullptr;
    }
    void HashPaths(Transform& transform, const PathHashState& state)
    {
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
        {
            Transform& child = transform.GetChild(i);
            const PathHashState childState = AppendPathToHash(state, child.GetGameObject().GetName());
            hashedPaths.emplace(childState.Hash(), &child);
            HashPaths(child, childState);
        }
    }
};

void AnimatorGenericBindings::Build(const std::vector<AnimationClip*>& clips, Transform& root, bool dropConstants,
                                    const dizozud::skeleton::Skeleton* skeleton, const AnimationSetBindings* set)
{
    Clear();
    // Transform slots first, in the order clips name them; float slots after them. The float
    // slots' numbers are known only once every transform slot is, so they are patched below.
    PendingCurves pending;
    m_ClipCurves.resize(clips.size());
    m_ClipObjects.resize(clips.size());
    m_MuscleClips.resize(clips.size());
    for (size_t c = 0; c < clips.size(); ++c)
    {
        if (clips[c] == nullptr)
            continue;
        if (clips[c]->PlaysFromMuscleClip())
            CollectMuscleClipCurves(c, *clips[c], pending);
        else
            CollectClipCurves(c, *clips[c], pending);
    }
    CompleteHumanTransformSlots(pending);
    BindTransformSlots(pending, root, skeleton);
    OrderAndDropConstantSlots(clips, dropConstants);
    const uint32_t transformCount = (uint32_t)m_Transforms.size();
    for (std::vector<CurveRef>& refs : m_ClipCurves)
        for (CurveRef& ref : refs)
            if (ref.set == CurveRef::kFloat)
                ref.slot += transformCount;
    WatchBoundTransforms(root);
    FindClipRootCurves();
    BindFloatSlots(pending, root);
    FindMirroredSlots();
    FindHumanTransforms();
    m_HasRotationSlots = std::any_of(m_Transforms.begin(), m_Transforms.end(),
                                     [](const TransformBinding& binding) { return binding.kind == kAnimatorBindRotation; });
    FindGravityCurves(clips, set);
    BindObjectSlots(pending, root);
    ReadDefaultsFromHierarchy();
    BindMuscleClips(clips, set);
    m_FloatSetValues.assign(m_Floats.size(), -1);
    m_ObjectSetValues.assign(m_Objects.size(), -1);
    for (size_t v = 0; set != nullptr && v < set->floatBindings.size(); ++v)
        if (const int32_t slot = FindSetValueSlot(m_Floats, set->floatBindings[v]); slot >= 0)
            m_FloatSetValues[(size_t)slot] = (int32_t)v;
    for (size_t v = 0; set != nullptr && v < set->pptrBindings.size(); ++v)
        if (const int32_t slot = FindSetValueSlot(m_Objects, set->pptrBindings[v]); slot >= 0)
            m_ObjectSetValues[(size_t)slot] = (int32_t)v;
}

// The set's values are its floats, then its objects as integers (AnimationSetBindings.cpp).
void AnimatorGenericBindings::MaskSetValues(AnimatorValueBuffer& layer, const dizozud::ValueArrayMask& mask) const
{
    for (size_t f = 0; f < m_FloatSetValues.size(); ++f)
    {
        const int32_t v = m_FloatSetValues[f];
        if (v < 0 || (uint32_t)v >= mask.m_FloatCount || mask.m_FloatValues[(uint32_t)v])
            continue;
        const size_t slot = m_Transforms.size() + f;
        layer.weights[slot] = 0.0f;
        std::fill_n(layer.Slot(slot), 4, 0.0f);
    }
    for (size_t o = 0; o < m_ObjectSetValues.size() && o < layer.objectWeights.size(); ++o)
    {
        const int32_t v = m_ObjectSetValues[o];
        if (v >= 0 && (uint32_t)v < mask.m_IntCount && !mask.m_IntValues[(uint32_t)v])
            layer.objectWeights[o] = 0.0f;
    }
}

// The clip's curves onto the slots: a transform slot per new path and kind, a float or object
// slot per new identity; the float refs counted from 0 for now.
void AnimatorGenericBindings::CollectClipCurves(size_t clipIndex, AnimationClip& clip, PendingCurves& pending)
{
    std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    auto addTransforms = [&](auto& curves, CurveRef::Set set, uint32_t kind) {
        for (size_t i = 0; i < curves.size(); ++i)
        {
            const uint32_t path = AnimatorPathHash(curves[i].path);
            const size_t before = m_Transforms.size();
            const uint32_t slot = AddTransformSlot(path, kind);
            if (m_Transforms.size() != before)
                pending.transformPaths.emplace_back(curves[i].path, slot);
            refs.push_back(CurveRef{set, (uint32_t)i, slot});
        }
    };
    addTransforms(clip.GetPositionCurves(), CurveRef::kPosition, kAnimatorBindPosition);
    addTransforms(clip.GetRotationCurves(), CurveRef::kRotation, kAnimatorBindRotation);
    addTransforms(clip.GetEulerCurves(), CurveRef::kEuler, kAnimatorBindEuler);
    addTransforms(clip.GetScaleCurves(), CurveRef::kScale, kAnimatorBindScale);
    const std::vector<AnimationClip::FloatCurve>& floats = clip.GetFloatCurves();
    for (size_t i = 0; i < floats.size(); ++i)
    {
        auto inserted = pending.floatSlots.emplace(KeyOf(floats[i]), (uint32_t)pending.floatSlots.size());
        if (inserted.second)
            pending.floatCurves.emplace_back(&floats[i], pending.floatSlots.size() - 1);
        refs.push_back(CurveRef{CurveRef::kFloat, (uint32_t)i, inserted.first->second});
    }
    const std::vector<AnimationClip::PPtrCurve>& objects = clip.GetPPtrCurves();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (objects[i].curve.empty())
            continue;
        auto inserted = pending.objectSlots.emplace(KeyOf(objects[i]), (uint32_t)pending.objectSlots.size());
        if (inserted.second)
        {
            pending.objectCurves.push_back(&objects[i]);
            pending.storedObjects.push_back(nullptr);
        }
        m_ClipObjects[clipIndex].emplace_back((uint32_t)i, inserted.first->second);
    }
}

// The muscle clip's curves onto the slots, by what its bindings drive: each transform binding's
// first curve starts its slot's value, a float or object binding's curve is its value.
void AnimatorGenericBindings::CollectMuscleClipCurves(size_t clipIndex, AnimationClip& clip, PendingCurves& pending)
{
    using VuzerAroved::Animation::GenericBinding;
    m_MuscleClips[clipIndex].muscle = clip.GetRuntimeAsset();
    std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    const AnimationClipBindingConstant& constant = clip.GetBindingConstant();
    ForEachMuscleClipBinding(constant, GetClipCurveCount(*clip.GetRuntimeAsset()->m_Clip), [&](const GenericBinding& binding, uint32_t first, uint32_t) {
        if (VuzerAroved::Animation::IsTransformType(binding.classID))
        {
            CurveRef::Set set;
            switch (binding.attribute)
            {
                case kAnimatorBindPosition: set = CurveRef::kPosition; break;
                case kAnimatorBindRotation: set = CurveRef::kRotation; break;
                case kAnimatorBindScale: set = CurveRef::kScale; break;
                case kAnimatorBindEuler: set = CurveRef::kEuler; break;
                default: return;
            }
            const size_t before = m_Transforms.size();
            const uint32_t slot = AddTransformSlot(binding.path, binding.attribute);
            if (m_Transforms.size() != before)
                pending.hashedTransformPaths.emplace_back(binding.path, slot);
            refs.push_back(CurveRef{set, first, slot});
            return;
        }
        const FloatKey key{binding.path, binding.classID, binding.script.GetInstanceID(), MuscleClipBindingAttribute(binding)};
        if (binding.isPPtrCurve != 0)
        {
            auto inserted = pending.objectSlots.emplace(key, (uint32_t)pending.objectSlots.size());
            if (inserted.second)
            {
                pending.objectCurves.push_back(nullptr);
                pending.storedObjects.push_back(&binding);
            }
            m_ClipObjects[clipIndex].emplace_back(first, inserted.first->second);
            return;
        }
        auto inserted = pending.floatSlots.emplace(key, (uint32_t)pending.floatSlots.size());
        if (inserted.second)
            pending.storedFloats.emplace_back(&binding, pending.floatSlots.size() - 1);
        refs.push_back(CurveRef{CurveRef::kFloat, first, inserted.first->second});
    });
    // A body moved by its root channels alone moves the figure by the motion the kernel derives
    // from them: the clip animates the motion channels too, with values of no curve of its own.
    const dizozud::animation::ClipMuscleConstant& muscle = *clip.GetRuntimeAsset();
    if (!dizozud::animation::HasRootCurves(muscle) || dizozud::animation::HasMotionCurves(muscle))
        return;
    m_MuscleClips[clipIndex].rootFamily = true;
    for (int channel = 0; channel < kHumanTransformChannels; ++channel)
    {
        GenericBinding& binding = pending.motionChannels.emplace_back();
        binding.classID = CLASS_Animator;
        binding.customType = kMuscleBindingType;
        binding.attribute = (uint32_t)channel;
        const FloatKey key{0, CLASS_Animator, 0, MuscleClipBindingAttribute(binding)};
        auto inserted = pending.floatSlots.emplace(key, (uint32_t)pending.floatSlots.size());
        if (inserted.second)
            pending.storedFloats.emplace_back(&binding, pending.floatSlots.size() - 1);
        refs.push_back(CurveRef{CurveRef::kFloat, kDerivedCurve, inserted.first->second});
    }
}

// A clip's body and goals are whole transforms, as the kernel's pose of a muscle clip holds them:
// a channel no clip animates still takes part in what the layers and the loop blend do to the
// transform (a loop correction along it, the body taken into its motion's frame). So a body any
// clip animates or moves by its motion, and a goal any clip animates, gets a slot for each of its
// seven channels; those without a curve read 0 (the rotation's w 1) from every clip.
void AnimatorGenericBindings::CompleteHumanTransformSlots(PendingCurves& pending)
{
    using VuzerAroved::Animation::GenericBinding;
    bool present[kHumanTransformCount * kHumanTransformChannels] = {};
    bool touched[kHumanTransformCount] = {};
    for (const auto& entry : pending.floatSlots)
    {
        const FloatKey& key = entry.first;
        if (key.path != 0 || key.classID != CLASS_Animator || key.script != 0)
            continue;
        const int channel = dizozud::animation::FindMuscleIndex(key.attribute);
        if (channel < 0 || channel >= kHumanTransformCount * kHumanTransformChannels)
            continue;
        present[channel] = true;
        touched[channel / kHumanTransformChannels] = true;
    }
    constexpr int kMotion = 0, kBody = 1;
    touched[kBody] |= touched[kMotion];
    for (int g = kBody; g < kHumanTransformCount; ++g)
    {
        if (!touched[g])
            continue;
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int channel = g * kHumanTransformChannels + k;
            if (present[channel])
                continue;
            GenericBinding& binding = pending.motionChannels.emplace_back();
            binding.classID = CLASS_Animator;
            binding.customType = kMuscleBindingType;
            binding.attribute = (uint32_t)channel;
            const FloatKey key{0, CLASS_Animator, 0, MuscleClipBindingAttribute(binding)};
            if (pending.floatSlots.emplace(key, (uint32_t)pending.floatSlots.size()).second)
                pending.storedFloats.emplace_back(&binding, pending.floatSlots.size() - 1);
        }
    }
}

// The root's own slots bind to the root; in an optimised hierarchy the others bind to the
// skeleton node of their path hash, else to the transform of their path.
void AnimatorGenericBindings::BindTransformSlots(PendingCurves& pending, Transform& root, const dizozud::skeleton::Skeleton* skeleton)
{
    for (const auto& entry : pending.transformPaths)
    {
        TransformBinding& binding = m_Transforms[entry.second];
        if (skeleton == nullptr || entry.first.empty())
            binding.transform = FindTarget(root, entry.first);
        else
            binding.node = dizozud::skeleton::SkeletonFindNode(*skeleton, binding.path);
    }
    for (const auto& entry : pending.hashedTransformPaths)
    {
        TransformBinding& binding = m_Transforms[entry.second];
        if (skeleton == nullptr || entry.first == 0)
            binding.transform = pending.FindByPathHash(root, entry.first);
        else
            binding.node = dizozud::skeleton::SkeletonFindNode(*skeleton, binding.path);
    }
}

// Finds the root's own slots, watches each bound transform and gathers the change bits it is
// notified with.
void AnimatorGenericBindings::WatchBoundTransforms(const Transform& root)
{
    m_UseTransformSetters = root.GetClassID() == CLASS_RectTransform;
    for (size_t i = 0; i < m_Transforms.size(); ++i)
    {
        const TransformBinding& binding = m_Transforms[i];
        if (binding.transform == &root)
            (binding.kind == kAnimatorBindPosition   ? m_RootSlots.position
             : binding.kind == kAnimatorBindRotation ? m_RootSlots.rotation
                                                     : m_RootSlots.scale) = (int)i;
        if (binding.transform == nullptr)
            continue;
        m_UseTransformSetters |= binding.transform->GetClassID() == CLASS_RectTransform;
        Watch(binding.transform);
        const int bits = binding.kind == kAnimatorBindPosition ? Transform::kPositionChanged
                         : binding.kind == kAnimatorBindRotation ? Transform::kRotationChanged
                                                                  : Transform::kScaleChanged;
        auto known = std::find_if(m_Notified.begin(), m_Notified.end(), [&](const auto& n) { return n.first == binding.transform; });
        if (known != m_Notified.end())
            known->second |= bits;
        else
            m_Notified.emplace_back(binding.transform, bits);
    }
}

void AnimatorGenericBindings::FindClipRootCurves()
{
    m_ClipRootCurves.assign(m_ClipCurves.size(), std::make_pair(-1, -1));
    for (size_t c = 0; c < m_ClipCurves.size(); ++c)
        for (size_t i = 0; i < m_ClipCurves[c].size(); ++i)
        {
            const CurveRef& ref = m_ClipCurves[c][i];
            if (ref.set == CurveRef::kPosition && (int)ref.slot == m_RootSlots.position)
                m_ClipRootCurves[c].first = (int)i;
            else if ((ref.set == CurveRef::kRotation || ref.set == CurveRef::kEuler) && (int)ref.slot == m_RootSlots.rotation)
                m_ClipRootCurves[c].second = (int)i;
        }
}

void AnimatorGenericBindings::BindFloatSlots(PendingCurves& pending, Transform& root)
{
    m_Floats.resize(pending.floatCurves.size() + pending.storedFloats.size());
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    const auto identify = [&](FloatBinding& binding, uint32_t path, int classID, uint32_t attribute) {
        binding.pathHash = path;
        binding.classID = classID;
        binding.attributeHash = attribute;
        if (binding.classID == CLASS_Animator && binding.pathHash == 0)   // the Animator itself
            binding.humanMaskBit = HumanMaskBitOfChannel(dizozud::animation::FindMuscleIndex(binding.attributeHash));
        m_HasHumanChannels |= binding.humanMaskBit >= 0;
    };
    for (const auto& entry : pending.floatCurves)
    {
        const AnimationClip::FloatCurve& curve = *entry.first;
        FloatBinding& binding = m_Floats[entry.second];
        identify(binding, AnimatorPathHash(curve.path), curve.classID, dizozud::CRC32(curve.attribute.data(), curve.attribute.size()));
        if (BindToTarget(cache, root, curve, false, binding))
            Watch(binding.bound.targetObject);
    }
    for (const auto& entry : pending.storedFloats)
    {
        const VuzerAroved::Animation::GenericBinding& stored = *entry.first;
        FloatBinding& binding = m_Floats[entry.second];
        identify(binding, stored.path, stored.classID, MuscleClipBindingAttribute(stored));
        if (BindStored(cache, pending.FindByPathHash(root, stored.path), stored, false, binding))
            Watch(binding.bound.targetObject);
    }
}

void AnimatorGenericBindings::FindMirroredSlots()
{
    using namespace dizozud::animation;
    m_MirroredSlots.clear();
    m_MirrorPartnerStart = m_Floats.size();
    if (!m_HasHumanChannels)
        return;
    // The channel's slot as the humanoid reads it: of two curves naming one channel, the later.
    int32_t channelSlots[s_ClipMuscleCurveCount];
    std::fill_n(channelSlots, s_ClipMuscleCurveCount, -1);
    for (size_t f = 0; f < m_Floats.size(); ++f)
        if (m_Floats[f].humanMaskBit >= 0)
        {
            const int channel = FindMuscleIndex(m_Floats[f].attributeHash);
            if (channel >= 0)
                channelSlots[channel] = (int32_t)(m_Transforms.size() + f);
        }
    // A channel the clips animate takes, mirrored, the value of a channel they may not: that one
    // gets a slot of its own, bound to nothing. Unmirrored, nothing writes it and it holds its
    // default, as a channel without a slot reads.
    m_MirrorPartnerStart = m_Floats.size();
    for (int channel = 0; channel < s_ClipMuscleCurveCount; ++channel)
    {
        const int partner = GetChannelMirror(channel).source;
        if (channelSlots[channel] < 0 || channelSlots[partner] >= 0)
            continue;
        FloatBinding binding;
        binding.classID = CLASS_Animator;
        const char* name = GetMuscleCurveName(partner);
        binding.attributeHash = dizozud::CRC32(name, std::strlen(name));
        binding.humanMaskBit = HumanMaskBitOfChannel(partner);
        channelSlots[partner] = (int32_t)(m_Transforms.size() + m_Floats.size());
        m_Floats.push_back(binding);
    }
    for (int channel = 0; channel < s_ClipMuscleCurveCount; ++channel)
    {
        if (channelSlots[channel] < 0)
            continue;
        const ChannelMirror& mirror = GetChannelMirror(channel);
        const int32_t source = channelSlots[mirror.source];
        if (source != channelSlots[channel] || mirror.sign != 1.0f)
            m_MirroredSlots.push_back({(uint32_t)channelSlots[channel], source, mirror.sign});
    }
}

void AnimatorGenericBindings::MirrorHumanChannels(AnimatorValueBuffer& values) const
{
    // Read every source before any slot is written: the exchanges go both ways.
    float mirrored[dizozud::animation::s_ClipMuscleCurveCount];
    float weights[dizozud::animation::s_ClipMuscleCurveCount];
    const size_t count = m_MirroredSlots.size();
    for (size_t i = 0; i < count; ++i)
    {
        const MirroredSlot& m = m_MirroredSlots[i];
        mirrored[i] = m.source >= 0 ? m.sign * values.Slot((size_t)m.source)[0] : 0.0f;
        weights[i] = m.source >= 0 ? values.weights[(size_t)m.source] : 0.0f;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const MirroredSlot& m = m_MirroredSlots[i];
        values.Slot(m.slot)[0] = mirrored[i];
        values.weights[m.slot] = weights[i];
    }
}

void AnimatorGenericBindings::BindObjectSlots(PendingCurves& pending, Transform& root)
{
    m_Objects.resize(pending.objectCurves.size());
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    for (size_t i = 0; i < pending.objectCurves.size(); ++i)
    {
        const VuzerAroved::Animation::GenericBinding* stored = pending.storedObjects[i];
        const bool bound = stored != nullptr ? BindStored(cache, pending.FindByPathHash(root, stored->path), *stored, true, m_Objects[i])
                                             : BindToTarget(cache, root, *pending.objectCurves[i], true, m_Objects[i]);
        if (bound)
            Watch(m_Objects[i].bound.targetObject);
    }
    // Kept whether bound or not: the clip set names its values by it.
    for (const auto& [key, slot] : pending.objectSlots)
    {
        m_Objects[slot].pathHash = key.path;
        m_Objects[slot].classID = key.classID;
        m_Objects[slot].attributeHash = key.attribute;
    }
}

// Called with the transform slots bound and the clips' refs in transform-slot numbers (float refs
// still counted from 0): reorders the slots (animated first, constant after, each in first-seen
// order), drops the trailing constant ones that restate the present pose, and renumbers the refs.
void AnimatorGenericBindings::OrderAndDropConstantSlots(const std::vector<AnimationClip*>& clips, bool dropConstants)
{
    std::vector<ConstantSlot> constants(m_Transforms.size());
    for (size_t c = 0; c < clips.size(); ++c)
        for (const CurveRef& ref : m_ClipCurves[c])
        {
            if (ref.set == CurveRef::kFloat)
                continue;
            // The kernel evaluates a muscle clip whole: its slots count as animated.
            if (PlaysFromMuscleClip(c))
            {
                constants[ref.slot].See(ref.set, false, nullptr);
                continue;
            }
            float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            bool constant = false;
            if (ref.set == CurveRef::kRotation)
            {
                Quaternionf q;
                constant = ConstantValue(clips[c]->GetRotationCurves()[ref.curveIndex].curve, q);
                StoreQuaternion(values, q);
            }
            else
            {
                const auto& curves = ref.set == CurveRef::kPosition ? clips[c]->GetPositionCurves()
                                     : ref.set == CurveRef::kEuler  ? clips[c]->GetEulerCurves()
                                                                    : clips[c]->GetScaleCurves();
                Vector3f v;
                constant = ConstantValue(curves[ref.curveIndex].curve, v);
                StoreVector(values, v);
            }
            constants[ref.slot].See(ref.set, constant, values);
        }

    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < constants.size(); ++i)
        if (constants[i].state != ConstantSlot::kConstant)
            order.push_back(i);
    size_t kept = order.size();
    for (uint32_t i = 0; i < constants.size(); ++i)
        if (constants[i].state == ConstantSlot::kConstant)
        {
            order.push_back(i);
            const Transform* t = m_Transforms[i].transform;
            if (!dropConstants || (t != nullptr && ChangesPresentPose(constants[i], *t)))
                kept = order.size();
        }
    order.resize(kept);

    const uint32_t kDropped = 0xFFFFFFFFu;
    std::vector<uint32_t> newSlot(m_Transforms.size(), kDropped);
    std::vector<TransformBinding> transforms;
    transforms.reserve(order.size());
    for (uint32_t oldSlot : order)
    {
        newSlot[oldSlot] = (uint32_t)transforms.size();
        transforms.push_back(m_Transforms[oldSlot]);
    }
    m_Transforms.swap(transforms);
    for (std::vector<CurveRef>& refs : m_ClipCurves)
    {
        for (CurveRef& ref : refs)
            if (ref.set != CurveRef::kFloat)
                ref.slot = newSlot[ref.slot];
        refs.erase(std::remove_if(refs.begin(), refs.end(), [&](const CurveRef& r) { return r.set != CurveRef::kFloat && r.slot == kDropped; }),
                   refs.end());
    }
}

void AnimatorGenericBindings::Clear()
{
    NewBuildID();
    for (Object* watched : m_Watched)
        watched->RemoveEvent(&OnTargetEvent, this);
    m_Watched.clear();
    m_Notified.clear();
    m_UseTransformSetters = false;
    m_Transforms.clear();
    m_Floats.clear();
    m_ClipCurves.clear();
    m_ClipRootCurves.clear();
    m_Objects.clear();
    m_FloatSetValues.clear();
    m_ObjectSetValues.clear();
    m_ClipObjects.clear();
    m_Defaults.clear();
    m_ObjectDefaults.clear();
    m_NoChange.clear();
    m_RootSlots = RootSlots();
    m_HasHumanChannels = false;
    m_HasHumanTransforms = false;
    m_HasRotationSlots = false;
    m_HumanTransformSlot.clear();
    m_ClipHumanCurves.clear();
    m_GravitySlot = -1;
    m_ClipGravity.clear();
    m_MirroredSlots.clear();
    m_MirrorPartnerStart = 0;
    m_KernelMotion = false;
    m_AnyKernelMotion = false;
    ClearMuscleClips();
}

// Unbound values default to the identity pose: position zero, rotation identity, scale one.
void AnimatorGenericBindings::ReadDefaultsFromHierarchy()
{
    m_Defaults.assign(4 * GetSlotCount(), 0.0f);
    for (size_t i = 0; i < m_Transforms.size(); ++i)
    {
        float* v = m_Defaults.data() + 4 * i;
        const TransformBinding& binding = m_Transforms[i];
        const Transform* t = binding.transform;
        if (binding.kind == kAnimatorBindPosition)
            StoreVector(v, t != nullptr ? t->GetLocalPosition() : Vector3f(0.0f, 0.0f, 0.0f));
        else if (binding.kind == kAnimatorBindRotation)
            StoreQuaternion(v, t != nullptr ? t->GetLocalRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        else
            StoreVector(v, t != nullptr ? t->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f));
    }
    for (size_t i = 0; i < m_Floats.size(); ++i)
        if (m_Floats[i].bound.targetObject != nullptr)
            m_Defaults[4 * (m_Transforms.size() + i)] = VuzerAroved::Animation::GetBoundCurveFloatValue(m_Floats[i].bound);
    // A muscle channel's default is what a channel without a curve reads: 0, and 1 for the w of
    // the motion's, the body's or a goal's rotation.
    for (size_t i = 0; i < m_Floats.size(); ++i)
    {
        if (m_Floats[i].humanMaskBit < 0)
            continue;
        const int channel = dizozud::animation::FindMuscleIndex(m_Floats[i].attributeHash);
        if (channel >= 0 && channel < kHumanTransformCount * kHumanTransformChannels && channel % kHumanTransformChannels == 6)
            m_Defaults[4 * (m_Transforms.size() + i)] = 1.0f;
    }
    m_ObjectDefaults.assign(m_Objects.size(), 0);
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (m_Objects[i].bound.targetObject != nullptr)
            m_ObjectDefaults[i] = VuzerAroved::Animation::GetBoundCurveIntValue(m_Objects[i].bound);
    // A muscle channel's default is already what no change of it is.
    m_NoChange.assign(m_Defaults.size(), 0.0f);
    for (size_t i = 0; i < m_Transforms.size(); ++i)
        if (m_Transforms[i].kind == kAnimatorBindRotation)
            m_NoChange[4 * i + 3] = 1.0f;
    for (size_t i = 0; i < m_Floats.size(); ++i)
        if (m_Floats[i].humanMaskBit >= 0)
            m_NoChange[4 * (m_Transforms.size() + i)] = m_Defaults[4 * (m_Transforms.size() + i)];
}

void AnimatorGenericBindings::ReadDefaultsFromSkeletonPose(const dizozud::skeleton::Skeleton& skeleton,
                                                           const dizozud::skeleton::SkeletonPose& defaultPose)
{
    using namespace dizozud;
    std::vector<size_t> slots;
    for (size_t i = 0; i < m_Transforms.size(); ++i)
        if (m_Transforms[i].transform == nullptr && m_Transforms[i].node >= 0 && (uint32_t)m_Transforms[i].node < skeleton.m_Count)
            slots.push_back(i);
    if (slots.empty())
        return;
    // The slots as values of their kinds, and per node the index of each kind's value.
    memory::DizozudAllocator alloc(kMemTempAlloc);
    ValueArrayConstant constant;
    ValueConstant* entries = alloc.ConstructArray<ValueConstant>(slots.size());
    std::vector<animation::SkeletonTQSMap> map(skeleton.m_Count);
    uint32_t counts[3] = {0, 0, 0};
    for (size_t k = 0; entries != nullptr && k < slots.size(); ++k)
    {
        const TransformBinding& binding = m_Transforms[slots[k]];
        const int kind = binding.kind == kAnimatorBindPosition ? 0 : binding.kind == kAnimatorBindRotation ? 1 : 2;
        const uint32_t type = kind == 0 ? kPositionType : kind == 1 ? kQuaternionType : kScaleType;
        const uint32_t index = counts[kind]++;
        entries[k] = ValueConstant{binding.path, 0, type, index};
        animation::SkeletonTQSMap& node = map[(size_t)binding.node];
        (kind == 0 ? node.m_TIndex : kind == 1 ? node.m_QIndex : node.m_SIndex) = (int32_t)index;
    }
    constant.m_ValueArray.Set(entries);
    constant.m_Count = entries != nullptr ? (uint32_t)slots.size() : 0;
    ValueArray* values = entries != nullptr ? CreateValueArray(&constant, alloc) : nullptr;
    if (values != nullptr)
    {
        animation::ValueFromSkeletonPose(skeleton, defaultPose, map.data(), *values);
        for (size_t k = 0; k < slots.size(); ++k)
        {
            const ValueConstant& entry = entries[k];
            const OffsetPtr<math::float4>& section = entry.m_Type == kPositionType   ? values->m_PositionValues
                                                     : entry.m_Type == kQuaternionType ? values->m_QuaternionValues
                                                                                       : values->m_ScaleValues;
            const math::float4 v = section[entry.m_Index];
            float* slot = m_Defaults.data() + 4 * slots[k];
            slot[0] = v.x;
            slot[1] = v.y;
            slot[2] = v.z;
            slot[3] = entry.m_Type == kQuaternionType ? v.w : 0.0f;
        }
        DestroyValueArray(values, alloc);
    }
    constant.m_ValueArray.Set(nullptr);
    alloc.Deallocate(entries);
}

// Curves are evaluated without their caches: several animators may sample one clip at once.
void AnimatorGenericBindings::SampleClip(size_t clipIndex, AnimationClip& clip, float time, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipCurves.size())
        return;
    SampleClipAt(clipIndex, ClipReader(*this, clipIndex, clip, time), out);
}

void AnimatorGenericBindings::SampleClipEnd(size_t clipIndex, AnimationClip& clip, float time, bool stop, AnimatorValueBuffer& out,
                                            bool asCurves) const
{
    if (clipIndex >= m_ClipCurves.size())
        return;
    const ClipMoment moment = asCurves ? (stop ? kAtStopAsCurves : kAtStartAsCurves) : (stop ? kAtStop : kAtStart);
    SampleClipAt(clipIndex, ClipReader(*this, clipIndex, clip, time, moment), out);
}

void AnimatorGenericBindings::SampleClipAt(size_t clipIndex, const ClipReader& reader, AnimatorValueBuffer& out) const
{
    for (const CurveRef& ref : m_ClipCurves[clipIndex])
    {
        if (IsHumanTransformSlot(ref.slot))
            continue;
        reader.Read(ref, out.Slot(ref.slot));
        out.weights[ref.slot] = 1.0f;
    }
    // `out` arrives reset: added by 1, the human transforms and the gravity are the sample.
    if (m_HasHumanTransforms)
        AddHumanTransforms(clipIndex, reader, nullptr, 1.0f, out);
    SampleGravity(clipIndex, reader, 1.0f, out);
    SampleObjects(clipIndex, reader, 1.0f, out);
}

// A stepped curve: the key at or before the time holds (the first key before it).
void AnimatorGenericBindings::SampleObjects(size_t clipIndex, const ClipReader& reader, float weight, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipObjects.size() || m_ClipObjects[clipIndex].empty() || !(weight > 0.0f))
        return;
    if (out.objects.size() != m_Objects.size())
    {
        out.objects.assign(m_Objects.size(), 0);
        out.objectWeights.assign(m_Objects.size(), 0.0f);
    }
    if (reader.FromMuscleClip())
    {
        for (const auto& entry : m_ClipObjects[clipIndex])
        {
            const uint32_t slot = entry.second;
            int32_t chosen = 0;
            if (weight <= out.objectWeights[slot] || !reader.ReadObject(slot, chosen))
                continue;
            out.objects[slot] = chosen;
            out.objectWeights[slot] = weight;
        }
        return;
    }
    const float time = reader.Time();
    const std::vector<AnimationClip::PPtrCurve>& curves = reader.Clip().GetPPtrCurves();
    for (const auto& [curveIndex, slot] : m_ClipObjects[clipIndex])
    {
        if (curveIndex >= curves.size() || curves[curveIndex].curve.empty() || weight <= out.objectWeights[slot])
            continue;
        const std::vector<AnimationClip::PPtrKeyframe>& keys = curves[curveIndex].curve;
        auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const AnimationClip::PPtrKeyframe& key) { return t < key.time; });
        const AnimationClip::PPtrKeyframe& key = after == keys.begin() ? keys.front() : *(after - 1);
        out.objects[slot] = key.value.GetInstanceID();
        out.objectWeights[slot] = weight;
    }
}

// The input's choices, at their weight times `weight`, where they outweigh the output's.
void AnimatorGenericBindings::TakeObjects(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const
{
    if (input.objects.empty())
        return;
    if (out.objects.size() != m_Objects.size())
    {
        out.objects.assign(m_Objects.size(), 0);
        out.objectWeights.assign(m_Objects.size(), 0.0f);
    }
    for (size_t s = 0; s < input.objects.size() && s < out.objects.size(); ++s)
    {
        const float w = input.objectWeights[s] * weight;
        if (w > 0.0f && w > out.objectWeights[s])
        {
            out.objects[s] = input.objects[s];
            out.objectWeights[s] = w;
        }
    }
}

void AnimatorGenericBindings::FinishObjects(const AnimatorValueBuffer& blended, std::vector<int32_t>& objects) const
{
    objects.assign(m_Objects.size(), 0);
    for (size_t s = 0; s < blended.objects.size() && s < objects.size(); ++s)
        if (blended.objectWeights[s] > 0.0f)
            objects[s] = blended.objects[s];
}

namespace
{
// A component whose fields were written applies them in its animation awake step (a behaviour
// joins or leaves its manager, a script hears "OnDidApplyAnimationProperties"): once after each
// run of changed curves with one target, as the curves of one object stand together.
class ChangedTargets
{
public:
    void Changed(Object* target)
    {
        if (m_Pending != nullptr && m_Pending != target)
            VuzerAroved::Animation::BoundCurveValueAwakeGeneric(*m_Pending);
        m_Pending = target;
    }
    ~ChangedTargets()
    {
        if (m_Pending != nullptr)
            VuzerAroved::Animation::BoundCurveValueAwakeGeneric(*m_Pending);
    }

private:
    Object* m_Pending = nullptr;
};
}

void AnimatorGenericBindings::WriteObjects(const std::vector<int32_t>& objects) const
{
    ChangedTargets changed;
    for (size_t i = 0; i < m_Objects.size() && i < objects.size(); ++i)
    {
        const BoundCurve& bound = m_Objects[i].bound;
        if (objects[i] == 0 || bound.targetObject == nullptr)
            continue;
        if (VuzerAroved::Animation::GetBoundCurveIntValue(bound) != objects[i] && VuzerAroved::Animation::SetBoundCurveIntValue(bound, objects[i]))
            changed.Changed(bound.targetObject);
    }
}

void AnimatorGenericBindings::SampleClipWeighted(size_t clipIndex, AnimationClip& clip, float time, float weight,
                                                 AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipCurves.size() || weight == 0.0f)
        return;
    const ClipReader now(*this, clipIndex, clip, time);
    AddClipSample(clipIndex, now, nullptr, weight, out);
    SampleGravity(clipIndex, now, weight, out);
    SampleObjects(clipIndex, now, weight, out);
}

void AnimatorGenericBindings::SampleClipDeltaWeighted(size_t clipIndex, AnimationClip& clip, float time, float referenceTime,
                                                      float weight, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipCurves.size() || weight == 0.0f)
        return;
    // A muscle clip's change is from its reference pose (its start where it stores none).
    const ClipReader now(*this, clipIndex, clip, time, kAtTimeAsCurves);
    const ClipReader reference(*this, clipIndex, clip, referenceTime, kAtReference);
    AddClipSample(clipIndex, now, &reference, weight, out);
    // An object reference has no change to add: an additive layer chooses it as any layer does.
    SampleObjects(clipIndex, now, weight, out);
}

void AnimatorGenericBindings::Accumulate(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const
{
    if (weight == 0.0f)
        return;
    TakeObjects(out, input, weight);
    AccumulateRootLoop(out, input, weight);
    out.gravity += weight * input.gravity;
    out.gravityWeight += weight * input.gravityWeight;
    out.xzMotion += weight * input.xzMotion;
    if (input.matchTargetWeight != 0.0f)
    {
        dizozud::human::HumanBlendNodeX(out.matchTarget, input.matchTarget, weight);
        out.matchTargetWeight += weight * input.matchTargetWeight;
    }
    if (m_HasHumanTransforms)
        BlendHumanTransforms(out, input, weight);
    const size_t count = GetSlotCount();
    for (size_t s = 0; s < count; ++s)
    {
        const float w = input.weights[s];
        if (w == 0.0f || IsHumanTransformSlot(s))
            continue;
        float* dst = out.Slot(s);
        const float* src = input.Slot(s);
        if (IsRotationSlot(s))
            AddRotation(dst, src, weight);
        else
            for (int k = 0; k < 4; ++k)
                dst[k] += weight * src[k];
        out.weights[s] += weight * w;
    }
}

void AnimatorGenericBindings::Override(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight) const
{
    if (weight <= 0.0f)
        return;
    LayerObjects(out, layer, weight);
    OverrideRootLoop(out, layer, weight);
    if (layer.gravityWeight != 0.0f)
    {
        const float w = std::min(weight, 1.0f);
        out.gravity = (1.0f - w) * out.gravity + w * layer.gravity;
        out.gravityWeight = (1.0f - w) * out.gravityWeight + w * layer.gravityWeight;
        out.xzMotion = (1.0f - w) * out.xzMotion + w * layer.xzMotion;
    }
    // Each side finished first, as the kernel lays a layer's motion over what lies below.
    if (layer.matchTargetWeight != 0.0f)
    {
        out.matchTarget = dizozud::human::HumanOverrideLayerX(FinishMatchTarget(out), FinishMatchTarget(layer), weight);
        out.matchTargetWeight = 1.0f;
    }
    if (m_HasHumanTransforms)
        LayerHumanTransforms(out, layer, weight, false);
    const size_t count = GetSlotCount();
    for (size_t s = 0; s < count; ++s)
    {
        const float w = layer.weights[s];
        if (w == 0.0f || IsHumanTransformSlot(s))
            continue;
        const float keep = 1.0f - std::min(weight, 1.0f);
        float* dst = out.Slot(s);
        const float* src = layer.Slot(s);
        if (IsRotationSlot(s))
        {
            // A rotation layers over what the layers below finished (their gaps the default),
            // each layer's result whole before the next, as the kernel layers a value.
            const Quaternionf fallback = ReadQuaternion(m_Defaults.data() + 4 * s);
            Quaternionf below = ReadQuaternion(dst);
            if (out.weights[s] < 1.0f)
                AccumulateRotation(below, fallback, 1.0f - std::max(out.weights[s], 0.0f));
            Quaternionf top = ReadQuaternion(src);
            if (w < 1.0f)
                AccumulateRotation(top, fallback, 1.0f - w);
            const Quaternionf s4 = FinishRotation(below), in4 = FinishRotation(top);
            const math::float4 layered = dizozud::ValueLayerQuaternion(math::float4(s4.x, s4.y, s4.z, s4.w),
                                                                       math::float4(in4.x, in4.y, in4.z, in4.w), weight, false);
            StoreQuaternion(dst, Quaternionf(layered.x, layered.y, layered.z, layered.w));
            out.weights[s] = 1.0f;
            continue;
        }
        else
            for (int k = 0; k < 4; ++k)
                dst[k] = keep * dst[k] + std::min(weight, 1.0f) * src[k];
        out.weights[s] = keep * out.weights[s] + std::min(weight, 1.0f) * w;
    }
}

// A layer's object references replace those below it once its weight passes one half, as the
// kernel layers integers.
void AnimatorGenericBindings::LayerObjects(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight) const
{
    if (layer.objects.empty() || !(weight > 0.5f))
        return;
    if (out.objects.size() != m_Objects.size())
    {
        out.objects.assign(m_Objects.size(), 0);
        out.objectWeights.assign(m_Objects.size(), 0.0f);
    }
    for (size_t s = 0; s < layer.objects.size() && s < out.objects.size(); ++s)
        if (layer.objectWeights[s] > 0.0f)
        {
            out.objects[s] = layer.objects[s];
            out.objectWeights[s] = std::max(out.objectWeights[s], layer.objectWeights[s]);
        }
}

void AnimatorGenericBindings::AddAdditive(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight) const
{
    if (weight <= 0.0f)
        return;
    LayerObjects(out, layer, weight);
    AddAdditiveRootLoop(out, layer, weight);
    if (m_HasHumanTransforms)
        LayerHumanTransforms(out, layer, weight, true);
    const size_t count = GetSlotCount();
    for (size_t s = 0; s < count; ++s)
    {
        const float reached = layer.weights[s];
        if (reached == 0.0f || IsHumanTransformSlot(s))
            continue;
        float* dst = out.Slot(s);
        const float* change = layer.Slot(s);
        const float* fallback = m_Defaults.data() + 4 * s;
        // What the layers below hold, finished as Finish would: the default fills their gaps.
        const float rest = std::max(0.0f, 1.0f - out.weights[s]);
        if (IsRotationSlot(s))
        {
            Quaternionf below = ReadQuaternion(dst);
            if (rest > 0.0f)
                AccumulateRotation(below, ReadQuaternion(fallback), rest);
            below = FinishRotation(below);
            // The change where the layer's own weights leave a gap is no change.
            Quaternionf delta = ReadQuaternion(change);
            if (reached < 1.0f)
                AccumulateRotation(delta, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f - reached);
            delta = NormalizeSafe(delta);
            const Quaternionf scaled = NormalizeSafe(Quaternionf(weight * delta.x, weight * delta.y, weight * delta.z, delta.w));
            StoreQuaternion(dst, NormalizeSafe(below * scaled));
        }
        else
            for (int k = 0; k < 4; ++k)
                dst[k] = dst[k] + rest * fallback[k] + weight * change[k];
        out.weights[s] = 1.0f;
    }
}

void AnimatorGenericBindings::MaskHuman(AnimatorValueBuffer& layer, const std::vector<bool>& maskBits) const
{
    // The motion goes where the root's bit goes: its loops and its gravity too.
    if (maskBits.empty() || !maskBits[0])
    {
        layer.gravity = 0.0f;
        layer.gravityWeight = 0.0f;
        layer.xzMotion = 0.0f;
        layer.matchTarget.t = layer.matchTarget.q = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
        layer.matchTargetWeight = 0.0f;
        if (m_HasHumanTransforms)
            ClearRootLoop(layer);
    }
    const size_t first = m_Transforms.size();
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        const int bit = m_Floats[f].humanMaskBit;
        if (bit < 0 || ((size_t)bit < maskBits.size() && maskBits[(size_t)bit]))
            continue;
        layer.weights[first + f] = 0.0f;
        std::fill_n(layer.Slot(first + f), 4, 0.0f);
    }
}

void AnimatorGenericBindings::WholeHumanPose(AnimatorValueBuffer& layer, const std::vector<bool>* maskBits) const
{
    if (!m_HasHumanChannels)
        return;
    const size_t first = m_Transforms.size();
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        const int bit = m_Floats[f].humanMaskBit;
        const size_t s = first + f;
        if (bit < 0 || (IsHumanTransformSlot(s) && m_HumanTransformSlot[s] == 1))
            continue;
        if (maskBits != nullptr && ((size_t)bit >= maskBits->size() || !(*maskBits)[(size_t)bit]))
            continue;
        const float w = layer.weights[s];
        if (w >= 1.0f)
            continue;
        // A muscle channel's default is its rest value.
        layer.Slot(s)[0] += (1.0f - std::max(w, 0.0f)) * m_Defaults[4 * s];
        layer.weights[s] = 1.0f;
    }
}

void AnimatorGenericBindings::MaskTransforms(AnimatorValueBuffer& layer, const std::vector<uint32_t>& paths) const
{
    // The root's correction goes where the root's slots go.
    if (paths.empty())
        ClearRootLoop(layer);
    for (size_t s = 0; s < m_Transforms.size(); ++s)
    {
        const uint32_t path = m_Transforms[s].path;
        if ((path == 0 && !paths.empty()) || std::binary_search(paths.begin(), paths.end(), path))
            continue;
        layer.weights[s] = 0.0f;
        std::fill_n(layer.Slot(s), 4, 0.0f);
    }
}

void AnimatorGenericBindings::HoldUnwritten(AnimatorValueBuffer& out, const AnimatorHeldValues& held) const
{
    const size_t count = std::min(GetSlotCount(), out.weights.size());
    if (held.values.size() < 4 * count || out.values.size() < 4 * count)
        return;
    for (size_t s = 0; s < count; ++s)
    {
        if (out.weights[s] > 0.0f || IsHumanTransformSlot(s))
            continue;
        if (s >= m_Transforms.size() && m_Floats[s - m_Transforms.size()].humanMaskBit >= 0)
            continue;
        std::copy_n(held.values.data() + 4 * s, 4, out.Slot(s));
        out.weights[s] = 1.0f;
    }
    if (m_Objects.empty() || held.objects.size() != m_Objects.size())
        return;
    if (out.objects.size() != m_Objects.size())
    {
        out.objects.assign(m_Objects.size(), 0);
        out.objectWeights.assign(m_Objects.size(), 0.0f);
    }
    for (size_t s = 0; s < m_Objects.size(); ++s)
        if (!(out.objectWeights[s] > 0.0f) && held.objects[s] != 0)
        {
            out.objects[s] = held.objects[s];
            out.objectWeights[s] = 1.0f;
        }
}

void AnimatorGenericBindings::KeepWritten(const AnimatorValueBuffer& layer, AnimatorHeldValues& held, bool additive) const
{
    thread_local std::vector<float> finished;
    FinishOver(layer, additive ? m_NoChange : m_Defaults, finished);
    const size_t count = std::min(layer.weights.size(), std::min(held.values.size(), finished.size()) / 4);
    for (size_t s = 0; s < count; ++s)
        if (layer.weights[s] > 0.0f)
            std::copy_n(finished.data() + 4 * s, 4, held.values.data() + 4 * s);
    for (size_t s = 0; s < layer.objects.size() && s < held.objects.size(); ++s)
        if (layer.objectWeights[s] > 0.0f)
            held.objects[s] = layer.objects[s];
}

void AnimatorGenericBindings::Finish(const AnimatorValueBuffer& blended, std::vector<float>& values) const
{
    FinishOver(blended, m_Defaults, values);
}

// What `base` holds fills the part of each slot the weights leave uncovered.
void AnimatorGenericBindings::FinishOver(const AnimatorValueBuffer& blended, const std::vector<float>& base,
                                         std::vector<float>& values) const
{
    const size_t count = std::min(GetSlotCount(), base.size() / 4);
    if (values.size() == base.size())
        std::copy(base.begin(), base.end(), values.begin());
    else
        values.assign(base.begin(), base.end());
    for (size_t s = 0; s < count && s < blended.weights.size(); ++s)
    {
        const float w = blended.weights[s];
        if (w <= 0.0f)
            continue;
        const float rest = std::max(0.0f, 1.0f - w);
        float* v = values.data() + 4 * s;
        const float* b = blended.Slot(s);
        if (IsRotationSlot(s))
        {
            Quaternionf total = ReadQuaternion(b);
            if (rest > 0.0f)
                AccumulateRotation(total, ReadQuaternion(v), rest);
            StoreQuaternion(v, FinishRotation(total));
        }
        else
            for (int k = 0; k < 4; ++k)
                v[k] = b[k] + rest * v[k];
    }
}

void AnimatorGenericBindings::SampleRootLoop(size_t clipIndex, AnimationClip& clip, float start, float stop, int cycles, bool additive,
                                             float weight, AnimatorValueBuffer& out, bool mirrored) const
{
    if (clipIndex >= m_ClipRootCurves.size() || weight == 0.0f)
        return;
    if (ClipMovesHuman(clipIndex))
    {
        SampleHumanMotionLoop(clipIndex, clip, start, stop, cycles, additive, weight, mirrored, out);
        return;
    }
    const RootLoop loop = RootLoopOf(clipIndex, clip, start, stop, cycles, additive);
    if (loop.shifts)
    {
        for (int k = 0; k < 3; ++k)
            out.rootShift[k] += weight * loop.shift[k];
        out.rootShiftWeight += weight;
    }
    if (loop.turns)
    {
        for (int k = 0; k < 3; ++k)
            out.rootTurn[k] += weight * loop.turn[k];
        out.rootTurnWeight += weight;
    }
}

// A change from the start moves as the value does: the start cancels out.
AnimatorGenericBindings::RootLoop AnimatorGenericBindings::RootLoopOf(size_t clipIndex, AnimationClip& clip, float start, float stop,
                                                                      int cycles, bool additive) const
{
    RootLoop loop;
    const std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    const int position = m_ClipRootCurves[clipIndex].first;
    const int rotation = m_ClipRootCurves[clipIndex].second;
    loop.shifts = position >= 0 && m_RootSlots.position >= 0;
    loop.turns = rotation >= 0 && m_RootSlots.rotation >= 0;
    if (cycles == 0 || (!loop.shifts && !loop.turns))
        return loop;
    float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float b[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const ClipReader first(*this, clipIndex, clip, start, kAtStart);
    const ClipReader last(*this, clipIndex, clip, stop, kAtStop);
    if (loop.shifts)
    {
        first.Read(refs[(size_t)position], a);
        last.Read(refs[(size_t)position], b);
        loop.shift = Vector3f(b[0] - a[0], b[1] - a[1], b[2] - a[2]) * (float)cycles;
    }
    if (loop.turns)
    {
        first.Read(refs[(size_t)rotation], a);
        last.Read(refs[(size_t)rotation], b);
        const Quaternionf from = ReadQuaternion(a);
        const Quaternionf to = ReadQuaternion(b);
        // One loop of values q turns by last * conj(first) in front of q; of changes
        // conj(first) * q, by conj(first) * last.
        loop.turn = TurnVector(additive ? Conjugate(from) * to : to * Conjugate(from)) * (float)cycles;
    }
    return loop;
}

void AnimatorGenericBindings::AddClipRootMotion(size_t clipIndex, AnimationClip& clip, float start, float stop, int cycles,
                                                const AnimatorValueBuffer& previous, const AnimatorValueBuffer& current, float weight,
                                                AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipRootCurves.size() || weight == 0.0f || ClipMovesHuman(clipIndex) || ClipMovesRootByKernel(clipIndex))
        return;
    const RootLoop loop = RootLoopOf(clipIndex, clip, start, stop, cycles, false);
    if (loop.shifts)
    {
        const float* from = previous.Slot((size_t)m_RootSlots.position);
        const float* to = current.Slot((size_t)m_RootSlots.position);
        for (int k = 0; k < 3; ++k)
            out.curveShift[k] += weight * (to[k] - from[k] + loop.shift[k]);
        out.curveShiftWeight += weight;
    }
    if (loop.turns)
    {
        // As the blended values' turn is taken: the loops' turn between the previous rotation's
        // inverse and the present one.
        const Quaternionf from = NormalizeSafe(ReadQuaternion(previous.Slot((size_t)m_RootSlots.rotation)));
        const Quaternionf to = NormalizeSafe(ReadQuaternion(current.Slot((size_t)m_RootSlots.rotation)));
        const Vector3f turn = TurnVector(Inverse(from) * TurnFromVector(loop.turn) * to);
        for (int k = 0; k < 3; ++k)
            out.curveTurn[k] += weight * turn[k];
        out.curveTurnWeight += weight;
    }
}

void AnimatorGenericBindings::FinishClipRootMotion(const AnimatorValueBuffer& blended, Vector3f& shift, Quaternionf& turn)
{
    shift = Vector3f(blended.curveShift[0], blended.curveShift[1], blended.curveShift[2]);
    turn = TurnFromVector(Vector3f(blended.curveTurn[0], blended.curveTurn[1], blended.curveTurn[2]));
}

void AnimatorGenericBindings::FinishRootLoop(const AnimatorValueBuffer& blended, Vector3f& shift, Quaternionf& turn) const
{
    shift = Vector3f(blended.rootShift[0], blended.rootShift[1], blended.rootShift[2]);
    turn = blended.rootTurnWeight != 0.0f ? TurnFromVector(Vector3f(blended.rootTurn[0], blended.rootTurn[1], blended.rootTurn[2]))
                                          : kIdentityTurn;
}

namespace
{
math::trsX HumanTransformX(const float* v)
{
    return math::trsX(math::float4(v[0], v[1], v[2], 0.0f), math::quatNormalize(math::float4(v[3], v[4], v[5], v[6])),
                      math::float4(1.0f, 1.0f, 1.0f, 1.0f));
}

void StoreHumanTransform(float* v, const math::trsX& x)
{
    const float values[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
    std::copy(values, values + 7, v);
}

// A channel of a human transform without a curve or a slot: 0, and 1 for the rotation's w.
float IdentityChannel(int k)
{
    return k == 6 ? 1.0f : 0.0f;
}

// A human transform into the channels it has slots for, of values laid out by slot.
void WriteHumanTransformSlots(const int32_t* slots, const math::trsX& x, std::vector<float>& values)
{
    float v[7];
    StoreHumanTransform(v, x);
    for (int k = 0; k < 7; ++k)
        if (slots[k] >= 0 && 4 * (size_t)slots[k] < values.size())
            values[4 * (size_t)slots[k]] = v[k];
}
}

void AnimatorGenericBindings::FindHumanTransforms()
{
    using namespace dizozud::animation;
    m_HasHumanTransforms = false;
    for (HumanTransformSlots& transform : m_HumanTransforms)
        std::fill_n(transform.slots, kHumanTransformChannels, -1);
    m_HumanTransformSlot.assign(GetSlotCount(), 0);
    m_ClipHumanCurves.clear();
    if (!m_HasHumanChannels)
        return;
    constexpr int kChannels = kHumanTransformCount * kHumanTransformChannels;
    // The channel of each slot (the later of two curves naming one channel keeps it, as the
    // humanoid reads it), then each clip's curves of those channels.
    std::vector<int> channelOfSlot(GetSlotCount(), -1);
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        if (m_Floats[f].humanMaskBit < 0)
            continue;
        const int channel = FindMuscleIndex(m_Floats[f].attributeHash);
        if (channel < 0 || channel >= kChannels)
            continue;
        const size_t slot = m_Transforms.size() + f;
        m_HumanTransforms[channel / kHumanTransformChannels].slots[channel % kHumanTransformChannels] = (int32_t)slot;
        m_HumanTransformSlot[slot] = (uint8_t)(1 + channel / kHumanTransformChannels);
        channelOfSlot[slot] = channel;
        m_HasHumanTransforms = true;
    }
    if (!m_HasHumanTransforms)
        return;
    m_ClipHumanCurves.resize(m_ClipCurves.size());
    for (size_t c = 0; c < m_ClipCurves.size(); ++c)
    {
        ClipHumanCurves& curves = m_ClipHumanCurves[c];
        std::fill_n(curves.curves, kChannels, -1);
        std::fill_n(curves.touches, kHumanTransformCount, false);
        for (size_t i = 0; i < m_ClipCurves[c].size(); ++i)
        {
            const CurveRef& ref = m_ClipCurves[c][i];
            if (ref.set != CurveRef::kFloat || channelOfSlot[ref.slot] < 0)
                continue;
            const int channel = channelOfSlot[ref.slot];
            curves.curves[channel] = (int32_t)i;
            curves.touches[channel / kHumanTransformChannels] = true;
        }
        curves.moves = curves.touches[0];
    }
}

// The gravity weight's value is the one the clip set names (made here for clips played without
// a controller), found among this animator's float slots by its identity.
void AnimatorGenericBindings::FindGravityCurves(const std::vector<AnimationClip*>& clips, const AnimationSetBindings* set)
{
    m_GravitySlot = -1;
    AnimationSetBindings* own = nullptr;
    if (set == nullptr)
        set = own = CreateAnimationSetBindings(clips, GravityLookupAllocator());
    const int32_t value = set != nullptr && set->animationSet != nullptr ? set->animationSet->m_GravityWeightIndex : -1;
    if (value >= 0 && (size_t)value < set->floatBindings.size())
    {
        const AnimationSetBindings::Binding& named = set->floatBindings[(size_t)value];
        m_GravitySlot = FindFloatSlot(named.path, named.classID, named.attribute);
    }
    DestroyAnimationSetBindings(own, GravityLookupAllocator());
    m_ClipGravity.assign(clips.size(), ClipGravity());
    for (size_t c = 0; c < clips.size() && c < m_ClipCurves.size(); ++c)
    {
        if (clips[c] == nullptr)
            continue;
        const dizozud::animation::ClipMuscleConstant* muscle = clips[c]->GetRuntimeAsset();
        ClipGravity& entry = m_ClipGravity[c];
        entry.gravity = muscle != nullptr && muscle->m_LoopBlendPositionY ? 1.0f : 0.0f;
        // A body moving by its root channels alone lets the feet correct it, the motion the kernel
        // derives for it as well.
        const bool ownMotion = ClipMovesHuman(c) && !(c < m_MuscleClips.size() && m_MuscleClips[c].rootFamily);
        entry.xzMotion = ownMotion || (muscle != nullptr && muscle->m_LoopBlendPositionXZ) ? 0.0f : 1.0f;
        for (size_t i = 0; m_GravitySlot >= 0 && i < m_ClipCurves[c].size(); ++i)
            if ((int)m_ClipCurves[c][i].slot == m_GravitySlot)
                entry.curve = (int)i;
    }
}

void AnimatorGenericBindings::UseWholeGravityWithoutCurve()
{
    for (ClipGravity& entry : m_ClipGravity)
        if (entry.curve < 0)
            entry.gravity = 1.0f;
}

void AnimatorGenericBindings::SampleGravity(size_t clipIndex, const ClipReader& reader, float weight, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipGravity.size() || weight == 0.0f)
        return;
    const ClipGravity& entry = m_ClipGravity[clipIndex];
    float v[4] = {entry.gravity, 0.0f, 0.0f, 0.0f};
    if (entry.curve >= 0)
        reader.Read(m_ClipCurves[clipIndex][(size_t)entry.curve], v);
    out.gravity += weight * v[0];
    out.gravityWeight += weight;
    out.xzMotion += weight * entry.xzMotion;
}

void AnimatorGenericBindings::EvaluateHumanTransform(const std::vector<CurveRef>& refs, const ClipHumanCurves& curves, int transform,
                                                     const ClipReader& reader, float* v) const
{
    for (int k = 0; k < kHumanTransformChannels; ++k)
    {
        const int32_t curve = curves.curves[transform * kHumanTransformChannels + k];
        const int32_t slot = m_HumanTransforms[transform].slots[k];
        float value[4] = {IdentityChannel(k), 0.0f, 0.0f, 0.0f};
        if (curve >= 0)
            reader.Read(refs[(size_t)curve], value);
        else if (slot >= 0)
            reader.ReadSlot((size_t)slot, value[0]);
        v[k] = value[0];
    }
}

void AnimatorGenericBindings::AddClipSample(size_t clipIndex, const ClipReader& now, const ClipReader* referenceReader, float weight,
                                            AnimatorValueBuffer& out) const
{
    float v[4];
    float reference[4];
    for (const CurveRef& ref : m_ClipCurves[clipIndex])
    {
        if (IsHumanTransformSlot(ref.slot))
            continue;
        now.Read(ref, v);
        if (referenceReader != nullptr)
        {
            referenceReader->Read(ref, reference);
            SubtractReference(ref.set, v, reference);
        }
        AddWeighted(ref.set, out.Slot(ref.slot), v, weight);
        out.weights[ref.slot] += weight;
    }
    if (m_HasHumanTransforms)
        AddHumanTransforms(clipIndex, now, referenceReader, weight, out);
}

// One human transform as `buffer` holds it (its weighted sums, rotations unnormalised); a
// channel without a slot reads 0, and with `reachedOnly` so does one no playable reached.
math::trsX AnimatorGenericBindings::ReadHumanTransform(const AnimatorValueBuffer& buffer, int transform, bool reachedOnly) const
{
    const int32_t* slots = m_HumanTransforms[transform].slots;
    float v[kHumanTransformChannels];
    for (int k = 0; k < kHumanTransformChannels; ++k)
    {
        const int32_t s = slots[k];
        v[k] = s >= 0 && (!reachedOnly || buffer.weights[(size_t)s] != 0.0f) ? buffer.Slot((size_t)s)[0] : 0.0f;
    }
    return math::trsX(math::float4(v[0], v[1], v[2], 0.0f), math::float4(v[3], v[4], v[5], v[6]), math::float4(1.0f, 1.0f, 1.0f, 1.0f));
}

void AnimatorGenericBindings::WriteHumanTransform(AnimatorValueBuffer& buffer, int transform, const math::trsX& x) const
{
    const int32_t* slots = m_HumanTransforms[transform].slots;
    float v[kHumanTransformChannels];
    StoreHumanTransform(v, x);
    for (int k = 0; k < kHumanTransformChannels; ++k)
        if (slots[k] >= 0)
            buffer.Slot((size_t)slots[k])[0] = v[k];
}

void AnimatorGenericBindings::LoopHumanPoseTransforms(AnimatorValueBuffer& values, const AnimatorValueBuffer& start,
                                                      const AnimatorValueBuffer& stop, float t) const
{
    if (!m_HasHumanTransforms)
        return;
    // A sample's transform is whole: a channel without a slot reads as a clip without its curve,
    // and a transform the sample did not reach is the identity.
    const auto whole = [this](const AnimatorValueBuffer& sample, int transform, bool& reached) {
        const int32_t* slots = m_HumanTransforms[transform].slots;
        float v[kHumanTransformChannels];
        reached = false;
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int32_t s = slots[k];
            reached |= s >= 0 && sample.weights[(size_t)s] > 0.0f;
            v[k] = s >= 0 ? sample.Slot((size_t)s)[0] : IdentityChannel(k);
        }
        return reached ? HumanTransformX(v) : math::trsX();
    };
    using namespace dizozud::human;
    // The samples hold the body in its motion's frame and the goals with it; the loop pose bends
    // them as the clip's curves hold them (the body where the clip puts it, each goal on its
    // body), each then back in its own frame.
    struct Sample
    {
        math::trsX motion, body;
        bool hasBody = false;
    };
    constexpr int kMotion = 0, kBody = 1;
    const auto read = [&](const AnimatorValueBuffer& sample) {
        Sample out;
        bool reached = false;
        out.motion = whole(sample, kMotion, reached);
        out.body = whole(sample, kBody, out.hasBody);
        return out;
    };
    const Sample now = read(values), first = read(start), last = read(stop);
    math::trsX body = now.body;
    if (now.hasBody && first.hasBody && last.hasBody)
    {
        const math::trsX step = HumanSubX(math::mul(first.motion, first.body), math::mul(last.motion, last.body));
        body = HumanAddX(now.body, HumanWeightX(step, t));
        WriteHumanTransform(values, kBody, body);
    }
    for (int g = kBody + 1; g < kHumanTransformCount; ++g)
    {
        bool inValues = false, inStart = false, inStop = false;
        const math::trsX x = whole(values, g, inValues);
        const math::trsX a = whole(start, g, inStart);
        const math::trsX b = whole(stop, g, inStop);
        if (!inValues)
            continue;
        math::trsX goal = math::invMul(now.body, x);
        if (inStart && inStop)
            goal = HumanAddX(goal, HumanWeightX(HumanSubX(math::invMul(first.body, a), math::invMul(last.body, b)), t));
        WriteHumanTransform(values, g, math::mul(body, goal));
    }
}

// Adds one human transform into the slots it has by `weight`, as a node of the kernel's pose blend.
void AnimatorGenericBindings::AddHumanTransform(AnimatorValueBuffer& out, int transform, const float* v, float weight) const
{
    math::trsX sum = ReadHumanTransform(out, transform, false);
    const math::trsX node(math::float4(v[0], v[1], v[2], 0.0f), math::float4(v[3], v[4], v[5], v[6]), math::float4(1.0f, 1.0f, 1.0f, 1.0f));
    dizozud::human::HumanBlendNodeX(sum, node, weight);
    WriteHumanTransform(out, transform, sum);
    const int32_t* slots = m_HumanTransforms[transform].slots;
    for (int k = 0; k < kHumanTransformChannels; ++k)
        if (slots[k] >= 0)
            out.weights[(size_t)slots[k]] += weight;
}

// A clip's human transforms are whole, as the kernel's pose of a muscle clip is: a transform it
// animates at all has every channel, those without a curve at 0 (the rotation's w at 1). Its
// change (an additive layer's) is the body's alone, from the reference to now, each taken in
// its motion's frame, as the pose is evaluated: the additive clip adds no motion, and its goals
// follow the body they hang on.
void AnimatorGenericBindings::AddHumanTransforms(size_t clipIndex, const ClipReader& now, const ClipReader* reference, float weight,
                                                 AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipHumanCurves.size() || weight == 0.0f)
        return;
    const std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    const ClipHumanCurves& curves = m_ClipHumanCurves[clipIndex];
    float v[kHumanTransformChannels];
    constexpr int kMotion = 0, kBody = 1;
    if (reference == nullptr)
    {
        // The body and goals blend as the kernel blends the clips' poses: each relative to its
        // own clip's motion (the body M^-1 * R, a goal M^-1 * R * G), not put into the blended
        // motion's frame afterwards.
        math::trsX body;
        const bool placesBody = curves.touches[kMotion] || curves.touches[kBody];
        if (placesBody)
        {
            float motion[kHumanTransformChannels];
            EvaluateHumanTransform(refs, curves, kMotion, now, motion);
            if (curves.touches[kMotion])
                AddHumanTransform(out, kMotion, motion, weight);
            EvaluateHumanTransform(refs, curves, kBody, now, v);
            body = math::invMul(HumanTransformX(motion), HumanTransformX(v));
            StoreHumanTransform(v, body);
            AddHumanTransform(out, kBody, v, weight);
        }
        // A goal the clip does not animate hangs on its body as it stands: the body's place in
        // the motion's frame, which no default holds unless the body stands at the motion.
        for (int g = kBody + 1; g < kHumanTransformCount; ++g)
            if (curves.touches[g] || placesBody)
            {
                EvaluateHumanTransform(refs, curves, g, now, v);
                StoreHumanTransform(v, math::mul(body, HumanTransformX(v)));
                AddHumanTransform(out, g, v, weight);
            }
        return;
    }
    if (!curves.touches[kBody])
        return;
    float motion[kHumanTransformChannels];
    EvaluateHumanTransform(refs, curves, kMotion, now, motion);
    EvaluateHumanTransform(refs, curves, kBody, now, v);
    const math::trsX body = math::invMul(HumanTransformX(motion), HumanTransformX(v));
    EvaluateHumanTransform(refs, curves, kMotion, *reference, motion);
    EvaluateHumanTransform(refs, curves, kBody, *reference, v);
    const math::trsX referenceBody = math::invMul(HumanTransformX(motion), HumanTransformX(v));
    StoreHumanTransform(v, dizozud::human::HumanSubX(body, referenceBody));
    AddHumanTransform(out, kBody, v, weight);
}

// The input's human transforms added into `out` by `weight` as nodes of the kernel's pose blend,
// over the slots the input reached.
void AnimatorGenericBindings::BlendHumanTransforms(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const
{
    for (int g = 0; g < kHumanTransformCount; ++g)
    {
        const int32_t* slots = m_HumanTransforms[g].slots;
        bool reached = false;
        for (int k = 0; k < kHumanTransformChannels; ++k)
            reached |= slots[k] >= 0 && input.weights[(size_t)slots[k]] != 0.0f;
        if (!reached)
            continue;
        math::trsX sum = ReadHumanTransform(out, g, false);
        dizozud::human::HumanBlendNodeX(sum, ReadHumanTransform(input, g, true), weight);
        WriteHumanTransform(out, g, sum);
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int32_t s = slots[k];
            if (s >= 0 && input.weights[(size_t)s] != 0.0f)
                out.weights[(size_t)s] += weight * input.weights[(size_t)s];
        }
    }
}

void AnimatorGenericBindings::FinishRotations(AnimatorValueBuffer& blend, bool additive) const
{
    if (blend.matchTargetWeight > 0.0f)
    {
        blend.matchTarget = FinishMatchTarget(blend);
        blend.matchTargetWeight = 1.0f;
    }
    const size_t count = GetSlotCount();
    for (size_t s = 0; s < count && s < blend.weights.size(); ++s)
    {
        const float w = blend.weights[s];
        if (w <= 0.0f || !IsRotationSlot(s) || IsHumanTransformSlot(s))
            continue;
        Quaternionf total = ReadQuaternion(blend.Slot(s));
        if (w < 1.0f)
            AccumulateRotation(total, additive ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : ReadQuaternion(m_Defaults.data() + 4 * s), 1.0f - w);
        StoreQuaternion(blend.Slot(s), FinishRotation(total));
        blend.weights[s] = 1.0f;
    }
    if (!m_HasHumanTransforms)
        return;
    // A humanoid's turns end their blend as the kernel ends a pose's: the identity fills the
    // missing weight.
    constexpr int kFirstTurnChannel = 3;
    for (int g = 0; g < kHumanTransformCount; ++g)
    {
        const int32_t* slots = m_HumanTransforms[g].slots;
        float reached = 0.0f;
        for (int k = kFirstTurnChannel; k < kHumanTransformChannels; ++k)
            if (slots[k] >= 0)
                reached = std::max(reached, blend.weights[(size_t)slots[k]]);
        // A turn component no clip animates stays 0 when scaled, but its w stays 1: without a slot
        // for w the turn cannot be held whole.
        if (slots[kHumanTransformChannels - 1] < 0 || reached <= 0.0f)
            continue;
        math::trsX x = ReadHumanTransform(blend, g, false);
        dizozud::human::HumanBlendEndX(x, reached);
        WriteHumanTransform(blend, g, x);
        for (int k = kFirstTurnChannel; k < kHumanTransformChannels; ++k)
            if (slots[k] >= 0)
                blend.weights[(size_t)slots[k]] = 1.0f;
    }
}

// A layer's human transform over what the layers below finished of it (their gaps the default),
// by the kernel's layer operation on a pose's transform: an override blends to the layer's
// transform, an additive one composes its weighted change on. Where the layer's own weights
// leave a gap its transform is the identity (no change, for an additive layer).
void AnimatorGenericBindings::LayerHumanTransforms(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight,
                                                   bool additive) const
{
    for (const HumanTransformSlots& transform : m_HumanTransforms)
    {
        bool reached = false;
        for (int k = 0; k < kHumanTransformChannels; ++k)
            reached |= transform.slots[k] >= 0 && layer.weights[(size_t)transform.slots[k]] != 0.0f;
        if (!reached)
            continue;
        float below[kHumanTransformChannels];
        float top[kHumanTransformChannels];
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int32_t s = transform.slots[k];
            if (s < 0)
            {
                below[k] = top[k] = IdentityChannel(k);
                continue;
            }
            below[k] = out.Slot((size_t)s)[0] + std::max(0.0f, 1.0f - out.weights[(size_t)s]) * m_Defaults[4 * (size_t)s];
            top[k] = layer.Slot((size_t)s)[0] + std::max(0.0f, 1.0f - layer.weights[(size_t)s]) * IdentityChannel(k);
        }
        const math::trsX base = HumanTransformX(below);
        const math::trsX other = HumanTransformX(top);
        const math::trsX sum = additive ? dizozud::human::HumanAdditiveLayerX(base, other, weight)
                                        : dizozud::human::HumanOverrideLayerX(base, other, weight);
        float v[kHumanTransformChannels];
        StoreHumanTransform(v, sum);
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int32_t s = transform.slots[k];
            if (s < 0)
                continue;
            out.Slot((size_t)s)[0] = v[k];
            out.weights[(size_t)s] = 1.0f;
        }
    }
}

// A humanoid's root moves by its motion channels: one loop of them moves it by the stop's
// transform over the start's, L = stop * inverse(start); the correction is kept as the shift of L
// and the turn of L (a rotation vector), as a looping clip's cycles add them up. An additive
// layer moves nothing.
void AnimatorGenericBindings::SampleHumanMotionLoop(size_t clipIndex, AnimationClip& clip, float start, float stop, int cycles,
                                                    bool additive, float weight, bool mirrored, AnimatorValueBuffer& out) const
{
    if (additive)
        return;
    if (cycles != 0)
    {
        const std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
        const ClipHumanCurves& curves = m_ClipHumanCurves[clipIndex];
        float v[kHumanTransformChannels];
        EvaluateHumanTransform(refs, curves, 0, ClipReader(*this, clipIndex, clip, start, kAtStart), v);
        const math::trsX first = HumanTransformX(v);
        EvaluateHumanTransform(refs, curves, 0, ClipReader(*this, clipIndex, clip, stop, kAtStop), v);
        const math::trsX last = HumanTransformX(v);
        // One loop moves the motion by last ∘ first⁻¹; the loops passed compose it as many times
        // (each walks on from where the one before turned), backward its inverse.
        math::trsX loop;
        loop.q = math::quatNormalize(math::quatMul(last.q, math::quatConj(first.q)));
        loop.t = last.t - math::quatMulVec(loop.q, first.t);
        loop.s = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
        const math::trsX passed = cycles > 0 ? math::xformPow(loop, cycles) : math::inverse(math::xformPow(loop, -cycles));
        math::float4 shift = passed.t;
        const math::float4 q = math::quatNormalize(passed.q);
        Vector3f turn = TurnVector(Quaternionf(q.x, q.y, q.z, q.w));
        // Mirrored across x = 0, as the sample's motion is: the shift's x and the turn's y and z
        // change sign.
        if (mirrored)
        {
            shift.x = -shift.x;
            turn.y = -turn.y;
            turn.z = -turn.z;
        }
        out.rootShift[0] += weight * shift.x;
        out.rootShift[1] += weight * shift.y;
        out.rootShift[2] += weight * shift.z;
        out.rootTurn[0] += weight * turn.x;
        out.rootTurn[1] += weight * turn.y;
        out.rootTurn[2] += weight * turn.z;
    }
    out.rootShiftWeight += weight;
    out.rootTurnWeight += weight;
}

void AnimatorGenericBindings::WriteTransforms(const std::vector<float>& values, const Transform* skip) const
{
    for (size_t i = 0; i < m_Transforms.size(); ++i)
    {
        const TransformBinding& binding = m_Transforms[i];
        Transform* t = binding.transform;
        if (t == nullptr || t == skip)
            continue;
        const float* v = values.data() + 4 * i;
        if (m_UseTransformSetters)
        {
            if (binding.kind == kAnimatorBindPosition)
                t->SetLocalPositionOnCompareWithoutNotification(Vector3f(v[0], v[1], v[2]));
            else if (binding.kind == kAnimatorBindRotation)
                t->SetLocalRotationOnCompareWithoutNotification(NormalizeSafe(ReadQuaternion(v)));
            else
                t->SetLocalScaleOnCompareWithoutNotification(Vector3f(v[0], v[1], v[2]));
        }
        else if (binding.kind == kAnimatorBindPosition)
            t->SetLocalPositionWithoutNotification(Vector3f(v[0], v[1], v[2]));
        else if (binding.kind == kAnimatorBindRotation)
            t->SetLocalRotationWithoutNotification(NormalizeSafe(ReadQuaternion(v)));
        else
        {
            t->SetLocalScaleWithoutNotification(Vector3f(v[0], v[1], v[2]));
            t->RecalculateTransformType();
        }
    }
}

void AnimatorGenericBindings::NotifyWrittenTransforms(const Transform* skip) const
{
    for (const auto& notified : m_Notified)
        if (notified.first != skip && (!m_UseTransformSetters || notified.first->GetPendingChangeBits() != 0))
            notified.first->SendTransformChanged(m_UseTransformSetters ? notified.first->GetPendingChangeBits() : notified.second);
}

void AnimatorGenericBindings::WriteFloats(const std::vector<float>& values) const
{
    const size_t first = m_Transforms.size();
    ChangedTargets changed;
    for (size_t i = 0; i < m_Floats.size(); ++i)
        if (Object* target = m_Floats[i].bound.targetObject)
            if (VuzerAroved::Animation::SetBoundCurveFloatValue(m_Floats[i].bound, values[4 * (first + i)]))
                changed.Changed(target);
}

void AnimatorGenericBindings::Watch(Object* target)
{
    if (std::find(m_Watched.begin(), m_Watched.end(), target) != m_Watched.end())
        return;
    target->AddEvent(&OnTargetEvent, this);
    m_Watched.push_back(target);
}

// Kind 2: the object is being destroyed.
void AnimatorGenericBindings::OnTargetEvent(void* userData, void* sender, int eventType)
{
    if (eventType == 2)
        static_cast<AnimatorGenericBindings*>(userData)->Forget(static_cast<Object*>(sender));
}

void AnimatorGenericBindings::Forget(const Object* target)
{
    for (int* slot : {&m_RootSlots.position, &m_RootSlots.rotation, &m_RootSlots.scale})
        if (*slot >= 0 && m_Transforms[*slot].transform == target)
            *slot = -1;
    for (TransformBinding& binding : m_Transforms)
        if (binding.transform == target)
            binding.transform = nullptr;
    for (FloatBinding& binding : m_Floats)
        if (binding.bound.targetObject == target)
            binding.bound.Clear();
    for (FloatBinding& binding : m_Objects)
        if (binding.bound.targetObject == target)
            binding.bound.Clear();
    m_Notified.erase(std::remove_if(m_Notified.begin(), m_Notified.end(), [&](const auto& n) { return n.first == target; }),
                     m_Notified.end());
    m_Watched.erase(std::remove(m_Watched.begin(), m_Watched.end(), target), m_Watched.end());
}

// The value array the kernel's clip evaluation fills for this animator: its positions, rotations
// and scales are the transform slots of those kinds, its floats the float slots, its integers
// the object slots, each in slot order.
void AnimatorGenericBindings::BuildValueLayout()
{
    using namespace dizozud;
    const size_t count = m_Transforms.size() + m_Floats.size() + m_Objects.size();
    m_ValueLayout = m_MuscleAllocator.Construct<ValueArrayConstant>();
    ValueConstant* entries = m_MuscleAllocator.ConstructArray<ValueConstant>(count);
    m_SectionIndex.assign(GetSlotCount(), 0);
    uint32_t positions = 0, quaternions = 0, scales = 0;
    size_t e = 0;
    for (size_t s = 0; s < m_Transforms.size(); ++s)
    {
        const uint32_t kind = m_Transforms[s].kind;
        uint32_t& next = kind == kAnimatorBindPosition ? positions : kind == kAnimatorBindScale ? scales : quaternions;
        const ValueType type = kind == kAnimatorBindPosition ? kPositionType : kind == kAnimatorBindScale ? kScaleType : kQuaternionType;
        m_SectionIndex[s] = next;
        if (entries != nullptr)
            entries[e++] = ValueConstant{m_Transforms[s].path, kind, (uint32_t)type, next};
        ++next;
    }
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        m_SectionIndex[m_Transforms.size() + f] = (uint32_t)f;
        if (entries != nullptr)
            entries[e++] = ValueConstant{m_Floats[f].attributeHash, m_Floats[f].pathHash, (uint32_t)kFloatType, (uint32_t)f};
    }
    for (size_t o = 0; o < m_Objects.size(); ++o)
        if (entries != nullptr)
            entries[e++] = ValueConstant{m_Objects[o].binding.attribute, m_Objects[o].binding.path, (uint32_t)kInt32Type, (uint32_t)o};
    if (m_ValueLayout != nullptr && entries != nullptr)
    {
        m_ValueLayout->m_ValueArray.Set(entries);
        m_ValueLayout->m_Count = (uint32_t)count;
    }
    else
        m_MuscleAllocator.Deallocate(entries);
    m_LayoutDefaults = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    m_MuscleValues = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    m_MuscleMask = CreateValueArrayMask(m_ValueLayout, m_MuscleAllocator);
    if (m_LayoutDefaults == nullptr)
        return;
    for (size_t s = 0; s < m_Transforms.size(); ++s)
    {
        const float* v = m_Defaults.data() + 4 * s;
        const uint32_t i = m_SectionIndex[s];
        const uint32_t kind = m_Transforms[s].kind;
        if (kind == kAnimatorBindPosition && i < m_LayoutDefaults->m_PositionCount)
            m_LayoutDefaults->m_PositionValues[i] = math::float4(v[0], v[1], v[2], 0.0f);
        else if (kind == kAnimatorBindScale && i < m_LayoutDefaults->m_ScaleCount)
            m_LayoutDefaults->m_ScaleValues[i] = math::float4(v[0], v[1], v[2], 1.0f);
        else if (kind == kAnimatorBindRotation && i < m_LayoutDefaults->m_QuaternionCount)
            m_LayoutDefaults->m_QuaternionValues[i] = math::float4(v[0], v[1], v[2], v[3]);
    }
    for (size_t f = 0; f < m_Floats.size() && f < m_LayoutDefaults->m_FloatCount; ++f)
        m_LayoutDefaults->m_FloatValues[f] = m_Defaults[4 * (m_Transforms.size() + f)];
}

// Which clip float each value of the layout takes, from the clip's curve refs (a ref's curve is
// the first of its value's), and the values its muscle clip stores at its start, stop and
// reference pose, by slot.
void AnimatorGenericBindings::BindMuscleClipSource(size_t clipIndex, AnimationClip& clip, const AnimationSetBindings* set,
                                                   MuscleClipSource& source)
{
    using namespace dizozud;
    const uint32_t positionCount = m_LayoutDefaults != nullptr ? m_LayoutDefaults->m_PositionCount : 0;
    const uint32_t quaternionCount = m_LayoutDefaults != nullptr ? m_LayoutDefaults->m_QuaternionCount : 0;
    const uint32_t scaleCount = m_LayoutDefaults != nullptr ? m_LayoutDefaults->m_ScaleCount : 0;
    source.positions.assign(positionCount, -1);
    source.quaternions.assign(quaternionCount, -1);
    source.eulers.assign(quaternionCount, -1);
    source.orders.assign(quaternionCount, kStoredEulerOrder);
    source.scales.assign(scaleCount, -1);
    source.floats.assign(m_Floats.size(), -1);
    source.ints.assign(m_Objects.size(), -1);
    const auto index = [](uint32_t curve) { return (int16_t)(curve <= (uint32_t)INT16_MAX ? curve : -1); };
    for (const CurveRef& ref : m_ClipCurves[clipIndex])
    {
        const uint32_t i = m_SectionIndex[ref.slot];
        if (ref.curveIndex == kDerivedCurve)
        {
            const int channel = dizozud::animation::FindMuscleIndex(m_Floats[ref.slot - m_Transforms.size()].attributeHash);
            if (channel >= 0 && channel < kHumanTransformChannels)
                source.motionSlots[channel] = (int32_t)ref.slot;
            continue;
        }
        switch (ref.set)
        {
            case CurveRef::kPosition: source.positions[i] = index(ref.curveIndex); break;
            case CurveRef::kRotation: source.quaternions[i] = index(ref.curveIndex); break;
            case CurveRef::kEuler: source.eulers[i] = index(ref.curveIndex); break;
            case CurveRef::kScale: source.scales[i] = index(ref.curveIndex); break;
            case CurveRef::kFloat: source.floats[i] = index(ref.curveIndex); break;
        }
    }
    for (const auto& [curveIndex, slot] : m_ClipObjects[clipIndex])
        source.ints[slot] = index(curveIndex);
    TakeSetBindingIndices(clipIndex, set, source);
    // An object-reference curve's value selects an entry of the clip's object table.
    for (const PPtr<Object>& object : clip.GetBindingConstant().pptrCurveMapping)
        source.objectTable.push_back(object.GetInstanceID());
    animation::ClipBindings& b = source.bindings;
    b.m_PositionIndex = source.positions.data();
    b.m_QuaternionIndex = source.quaternions.data();
    b.m_EulerIndex = source.eulers.data();
    b.m_RotationOrder = source.orders.data();
    b.m_ScaleIndex = source.scales.data();
    b.m_FloatIndex = source.floats.data();
    b.m_IntIndex = source.ints.data();
    b.m_IntTable = reinterpret_cast<const uint8_t*>(source.objectTable.data());
    b.m_IntTableSize = source.objectTable.size() * sizeof(int32_t);

    ValueArray* start = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    ValueArray* stop = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    ValueArray* reference = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    ValueArrayMask* mask = CreateValueArrayMask(m_ValueLayout, m_MuscleAllocator);
    if (start != nullptr && stop != nullptr && reference != nullptr && mask != nullptr)
    {
        for (uint32_t i = 0; i < mask->m_PositionCount; ++i)
            mask->m_PositionValues[i] = source.positions[i] != -1;
        for (uint32_t i = 0; i < mask->m_QuaternionCount; ++i)
            mask->m_QuaternionValues[i] = source.quaternions[i] != -1 || source.eulers[i] != -1;
        for (uint32_t i = 0; i < mask->m_ScaleCount; ++i)
            mask->m_ScaleValues[i] = source.scales[i] != -1;
        for (uint32_t i = 0; i < mask->m_FloatCount; ++i)
            mask->m_FloatValues[i] = source.floats[i] != -1;
        animation::DeltasFromClip(*source.muscle, b, *mask, *start, *stop, *reference);
        // Euler slots with a quaternion binding too take the quaternion, as the evaluation does.
        std::vector<int16_t> eulerOnly(source.eulers);
        for (size_t i = 0; i < eulerOnly.size(); ++i)
            if (source.quaternions[i] != -1)
                eulerOnly[i] = -1;
        for (auto [values, slots] : {std::make_pair(start, &source.start), std::make_pair(stop, &source.stop),
                                     std::make_pair(reference, &source.reference)})
        {
            slots->assign(m_Defaults.begin(), m_Defaults.end());
            CopySectionsToSlots(m_Transforms, m_SectionIndex, m_Floats.size(), *values, *mask, &eulerOnly, *slots);
        }
        if (source.rootFamily)
            WriteStoredMotion(source);
        TakeLoopPoseDeltas(source);
        WriteLoopEndsInMotion(source);
    }
    DestroyValueArray(start, m_MuscleAllocator);
    DestroyValueArray(stop, m_MuscleAllocator);
    DestroyValueArray(reference, m_MuscleAllocator);
    DestroyValueArrayMask(mask, m_MuscleAllocator);
    if (source.start.size() != m_Defaults.size())
        source.start = source.stop = source.reference = m_Defaults;
}

// The floats and object references the clip set names (all but the muscle channels) play from the
// curves the set's binding indices give them: each set value is found among this animator's slots
// by its identity. Transforms, which the set's values do not hold, stay bound per animator.
void AnimatorGenericBindings::TakeSetBindingIndices(size_t clipIndex, const AnimationSetBindings* set, MuscleClipSource& source) const
{
    if (set == nullptr || set->animationSet == nullptr || clipIndex >= set->animationSet->m_ClipCount)
        return;
    const dizozud::animation::AnimationSetClip& entry = set->animationSet->m_ClipConstArray[clipIndex];
    if (entry.m_BindingIndices == nullptr || entry.m_TotalCount <= 0)
        return;
    std::vector<int32_t> valueSlots;
    for (const AnimationSetBindings::Binding& value : set->floatBindings)
        valueSlots.push_back(FindSetValueSlot(m_Floats, value));
    const size_t floatValues = valueSlots.size();
    for (const AnimationSetBindings::Binding& value : set->pptrBindings)
        valueSlots.push_back(FindSetValueSlot(m_Objects, value));
    for (size_t v = 0; v < valueSlots.size(); ++v)
        if (valueSlots[v] >= 0)
            (v < floatValues ? source.floats : source.ints)[(size_t)valueSlots[v]] = -1;
    for (int32_t curve = 0; curve < entry.m_TotalCount && curve <= INT16_MAX; ++curve)
    {
        const int32_t v = entry.m_BindingIndices[curve];
        if (v < 0 || (size_t)v >= valueSlots.size() || valueSlots[(size_t)v] < 0)
            continue;
        (((size_t)v < floatValues) ? source.floats : source.ints)[(size_t)valueSlots[(size_t)v]] = (int16_t)curve;
    }
}

// A humanoid clip blends its loop by the loop pose its muscle clip stores, not by its curves'
// start and stop: for the muscles and translation freedoms, which that blend adds channel by
// channel, the stop read for the loop blend is the start less the loop pose's value.
void AnimatorGenericBindings::TakeLoopPoseDeltas(MuscleClipSource& source) const
{
    using namespace dizozud;
    const animation::ClipMuscleConstant& muscle = *source.muscle;
    if (!muscle.m_LoopBlend)
        return;
    const human::HumanPose& loop = muscle.m_DeltaPose;
    constexpr int kFirstMuscle = 42;
    constexpr int kFirstLeftHand = kFirstMuscle + human::kLastDoF;
    constexpr int kFirstRightHand = kFirstLeftHand + hand::kLastDoF;
    constexpr int kFirstTDoF = kFirstRightHand + hand::kLastDoF;
    constexpr int kEnd = kFirstTDoF + 3 * human::kLastTDoF;
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        if (m_Floats[f].humanMaskBit < 0 || source.floats[f] == -1)
            continue;
        const int c = animation::FindMuscleIndex(m_Floats[f].attributeHash);
        if (c < kFirstMuscle || c >= kEnd)
            continue;
        float delta;
        if (c < kFirstLeftHand)
            delta = loop.m_DoFArray[c - kFirstMuscle];
        else if (c < kFirstRightHand)
            delta = loop.m_LeftHandPose.m_DoFArray[c - kFirstLeftHand];
        else if (c < kFirstTDoF)
            delta = loop.m_RightHandPose.m_DoFArray[c - kFirstRightHand];
        else
        {
            const math::float4& t = loop.m_TDoFArray[(c - kFirstTDoF) / 3];
            const int k = (c - kFirstTDoF) % 3;
            delta = k == 0 ? t.x : k == 1 ? t.y : t.z;
        }
        const size_t slot = 4 * (m_Transforms.size() + f);
        source.stop[slot] = source.start[slot] - delta;
    }
    // The goals compose the loop pose's transforms on: the stop read for them is the start undone
    // by the loop pose's (start * inverse(loop)), so the step from the stop back to the start that
    // the blend weighs is the loop pose's transform itself. The body is the one the clip's curves
    // give: the evaluation takes the pose relative to its motion from the body it read, before
    // the loop pose, whose body only tells how far one loop moves the motion. Its stop is its
    // start, a step of nothing.
    for (int g = 1; g < kHumanTransformCount; ++g)
    {
        const int32_t* slots = m_HumanTransforms[g].slots;
        bool animated = false;
        float v[kHumanTransformChannels];
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int32_t s = slots[k];
            const bool own = s >= 0 && (size_t)s >= m_Transforms.size() && source.floats[(size_t)s - m_Transforms.size()] != -1;
            animated |= own;
            v[k] = s >= 0 ? source.start[4 * (size_t)s] : IdentityChannel(k);
        }
        if (!animated)
            continue;
        const math::trsX first = HumanTransformX(v);
        WriteHumanTransformSlots(slots, g == 1 ? first : math::mul(first, math::inverse(loop.m_GoalArray[g - 2].m_X)), source.stop);
    }
}

// A root-family clip's motion at its reference pose, from the curve values its muscle clip stores
// there (through a memory of its own: the evaluation reads no other time), and at its start and
// stop.
void AnimatorGenericBindings::WriteStoredMotion(MuscleClipSource& source)
{
    using namespace dizozud::animation;
    const ClipMuscleConstant& muscle = *source.muscle;
    const Clip& clip = *muscle.m_Clip;
    const size_t count = (size_t)GetClipCurveCount(clip);
    ClipMemory* memory = CreateClipMemory(clip, (int32_t)std::min<size_t>(count, INT32_MAX), m_MuscleAllocator);
    if (memory == nullptr)
        return;
    std::vector<float> references(count, 0.0f);
    const bool hasReference = !muscle.m_ValueArrayReferencePose.IsNull() && muscle.m_ValueArrayReferencePoseCount > 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ValueDelta delta = i < muscle.m_ValueArrayDeltaCount && !muscle.m_ValueArrayDelta.IsNull() ? muscle.m_ValueArrayDelta[i] : ValueDelta();
        references[i] = !hasReference ? delta.m_Start : i < muscle.m_ValueArrayReferencePoseCount ? muscle.m_ValueArrayReferencePose[i] : 0.0f;
    }
    WriteRootFamilyMotion(source, muscle.m_StartTime, references.data(), *memory, source.reference);
    DestroyClipMemory(memory, m_MuscleAllocator);
    // Its loop's ends are those the kernel's evaluation crosses a loop by.
    math::trsX start, stop;
    GetRootFamilyLoopX(muscle, start, stop);
    WriteMotionSlots(source, start, source.start);
    WriteMotionSlots(source, stop, source.stop);
}

void AnimatorGenericBindings::WriteMotionSlots(const MuscleClipSource& source, const math::trsX& motion, std::vector<float>& slots)
{
    const float channels[kHumanTransformChannels] = {motion.t.x, motion.t.y, motion.t.z, motion.q.x, motion.q.y, motion.q.z, motion.q.w};
    for (int k = 0; k < kHumanTransformChannels; ++k)
        if (source.motionSlots[k] >= 0 && 4 * (size_t)source.motionSlots[k] < slots.size())
            slots[4 * (size_t)source.motionSlots[k]] = channels[k];
}

// The kernel reads a clip at one of its own times as at a normalised time over the clip's range
// with its cycle offset undone (the time read is already the clip time), the previous time the same.
dizozud::animation::ClipMuscleInput AnimatorGenericBindings::KernelInputAtClipTime(const dizozud::animation::ClipMuscleConstant& muscle,
                                                                                   float time)
{
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    float normalized = length > 0.0f ? (time - muscle.m_StartTime) / length : 0.0f;
    normalized = std::min(std::max(normalized, 0.0f), 1.0f);
    // A looping clip's fraction of 1 is 0: its stop reads just before.
    if (muscle.m_LoopTime && normalized >= 1.0f)
        normalized = std::nextafter(1.0f, 0.0f);
    dizozud::animation::ClipMuscleInput input;
    input.m_Time = normalized;
    input.m_PreviousTime = normalized;
    input.m_CycleOffset = -muscle.m_CycleOffset;
    return input;
}

// Where the kernel moves the root, the root's own values are where it stands relative to the
// clip's motion transform at that time: the motion is the kernel's delta alone, so the root's
// curves do not move it a second time.
void AnimatorGenericBindings::ExpressRootInMotion(const MuscleClipSource& source, float time, dizozud::animation::ClipMemory& memory,
                                                  std::vector<float>& values) const
{
    using namespace dizozud::animation;
    if (m_RootSlots.position < 0 && m_RootSlots.rotation < 0)
        return;
    MotionOutput out;
    EvaluateClipRootMotionDeltaX(*source.muscle, KernelInputAtClipTime(*source.muscle, time), out, memory);
    ExpressRootRelativeTo(out.m_MotionX, values);
}

void AnimatorGenericBindings::ExpressRootRelativeTo(const math::trsX& motion, std::vector<float>& values) const
{
    const Quaternionf back = Conjugate(NormalizeSafe(Quaternionf(motion.q.x, motion.q.y, motion.q.z, motion.q.w)));
    if (m_RootSlots.position >= 0 && 4 * (size_t)m_RootSlots.position + 2 < values.size())
    {
        float* p = &values[4 * (size_t)m_RootSlots.position];
        const Vector3f local = RotateVectorByQuat(back, Vector3f(p[0] - motion.t.x, p[1] - motion.t.y, p[2] - motion.t.z));
        p[0] = local.x;
        p[1] = local.y;
        p[2] = local.z;
    }
    if (m_RootSlots.rotation >= 0 && 4 * (size_t)m_RootSlots.rotation + 3 < values.size())
    {
        float* r = &values[4 * (size_t)m_RootSlots.rotation];
        const Quaternionf local = NormalizeSafe(back * NormalizeSafe(Quaternionf(r[0], r[1], r[2], r[3])));
        r[0] = local.x;
        r[1] = local.y;
        r[2] = local.z;
        r[3] = local.w;
    }
}

// A clip the kernel moves the root for loops its root's values relative to the motion as well:
// its start and stop relative to the motion's start and stop transforms, as the kernel counts them.
void AnimatorGenericBindings::WriteLoopEndsInMotion(MuscleClipSource& source)
{
    using namespace dizozud::animation;
    source.startInMotion.clear();
    source.stopInMotion.clear();
    const ClipMuscleConstant& muscle = *source.muscle;
    if ((m_RootSlots.position < 0 && m_RootSlots.rotation < 0) || (!HasMotionCurves(muscle) && !HasRootCurves(muscle)))
        return;
    const Clip& clip = *muscle.m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, (int32_t)std::min<size_t>((size_t)GetClipCurveCount(clip), INT32_MAX), m_MuscleAllocator);
    if (memory == nullptr)
        return;
    MotionOutput out;
    EvaluateClipRootMotionDeltaX(muscle, KernelInputAtClipTime(muscle, muscle.m_StartTime), out, *memory);
    DestroyClipMemory(memory, m_MuscleAllocator);
    source.startInMotion = source.start;
    source.stopInMotion = source.stop;
    ExpressRootRelativeTo(out.m_MotionStartX, source.startInMotion);
    ExpressRootRelativeTo(out.m_MotionStopX, source.stopInMotion);
}

// The kernel's evaluation of the clip at its own time, of its outputs the
// motion transform, the root reduced to its heading and adjusted by the clip's root settings
// (orientation offset, level, keep-original, loop blending, height from the feet). The body and
// goal channels keep the clip's values: the humanoid takes the pose relative to this motion, as
// the kernel re-expresses it.
void AnimatorGenericBindings::WriteRootFamilyMotion(const MuscleClipSource& source, float time, const float* curveValues,
                                                    dizozud::animation::ClipMemory& memory, std::vector<float>& slots)
{
    using namespace dizozud::animation;
    const ClipMuscleConstant& muscle = *source.muscle;
    ClipMuscleInput input = KernelInputAtClipTime(muscle, time);
    input.m_Mirror = muscle.m_Mirror;
    MotionOutput out;
    dizozud::human::HumanPose pose;
    EvaluateClipMusclePrevTime(muscle, input, out, memory);
    EvaluateClipMuscle(muscle, input, curveValues, out, pose, memory);
    WriteMotionSlots(source, out.m_MotionX, slots);
}

// The clip memories come from the clip set the controller built over these clips, sized by the
// curve counts its bindings use; clips bound without a controller get a set of their own.
void AnimatorGenericBindings::BindMuscleClips(const std::vector<AnimationClip*>& clips, const AnimationSetBindings* set)
{
    if (std::none_of(m_MuscleClips.begin(), m_MuscleClips.end(), [](const MuscleClipSource& source) { return source.muscle != nullptr; }))
    {
        m_MuscleClips.clear();
        return;
    }
    BuildValueLayout();
    const auto sameClips = [&](const AnimationSetBindings* candidate) {
        if (candidate == nullptr || candidate->animationSet == nullptr || candidate->animationSet->m_ClipCount != clips.size())
            return false;
        for (size_t c = 0; c < clips.size(); ++c)
            if (candidate->animationSet->m_ClipConstArray[c].m_Clip != clips[c])
                return false;
        return true;
    };
    AnimationSetBindings* own = nullptr;
    if (!sameClips(set))
        set = own = CreateAnimationSetBindings(clips, m_MuscleAllocator);
    const bool laidOut = m_LayoutDefaults != nullptr && m_MuscleValues != nullptr && m_MuscleMask != nullptr;
    for (size_t c = 0; c < clips.size(); ++c)
    {
        MuscleClipSource& source = m_MuscleClips[c];
        if (source.muscle == nullptr)
            continue;
        // Without its value arrays (no memory for them) the clip holds its defaults.
        if (laidOut)
            BindMuscleClipSource(c, *clips[c], set, source);
        else
        {
            source.start = source.stop = source.reference = m_Defaults;
            source.startInMotion.clear();
            source.stopInMotion.clear();
        }
    }
    if (set != nullptr && set->animationSet != nullptr)
        m_SetMemory = dizozud::animation::CreateAnimationSetMemory(*set->animationSet, true, m_MuscleAllocator);
    DestroyAnimationSetBindings(own, m_MuscleAllocator);
}

void AnimatorGenericBindings::ClearMuscleClips()
{
    std::lock_guard<std::mutex> lock(m_MuscleLock);
    dizozud::animation::DestroyAnimationSetMemory(m_SetMemory, m_MuscleAllocator);
    m_SetMemory = nullptr;
    dizozud::DestroyValueArray(m_LayoutDefaults, m_MuscleAllocator);
    dizozud::DestroyValueArray(m_MuscleValues, m_MuscleAllocator);
    dizozud::DestroyValueArrayMask(m_MuscleMask, m_MuscleAllocator);
    m_LayoutDefaults = m_MuscleValues = nullptr;
    m_MuscleMask = nullptr;
    dizozud::DestroyValueArrayConstant(m_ValueLayout, m_MuscleAllocator);
    m_ValueLayout = nullptr;
    m_MuscleClips.clear();
    m_SectionIndex.clear();
}

// The kernel evaluates the whole clip at the time into the set memory's clip output, and the
// clip bindings turn that into the layout's values; the slots it animates take them, the others
// their defaults. A clip whose memory could not be made holds its defaults.
void AnimatorGenericBindings::EvaluateMuscleClip(size_t clipIndex, float time, bool rootInMotion, std::vector<float>& values,
                                                 std::vector<int32_t>& objects, std::vector<uint8_t>& animatesObject) const
{
    using namespace dizozud::animation;
    if (values.size() == m_Defaults.size())
        std::copy(m_Defaults.begin(), m_Defaults.end(), values.begin());
    else
        values.assign(m_Defaults.begin(), m_Defaults.end());
    objects.assign(m_Objects.size(), 0);
    animatesObject.assign(m_Objects.size(), 0);
    std::lock_guard<std::mutex> lock(m_MuscleLock);
    ClipMemory* memory = m_SetMemory != nullptr && clipIndex < m_SetMemory->m_ClipCount ? m_SetMemory->m_ClipMemory[clipIndex] : nullptr;
    if (memory == nullptr || m_SetMemory->m_ClipOutput == nullptr || m_MuscleValues == nullptr || m_MuscleMask == nullptr ||
        m_LayoutDefaults == nullptr)
        return;
    const MuscleClipSource& source = m_MuscleClips[clipIndex];
    ClipInput input;
    input.m_Time = time;
    EvaluateClip(*source.muscle->m_Clip, input, *memory, *m_SetMemory->m_ClipOutput);
    ValuesFromClip(*m_LayoutDefaults, source.muscle, *m_SetMemory->m_ClipOutput, source.bindings, (int32_t)sizeof(int32_t), *m_MuscleValues,
                   *m_MuscleMask, false);
    CopySectionsToSlots(m_Transforms, m_SectionIndex, m_Floats.size(), *m_MuscleValues, *m_MuscleMask, nullptr, values);
    if (source.rootFamily)
        WriteRootFamilyMotion(source, time, m_SetMemory->m_ClipOutput->m_Values, *memory, values);
    if (rootInMotion && ClipMovesRootByKernel(clipIndex))
        ExpressRootInMotion(source, time, *memory, values);
    for (size_t o = 0; o < m_Objects.size() && o < m_MuscleValues->m_IntCount; ++o)
        if (m_MuscleMask->m_IntValues[o])
        {
            objects[o] = m_MuscleValues->m_IntValues[o];
            animatesObject[o] = 1;
        }
}

bool AnimatorGenericBindings::ClipMovesRootByKernel(size_t clipIndex) const
{
    if (!m_KernelMotion || !PlaysFromMuscleClip(clipIndex))
        return false;
    const dizozud::animation::ClipMuscleConstant& muscle = *m_MuscleClips[clipIndex].muscle;
    return dizozud::animation::HasMotionCurves(muscle) || dizozud::animation::HasRootCurves(muscle);
}

bool AnimatorGenericBindings::LoopEndsInMotion(size_t clipIndex) const
{
    return ClipMovesRootByKernel(clipIndex) && m_MuscleClips[clipIndex].startInMotion.size() == m_Defaults.size() &&
           m_MuscleClips[clipIndex].stopInMotion.size() == m_Defaults.size();
}

void AnimatorGenericBindings::MoveRootByKernel(bool generic)
{
    m_KernelMotion = generic;
    m_AnyKernelMotion = false;
    for (size_t c = 0; c < m_MuscleClips.size() && !m_AnyKernelMotion; ++c)
        m_AnyKernelMotion = ClipMovesRootByKernel(c);
}

// The kernel reads the clip's motion (else root) channels at both times through the clip's memory
// of this animator, across the loops between them, adjusted by the clip's root settings.
void AnimatorGenericBindings::SampleKernelMotion(size_t clipIndex, float time, float previousTime, float speed, float cycleOffset,
                                                 float weight, AnimatorValueBuffer& out) const
{
    using namespace dizozud::animation;
    if (weight == 0.0f || !ClipMovesRootByKernel(clipIndex))
        return;
    MotionOutput motion;
    {
        std::lock_guard<std::mutex> lock(m_MuscleLock);
        ClipMemory* memory = m_SetMemory != nullptr && clipIndex < m_SetMemory->m_ClipCount ? m_SetMemory->m_ClipMemory[clipIndex] : nullptr;
        if (memory == nullptr)
            return;
        ClipMuscleInput input;
        input.m_Time = time;
        input.m_PreviousTime = previousTime;
        input.m_Speed = speed;
        input.m_CycleOffset = cycleOffset;
        EvaluateClipRootMotionDeltaX(*m_MuscleClips[clipIndex].muscle, input, motion, *memory);
    }
    const math::trsX delta = MotionOutputGetDeltaTransform(motion);
    const Vector3f turn = TurnVector(Quaternionf(delta.q.x, delta.q.y, delta.q.z, delta.q.w));
    const float shift[3] = {delta.t.x, delta.t.y, delta.t.z};
    const float turns[3] = {turn.x, turn.y, turn.z};
    for (int k = 0; k < 3; ++k)
    {
        out.motionShift[k] += weight * shift[k];
        out.motionTurn[k] += weight * turns[k];
    }
    out.motionShiftWeight += weight;
    out.motionTurnWeight += weight;
}

void AnimatorGenericBindings::SampleMatchTarget(size_t clipIndex, AnimationClip& clip, float time, float targetTime, bool noTarget,
                                                int target, bool mirror, float weight, AnimatorValueBuffer& out) const
{
    if (weight == 0.0f || clipIndex >= m_ClipCurves.size() || !m_HasHumanChannels)
        return;
    target = std::min(std::max(target, 0), 5);
    const math::trsX x = PlaysFromMuscleClip(clipIndex) ? MuscleClipMatchTarget(clipIndex, time, targetTime, noTarget, target, mirror)
                                                        : CurveClipMatchTarget(clipIndex, clip, time, targetTime, noTarget, target, mirror);
    dizozud::human::HumanBlendNodeX(out.matchTarget, x, weight);
    out.matchTargetWeight += weight;
}

math::trsX AnimatorGenericBindings::FinishMatchTarget(const AnimatorValueBuffer& blended)
{
    math::trsX x = blended.matchTarget;
    dizozud::human::HumanBlendEndX(x, blended.matchTargetWeight);
    x.s = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
    return x;
}

// The kernel's muscle evaluation of the clip at its time, asked for the target at the target time:
// its match target output. Both times are clip times already wrapped, as the clip is sampled; a
// target time at the clip's very end reads just before it, the end's fraction of 1 naming no target.
math::trsX AnimatorGenericBindings::MuscleClipMatchTarget(size_t clipIndex, float time, float targetTime, bool noTarget, int target,
                                                          bool mirror) const
{
    using namespace dizozud::animation;
    std::lock_guard<std::mutex> lock(m_MuscleLock);
    ClipMemory* memory = m_SetMemory != nullptr && clipIndex < m_SetMemory->m_ClipCount ? m_SetMemory->m_ClipMemory[clipIndex] : nullptr;
    if (memory == nullptr || m_SetMemory->m_ClipOutput == nullptr)
        return math::trsX();
    const ClipMuscleConstant& muscle = *m_MuscleClips[clipIndex].muscle;
    ClipInput clipInput;
    clipInput.m_Time = time;
    EvaluateClip(*muscle.m_Clip, clipInput, *memory, *m_SetMemory->m_ClipOutput);
    ClipMuscleInput input = KernelInputAtClipTime(muscle, time);
    input.m_TargetIndex = target;
    input.m_TargetTime = noTarget ? 1.0f : std::min(KernelInputAtClipTime(muscle, targetTime).m_Time, std::nextafter(1.0f, 0.0f));
    input.m_Mirror = mirror != muscle.m_Mirror;
    MotionOutput out;
    dizozud::human::HumanPose pose;
    EvaluateClipMusclePrevTime(muscle, input, out, *memory);
    EvaluateClipMuscle(muscle, input, m_SetMemory->m_ClipOutput->m_Values, out, pose, *memory);
    return out.m_TargetX;
}

// The same target from a clip's own channels, as the kernel defines it for a clip whose motion
// channels move it: the body at the target time reduced to its heading (targets 0 and 1), or the
// body with the goal hanging on it (2 to 5, left and right exchanged when mirrored), relative to
// the motion now. A channel without a curve reads as the kernel reads a muscle clip's.
math::trsX AnimatorGenericBindings::CurveClipMatchTarget(size_t clipIndex, AnimationClip& clip, float time, float targetTime, bool noTarget,
                                                         int target, bool mirror) const
{
    if (clipIndex >= m_ClipHumanCurves.size())
        return math::trsX();
    constexpr int kMotion = 0, kBody = 1;
    const std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    const ClipHumanCurves& curves = m_ClipHumanCurves[clipIndex];
    const ClipReader now(*this, clipIndex, clip, time);
    const ClipReader then(*this, clipIndex, clip, targetTime);
    float v[kHumanTransformChannels];
    EvaluateHumanTransform(refs, curves, kMotion, now, v);
    const math::trsX motion = HumanTransformX(v);
    EvaluateHumanTransform(refs, curves, kBody, then, v);
    const math::trsX body = HumanTransformX(v);
    math::trsX x = body;
    if (!noTarget && target <= kBody)
        x = dizozud::animation::HeadingOnly(body);
    else if (!noTarget)
    {
        const int goal = (target - 2) ^ (mirror ? 1 : 0);
        EvaluateHumanTransform(refs, curves, kBody + 1 + goal, then, v);
        x = math::mul(body, HumanTransformX(v));
    }
    x = math::invMul(motion, x);
    x.q = math::quatNormalize(x.q);
    x.s = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
    if (mirror)
    {
        x.t.x = -x.t.x;
        x.q.y = -x.q.y;
        x.q.z = -x.q.z;
    }
    return x;
}

void AnimatorGenericBindings::FinishKernelMotion(const AnimatorValueBuffer& blended, Vector3f& shift, Quaternionf& turn)
{
    shift = Vector3f(blended.motionShift[0], blended.motionShift[1], blended.motionShift[2]);
    turn = TurnFromVector(Vector3f(blended.motionTurn[0], blended.motionTurn[1], blended.motionTurn[2]));
}
