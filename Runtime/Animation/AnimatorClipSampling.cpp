// The generic bindings' sampling seam: a clip's values at one moment, through the kernel, into an
// evaluation's values, with what the sample carries beside them (the object references, the
// gravity, a humanoid's body and goal transforms).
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

// A clip's values at one moment: its muscle clip evaluated whole by the kernel once, or, at its
// start, stop or reference, read from the values its muscle clip stores. A clip without a muscle
// clip reads nothing (it binds no curves).
class AnimatorGenericBindings::ClipReader
{
public:
    ClipReader(const AnimatorGenericBindings& bindings, size_t clipIndex, float time, ClipMoment moment = kAtTime)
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

    // The curve's value in its slot's form: a position or scale in x, y, z, a rotation as a unit
    // quaternion, a float in x.
    void Read(const CurveRef& ref, float* v) const
    {
        if (m_Values == nullptr)
            return;
        const float* value = m_Values + 4 * (size_t)ref.slot;
        if (ref.set == CurveRef::kFloat)
            v[0] = value[0];
        else
            std::copy_n(value, 4, v);
    }
    // A slot's value as the muscle clip's values hold it (a human channel without a curve of its
    // own, as its loop's stop holds it); false when there are none.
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
    const float* m_Values = nullptr;
    MuscleSample* m_Sample = nullptr;
};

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

// Curves are evaluated without their caches: several animators may sample one clip at once.
void AnimatorGenericBindings::SampleClip(size_t clipIndex, float time, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipCurves.size())
        return;
    SampleClipAt(clipIndex, ClipReader(*this, clipIndex, time), out);
}

void AnimatorGenericBindings::SampleClipEnd(size_t clipIndex, float time, bool stop, AnimatorValueBuffer& out,
                                            bool asCurves) const
{
    if (clipIndex >= m_ClipCurves.size())
        return;
    const ClipMoment moment = asCurves ? (stop ? kAtStopAsCurves : kAtStartAsCurves) : (stop ? kAtStop : kAtStart);
    SampleClipAt(clipIndex, ClipReader(*this, clipIndex, time, moment), out);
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
    // `out` arrives reset: added by 1, the human transforms are the sample.
    if (m_HasHumanTransforms)
        AddHumanTransforms(clipIndex, reader, nullptr, 1.0f, out);
    SampleObjects(clipIndex, reader, 1.0f, out);
}

// The object references the muscle clip chooses at the reader's time.
void AnimatorGenericBindings::SampleObjects(size_t clipIndex, const ClipReader& reader, float weight, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipObjects.size() || m_ClipObjects[clipIndex].empty() || !(weight > 0.0f))
        return;
    if (out.objects.size() != m_Objects.size())
    {
        out.objects.assign(m_Objects.size(), 0);
        out.objectWeights.assign(m_Objects.size(), 0.0f);
    }
    if (!reader.FromMuscleClip())
        return;
    for (const auto& entry : m_ClipObjects[clipIndex])
    {
        const uint32_t slot = entry.second;
        int32_t chosen = 0;
        if (weight <= out.objectWeights[slot] || !reader.ReadObject(slot, chosen))
            continue;
        out.objects[slot] = chosen;
        out.objectWeights[slot] = weight;
    }
}

void AnimatorGenericBindings::SampleClipChange(size_t clipIndex, float time, float referenceTime,
                                               AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipCurves.size())
        return;
    // A muscle clip's change is from its reference pose (its start where it stores none).
    const ClipReader now(*this, clipIndex, time, kAtTimeAsCurves);
    const ClipReader reference(*this, clipIndex, referenceTime, kAtReference);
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

void AnimatorGenericBindings::SampleGravity(size_t clipIndex, float time, AnimatorValueBuffer& out) const
{
    if (clipIndex >= m_ClipGravity.size() || clipIndex >= m_ClipCurves.size())
        return;
    const ClipGravity& entry = m_ClipGravity[clipIndex];
    float v[4] = {entry.gravity, 0.0f, 0.0f, 0.0f};
    if (entry.curve >= 0)
        ClipReader(*this, clipIndex, time).Read(m_ClipCurves[clipIndex][(size_t)entry.curve], v);
    out.motion.m_GravityWeight = v[0];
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

