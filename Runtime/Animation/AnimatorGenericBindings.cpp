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
#include "Runtime/Animation/AnimatorSlotValues.h"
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

using namespace animatorslots;
using VuzerAroved::Animation::BoundCurve;
using VuzerAroved::Animation::GenericAnimationBindingCache;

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

Transform* FindTarget(Transform& root, const std::string& path)
{
    return path.empty() ? &root : FindRelativeTransformWithPath(root, path.c_str(), false);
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

}

namespace
{
// The root's loop correction goes through each blend as the root's own slots do, both parts as
// vectors (what a blend and a layer do to a vector slot); each part's weight is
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
    std::fill_n(motionKeeps, 4, 0.0f);
    matchTarget.t = matchTarget.q = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    matchTargetWeight = 0.0f;
    dizozud::animation::MotionOutputBlendBegin(motion, false, true);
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
    BuildValueLayout();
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
    ClearValueLayout();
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
    LayOutDefaults();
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

void AnimatorGenericBindings::SampleClipChange(size_t clipIndex, AnimationClip& clip, float time, float referenceTime,
                                               AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipCurves.size())
        return;
    // A muscle clip's change is from its reference pose (its start where it stores none).
    const ClipReader now(*this, clipIndex, clip, time, kAtTimeAsCurves);
    const ClipReader reference(*this, clipIndex, clip, referenceTime, kAtReference);
    thread_local AnimatorValueBuffer referenceValues;
    referenceValues.Reset(GetSlotCount());
    for (const CurveRef& ref : m_ClipCurves[clipIndex])
    {
        if (IsHumanTransformSlot(ref.slot))
            continue;
        now.Read(ref, out.Slot(ref.slot));
        out.weights[ref.slot] = 1.0f;
        reference.Read(ref, referenceValues.Slot(ref.slot));
        referenceValues.weights[ref.slot] = 1.0f;
    }
    SubtractSlots(referenceValues, out);
    if (m_HasHumanTransforms)
        AddHumanTransforms(clipIndex, now, &reference, 1.0f, out);
    // An object reference has no change to add: an additive layer chooses it as any layer does.
    SampleObjects(clipIndex, now, 1.0f, out);
}

void AnimatorGenericBindings::BlendAside(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const
{
    AccumulateRootLoop(out, input, weight);
    out.gravity += weight * input.gravity;
    out.gravityWeight += weight * input.gravityWeight;
    out.xzMotion += weight * input.xzMotion;
    for (int k = 0; k < 4; ++k)
        out.motionKeeps[k] += weight * input.motionKeeps[k];
    dizozud::animation::MotionOutputBlendNode(out.motion, input.motion, weight, false, true, dizozud::human::HumanPoseMask());
    if (input.matchTargetWeight != 0.0f)
    {
        dizozud::human::HumanBlendNodeX(out.matchTarget, input.matchTarget, weight);
        out.matchTargetWeight += weight * input.matchTargetWeight;
    }
    if (m_HasHumanTransforms)
        BlendHumanTransforms(out, input, weight);
}

void AnimatorGenericBindings::AddLayer(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive) const
{
    if (weight <= 0.0f)
        return;
    if (additive)
        AddAdditiveRootLoop(out, layer, weight);
    else
    {
        OverrideRootLoop(out, layer, weight);
        if (layer.gravityWeight != 0.0f)
        {
            const float w = std::min(weight, 1.0f);
            out.gravity = (1.0f - w) * out.gravity + w * layer.gravity;
            out.gravityWeight = (1.0f - w) * out.gravityWeight + w * layer.gravityWeight;
            out.xzMotion = (1.0f - w) * out.xzMotion + w * layer.xzMotion;
            for (int k = 0; k < 4; ++k)
                out.motionKeeps[k] = (1.0f - w) * out.motionKeeps[k] + w * layer.motionKeeps[k];
        }
        dizozud::animation::MotionAddOverrideLayer(out.motion, layer.motion, weight, false, true, dizozud::human::HumanPoseMask());
        // Each side finished first, as the kernel lays a layer's motion over what lies below.
        if (layer.matchTargetWeight != 0.0f)
        {
            out.matchTarget = dizozud::human::HumanOverrideLayerX(FinishMatchTarget(out), FinishMatchTarget(layer), weight);
            out.matchTargetWeight = 1.0f;
        }
    }
    if (m_HasHumanTransforms)
        LayerHumanTransforms(out, layer, weight, additive);
    LayerSlots(out, layer, weight, additive);
}

void AnimatorGenericBindings::MaskHuman(AnimatorValueBuffer& layer, const std::vector<bool>& maskBits) const
{
    // The motion goes where the root's bit goes: its loops and its gravity too.
    if (maskBits.empty() || !maskBits[0])
    {
        layer.gravity = 0.0f;
        layer.gravityWeight = 0.0f;
        layer.xzMotion = 0.0f;
        std::fill_n(layer.motionKeeps, 4, 0.0f);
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

void AnimatorGenericBindings::FinishLayer(AnimatorValueBuffer& layer, bool additive, const std::vector<uint32_t>* maskPaths,
                                          const dizozud::ValueArrayMask* setMask) const
{
    // The root's correction goes where the root's slots go.
    if (maskPaths != nullptr && maskPaths->empty())
        ClearRootLoop(layer);
    FinishLayerSlots(layer, additive, maskPaths, setMask);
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
bool AnimatorGenericBindings::ClipHasBodyCurves(size_t clipIndex) const
{
    if (clipIndex < m_MuscleClips.size() && m_MuscleClips[clipIndex].muscle != nullptr)
        return dizozud::animation::HasRootCurves(*m_MuscleClips[clipIndex].muscle);
    if (clipIndex >= m_ClipHumanCurves.size())
        return false;
    const int32_t* body = m_ClipHumanCurves[clipIndex].curves + kHumanTransformChannels;
    return std::any_of(body, body + kHumanTransformChannels, [](int32_t curve) { return curve >= 0; });
}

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
        // A clip with body curves moves its figure by their turn about y alone, and by none of
        // what it bakes into its loop.
        if (ClipHasBodyCurves(c))
        {
            entry.motionKeeps[0] = 0.0f;
            if (muscle != nullptr)
            {
                entry.motionKeeps[1] = muscle->m_LoopBlendOrientation ? 0.0f : 1.0f;
                entry.motionKeeps[2] = muscle->m_LoopBlendPositionY ? 0.0f : 1.0f;
                entry.motionKeeps[3] = muscle->m_LoopBlendPositionXZ ? 0.0f : 1.0f;
            }
        }
        for (size_t i = 0; m_GravitySlot >= 0 && i < m_ClipCurves[c].size(); ++i)
            if ((int)m_ClipCurves[c][i].slot == m_GravitySlot)
                entry.curve = (int)i;
    }
}

math::trsX AnimatorGenericBindings::ReduceMotionDelta(const AnimatorValueBuffer& blended, math::trsX delta)
{
    float keeps[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (blended.gravityWeight > 0.0f)
        for (int k = 0; k < 4; ++k)
            keeps[k] = blended.motionKeeps[k] / blended.gravityWeight;
    math::float4 q = delta.q;
    const float w = q.w != 0.0f ? q.w : 0.000001f;
    q = math::float4(q.x / w * keeps[0], q.y / w * keeps[1], q.z / w * keeps[0], 1.0f);
    delta.q = math::quatNormalize(q);
    delta.t = math::float4(delta.t.x * keeps[3], delta.t.y * keeps[2], delta.t.z * keeps[3], 0.0f);
    return delta;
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
    for (int k = 0; k < 4; ++k)
        out.motionKeeps[k] += weight * entry.motionKeeps[k];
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

void AnimatorGenericBindings::EndAside(AnimatorValueBuffer& blend) const
{
    if (blend.matchTargetWeight > 0.0f)
    {
        blend.matchTarget = FinishMatchTarget(blend);
        blend.matchTargetWeight = 1.0f;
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

// The clip's feet at both times, each in the frame of the clip's motion then, carried by the
// motion's change between them, measured as the kernel measures a muscle clip's feet. A channel
// without a curve reads as the kernel reads a muscle clip's.
void AnimatorGenericBindings::CurveClipFootSpeeds(size_t clipIndex, AnimationClip& clip, const FootStep& step,
                                                  dizozud::animation::MotionOutput& out) const
{
    if (clipIndex >= m_ClipHumanCurves.size())
        return;
    constexpr int kMotion = 0, kBody = 1, kFirstFoot = 2;
    const std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    const ClipHumanCurves& curves = m_ClipHumanCurves[clipIndex];
    const ClipReader readers[2] = {ClipReader(*this, clipIndex, clip, step.previousTime), ClipReader(*this, clipIndex, clip, step.time)};
    math::trsX motion[2];
    dizozud::human::HumanPose pose[2];
    float v[kHumanTransformChannels];
    for (int at = 0; at < 2; ++at)
    {
        EvaluateHumanTransform(refs, curves, kMotion, readers[at], v);
        motion[at] = HumanTransformX(v);
        EvaluateHumanTransform(refs, curves, kBody, readers[at], v);
        const math::trsX body = math::invMul(motion[at], HumanTransformX(v));
        for (int foot = 0; foot < 2; ++foot)
        {
            EvaluateHumanTransform(refs, curves, kFirstFoot + foot, readers[at], v);
            math::trsX x = math::mul(body, HumanTransformX(v));
            x.q = math::quatNormalize(x.q);
            pose[at].m_GoalArray[foot].m_X = x;
        }
    }
    math::trsX delta = math::invMul(motion[0], motion[1]);
    delta.q = math::quatNormalize(delta.q);
    delta.s = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
    out.m_DeltaTime = step.stepSeconds;
    out.m_PrevLeftFootX = pose[0].m_GoalArray[0].m_X;
    out.m_PrevRightFootX = pose[0].m_GoalArray[1].m_X;
    dizozud::animation::MotionOutputSetFootSpeeds(out, delta, pose[1]);
    if (step.mirror)
    {
        std::swap(out.m_LeftFootSpeedT, out.m_RightFootSpeedT);
        std::swap(out.m_LeftFootSpeedQ, out.m_RightFootSpeedQ);
    }
}
