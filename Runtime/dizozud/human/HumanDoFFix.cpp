/*
 * Reworks two neighbouring bones of a limb so that one loses an angle and the other takes it up.
 * Each fix follows the same path: ChainFrame fills the scratch pose, the last bone's rotation is
 * noted as kept and the upper bone's as entry, the angle is changed, and RestoreLast puts the last
 * bone back. The mid and end fixes repeat the change, with CarryLast in between, until the angle
 * is small, stops shrinking or the iterations run out; the twist fix takes one pass. A missing
 * bone leaves the pose as it was.
 */
#include "Runtime/dizozud/human/HumanDoFFix.h"

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"
#include "Runtime/dizozud/skeleton/SkeletonIK.h"

namespace dizozud
{
namespace human
{
namespace
{
using math::float4;
using skeleton::SkeletonPose;

constexpr float kRadiansToDegrees = 57.29578f;

// The swing-after-twist half-angle tangents (x, y, z) of a local rotation in its joint frame.
float4 Tangents(const math::Axes& axes, const float4& local)
{
    // Undoing PreQ on the left and PostQ on the right expresses the rotation in the joint frame,
    // where identity means that all three angles are zero.
    const float4 qa = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), local), axes.m_PostQ));
    // At a half turn w is 0 and the tangent infinite; the small value keeps the divisions finite.
    const float w = qa.w != 0.0f ? qa.w : 1e-6f;
    const float a = qa.x / w, b = qa.y / w, c = qa.z / w;
    const float d = 1.0f + a * a;
    // Solves b = y + a·z and c = z - a·y, the products FromTangents builds, for y and z; d is at
    // least 1, so it can be divided by.
    return float4(a, (b - c * a) / d, (c + b * a) / d, 0.0f);
}

float4 FromTangents(const math::Axes& axes, const float4& t)
{
    const float4 qa = math::quatNormalize(float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f));
    return math::quatNormalize(math::quatMul(math::quatMul(axes.m_PreQ, qa), math::quatConj(axes.m_PostQ)));
}

float AbsDegrees(float tangent)
{
    // Doubled because the tangents are of half angles: 0.1 gives about 11.4 degrees.
    return std::fabs(2.0f * math::atanPoly(tangent) * kRadiansToDegrees);
}

// Scratch rotations from the chain's top down to `last`, relative to the top's parent.
void ChainFrame(const skeleton::Skeleton& skeleton, const SkeletonPose& localPose, SkeletonPose& scratch, int32_t top, int32_t last)
{
    const int32_t parent = skeleton.m_Node[top].m_ParentId;
    // Identity for the parent makes the scratch rotations relative to it, so the fixes need no
    // global pose from the caller.
    if (parent >= 0 && parent < top)
        scratch.m_X[parent].q = float4(0, 0, 0, 1);
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, scratch, last, top);
}

// The chain from `top` down keeps `last` at `kept` (relative to the top's parent).
void RestoreLast(const skeleton::Skeleton& skeleton, SkeletonPose& localPose, SkeletonPose& scratch, int32_t top, int32_t last,
                 const float4& kept)
{
    skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, scratch, last, top);
    // Whatever error the chain still has ends up in the last bone's local rotation, which is
    // derived from the kept one.
    scratch.m_X[last].q = kept;
    skeleton::SkeletonPoseComputeLocalQ(skeleton, scratch, localPose, last, last);
}

// Turns `node` so that `last` regains `kept`, then gives `node` back its entry direction.
void CarryLast(const skeleton::Skeleton& skeleton, SkeletonPose& localPose, const SkeletonPose& scratch, int32_t node, int32_t last,
               const float4& kept, const float4& entry)
{
    // delta × current = kept, and multiplying it in on the left of the upper bone turns the whole
    // chain by it.
    const float4 delta = math::quatMul(kept, math::quatConj(scratch.m_X[last].q));
    localPose.m_X[node].q = math::quatNormalize(math::quatMul(delta, localPose.m_X[node].q));
    skeleton::SkeletonAlign(skeleton, entry, localPose.m_X[node].q, node);
}
}

void HumanFixMidDoF(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int topBone, int midBone, float toleranceDegrees,
                    int maxIterations)
{
    const int32_t top = HumanBoneNode(human, topBone), mid = HumanBoneNode(human, midBone);
    if (top < 0 || mid < 0)
        return;
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const math::Axes axes = GetAxes(human, midBone);
    ChainFrame(skeleton, localPose, scratchPose, top, mid);
    const float4 kept = scratchPose.m_X[mid].q;
    const float4 entry = localPose.m_X[top].q;
    float previous = 360.0f;
    for (int k = 0; k < maxIterations; ++k)
    {
        float4 t = Tangents(axes, localPose.m_X[mid].q);
        const float y = AbsDegrees(t.y);
        // Growth ends the loop only within ten times the tolerance: with a tolerance of 0.1, 0.8
        // after 0.5 stops but 2 after 0.5 goes on.
        if (y < toleranceDegrees || (y < 10.0f * toleranceDegrees && y > previous))
            break;
        t.y = 0.0f;
        localPose.m_X[mid].q = FromTangents(axes, t);
        skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, scratchPose, mid, mid);
        CarryLast(skeleton, localPose, scratchPose, top, mid, kept, entry);
        RestoreLast(skeleton, localPose, scratchPose, top, mid, kept);
        previous = y;
    }
}

void HumanFixEndDoF(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int midBone, int endBone, float toleranceDegrees,
                    int maxIterations)
{
    const int32_t mid = HumanBoneNode(human, midBone), end = HumanBoneNode(human, endBone);
    if (mid < 0 || end < 0)
        return;
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    const math::Axes midAxes = GetAxes(human, midBone), endAxes = GetAxes(human, endBone);
    ChainFrame(skeleton, localPose, scratchPose, mid, end);
    const float4 kept = scratchPose.m_X[end].q;
    const float4 entry = localPose.m_X[mid].q;
    // The joint's zero rotation, the same as FromTangents with all tangents 0.
    const float4 midRest = math::quatNormalize(math::quatMul(midAxes.m_PreQ, math::quatConj(midAxes.m_PostQ)));
    const float4 endRest = math::quatNormalize(math::quatMul(endAxes.m_PreQ, math::quatConj(endAxes.m_PostQ)));
    float previous = 360.0f;
    for (int k = 0; k < maxIterations; ++k)
    {
        float4 t = Tangents(endAxes, localPose.m_X[end].q);
        const float x = AbsDegrees(t.x);
        // The growth test waits for the third pass, because the first one replaces both rotations
        // instead of refining them.
        if (x < toleranceDegrees || (k >= 2 && x > previous))
            break;
        if (k == 0)
        {
            // From rest, CarryLast gives the middle bone the whole turn instead of a correction on
            // top of its old one, then restores its entry direction.
            localPose.m_X[mid].q = midRest;
            localPose.m_X[end].q = endRest;
            skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, scratchPose, end, mid);
        }
        else
        {
            t.x = 0.0f;
            localPose.m_X[end].q = FromTangents(endAxes, t);
            skeleton::SkeletonPoseComputeGlobalQ(skeleton, localPose, scratchPose, end, end);
        }
        CarryLast(skeleton, localPose, scratchPose, mid, end, kept, entry);
        RestoreLast(skeleton, localPose, scratchPose, mid, end, kept);
        previous = x;
    }
}

void HumanFixTwist(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int bone, int childBone, float weight)
{
    const int32_t node = HumanBoneNode(human, bone), child = HumanBoneNode(human, childBone);
    if (node < 0 || child < 0)
        return;
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    ChainFrame(skeleton, localPose, scratchPose, node, child);
    const float4 kept = scratchPose.m_X[child].q;
    const float4 entry = localPose.m_X[node].q;
    float4 dof = skeleton::SkeletonGetDoF(skeleton, localPose, node);
    // Weight 1 keeps the whole twist and 0 none of it; 0.8 at weight 0.5 leaves 0.4, and
    // RestoreLast below hands the difference to the child.
    dof.x = dof.x * weight;
    skeleton::SkeletonSetDoF(skeleton, localPose, dof, node);
    localPose.m_X[node].q = math::quatNormalize(localPose.m_X[node].q);
    skeleton::SkeletonAlign(skeleton, entry, localPose.m_X[node].q, node);
    RestoreLast(skeleton, localPose, scratchPose, node, child, kept);
}
}
}
