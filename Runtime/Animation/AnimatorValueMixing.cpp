// The generic bindings' evaluation seam: the animator's values as the kernel's value arrays over
// its value layout, and the kernel's value-array steps that finish a blend, lay one layer over
// another, mask a layer and bend a loop.
#include "Runtime/Animation/AnimatorGenericBindings.h"

#include <algorithm>
#include <memory>
#include <new>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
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
#include "Runtime/dizozud/animation/HumanPoseFromClip.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"
#include "Runtime/dizozud/animation/MuscleClipMirror.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPose.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using namespace animatorslots;

// One node's arrays over the value layout, kept by the bindings from evaluation to evaluation.
struct AnimatorGenericBindings::NodeArrays
{
    // All three are made over the same layout, so one section index addresses the same value, its
    // mark and its weight.
    dizozud::ValueArray* values = nullptr;
    dizozud::ValueArrayMask* mask = nullptr;
    dizozud::ValueArrayWeight* weight = nullptr;
};

// One node of an evaluation in the kernel's form: its values, which of them were written and the
// weight that reached each. The arrays are taken from the bindings' free ones (made the first
// time they run short) and given back when the node ends, so evaluating allocates nothing once
// warm; their content is whatever the last node left, which every step sets before it reads.
struct AnimatorGenericBindings::ValueNode
{
    explicit ValueNode(const AnimatorGenericBindings& bindings) : m_Bindings(bindings), m_Arrays(bindings.TakeNodeArrays())
    {
        // Without arrays the pointers stay null and Valid() reports it; each step tests that
        // before it packs anything.
        if (m_Arrays == nullptr)
            return;
        values = m_Arrays->values;
        mask = m_Arrays->mask;
        weight = m_Arrays->weight;
    }
    ~ValueNode() { m_Bindings.GiveNodeArrays(m_Arrays); }
    // A copy would give the same arrays back twice, and two later nodes would then share them.
    ValueNode(const ValueNode&) = delete;
    ValueNode& operator=(const ValueNode&) = delete;
    bool Valid() const { return values != nullptr && mask != nullptr && weight != nullptr; }

    dizozud::ValueArray* values = nullptr;
    dizozud::ValueArrayMask* mask = nullptr;
    dizozud::ValueArrayWeight* weight = nullptr;

private:
    // The bindings must outlive the node, since its destructor hands the arrays back to them.
    const AnimatorGenericBindings& m_Bindings;
    NodeArrays* m_Arrays;
};

AnimatorGenericBindings::NodeArrays* AnimatorGenericBindings::TakeNodeArrays() const
{
    // No layout means no arrays, which turns the value steps into no-ops after ClearValueLayout.
    if (m_ValueLayout == nullptr)
        return nullptr;
    if (!m_FreeNodes.empty())
    {
        // The arrays given back last are taken first.
        NodeArrays* arrays = m_FreeNodes.back();
        m_FreeNodes.pop_back();
        return arrays;
    }
    dizozud::memory::Allocator& alloc = m_NodeAllocator;
    NodeArrays* arrays = alloc.Construct<NodeArrays>();
    if (arrays == nullptr)
        return nullptr;
    // A null from one of these three is not handled here but shows up in the node's Valid().
    arrays->values = dizozud::CreateValueArray(m_ValueLayout, alloc);
    arrays->mask = dizozud::CreateValueArrayMask(m_ValueLayout, alloc);
    arrays->weight = dizozud::CreateValueArrayWeight(m_ValueLayout, alloc);
    // This list keeps each set of arrays for destruction, whether held or not; the free list only
    // has those no node holds.
    m_AllNodes.push_back(arrays);
    return arrays;
}

void AnimatorGenericBindings::GiveNodeArrays(NodeArrays* arrays) const
{
    if (arrays == nullptr)
        return;
    m_FreeNodes.push_back(arrays);
}

namespace
{
// Where a transform slot of `kind` lies in the kernel's sections.
template<class Sections>
auto& TransformSection(Sections& sections, uint32_t kind)
{
    // Anything that is neither position nor scale lands in the quaternion section. Values, masks
    // and weights share these section names, so the one helper serves all three.
    return kind == kAnimatorBindPosition ? sections.m_PositionValues : kind == kAnimatorBindScale ? sections.m_ScaleValues : sections.m_QuaternionValues;
}

inline math::float4 SlotVector(const float* v)
{
    return math::float4(v[0], v[1], v[2], v[3]);
}
}

void AnimatorValueBuffer::Reset(size_t slotCount)
{
    // As a clip's evaluation starts its motion output: a clip that moves nothing leaves identity.
    dizozud::animation::MotionOutputClear(motion);
    // The object arrays are cleared at whatever size they have; the steps that use them compare
    // that size with the number of objects.
    std::fill(objects.begin(), objects.end(), 0);
    std::fill(objectWeights.begin(), objectWeights.end(), 0.0f);
    // With an unchanged slot count the storage is refilled in place.
    if (weights.size() == slotCount)
    {
        std::fill(values.begin(), values.end(), 0.0f);
        std::fill(weights.begin(), weights.end(), 0.0f);
        return;
    }
    // Each slot takes four floats whatever its kind, so slot s starts at 4 * s and a float value
    // uses only the first of them.
    values.assign(4 * slotCount, 0.0f);
    weights.assign(slotCount, 0.0f);
}

AnimatorValueBuffer& AnimatorEvaluationScratch::Take(size_t slotCount)
{
    // The buffers are allocated one by one, so a reference handed out earlier stays good when the
    // list grows. Buffers taken one after another are distinct as long as m_Used only goes up.
    if (m_Used == m_Buffers.size())
        m_Buffers.push_back(std::make_unique<AnimatorValueBuffer>());
    AnimatorValueBuffer& buffer = *m_Buffers[m_Used++];
    buffer.Reset(slotCount);
    return buffer;
}

void AnimatorGenericBindings::FinishObjects(const AnimatorValueBuffer& blended, std::vector<int32_t>& objects) const
{
    // An object that nothing wrote ends as 0.
    objects.assign(m_Objects.size(), 0);
    for (size_t s = 0; s < blended.objects.size() && s < objects.size(); ++s)
        if (blended.objectWeights[s] > 0.0f)
            objects[s] = blended.objects[s];
}

// Adds the parts of an input that ValueBlend keeps in neither its value sum nor its pose: the
// motion output and the human motion transforms. They go straight into `out`, so `out` holds
// partial sums until EndAside and the motion's own end step.
void AnimatorGenericBindings::BlendAside(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const
{
    dizozud::animation::MotionOutputBlendNode(out.motion, input.motion, weight, BlendsRootMotion(), true, MotionMask());
    if (m_HasHumanTransforms)
        BlendHumanTransforms(out, input, weight);
}

// The layer goes on in separate parts, each over its own slots: motion, human motion transforms,
// human pose, then the remaining slots. LayerSlots skips the human slots both when packing and
// when unpacking, so the results of the steps before it stay and nothing is layered twice.
void AnimatorGenericBindings::AddLayer(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive,
                                       const dizozud::human::HumanPoseMask& motionMask, bool rootMotion) const
{
    if (weight <= 0.0f)
        return;
    // An additive layer leaves the motion output below it as it is.
    if (!additive)
    {
        // A humanoid's body mask says which of its motion lies over the motion below: a mask that
        // leaves the root out moves nothing, one that leaves a foot out keeps that foot's step. A
        // generic root's motion is the layer's when its flag lets the layer reach the root.
        if (!m_KernelMotion)
            dizozud::animation::MotionAddOverrideLayer(out.motion, layer.motion, weight, BlendsRootMotion(), true, motionMask);
        else
            dizozud::animation::MotionAddOverrideLayer(out.motion, layer.motion, weight, rootMotion && BlendsRootMotion(), false,
                                                       motionMask);
    }
    if (m_HasHumanTransforms)
        LayerHumanTransforms(out, layer, weight, additive);
    if (HasHumanPose())
        LayerHumanPose(out, layer, weight, additive);
    LayerSlots(out, layer, weight, additive);
}

// Builds a whole pose from the buffer's pose slots, filling what the weights leave open with the
// rest pose. Bits in `written` are only ever set, so a caller can pass the same mask for several
// buffers and get the union of their parts.
void AnimatorGenericBindings::ReadHumanPose(const AnimatorValueBuffer& buffer, dizozud::human::HumanPose& pose,
                                            dizozud::human::HumanPoseMask* written) const
{
    using namespace dizozud::animation;
    // Every channel read through itself: the values are laid out by channel.
    static const ClipMuscleConstant* const channels = [] {
        // Filled once, on the first call, and only read afterwards.
        static ClipMuscleConstant table;
        for (int c = 0; c < s_ClipMuscleCurveCount; ++c)
            table.m_IndexArray[c] = c;
        return &table;
    }();
    float values[s_ClipMuscleCurveCount];
    // Rest is 0 for each channel except the last one of a transform, the w of its turn, which is 1
    // so that the turn is the identity.
    for (int c = 0; c < s_ClipMuscleCurveCount; ++c)
        values[c] = c < kMuscleCurveStart && c % kHumanTransformChannels == kHumanTransformChannels - 1 ? 1.0f : 0.0f;
    for (const PoseSlot& p : m_PoseSlots)
    {
        // Written as a negated comparison so that a NaN weight is skipped too.
        const float w = buffer.weights[p.slot];
        if (!(w > 0.0f))
            continue;
        // The slot holds a weighted sum, so only the missing weight is filled: a w channel of 0.6
        // at weight 0.75 becomes 0.6 + 0.25 * 1 = 0.85. Weights above 1 add nothing.
        values[p.channel] = buffer.Slot(p.slot)[0] + std::max(0.0f, 1.0f - w) * values[p.channel];
        if (written != nullptr)
            written->set(p.bit);
    }
    GetHumanPose(*channels, values, pose);
}

void AnimatorGenericBindings::WriteHumanPose(AnimatorValueBuffer& buffer, const dizozud::human::HumanPose& pose,
                                             const dizozud::human::HumanPoseMask& parts) const
{
    // Parts outside the mask keep both value and weight. The written ones get weight 1, which
    // tells later steps that there is no gap left to fill.
    for (const PoseSlot& p : m_PoseSlots)
        if (parts.test(p.bit))
        {
            buffer.Slot(p.slot)[0] = dizozud::animation::GetHumanPoseChannel(pose, p.channel);
            buffer.weights[p.slot] = 1.0f;
        }
}

// The layer's pose over the pose the layers below finished (their gaps the rest pose), by the
// kernel's layer operations on whole poses: the parts the layer wrote (within its body mask,
// which took the others away) are the layer's mask.
void AnimatorGenericBindings::LayerHumanPose(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive) const
{
    using namespace dizozud::human;
    HumanPoseMask parts;
    HumanPose top;
    ReadHumanPose(layer, top, &parts);
    // A layer that wrote no human part must leave `out` alone; going on would gain nothing and
    // cost two pose conversions.
    if (std::none_of(std::begin(parts.words), std::end(parts.words), [](uint32_t word) { return word != 0; }))
        return;
    HumanPose below;
    // The parts below are not collected, because only those the layer wrote are stored back.
    ReadHumanPose(out, below, nullptr);
    if (additive)
        HumanPoseAddAdditiveLayer(below, top, weight, parts);
    else
        HumanPoseAddOverrideLayer(below, top, weight, parts);
    WriteHumanPose(out, below, parts);
}

void AnimatorGenericBindings::MaskHuman(AnimatorValueBuffer& layer, const std::vector<bool>& maskBits) const
{
    // Float slots come after all the transform slots.
    const size_t first = m_Transforms.size();
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        const int bit = m_Floats[f].humanMaskBit;
        // A negative bit marks a float that is not part of the human pose, and such a float is
        // left alone. A bit beyond the end of the mask counts as masked out.
        if (bit < 0 || ((size_t)bit < maskBits.size() && maskBits[(size_t)bit]))
            continue;
        layer.weights[first + f] = 0.0f;
        // The value has to go along with the weight: the gap filling adds the default to whatever
        // the slot holds, so a leftover value would show through.
        std::fill_n(layer.Slot(first + f), 4, 0.0f);
    }
}

// Completes the muscle channels of a layer to full weight, so that those its clips left out count
// as written at their default. Without a mask this applies to all parts; with one, the parts it
// excludes stay unwritten.
void AnimatorGenericBindings::WholeHumanPose(AnimatorValueBuffer& layer, const std::vector<bool>* maskBits) const
{
    if (!m_HasHumanChannels)
        return;
    const size_t first = m_Transforms.size();
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        const int bit = m_Floats[f].humanMaskBit;
        const size_t s = first + f;
        // Human transform slots marked 1 are not filled here and keep the weights they came with.
        if (bit < 0 || (IsHumanTransformSlot(s) && m_HumanTransformSlot[s] == 1))
            continue;
        if (maskBits != nullptr && ((size_t)bit >= maskBits->size() || !(*maskBits)[(size_t)bit]))
            continue;
        // The default covers just the missing weight: at weight 0.25 a default of 0.4 adds 0.3. A
        // negative weight counts as 0, so the default is never added more than once.
        const float w = layer.weights[s];
        if (w >= 1.0f)
            continue;
        // A muscle channel's default is its rest value.
        layer.Slot(s)[0] += (1.0f - std::max(w, 0.0f)) * m_Defaults[4 * s];
        // Full weight keeps later steps from filling the same gap again.
        layer.weights[s] = 1.0f;
    }
}

void AnimatorGenericBindings::FinishLayer(AnimatorValueBuffer& layer, bool additive, const std::vector<uint32_t>* maskPaths,
                                          const dizozud::ValueArrayMask* setMask) const
{
    FinishLayerSlots(layer, additive, maskPaths, setMask);
}

// The layer's held values are copied into what the clip left unwritten, under that mask.
void AnimatorGenericBindings::HoldUnwritten(AnimatorValueBuffer& out, const AnimatorHeldValues& held) const
{
    // One node holds what the clip produced, the other the layer's held values in the same layout.
    ValueNode node(*this);
    ValueNode kept(*this);
    if (!node.Valid() || !kept.Valid() || out.weights.size() < GetSlotCount() || held.values.size() < 4 * GetSlotCount())
        return;
    // Held objects are used only if there is one for each bound object; otherwise the object part
    // is skipped as a whole.
    const bool objects = !m_Objects.empty() && held.objects.size() == m_Objects.size();
    if (objects && out.objects.size() != m_Objects.size())
    {
        // A buffer without object arrays gets them at weight 0, so its objects count as unwritten
        // and can be filled.
        out.objects.assign(m_Objects.size(), 0);
        out.objectWeights.assign(m_Objects.size(), 0.0f);
    }
    PackSlots(out, true, node);
    // From here on the mask marks what the clip did not write.
    dizozud::InvertValueMask(node.mask);
    // A humanoid's muscle channels and body transforms stay as the clips made them.
    for (size_t f = 0; f < m_Floats.size(); ++f)
        if (m_Floats[f].humanMaskBit >= 0 || IsHumanTransformSlot(m_Transforms.size() + f))
            node.mask->m_FloatValues[m_SectionIndex[m_Transforms.size() + f]] = false;
    // A held object of 0 fills nothing, so that slot stays unwritten instead of being marked as
    // written with no object.
    for (size_t o = 0; o < node.mask->m_IntCount; ++o)
        node.mask->m_IntValues[o] = objects && o < held.objects.size() && held.objects[o] != 0 && node.mask->m_IntValues[o];
    // With no objects passed, the integers in `kept` are leftovers from an earlier node; the mask
    // was cleared for them just above, so they are not copied.
    LayOut(held.values, objects ? held.objects : std::vector<int32_t>(), *kept.values);
    dizozud::ValueArrayCopy(kept.values, node.values, node.mask);
    // Only marked slots are stored, so a value the clip reached with partial weight keeps its sum
    // and weight.
    StoreMarked(node, out);
    for (size_t s = 0; s < GetSlotCount(); ++s)
    {
        const uint32_t i = m_SectionIndex[s];
        // The filled slots now count as fully written, and later steps will not put the default
        // there.
        if (s < m_Transforms.size() ? TransformSection(*node.mask, m_Transforms[s].kind)[i] : node.mask->m_FloatValues[i])
            out.weights[s] = 1.0f;
    }
    for (size_t o = 0; objects && o < m_Objects.size(); ++o)
        if (node.mask->m_IntValues[o])
        {
            out.objects[o] = node.values->m_IntValues[o];
            out.objectWeights[o] = 1.0f;
        }
}

// The input's motion transform added into `out` by `weight` as a node of the kernel's blend,
// over the slots the input reached. The body and the goals blend with the rest of the pose.
void AnimatorGenericBindings::BlendHumanTransforms(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const
{
    for (int g = 0; g < kFirstPoseTransform; ++g)
    {
        // A negative entry is a channel without a slot.
        const int32_t* slots = m_HumanTransforms[g].slots;
        bool reached = false;
        // One reached channel is enough for the transform to be blended as a whole; an input that
        // reaches none must not pull the sum towards the identity.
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
            // Only channels the input reached gain weight. Two full inputs at 0.25 and 0.5 leave
            // 0.75 here, which is what EndAside and the gap filling start from.
            if (s >= 0 && input.weights[(size_t)s] != 0.0f)
                out.weights[(size_t)s] += weight * input.weights[(size_t)s];
        }
    }
}

// Finishes the turns that BlendAside summed up. It must run once, after the last input, because it
// sets the turn weights to 1 and a further input would then count on top of a finished turn.
void AnimatorGenericBindings::EndAside(AnimatorValueBuffer& blend) const
{
    if (!m_HasHumanTransforms)
        return;
    // The motion's turn ends its blend as the kernel ends a transform's: the identity fills the
    // missing weight.
    constexpr int kFirstTurnChannel = 3;
    for (int g = 0; g < kFirstPoseTransform; ++g)
    {
        const int32_t* slots = m_HumanTransforms[g].slots;
        float reached = 0.0f;
        // The largest weight among the turn's channels stands for the whole turn, as its
        // components have to be completed together.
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
        // The position channels before the turn keep their blended weights, and their gaps are
        // filled later with the default.
        for (int k = kFirstTurnChannel; k < kHumanTransformChannels; ++k)
            if (slots[k] >= 0)
                blend.weights[(size_t)slots[k]] = 1.0f;
    }
}

// A layer's motion transform over what the layers below finished of it (their gaps the
// default), by the kernel's layer operation on a transform: an override blends to the layer's
// transform, an additive one composes its weighted change on. Where the layer's own weights
// leave a gap its transform is the identity (no change, for an additive layer).
void AnimatorGenericBindings::LayerHumanTransforms(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight,
                                                   bool additive) const
{
    for (int g = 0; g < kFirstPoseTransform; ++g)
    {
        const HumanTransformSlots& transform = m_HumanTransforms[g];
        bool reached = false;
        for (int k = 0; k < kHumanTransformChannels; ++k)
            reached |= transform.slots[k] >= 0 && layer.weights[(size_t)transform.slots[k]] != 0.0f;
        // A layer that does not reach this transform leaves its slots and weights below untouched.
        if (!reached)
            continue;
        float below[kHumanTransformChannels];
        float top[kHumanTransformChannels];
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int32_t s = transform.slots[k];
            if (s < 0)
            {
                // A channel without a slot is the identity on both sides, so it brings no
                // difference into the layer operation.
                below[k] = top[k] = IdentityChannel(k);
                continue;
            }
            // The two sides fill their gaps differently. At weight 0.6, a value of 0.3 with
            // default 1 reads as 0.3 + 0.4 * 1 = 0.7 below, while the layer's side is topped up
            // with the identity channel.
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
            // The result is complete, gaps included, so it is stored at full weight.
            out.Slot((size_t)s)[0] = v[k];
            out.weights[(size_t)s] = 1.0f;
        }
    }
}

// The value array the kernel's steps work on for this animator: its positions, rotations and
// scales are the transform slots of those kinds, its floats the float slots, its integers the
// object slots, each in slot order.
void AnimatorGenericBindings::BuildValueLayout()
{
    using namespace dizozud;
    const size_t count = m_Transforms.size() + m_Floats.size() + m_Objects.size();
    m_ValueLayout = m_MuscleAllocator.Construct<ValueArrayConstant>();
    ValueConstant* entries = m_MuscleAllocator.ConstructArray<ValueConstant>(count);
    // Maps a slot to its index within the section of its kind; all packing and unpacking goes
    // through it.
    m_SectionIndex.assign(GetSlotCount(), 0);
    uint32_t positions = 0, quaternions = 0, scales = 0;
    size_t e = 0;
    for (size_t s = 0; s < m_Transforms.size(); ++s)
    {
        const uint32_t kind = m_Transforms[s].kind;
        // A reference to the counter of the slot's own kind. Slots of kinds position, rotation,
        // position, scale get the indices 0, 0, 1, 0.
        uint32_t& next = kind == kAnimatorBindPosition ? positions : kind == kAnimatorBindScale ? scales : quaternions;
        const ValueType type = kind == kAnimatorBindPosition ? kPositionType : kind == kAnimatorBindScale ? kScaleType : kQuaternionType;
        // Set whether or not the entries could be allocated, so the table is complete in either
        // case.
        m_SectionIndex[s] = next;
        if (entries != nullptr)
            entries[e++] = ValueConstant{m_Transforms[s].path, kind, (uint32_t)type, next};
        ++next;
    }
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        // Floats have a section to themselves, so their index is simply their position among the
        // floats.
        m_SectionIndex[m_Transforms.size() + f] = (uint32_t)f;
        if (entries != nullptr)
            entries[e++] = ValueConstant{m_Floats[f].attributeHash, m_Floats[f].pathHash, (uint32_t)kFloatType, (uint32_t)f};
    }
    for (size_t o = 0; o < m_Objects.size(); ++o)
        if (entries != nullptr)
            entries[e++] = ValueConstant{m_Objects[o].binding.attribute, m_Objects[o].binding.path, (uint32_t)kInt32Type, (uint32_t)o};
    if (m_ValueLayout != nullptr && entries != nullptr)
    {
        // Entries and count are set together and only when both allocations worked; the layout
        // never claims entries it does not have.
        m_ValueLayout->m_ValueArray.Set(entries);
        m_ValueLayout->m_Count = (uint32_t)count;
    }
    else
        m_MuscleAllocator.Deallocate(entries);
    m_LayoutDefaults = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    m_LayoutNoChange = CreateValueArray(m_ValueLayout, m_MuscleAllocator);
    // The two arrays have to be filled before the first blend, which takes its gap values from
    // them.
    LayOutDefaults();
}

// The defaults and what no change is, by slot, into the layout's value arrays.
void AnimatorGenericBindings::LayOutDefaults()
{
    // These are copies: after m_Defaults, m_NoChange or m_ObjectDefaults changes, the blends see
    // the old values until this runs again. Both arrays take the same object defaults.
    if (m_LayoutDefaults != nullptr)
        LayOut(m_Defaults, m_ObjectDefaults, *m_LayoutDefaults);
    if (m_LayoutNoChange != nullptr)
        LayOut(m_NoChange, m_ObjectDefaults, *m_LayoutNoChange);
}

void AnimatorGenericBindings::LayOut(const std::vector<float>& slots, const std::vector<int32_t>& objects, dizozud::ValueArray& array) const
{
    // Too few slots leave the array completely unchanged, its integers included.
    if (slots.size() < 4 * GetSlotCount())
        return;
    for (size_t s = 0; s < m_Transforms.size(); ++s)
    {
        const float* v = slots.data() + 4 * s;
        const uint32_t kind = m_Transforms[s].kind;
        const uint32_t i = m_SectionIndex[s];
        // The unused fourth component is fixed at 0 for a position and 1 for a scale, whatever the
        // slot holds there; a rotation takes all four from the slot.
        if (kind == kAnimatorBindPosition && i < array.m_PositionCount)
            array.m_PositionValues[i] = math::float4(v[0], v[1], v[2], 0.0f);
        else if (kind == kAnimatorBindScale && i < array.m_ScaleCount)
            array.m_ScaleValues[i] = math::float4(v[0], v[1], v[2], 1.0f);
        else if (kind == kAnimatorBindRotation && i < array.m_QuaternionCount)
            array.m_QuaternionValues[i] = SlotVector(v);
    }
    for (size_t f = 0; f < m_Floats.size() && f < array.m_FloatCount; ++f)
        array.m_FloatValues[f] = slots[4 * (m_Transforms.size() + f)];
    // The object list may be shorter than the section, even empty; the integers beyond it keep
    // their content.
    for (size_t o = 0; o < objects.size() && o < array.m_IntCount; ++o)
        array.m_IntValues[o] = objects[o];
}

// Copies finished values into a value array of the kernel and, on request, reports which of them
// the blend really wrote. The values alone cannot tell, because their gaps already hold the base.
void AnimatorGenericBindings::StoreFinished(const AnimatorValueBuffer& blended, const std::vector<float>& values,
                                            const std::vector<int32_t>& objects, dizozud::ValueArray& array,
                                            dizozud::ValueArrayMask* reached) const
{
    LayOut(values, objects, array);
    if (reached == nullptr)
        return;
    // Cleared first, so that entries the loops below do not get to read as not reached.
    dizozud::SetValueMask(reached, false);
    for (size_t s = 0; s < GetSlotCount() && s < blended.weights.size() && s < m_SectionIndex.size(); ++s)
    {
        const bool set = blended.weights[s] > 0.0f;
        const uint32_t i = m_SectionIndex[s];
        if (s >= m_Transforms.size())
        {
            if (i < reached->m_FloatCount)
                reached->m_FloatValues[i] = set;
            continue;
        }
        const uint32_t kind = m_Transforms[s].kind;
        // The mask comes from the caller, so each index is checked against the size of its own
        // section.
        const uint32_t count = kind == kAnimatorBindPosition ? reached->m_PositionCount
                               : kind == kAnimatorBindScale  ? reached->m_ScaleCount
                                                             : reached->m_QuaternionCount;
        if (i < count)
            TransformSection(*reached, kind)[i] = set;
    }
    for (size_t o = 0; o < reached->m_IntCount && o < blended.objectWeights.size(); ++o)
        reached->m_IntValues[o] = blended.objectWeights[o] > 0.0f;
}

void AnimatorGenericBindings::ClearValueLayout()
{
    // Between evaluations: no node holds arrays now.
    for (NodeArrays* arrays : m_AllNodes)
    {
        // The arrays go first, then the struct that points to them.
        dizozud::DestroyValueArray(arrays->values, m_NodeAllocator);
        dizozud::DestroyValueArrayMask(arrays->mask, m_NodeAllocator);
        dizozud::DestroyValueArrayWeight(arrays->weight, m_NodeAllocator);
        m_NodeAllocator.Destroy(arrays);
    }
    m_AllNodes.clear();
    // The free list holds the same pointers as the list above, so it is emptied without destroying
    // anything.
    m_FreeNodes.clear();
    // The arrays were made over the layout, so they are destroyed before it.
    dizozud::DestroyValueArray(m_LayoutDefaults, m_MuscleAllocator);
    dizozud::DestroyValueArray(m_LayoutNoChange, m_MuscleAllocator);
    m_LayoutDefaults = m_LayoutNoChange = nullptr;
    dizozud::DestroyValueArrayConstant(m_ValueLayout, m_MuscleAllocator);
    // With the layout null, TakeNodeArrays yields nothing and evaluation steps return early until
    // the layout is built again.
    m_ValueLayout = nullptr;
    m_SectionIndex.clear();
}

// Copies a buffer's slots into a node, with a value marked as written when its weight is above 0.
// The flags leave out slots that are handled as whole transforms or as a pose; those stay unmarked
// at weight 0, so the kernel's steps pass them by.
void AnimatorGenericBindings::PackSlots(const AnimatorValueBuffer& buffer, bool humanTransforms, ValueNode& node, bool humanPose) const
{
    // The arrays come from the pool with another node's marks and weights in them. The values need
    // no clearing, as they count only where the mask is set.
    dizozud::SetValueMask(node.mask, false);
    dizozud::SetValueWeight(node.weight, 0.0f);
    const size_t count = std::min(GetSlotCount(), buffer.weights.size());
    for (size_t s = 0; s < count && s < m_Transforms.size(); ++s)
    {
        const uint32_t kind = m_Transforms[s].kind;
        const uint32_t i = m_SectionIndex[s];
        const float w = buffer.weights[s];
        // The value goes in as it is, still a weighted sum; ValueArrayBlendEnd is what completes
        // it.
        TransformSection(*node.values, kind)[i] = SlotVector(buffer.Slot(s));
        TransformSection(*node.weight, kind)[i] = w;
        TransformSection(*node.mask, kind)[i] = w > 0.0f;
    }
    for (size_t s = m_Transforms.size(); s < count; ++s)
    {
        const uint32_t f = m_SectionIndex[s];
        if ((!humanTransforms && IsHumanTransformSlot(s)) || (!humanPose && IsPoseSlot(s)))
            continue;
        const float w = buffer.weights[s];
        node.values->m_FloatValues[f] = buffer.Slot(s)[0];
        node.weight->m_FloatValues[f] = w;
        node.mask->m_FloatValues[f] = w > 0.0f;
    }
    // The object arrays are sized on demand, so a different size means the buffer carries no
    // objects, and the integers stay unmarked.
    if (buffer.objects.size() != m_Objects.size())
        return;
    for (size_t o = 0; o < m_Objects.size() && o < node.values->m_IntCount; ++o)
    {
        node.values->m_IntValues[o] = buffer.objects[o];
        node.weight->m_IntValues[o] = buffer.objectWeights[o];
        node.mask->m_IntValues[o] = buffer.objectWeights[o] > 0.0f;
    }
}

// Writes a finished node back, turning weights into plain flags: 1 for written, 0 for not. Slots
// skipped here keep their value and weight, so the human parts stored by other steps survive.
void AnimatorGenericBindings::UnpackSlots(const ValueNode& node, AnimatorValueBuffer& buffer, bool humanPose) const
{
    const size_t count = std::min(GetSlotCount(), buffer.weights.size());
    for (size_t s = 0; s < count; ++s)
    {
        if (IsHumanTransformSlot(s) || (!humanPose && IsPoseSlot(s)))
            continue;
        float* v = buffer.Slot(s);
        const uint32_t i = m_SectionIndex[s];
        const bool written = s < m_Transforms.size() ? TransformSection(*node.mask, m_Transforms[s].kind)[i] : node.mask->m_FloatValues[i];
        buffer.weights[s] = written ? 1.0f : 0.0f;
        // An unwritten slot is zeroed as well, since a later gap filling adds the default to
        // whatever it holds.
        std::fill_n(v, 4, 0.0f);
        if (!written)
            continue;
        if (s >= m_Transforms.size())
            v[0] = node.values->m_FloatValues[i];
        else if (m_Transforms[s].kind == kAnimatorBindRotation)
        {
            // Rotations go back through a quaternion; position and scale drop the fourth
            // component.
            const math::float4& q = node.values->m_QuaternionValues[i];
            StoreQuaternion(v, Quaternionf(q.x, q.y, q.z, q.w));
        }
        else
        {
            const math::float4& x = TransformSection(*node.values, m_Transforms[s].kind)[i];
            StoreVector(v, Vector3f(x.x, x.y, x.z));
        }
    }
    if (m_Objects.empty() || node.values->m_IntCount < m_Objects.size())
        return;
    // A buffer that had no object arrays gets them here.
    buffer.objects.resize(m_Objects.size());
    buffer.objectWeights.resize(m_Objects.size());
    for (size_t o = 0; o < m_Objects.size(); ++o)
    {
        const bool written = node.mask->m_IntValues[o];
        buffer.objects[o] = written ? node.values->m_IntValues[o] : 0;
        buffer.objectWeights[o] = written ? 1.0f : 0.0f;
    }
}

// Unlike UnpackSlots this changes neither weights nor unmarked slots, so it suits steps that
// adjust values already in the buffer.
void AnimatorGenericBindings::StoreMarked(const ValueNode& node, AnimatorValueBuffer& buffer) const
{
    const size_t count = std::min(GetSlotCount(), buffer.weights.size());
    for (size_t s = 0; s < count; ++s)
    {
        const uint32_t i = m_SectionIndex[s];
        float* v = buffer.Slot(s);
        if (s >= m_Transforms.size())
        {
            if (node.mask->m_FloatValues[i])
                v[0] = node.values->m_FloatValues[i];
            continue;
        }
        const uint32_t kind = m_Transforms[s].kind;
        if (!TransformSection(*node.mask, kind)[i])
            continue;
        const math::float4& x = TransformSection(*node.values, kind)[i];
        v[0] = x.x;
        v[1] = x.y;
        v[2] = x.z;
        // The fourth float is stored for rotations only; for positions and scales it stays as it
        // was.
        if (kind == kAnimatorBindRotation)
            v[3] = x.w;
    }
}

// Turns a pose into its difference from a reference pose, as additive blending needs. Human
// transform slots are not packed and so are left to other code.
void AnimatorGenericBindings::SubtractSlots(const AnimatorValueBuffer& reference, AnimatorValueBuffer& values) const
{
    ValueNode now(*this);
    ValueNode from(*this);
    if (!now.Valid() || !from.Valid() || values.weights.size() < GetSlotCount() || reference.weights.size() < GetSlotCount())
        return;
    PackSlots(values, false, now);
    PackSlots(reference, false, from);
    // The result lands in `now`, under its own mask: a slot the values never wrote is not given a
    // difference. The weights in the buffer do not change.
    dizozud::ValueArraySub(from.values, now.values, now.mask);
    StoreMarked(now, values);
}

void AnimatorGenericBindings::Finish(const AnimatorValueBuffer& blended, std::vector<float>& values) const
{
    FinishOver(blended, false, values);
}

// The blend ends as the kernel's mixer ends one, and the evaluation as the animator's: what the
// weights leave uncovered takes the base by the rest of the weight, rotations are made whole,
// and the values no playable wrote take the base.
void AnimatorGenericBindings::FinishOver(const AnimatorValueBuffer& blended, bool noChange, std::vector<float>& values) const
{
    // An additive layer is completed with "no change", anything else with the defaults.
    const std::vector<float>& base = noChange ? m_NoChange : m_Defaults;
    const dizozud::ValueArray* baseValues = noChange ? m_LayoutNoChange : m_LayoutDefaults;
    // The output starts as the whole base, so the early return below still leaves usable values.
    if (values.size() == base.size())
        std::copy(base.begin(), base.end(), values.begin());
    else
        values.assign(base.begin(), base.end());
    ValueNode node(*this);
    if (!node.Valid() || baseValues == nullptr || blended.weights.size() < GetSlotCount() || base.size() < 4 * GetSlotCount())
        return;
    PackSlots(blended, true, node);
    dizozud::ValueArrayBlendEnd(node.values, node.mask, node.weight, baseValues);
    // Inverted, the mask marks what nothing wrote, and the copy puts the base exactly there.
    dizozud::InvertValueMask(node.mask);
    dizozud::ValueArrayCopy(baseValues, node.values, node.mask);
    for (size_t s = 0; s < m_Transforms.size(); ++s)
    {
        float* v = values.data() + 4 * s;
        const math::float4& x = TransformSection(*node.values, m_Transforms[s].kind)[m_SectionIndex[s]];
        v[0] = x.x;
        v[1] = x.y;
        v[2] = x.z;
        if (m_Transforms[s].kind == kAnimatorBindRotation)
            v[3] = x.w;
    }
    // Only the first float of the slot is replaced; the other three keep the base copied at the
    // start.
    for (size_t f = 0; f < m_Floats.size(); ++f)
        values[4 * (m_Transforms.size() + f)] = node.values->m_FloatValues[m_SectionIndex[m_Transforms.size() + f]];
}

void AnimatorGenericBindings::KeepWritten(const AnimatorValueBuffer& layer, AnimatorHeldValues& held, bool additive) const
{
    // Scratch storage kept per thread so that a call does not allocate once it has grown.
    // FinishOver overwrites all of it, so nothing carries over from the last call.
    thread_local std::vector<float> finished;
    FinishOver(layer, additive, finished);
    // Counted in slots, so the sizes of the value arrays are divided by four; the shortest of the
    // three sets the limit.
    const size_t count = std::min(layer.weights.size(), std::min(held.values.size(), finished.size()) / 4);
    // Slots the layer did not write keep what was held from earlier evaluations.
    for (size_t s = 0; s < count; ++s)
        if (layer.weights[s] > 0.0f)
            std::copy_n(finished.data() + 4 * s, 4, held.values.data() + 4 * s);
    for (size_t s = 0; s < layer.objects.size() && s < held.objects.size(); ++s)
        if (layer.objectWeights[s] > 0.0f)
            held.objects[s] = layer.objects[s];
}

// Completes a layer's blend and then takes away what its masks exclude. Afterwards each slot
// handled here is either whole at weight 1 or zeroed at weight 0.
void AnimatorGenericBindings::FinishLayerSlots(AnimatorValueBuffer& layer, bool additive, const std::vector<uint32_t>* maskPaths,
                                               const dizozud::ValueArrayMask* setMask) const
{
    ValueNode node(*this);
    if (!node.Valid() || layer.weights.size() < GetSlotCount())
        return;
    PackSlots(layer, false, node);
    dizozud::ValueArrayBlendEnd(node.values, node.mask, node.weight, additive ? m_LayoutNoChange : m_LayoutDefaults);
    // The second node is taken only if there is a mask to apply, and only its mask array is used.
    const std::unique_ptr<ValueNode> layerNode = maskPaths != nullptr || setMask != nullptr ? std::make_unique<ValueNode>(*this) : nullptr;
    dizozud::ValueArrayMask* layerMask = layerNode != nullptr ? layerNode->mask : nullptr;
    if (layerMask != nullptr)
    {
        // Begins with everything allowed; the loops below only take away.
        dizozud::SetValueMask(layerMask, true);
        for (size_t s = 0; maskPaths != nullptr && s < m_Transforms.size(); ++s)
        {
            const uint32_t path = m_Transforms[s].path;
            // The binary search needs the paths sorted in ascending order. Path 0 passes with any
            // list that is not empty, while an empty list shuts out all transform slots.
            if ((path == 0 && !maskPaths->empty()) || std::binary_search(maskPaths->begin(), maskPaths->end(), path))
                continue;
            TransformSection(*layerMask, m_Transforms[s].kind)[m_SectionIndex[s]] = false;
        }
        // The set's values are its floats, then its objects as integers (AnimationSetBindings.cpp).
        for (size_t f = 0; setMask != nullptr && f < m_FloatSetValues.size() && f < layerMask->m_FloatCount; ++f)
        {
            const int32_t v = m_FloatSetValues[f];
            // A float with a negative set index has no counterpart in the set, so the set's mask
            // cannot exclude it.
            if (v >= 0 && (uint32_t)v < setMask->m_FloatCount && !setMask->m_FloatValues[(uint32_t)v])
                layerMask->m_FloatValues[f] = false;
        }
        for (size_t o = 0; setMask != nullptr && o < m_ObjectSetValues.size() && o < layerMask->m_IntCount; ++o)
        {
            const int32_t v = m_ObjectSetValues[o];
            if (v >= 0 && (uint32_t)v < setMask->m_IntCount && !setMask->m_IntValues[(uint32_t)v])
                layerMask->m_IntValues[o] = false;
        }
        // A value survives only if the layer wrote it and the masks allow it.
        dizozud::AndValueMask(node.mask, layerMask);
    }
    UnpackSlots(node, layer);
}

// Each side as the kernel's layer mixer holds it: what lies below finished with its gaps the
// default and marked "not yet written" where nothing below wrote, so that the default is the
// source there.
void AnimatorGenericBindings::LayerSlots(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive) const
{
    ValueNode below(*this);
    ValueNode top(*this);
    if (!below.Valid() || !top.Valid() || out.weights.size() < GetSlotCount() || layer.weights.size() < GetSlotCount())
        return;
    // Human transforms and pose slots are left out on both sides, as AddLayer has dealt with them
    // already.
    PackSlots(out, false, below, false);
    dizozud::ValueArrayBlendEnd(below.values, below.mask, below.weight, m_LayoutDefaults);
    dizozud::InvertValueMask(below.mask);
    PackSlots(layer, false, top, false);
    // An additive layer's gaps are filled with "no change", so the missing part of its weight adds
    // nothing.
    dizozud::ValueArrayBlendEnd(top.values, top.mask, top.weight, additive ? m_LayoutNoChange : m_LayoutDefaults);
    dizozud::ValueArrayAdd(m_LayoutDefaults, top.values, top.mask, weight, additive, below.values, below.mask);
    // Turns the mask back from "not yet written" to "written", the sense in which UnpackSlots
    // reads it.
    dizozud::InvertValueMask(below.mask);
    UnpackSlots(below, out, false);
}

void AnimatorGenericBindings::BlendLoop(AnimatorValueBuffer& values, const AnimatorValueBuffer& start, const AnimatorValueBuffer& stop,
                                        float t) const
{
    ValueNode now(*this);
    ValueNode first(*this);
    ValueNode last(*this);
    // All three buffers must cover the slots; if not, only the human pose transforms at the end
    // are bent.
    if (now.Valid() && first.Valid() && last.Valid() && values.weights.size() >= GetSlotCount() && start.weights.size() >= GetSlotCount() &&
        stop.weights.size() >= GetSlotCount())
    {
        PackSlots(values, true, now);
        PackSlots(start, true, first);
        PackSlots(stop, true, last);
        // A value the clip reaches is reached at every time of it: its ends hold it too. The body
        // and the goals bend as whole transforms below.
        for (size_t s = m_Transforms.size(); s < GetSlotCount(); ++s)
            if (IsHumanPoseTransformSlot(s))
                now.mask->m_FloatValues[m_SectionIndex[s]] = false;
        // A value is bent only where the current time, the start and the stop all wrote it,
        // because the correction is taken from the two ends.
        dizozud::AndValueMask(now.mask, first.mask);
        dizozud::AndValueMask(now.mask, last.mask);
        dizozud::ValueArrayLoop(first.values, last.values, now.values, t, now.mask);
        // The weights stay as they were: bending changes values, not what was reached.
        StoreMarked(now, values);
    }
    LoopHumanPoseTransforms(values, start, stop, t);
}

// Starts a blend that runs as constructor, one Add for each input, then End. The sum node and the
// input node are held for the blend's whole life, so an Add takes no arrays of its own.
AnimatorGenericBindings::ValueBlend::ValueBlend(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out)
    : m_Bindings(bindings), m_Out(out), m_Sum(std::make_unique<ValueNode>(bindings)),
      m_Input(std::make_unique<ValueNode>(bindings))
{
    if (m_Sum->Valid())
    {
        // The sum's arrays come from the pool, so marks and weights of an earlier use have to be
        // cleared.
        dizozud::ValueArrayBlendBegin(m_Sum->mask);
        dizozud::SetValueWeight(m_Sum->weight, 0.0f);
    }
    if (bindings.HasHumanPose())
    {
        // Only bindings with a human pose pay for one; the null pointer tells Add and End to skip
        // that part.
        m_Pose = std::make_unique<dizozud::human::HumanPose>();
        dizozud::human::HumanPoseBlendBegin(*m_Pose);
    }
    dizozud::animation::MotionOutputBlendBegin(m_Out.motion, bindings.BlendsRootMotion(), true);
}

// Defined here because the owned pointers need the complete ValueNode type. Destroying the nodes
// returns their arrays to the bindings.
AnimatorGenericBindings::ValueBlend::~ValueBlend() = default;

void AnimatorGenericBindings::ValueBlend::Add(const AnimatorValueBuffer& input, float weight)
{
    if (!(weight > 0.0f))
        return;
    // Counted before the size check below, since the motion is blended for a short input too.
    // Inputs at 0.25 and 0.5 give 0.75, and End hands this sum to the pose and motion end steps.
    m_WeightSum += weight;
    m_Bindings.BlendAside(m_Out, input, weight);
    if (input.weights.size() < m_Bindings.GetSlotCount())
        return;
    if (m_Pose != nullptr)
    {
        dizozud::human::HumanPose node;
        // Collects the parts written by any of the inputs; End stores just those.
        m_Bindings.ReadHumanPose(input, node, &m_PoseWritten);
        dizozud::human::HumanPoseBlendNode(*m_Pose, node, weight);
    }
    if (!m_Sum->Valid() || !m_Input->Valid())
        return;
    // The input node is overwritten by each Add, and PackSlots clears its marks first, so nothing
    // of the previous input remains.
    m_Bindings.PackSlots(input, false, *m_Input, false);
    dizozud::ValueArrayBlendNode(m_Sum->values, m_Sum->weight, m_Sum->mask, m_Input->values, m_Input->mask, weight);
}

// Completes the blend and writes the slots to the output. Until then the output holds only the
// motion and the human motion transforms, which Add blends into it directly.
void AnimatorGenericBindings::ValueBlend::End(bool additive)
{
    if (m_Sum->Valid() && m_Out.weights.size() >= m_Bindings.GetSlotCount())
    {
        dizozud::ValueArrayBlendEnd(m_Sum->values, m_Sum->mask, m_Sum->weight,
                                    additive ? m_Bindings.m_LayoutNoChange : m_Bindings.m_LayoutDefaults);
        // Leaves the pose slots alone; they are written from the blended pose just below.
        m_Bindings.UnpackSlots(*m_Sum, m_Out, false);
    }
    // A muscle's rest, and no change of it, are both 0; the identity fills what the weights leave
    // of the body's and the goals' turns.
    if (m_Pose != nullptr && m_Out.weights.size() >= m_Bindings.GetSlotCount())
    {
        dizozud::human::HumanPoseBlendEnd(*m_Pose, m_WeightSum);
        m_Bindings.WriteHumanPose(m_Out, *m_Pose, m_PoseWritten);
    }
    dizozud::animation::MotionOutputBlendEnd(m_Out.motion, m_Bindings.BlendsRootMotion(), true, MotionMask(), m_WeightSum);
    // Closes the human motion transforms, whose sums and weights lie in the output itself.
    m_Bindings.EndAside(m_Out);
}
