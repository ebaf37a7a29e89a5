// The generic bindings' road of clips stored with a muscle clip: each stored clip's source of
// values (set indices, loop poses, stored motion), its evaluation through the kernel, the root it
// moves through the kernel and the match targets the clips predict.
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
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/MuscleClipMirror.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using namespace animatorslots;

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
    BindMuscleClipEnds(clipIndex, source);
}

// The values the clip's muscle clip stores at its start, stop and reference pose, by slot, and
// its loop's ends relative to the motion where the kernel moves the root: the root motion node's
// where the avatar has one (the node's chain read with the defaults where the clip drives none),
// else the root's.
void AnimatorGenericBindings::BindMuscleClipEnds(size_t clipIndex, MuscleClipSource& source)
{
    using namespace dizozud;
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
        for (ValueArray* values : {start, stop, reference})
            ValueArrayCopy(m_LayoutDefaults, values);
        animation::DeltasFromClip(*source.muscle, source.bindings, *mask, *start, *stop, *reference);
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
        // Only a root motion node stands relative to the motion; the animator's own root keeps
        // its values as the clip holds them.
        if (!WriteLoopNodeEndsInMotion(clipIndex, source, *start, *stop, *mask, eulerOnly))
        {
            source.startInMotion.clear();
            source.stopInMotion.clear();
        }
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

void AnimatorGenericBindings::SetRootMotionNode(const dizozud::animation::AvatarConstant* avatar)
{
    using namespace dizozud;
    std::lock_guard<std::mutex> lock(m_MuscleLock);
    skeleton::DestroySkeletonPose(m_RootMotionPose, m_MuscleAllocator);
    m_RootMotionPose = nullptr;
    m_RootMotionValues.clear();
    m_RootMotionAvatar = nullptr;
    if (avatar == nullptr || avatar->m_RootMotionBoneIndex < 0 || avatar->m_RootMotionSkeleton.IsNull() ||
        avatar->m_RootMotionSkeletonIndexArray.IsNull() || avatar->m_AvatarSkeleton.IsNull() || avatar->m_DefaultPose.IsNull() ||
        m_LayoutDefaults == nullptr)
        return;
    const skeleton::Skeleton& chain = *avatar->m_RootMotionSkeleton;
    const skeleton::Skeleton& nodes = *avatar->m_AvatarSkeleton;
    if (chain.m_Count < 2 || avatar->m_RootMotionSkeletonIndexCount != chain.m_Count || avatar->m_DefaultPose->m_Count != nodes.m_Count)
        return;
    // Each node's position, rotation and scale slots, found by the node's path among the
    // transform slots.
    m_RootMotionValues.assign(nodes.m_Count, animation::SkeletonTQSMap());
    bool bound = false;
    for (uint32_t k = 1; k < chain.m_Count; ++k)
    {
        const int32_t node = avatar->m_RootMotionSkeletonIndexArray[k];
        if (node < 0 || (uint32_t)node >= nodes.m_Count)
            return;
        animation::SkeletonTQSMap& map = m_RootMotionValues[(size_t)node];
        for (size_t t = 0; t < m_Transforms.size(); ++t)
        {
            if (m_Transforms[t].path != nodes.m_ID[node])
                continue;
            const int32_t index = (int32_t)m_SectionIndex[t];
            switch (m_Transforms[t].kind)
            {
                case kAnimatorBindPosition: map.m_TIndex = index; break;
                case kAnimatorBindRotation: map.m_QIndex = index; break;
                case kAnimatorBindScale: map.m_SIndex = index; break;
            }
            bound = true;
        }
    }
    m_RootMotionPose = bound ? skeleton::CreateSkeletonPose<math::trsX>(chain, m_MuscleAllocator) : nullptr;
    if (m_RootMotionPose == nullptr)
        return;
    m_RootMotionAvatar = avatar;
    // The loops' ends were laid out before the node was known.
    for (size_t c = 0; c < m_MuscleClips.size(); ++c)
        if (ClipMovesRootByKernel(c))
            BindMuscleClipEnds(c, m_MuscleClips[c]);
}

// The root motion node's place below the animator becomes its place relative to the clip's
// motion transform: its chain read from the clip's values (the avatar's default pose where no
// curve drives a node), the node's transform relative to the animator put into the motion's
// frame, and the node's own values written back. The caller holds the muscle lock.
bool AnimatorGenericBindings::ExpressRootNodeInMotion(const MuscleClipSource& source, float time,
                                                      dizozud::animation::ClipMemory& memory) const
{
    using namespace dizozud;
    if (m_RootMotionAvatar == nullptr || m_RootMotionPose == nullptr)
        return false;
    animation::MotionOutput out;
    animation::EvaluateClipRootMotionDeltaX(*source.muscle, KernelInputAtClipTime(*source.muscle, time), out, memory);
    ExpressRootNodeRelativeTo(out.m_MotionX, *m_MuscleValues);
    return true;
}

void AnimatorGenericBindings::ExpressRootNodeRelativeTo(const math::trsX& motion, dizozud::ValueArray& values) const
{
    using namespace dizozud;
    const animation::AvatarConstant& avatar = *m_RootMotionAvatar;
    const skeleton::Skeleton& chain = *avatar.m_RootMotionSkeleton;
    const int32_t* indexArray = avatar.m_RootMotionSkeletonIndexArray.Get();
    const int32_t node = (int32_t)chain.m_Count - 1;
    skeleton::SkeletonPose& pose = *m_RootMotionPose;
    animation::SkeletonPoseFromValue(chain, *avatar.m_DefaultPose, values, m_RootMotionValues.data(), indexArray, pose, node, 0);
    math::trsX parent;
    for (int32_t k = 1; k < node; ++k)
        parent = skeleton::GlobalFromLocal(parent, pose.m_X[k]);
    const math::trsX global = skeleton::GlobalFromLocal(parent, pose.m_X[node]);
    pose.m_X[node] = skeleton::LocalFromGlobal(parent, skeleton::LocalFromGlobal(motion, global));
    pose.m_X[node].q = math::quatNormalize(pose.m_X[node].q);
    animation::ValueFromSkeletonPose(chain, pose, m_RootMotionValues.data(), indexArray, values, node, node - 1);
}

// With a root motion node, a clip the kernel moves the root for loops the node's values relative
// to the motion: its start and stop relative to the motion's start and stop transforms. The ends
// arrive as the clip stores them; the slots of what the clip animates take them so re-expressed.
bool AnimatorGenericBindings::WriteLoopNodeEndsInMotion(size_t clipIndex, MuscleClipSource& source, dizozud::ValueArray& start,
                                                        dizozud::ValueArray& stop, const dizozud::ValueArrayMask& mask,
                                                        const std::vector<int16_t>& eulerOnly)
{
    using namespace dizozud::animation;
    if (m_RootMotionAvatar == nullptr || m_RootMotionPose == nullptr || !ClipMovesRootByKernel(clipIndex))
        return false;
    const ClipMuscleConstant& muscle = *source.muscle;
    ClipMemory* memory = CreateClipMemory(*muscle.m_Clip, (int32_t)std::min<size_t>((size_t)GetClipCurveCount(*muscle.m_Clip), INT32_MAX),
                                          m_MuscleAllocator);
    if (memory == nullptr)
        return false;
    MotionOutput out;
    EvaluateClipRootMotionDeltaX(muscle, KernelInputAtClipTime(muscle, muscle.m_StartTime), out, *memory);
    DestroyClipMemory(memory, m_MuscleAllocator);
    ExpressRootNodeRelativeTo(out.m_MotionStartX, start);
    ExpressRootNodeRelativeTo(out.m_MotionStopX, stop);
    source.startInMotion = source.start;
    source.stopInMotion = source.stop;
    CopySectionsToSlots(m_Transforms, m_SectionIndex, m_Floats.size(), start, mask, &eulerOnly, source.startInMotion);
    CopySectionsToSlots(m_Transforms, m_SectionIndex, m_Floats.size(), stop, mask, &eulerOnly, source.stopInMotion);
    return true;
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
    m_MuscleValues = dizozud::CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    m_MuscleMask = dizozud::CreateValueArrayMask(m_ValueLayout, m_MuscleAllocator);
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
    dizozud::skeleton::DestroySkeletonPose(m_RootMotionPose, m_MuscleAllocator);
    m_RootMotionPose = nullptr;
    m_RootMotionValues.clear();
    m_RootMotionAvatar = nullptr;
    dizozud::animation::DestroyAnimationSetMemory(m_SetMemory, m_MuscleAllocator);
    m_SetMemory = nullptr;
    dizozud::DestroyValueArray(m_MuscleValues, m_MuscleAllocator);
    dizozud::DestroyValueArrayMask(m_MuscleMask, m_MuscleAllocator);
    m_MuscleValues = nullptr;
    m_MuscleMask = nullptr;
    m_MuscleClips.clear();
}

namespace
{
// The clip playable sampling on this thread and its reader (none: SIZE_MAX).
struct PlayingClipReader
{
    size_t clip = SIZE_MAX;
    dizozud::animation::ClipMemory* memory = nullptr;
};
thread_local PlayingClipReader t_PlayingClipReader;
}

AnimatorGenericBindings::PlayerClipMemoryScope::PlayerClipMemoryScope(size_t clipIndex, dizozud::animation::ClipMemory* memory)
    : m_PreviousClip(t_PlayingClipReader.clip), m_PreviousMemory(t_PlayingClipReader.memory)
{
    t_PlayingClipReader.clip = memory != nullptr ? clipIndex : SIZE_MAX;
    t_PlayingClipReader.memory = memory;
}

AnimatorGenericBindings::PlayerClipMemoryScope::~PlayerClipMemoryScope()
{
    t_PlayingClipReader.clip = m_PreviousClip;
    t_PlayingClipReader.memory = m_PreviousMemory;
}

dizozud::animation::ClipMemory* AnimatorGenericBindings::ReaderOf(size_t clipIndex) const
{
    if (m_SetMemory == nullptr || clipIndex >= m_SetMemory->m_ClipCount || m_SetMemory->m_ClipMemory[clipIndex] == nullptr)
        return nullptr;
    if (t_PlayingClipReader.clip == clipIndex)
        return t_PlayingClipReader.memory;
    return m_SetMemory->m_ClipMemory[clipIndex];
}

// The same curves as the animator's reader: its constants counted as the set's entry counts them.
dizozud::animation::ClipMemory* AnimatorGenericBindings::CreatePlayerClipMemory(size_t clipIndex, dizozud::memory::Allocator& allocator) const
{
    using namespace dizozud::animation;
    std::lock_guard<std::mutex> lock(m_MuscleLock);
    if (!PlaysFromMuscleClip(clipIndex) || m_SetMemory == nullptr || clipIndex >= m_SetMemory->m_ClipCount ||
        m_SetMemory->m_ClipMemory[clipIndex] == nullptr)
        return nullptr;
    const Clip& clip = *m_MuscleClips[clipIndex].muscle->m_Clip;
    const int64_t count = (int64_t)clip.m_StreamedClip.curveCount + (int64_t)clip.m_DenseClip.m_CurveCount +
                          (int64_t)m_SetMemory->m_ClipMemory[clipIndex]->m_ConstantClipValueCount;
    return CreateClipMemory(clip, (int32_t)std::min<int64_t>(count, INT32_MAX), allocator);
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
    ClipMemory* memory = ReaderOf(clipIndex);
    if (memory == nullptr || m_SetMemory->m_ClipOutput == nullptr || m_MuscleValues == nullptr || m_MuscleMask == nullptr ||
        m_LayoutDefaults == nullptr)
        return;
    const MuscleClipSource& source = m_MuscleClips[clipIndex];
    ClipInput input;
    input.m_Time = time;
    EvaluateClip(*source.muscle->m_Clip, input, *memory, *m_SetMemory->m_ClipOutput);
    ValuesFromClip(*m_LayoutDefaults, source.muscle, *m_SetMemory->m_ClipOutput, source.bindings, (int32_t)sizeof(int32_t), *m_MuscleValues,
                   *m_MuscleMask, false);
    if (rootInMotion && ClipMovesRootByKernel(clipIndex))
        ExpressRootNodeInMotion(source, time, *memory);
    CopySectionsToSlots(m_Transforms, m_SectionIndex, m_Floats.size(), *m_MuscleValues, *m_MuscleMask, nullptr, values);
    if (source.rootFamily)
        WriteRootFamilyMotion(source, time, m_SetMemory->m_ClipOutput->m_Values, *memory, values);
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
    return dizozud::animation::HasMotionCurves(muscle);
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
        ClipMemory* memory = ReaderOf(clipIndex);
        if (memory == nullptr)
            return;
        ClipMuscleInput input;
        input.m_Time = time;
        input.m_PreviousTime = previousTime;
        input.m_Speed = speed;
        input.m_CycleOffset = cycleOffset;
        EvaluateClipRootMotionDeltaX(*m_MuscleClips[clipIndex].muscle, input, motion, *memory);
    }
    CoverClipStep(motion);
    WriteClipMotion(out, motion, weight, true, false);
}

// A clip's buffer holds its own motion output alone: what the clip does not move stays as the
// buffer was cleared, identity.
void AnimatorGenericBindings::WriteClipMotion(AnimatorValueBuffer& out, const dizozud::animation::MotionOutput& motion, float weight,
                                              bool rootMotion, bool humanoid)
{
    if (weight == 1.0f)
        dizozud::animation::MotionOutputCopy(out.motion, motion, rootMotion, humanoid, MotionMask());
    else
        dizozud::animation::MotionOutputBlendNode(out.motion, motion, weight, rootMotion, humanoid, MotionMask());
}

// A clip's delta time is its clip seconds over its state's speed, while the Animator's speed, a
// speed parameter or a script playable's own speed move its time further: only the distance it
// covered is the same for every clip.
void AnimatorGenericBindings::CoverClipStep(dizozud::animation::MotionOutput& motion)
{
    motion.m_Velocity = motion.m_Velocity * motion.m_DeltaTime;
    motion.m_AngularVelocity = motion.m_AngularVelocity * motion.m_DeltaTime;
}

void AnimatorGenericBindings::PerEvaluationStep(dizozud::animation::MotionOutput& motion, float step)
{
    motion.m_DeltaTime = step;
    const float inverse = step != 0.0f ? 1.0f / step : 0.0f;
    motion.m_Velocity = motion.m_Velocity * inverse;
    motion.m_AngularVelocity = motion.m_AngularVelocity * inverse;
}

void AnimatorGenericBindings::SampleFootSpeeds(size_t clipIndex, const FootStep& step, AnimatorValueBuffer& out) const
{
    using namespace dizozud::animation;
    // A generic animator's muscle channels move no feet, and the root group of its motion output
    // is the generic root's delta alone.
    if (clipIndex >= m_ClipCurves.size() || !m_HasHumanChannels || m_KernelMotion)
        return;
    // A clip without a muscle clip moves no feet.
    if (!PlaysFromMuscleClip(clipIndex))
        return;
    MotionOutput own;
    // The kernel's evaluation of the clip's step is its pose too, whole (its loop pose added,
    // mirrored, the body and goals in the frame of its motion), over what its curves gave.
    dizozud::human::HumanPose pose;
    // A clip whose memory could not be made holds what its curves gave.
    const bool evaluated = MuscleClipFootSpeeds(clipIndex, step, own, &pose);
    if (evaluated && HasHumanPose())
        WriteHumanPose(out, pose, dizozud::human::FullBodyMask());
    CoverClipStep(own);
    // `out` holds this clip's sample alone: its motion output is the clip's.
    MotionOutputCopy(out.motion, own, false, true, MotionMask());
}

void AnimatorGenericBindings::TakeMuscleClipPoseChange(size_t clipIndex, const FootStep& step, AnimatorValueBuffer& out) const
{
    using namespace dizozud::animation;
    if (!m_HasHumanChannels || !PlaysFromMuscleClip(clipIndex))
        return;
    const ClipMuscleConstant& muscle = *m_MuscleClips[clipIndex].muscle;
    dizozud::human::HumanPose pose, reference, change;
    MotionOutput motion;
    FootStep poseStep = step;
    poseStep.target = -1;
    if (!MuscleClipFootSpeeds(clipIndex, poseStep, motion, &pose))
        return;
    if (!muscle.m_ValueArrayReferencePose.IsNull() && muscle.m_ValueArrayReferencePoseCount >= (uint32_t)GetClipCurveCount(*muscle.m_Clip))
        GetHumanPose(muscle, muscle.m_ValueArrayReferencePose.Get(), reference);
    else
        GetHumanPose(muscle, muscle.m_ValueArrayDelta.Get(), reference);
    if (muscle.m_Mirror)
        dizozud::human::HumanPoseMirror(reference);
    dizozud::human::HumanPoseSub(change, pose, reference);
    // The body's slots hold the body relative to the motion, as the change of the pose does; the
    // goals are no part of an additive layer's change here.
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        const size_t slot = m_Transforms.size() + f;
        if (m_Floats[f].humanMaskBit < 0 || out.weights[slot] == 0.0f)
            continue;
        const int channel = FindMuscleIndex(m_Floats[f].attributeHash);
        const bool body = channel >= kRootCurveStart && channel < kGoalCurveStart;
        if (body || channel >= kMuscleCurveStart)
            out.Slot(slot)[0] = out.weights[slot] * GetHumanPoseChannel(change, channel);
    }
}

const dizozud::human::HumanPoseMask& AnimatorGenericBindings::MotionMask()
{
    using namespace dizozud::human;
    static const HumanPoseMask mask = [] {
        HumanPoseMask m;
        m.set(kMaskRootIndex);
        m.set(kMaskGoalStartIndex);       // the left foot's goal
        m.set(kMaskGoalStartIndex + 1);   // the right foot's
        return m;
    }();
    return mask;
}

dizozud::human::HumanPoseMask AnimatorGenericBindings::LayerMotionMask(const std::vector<bool>* bodyMask)
{
    dizozud::human::HumanPoseMask mask = MotionMask();
    if (bodyMask == nullptr)
        return mask;
    constexpr int kMaskBits = 66;   // the bits of a human pose mask
    for (int bit = 0; bit < kMaskBits; ++bit)
        if (mask.test(bit) && !((size_t)bit < bodyMask->size() && (*bodyMask)[(size_t)bit]))
            mask.set(bit, false);
    return mask;
}

bool AnimatorGenericBindings::HumanMotionFromKernel() const
{
    return m_HasHumanChannels;
}

// The target time the kernel takes for a step's target clip time: the step's cycle offsets and
// direction, which the kernel applies to it as to the step's time, taken off beforehand. A
// target at the very end of a loop reads just before it; the end's fraction of 1 names none.
float AnimatorGenericBindings::KernelTargetTime(const dizozud::animation::ClipMuscleConstant& muscle, const FootStep& step)
{
    const float at = std::min(KernelInputAtClipTime(muscle, step.targetTime).m_Time, std::nextafter(1.0f, 0.0f));
    float time = std::signbit(step.speed) ? 1.0f - at : at;
    if (muscle.m_LoopTime)
    {
        const float cycleOffset = muscle.m_CycleOffset + step.cycleOffset;
        if (dizozud::animation::CountsFromLoopEnd(step.kernelTime, cycleOffset))
            time -= 1.0f;
        time -= cycleOffset;
    }
    return time == 1.0f ? std::nextafter(1.0f, 0.0f) : time;
}

// The kernel's muscle evaluation of the clip over its step, which measures its feet.
bool AnimatorGenericBindings::MuscleClipFootSpeeds(size_t clipIndex, const FootStep& step, dizozud::animation::MotionOutput& out,
                                                   dizozud::human::HumanPose* evaluated) const
{
    using namespace dizozud::animation;
    std::lock_guard<std::mutex> lock(m_MuscleLock);
    ClipMemory* memory = ReaderOf(clipIndex);
    if (memory == nullptr || m_SetMemory->m_ClipOutput == nullptr)
        return false;
    const ClipMuscleConstant& muscle = *m_MuscleClips[clipIndex].muscle;
    ClipInput clipInput;
    clipInput.m_Time = step.time;
    EvaluateClip(*muscle.m_Clip, clipInput, *memory, *m_SetMemory->m_ClipOutput);
    ClipMuscleInput input;
    input.m_Time = step.kernelTime;
    input.m_PreviousTime = step.kernelPreviousTime;
    input.m_Speed = step.speed;
    input.m_CycleOffset = step.cycleOffset;
    input.m_Mirror = step.mirror != muscle.m_Mirror;
    if (step.target >= 0)
    {
        input.m_TargetIndex = std::min(std::max(step.target, 0), 5);
        input.m_TargetTime = step.noTarget ? 1.0f : KernelTargetTime(muscle, step);
    }
    dizozud::human::HumanPose pose;
    EvaluateClipMusclePrevTime(muscle, input, out, *memory);
    EvaluateClipMuscle(muscle, input, m_SetMemory->m_ClipOutput->m_Values, out, evaluated != nullptr ? *evaluated : pose, *memory);
    return true;
}
