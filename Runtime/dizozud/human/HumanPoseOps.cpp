/*
 * Clears, copies, adds, subtracts, scales, mirrors, blends and layers whole human poses. Most
 * operations walk the output through ForEachTransform and ForEachDoF, which hand a callback each
 * value with its mask bit, and fetch the matching input through TransformOf and DoFOf. A blend is
 * a sequence: HumanPoseBlendBegin, HumanPoseBlendNode for each pose, then HumanPoseBlendEnd with
 * the sum of the weights. Look-at data and the goals' weights and hints take no part, so an output
 * keeps its own.
 */
#include "Runtime/dizozud/human/HumanPoseOps.h"

#include <utility>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;
using math::trsX;

constexpr int kMaskDoFStart = 1;
constexpr int kMaskLeftHand = 57;
constexpr int kMaskRightHand = 58;
constexpr int kMaskTDoFStart = 59;
// Factors for muscles 0 to 17, which are mirrored in place. The spine's 1, -1, -1 keeps front-back
// and reverses left-right and twist.
constexpr float kMirrorSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};

// Every transform and every DoF of a pose, so the operations walk them one way.
template<class PoseA, class Fn>
void ForEachTransform(PoseA& pose, Fn fn)
{
    fn(pose.m_RootX, kMaskRootIndex);
    for (int g = 0; g < kLastGoal; ++g)
        fn(pose.m_GoalArray[g].m_X, kMaskGoalStartIndex + g);
}

// The callback gets the value, its mask bit, its index and the kind DoFOf expects: 0 body, 1 left
// hand, 2 right hand. All values of a hand share one bit, so a mask takes a hand whole or not at
// all.
template<class Fn>
void ForEachDoF(HumanPose& out, Fn fn)
{
    for (int i = 0; i < kLastDoF; ++i)
        fn(out.m_DoFArray[i], kMaskDoFStart + i, i, 0);
    for (int i = 0; i < hand::kLastDoF; ++i)
        fn(out.m_LeftHandPose.m_DoFArray[i], kMaskLeftHand, i, 1);
    for (int i = 0; i < hand::kLastDoF; ++i)
        fn(out.m_RightHandPose.m_DoFArray[i], kMaskRightHand, i, 2);
}

float DoFOf(const HumanPose& pose, int kind, int i)
{
    return kind == 0 ? pose.m_DoFArray[i] : kind == 1 ? pose.m_LeftHandPose.m_DoFArray[i] : pose.m_RightHandPose.m_DoFArray[i];
}

const trsX& TransformOf(const HumanPose& pose, int bit)
{
    return bit == kMaskRootIndex ? pose.m_RootX : pose.m_GoalArray[bit - kMaskGoalStartIndex].m_X;
}

}

trsX HumanAddX(const trsX& a, const trsX& b)
{
    return skeleton::GlobalFromLocal(a, b);
}

// Expresses `a` in the frame of `b`, so to undo it `b` must be the first argument of HumanAddX.
// Scales are ignored and the result has unit scale.
trsX HumanSubX(const trsX& a, const trsX& b)
{
    const float4 back = math::quatMulVec(math::quatConj(b.q), a.t - b.t);
    const float4 q = math::quatNormalize(math::quatMul(math::quatConj(b.q), a.q));
    return trsX(float4(back.x, back.y, back.z, a.t.w - b.t.w), q, float4(1, 1, 1, 1));
}

trsX HumanWeightX(const trsX& a, float w)
{
    // Scaling just the vector part and normalising scales the tangent of the half angle, not the
    // angle: a quarter turn weighted by 0.5 comes out near 53 degrees, not 45.
    return trsX(a.t * w, math::quatNormalize(float4(w * a.q.x, w * a.q.y, w * a.q.z, a.q.w)), float4(1, 1, 1, 1));
}

void HumanBlendNodeX(trsX& sum, const trsX& node, float w)
{
    sum.t = sum.t + node.t * w;
    // q and -q are the same rotation, so the node is aligned to the sum first; with opposite signs
    // the two would cancel instead of averaging.
    sum.q = sum.q + math::quatAlign(sum.q, node.q) * w;
}

void HumanBlendEndX(trsX& sum, float weightSum)
{
    // Weight missing up to 1 goes to the identity rotation: a sum of 0.6 adds 0.4 to w.
    // Translations are not divided by the sum, so their missing share counts as zero.
    sum.q.w += weightSum >= 1.0f ? 0.0f : (weightSum <= 0.0f ? 1.0f : 1.0f - weightSum);
    sum.q = math::quatNormalize(sum.q);
}

void HumanPoseClear(HumanPose& pose)
{
    HumanPoseClear(pose, HumanPoseMask());
}

// The mask says what to keep: parts whose bit is set stay, the others return to identity or zero.
void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachTransform(pose, [&](trsX& x, int bit) {
        if (!mask.test(bit))
            x = trsX();
    });
    ForEachDoF(pose, [&](float& dof, int bit, int, int) {
        if (!mask.test(bit))
            dof = 0.0f;
    });
    for (int t = 0; t < kLastTDoF; ++t)
        if (!mask.test(kMaskTDoFStart + t))
            pose.m_TDoFArray[t] = float4();
}

// With `dofOnly` the destination keeps its root and goal transforms; muscles, hands and
// translation offsets are still copied.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool dofOnly)
{
    if (!dofOnly)
        ForEachTransform(destination, [&](trsX& x, int bit) { x = TransformOf(source, bit); });
    ForEachDoF(destination, [&](float& dof, int, int i, int kind) { dof = DoFOf(source, kind, i); });
    for (int t = 0; t < kLastTDoF; ++t)
        destination.m_TDoFArray[t] = source.m_TDoFArray[t];
}

// Parts outside the mask are reset, not left as they were; the layer functions below do leave
// them.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.all())
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    ForEachTransform(destination, [&](trsX& x, int bit) { x = mask.test(bit) ? TransformOf(source, bit) : trsX(); });
    ForEachDoF(destination, [&](float& dof, int bit, int i, int kind) { dof = mask.test(bit) ? DoFOf(source, kind, i) : 0.0f; });
    for (int t = 0; t < kLastTDoF; ++t)
        destination.m_TDoFArray[t] = mask.test(kMaskTDoFStart + t) ? source.m_TDoFArray[t] : float4();
}

// Each output value is computed from the same value of the inputs, so `out` may be `a` or `b`
// itself.
void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    ForEachTransform(out, [&](trsX& x, int bit) { x = HumanAddX(TransformOf(a, bit), TransformOf(b, bit)); });
    ForEachDoF(out, [&](float& dof, int, int i, int kind) { dof = DoFOf(a, kind, i) + DoFOf(b, kind, i); });
    for (int t = 0; t < kLastTDoF; ++t)
        out.m_TDoFArray[t] = a.m_TDoFArray[t] + b.m_TDoFArray[t];
}

void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    ForEachTransform(out, [&](trsX& x, int bit) { x = HumanSubX(TransformOf(a, bit), TransformOf(b, bit)); });
    ForEachDoF(out, [&](float& dof, int, int i, int kind) { dof = DoFOf(a, kind, i) - DoFOf(b, kind, i); });
    for (int t = 0; t < kLastTDoF; ++t)
        out.m_TDoFArray[t] = a.m_TDoFArray[t] - b.m_TDoFArray[t];
}

void HumanPoseWeight(HumanPose& out, const HumanPose& a, float w)
{
    ForEachTransform(out, [&](trsX& x, int bit) { x = HumanWeightX(TransformOf(a, bit), w); });
    ForEachDoF(out, [&](float& dof, int, int i, int kind) { dof = w * DoFOf(a, kind, i); });
    for (int t = 0; t < kLastTDoF; ++t)
        out.m_TDoFArray[t] = a.m_TDoFArray[t] * w;
}

trsX MirrorGoal(const trsX& goal, int goalIndex)
{
    // Half turns about Y (feet) and Z (hands).
    const float4 turn = goalIndex < 2 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0);
    trsX r = goal;
    r.t.x = -goal.t.x;
    // Negating y and z reflects the rotation across the plane x = 0. The half turn is multiplied
    // on the right, so it acts in the goal's own frame, and mirroring twice gives the first
    // rotation back.
    r.q = math::quatNormalize(math::quatMul(float4(goal.q.x, -goal.q.y, -goal.q.z, goal.q.w), turn));
    return r;
}

void HumanPoseMirror(HumanPose& pose)
{
    for (int i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kMirrorSigns[i];
    // Limb muscles trade sides without a sign change, because in-out means the same on either
    // side. Muscle 21, the left lower leg's stretch, trades with 29.
    for (int i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    for (int i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    for (int i = 0; i < hand::kLastDoF; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);
    for (math::float4& t : pose.m_TDoFArray)
        t.x = -t.x;
    // Entries 3 and 4 are the upper legs, 5 and 6 the shoulders; spine, chest and neck have no
    // partner.
    std::swap(pose.m_TDoFArray[3], pose.m_TDoFArray[4]);
    std::swap(pose.m_TDoFArray[5], pose.m_TDoFArray[6]);
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q.y = -pose.m_RootX.q.y;
    pose.m_RootX.q.z = -pose.m_RootX.q.z;
    for (int pair = 0; pair < 2; ++pair)
    {
        trsX& left = pose.m_GoalArray[2 * pair].m_X;
        trsX& right = pose.m_GoalArray[2 * pair + 1].m_X;
        // Both results are computed before either is stored, since `left` and `right` are
        // references and the second call would otherwise read a goal already replaced.
        const trsX movedLeft = MirrorGoal(right, 2 * pair);
        const trsX movedRight = MirrorGoal(left, 2 * pair + 1);
        left = movedLeft;
        right = movedRight;
    }
}

void HumanPoseBlendBegin(HumanPose& pose)
{
    // Rotations start as all zeros, not as identity, so the start adds nothing to the weighted
    // sum. They are not usable until HumanPoseBlendEnd has normalised them.
    ForEachTransform(pose, [](trsX& x, int) { x = trsX(float4(), float4(0, 0, 0, 0), float4(1, 1, 1, 1)); });
    ForEachDoF(pose, [](float& dof, int, int, int) { dof = 0.0f; });
    for (math::float4& t : pose.m_TDoFArray)
        t = float4();
}

void HumanPoseBlendNode(HumanPose& pose, const HumanPose& node, float w)
{
    ForEachTransform(pose, [&](trsX& x, int bit) { HumanBlendNodeX(x, TransformOf(node, bit), w); });
    ForEachDoF(pose, [&](float& dof, int, int i, int kind) { dof += w * DoFOf(node, kind, i); });
    for (int t = 0; t < kLastTDoF; ++t)
        pose.m_TDoFArray[t] = pose.m_TDoFArray[t] + node.m_TDoFArray[t] * w;
}

void HumanPoseBlendEnd(HumanPose& pose, const float& weightSum)
{
    ForEachTransform(pose, [&](trsX& x, int) { HumanBlendEndX(x, weightSum); });
}

trsX HumanOverrideLayerX(const trsX& out, const trsX& layer, float w)
{
    // Full weight returns the layer exactly, and a weight above 1 does not overshoot it.
    if (w >= 1.0f)
        return layer;
    trsX x = out;
    x.t = math::lerp(out.t, layer.t, w);
    x.s = math::lerp(out.s, layer.s, w);
    x.q = math::quatNormalize(math::lerp(out.q, math::quatAlign(out.q, layer.q), w));
    return x;
}

trsX HumanAdditiveLayerX(const trsX& out, const trsX& layer, float w)
{
    trsX x = HumanAddX(out, HumanWeightX(layer, w));
    x.s = out.s;
    return x;
}

void HumanPoseAddOverrideLayer(HumanPose& out, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    // The negated comparison turns away a NaN weight along with zero and negative ones.
    if (!(w > 0.0f))
        return;
    ForEachTransform(out, [&](trsX& x, int bit) {
        if (!mask.test(bit))
            return;
        x = HumanOverrideLayerX(x, TransformOf(layer, bit), w);
    });
    // A muscle at 0.8 under a layer value of 0.4 with weight 0.25 becomes 0.6 + 0.1 = 0.7.
    ForEachDoF(out, [&](float& dof, int bit, int i, int kind) {
        if (mask.test(bit))
            dof = w >= 1.0f ? DoFOf(layer, kind, i) : dof * (1.0f - w) + DoFOf(layer, kind, i) * w;
    });
    for (int t = 0; t < kLastTDoF; ++t)
        if (mask.test(kMaskTDoFStart + t))
            out.m_TDoFArray[t] = w >= 1.0f ? layer.m_TDoFArray[t] : out.m_TDoFArray[t] * (1.0f - w) + layer.m_TDoFArray[t] * w;
}

void HumanPoseAddAdditiveLayer(HumanPose& out, const HumanPose& layer, float w, const HumanPoseMask& mask)
{
    if (!(w > 0.0f))
        return;
    ForEachTransform(out, [&](trsX& x, int bit) {
        if (!mask.test(bit))
            return;
        x = HumanAdditiveLayerX(x, TransformOf(layer, bit), w);
    });
    // The weight is not capped at 1 here. A muscle at 0.8 with a layer value of 0.4 and weight
    // 0.25 becomes 0.9, and weight 2 adds the layer twice.
    ForEachDoF(out, [&](float& dof, int bit, int i, int kind) {
        if (mask.test(bit))
            dof += w * DoFOf(layer, kind, i);
    });
    for (int t = 0; t < kLastTDoF; ++t)
        if (mask.test(kMaskTDoFStart + t))
            out.m_TDoFArray[t] = out.m_TDoFArray[t] + layer.m_TDoFArray[t] * w;
}
}
}
