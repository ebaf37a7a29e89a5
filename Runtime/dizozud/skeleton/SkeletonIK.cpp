/*
 * Solves limbs of three joints (top, mid, end) so that the end reaches a goal, with optional
 * stretching and a hint for the bend direction. Joints are turned in the global pose and converted
 * back to local rotations, since the local pose carries the result. Global transforms are
 * refreshed only where a step needs them, so recompute them from the local pose before relying on
 * them after a call.
 */
#include "Runtime/dizozud/skeleton/SkeletonIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/Float4Trig.h"
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

namespace dizozud
{
namespace skeleton
{
namespace
{
using math::float4;

constexpr float kHalfPi = 1.57079633f;

float Length3(const float4& v)
{
    return std::sqrt(math::dot3(v, v));
}

float AcosPoly(float x)
{
    return kHalfPi - math::asinPoly(std::min(std::max(x, -1.0f), 1.0f));
}

// The angle at the mid joint of a triangle with sides ab, bc and the opposite side `opposite`.
float JointAngle(float ab, float bc, float opposite)
{
    // Law of cosines; both sides must be non-zero. With sides of 1, an opposite side of 1 gives
    // 0.5, or 60°. An opposite side of 3 gives −3.5, which AcosPoly clamps to −1: a straight limb
    // for a goal out of reach.
    const float cosine = (ab * ab + bc * bc - opposite * opposite) / (2.0f * ab * bc);
    return AcosPoly(cosine);
}

float4 RotationAbout(const float4& axis, float angle)
{
    const float s = math::sinPoly(angle * 0.5f);
    // A zero axis leaves only the cosine in w, so no turn results.
    return math::quatNormalize(float4(axis.x * s, axis.y * s, axis.z * s, math::cosPoly(angle * 0.5f)));
}

float4 Position(const SkeletonPose& pose, int32_t node)
{
    return pose.m_X[node].t;
}

// The node's local rotation from its (changed) global one.
void RefreshLocalRotation(const Skeleton& skeleton, const SkeletonPose& globalPose, SkeletonPose& localPose, int32_t node)
{
    // The parent's global transform must be current, because the local rotation is measured
    // against it.
    SkeletonPoseComputeLocalQ(skeleton, globalPose, localPose, node, node);
}

float4 Blend(const float4& from, const float4& to, float t)
{
    // A linear mix of two unit quaternions is generally shorter than 1, hence the normalising.
    return math::quatNormalize(math::lerp(from, math::quatAlign(from, to), t));
}
}

// The cross product and dot + |u||v| are in the ratio of the half angle's sine and cosine, so no
// trigonometry or unit input is needed. From x to y gives (0, 0, 1, 1), normalised to 90° about z.
float4 ShortestRotation(const float4& u, const float4& v)
{
    const float4 axis = math::cross3(u, v);
    const float w = math::dot3(u, v) + Length3(u) * Length3(v);
    return math::quatNormalize(float4(axis.x, axis.y, axis.z, w));
}

// Points the bone's x axis, taken after the post-rotation, along that of refQ. The shortest
// rotation does it, so no extra twist about the bone is added. Nodes without valid axes keep q.
void SkeletonAlign(const Skeleton& skeleton, const float4& refQ, float4& q, int32_t nodeIndex)
{
    if (nodeIndex < 0 || (uint32_t)nodeIndex >= skeleton.m_Count)
        return;
    const int32_t axesId = skeleton.m_Node[nodeIndex].m_AxesId;
    if (axesId < 0 || (uint32_t)axesId >= skeleton.m_AxesCount)
        return;
    const float4 postQ = skeleton.m_AxesArray[axesId].m_PostQ;
    const float4 x(1.0f, 0.0f, 0.0f, 0.0f);
    const float4 a = math::quatMulVec(math::quatMul(q, postQ), x);
    const float4 b = math::quatMulVec(math::quatMul(refQ, postQ), x);
    // Multiplied from the left because both directions are expressed in the space outside q.
    q = math::quatNormalize(math::quatMul(ShortestRotation(a, b), q));
}

void SkeletonAlign(const Skeleton& skeleton, const SkeletonPose& refPose, SkeletonPose& pose, int32_t nodeIndex)
{
    SkeletonAlign(skeleton, refPose.m_X[nodeIndex].q, pose.m_X[nodeIndex].q, nodeIndex);
}

// Works in two stages: the mid joint is bent until the end is as far from the top as the goal is,
// then the top is turned to aim the end at the goal. The final blend of the top reaches only the
// local pose.
void Skeleton2BoneIK(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& goalPosition, float weight,
                     SkeletonPose& localPose, SkeletonPose& globalPose)
{
    // At weight 0 the blends keep the remembered rotations: nothing to solve.
    if (!(weight > 0.0f))
        return;
    // Kept because the solver overwrites both local rotations, and the weight blends against
    // these.
    const float4 rememberedTop = localPose.m_X[top].q;
    const float4 rememberedMid = localPose.m_X[mid].q;
    // The mid joint loses its sideways DoF and a tenth of its bend before solving.
    const float4 dof = SkeletonGetDoF(skeleton, localPose, mid);
    SkeletonSetDoF(skeleton, localPose, float4(dof.x, 0.0f, dof.z * 0.9f, 0.0f), mid);
    // The mid joint's local rotation has just changed, so the chain's positions must be renewed
    // before measuring.
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, end, top);

    const float4 a = Position(globalPose, top), b = Position(globalPose, mid), c = Position(globalPose, end);
    const float ab = Length3(b - a), bc = Length3(c - b);
    // Stays 0 for a zero-length segment, which JointAngle would divide by.
    float bend = 0.0f;
    if (ab > 0.0f && bc > 0.0f)
        bend = JointAngle(ab, bc, Length3(c - a)) - JointAngle(ab, bc, Length3(goalPosition - a));
    const float4 axis = math::normalize3(math::cross3(b - a, c - b));
    globalPose.m_X[mid].q = math::quatNormalize(math::quatMul(RotationAbout(axis, bend), globalPose.m_X[mid].q));
    RefreshLocalRotation(skeleton, globalPose, localPose, mid);
    localPose.m_X[mid].q = Blend(rememberedMid, localPose.m_X[mid].q, weight);

    // The blend may have left the mid joint short of the solved bend, so the top has to aim from
    // where the end really is. Position `a` stays valid, as the top only rotates.
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, end, top);
    const float4 reached = Position(globalPose, end);
    globalPose.m_X[top].q = math::quatNormalize(math::quatMul(ShortestRotation(reached - a, goalPosition - a), globalPose.m_X[top].q));
    RefreshLocalRotation(skeleton, globalPose, localPose, top);
    // (1 − w)⁴ by two squarings: exact, and no library power.
    const float rest = (1.0f - weight) * (1.0f - weight);
    // The blend runs from solved to remembered, the reverse of the mid joint's. At weight 0.5 the
    // remembered share is 0.0625, so the top follows the goal much sooner than the mid joint does.
    localPose.m_X[top].q = Blend(localPose.m_X[top].q, rememberedTop, rest * rest);
}

// Lengthens both segments when the goal is close to or beyond full reach. Only local translations
// change; Skeleton2BoneIK derives its positions from them, so a call made before it takes effect
// in the solve.
void Skeleton2BoneAdjustLength(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& goalPosition,
                               const float& stretch, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    (void)skeleton;
    const float4 a = Position(globalPose, top), b = Position(globalPose, mid), c = Position(globalPose, end);
    const float limb = Length3(b - a) + Length3(c - b);
    if (!(limb > 0.0f) || !(stretch > 0.0f))
        return;
    const float k = Length3(goalPosition - a) / limb;
    if (!(k > 1.0f - stretch))
        return;
    const float t = std::min(std::max((k - (1.0f - stretch)) / (2.0f * stretch), 0.0f), 1.0f);
    // The square lets the stretch set in without a jump. With stretch 0.05 it starts at k = 0.95,
    // gives 1.0125 at k = 1 and stops at 1.05 from k = 1.05 on.
    const float s = 1.0f + stretch * t * t;
    localPose.m_X[mid].t = localPose.m_X[mid].t * s;
    localPose.m_X[end].t = localPose.m_X[end].t * s;
}

// Swings the mid joint around the line from top to end towards the hint. Both perpendiculars are
// at right angles to that line, so the rotation runs about it and the end stays in place.
void Skeleton2BoneAdjustHint(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& hintPosition, float weight,
                             SkeletonPose& localPose, SkeletonPose& globalPose, float minBend)
{
    const float4 a = Position(globalPose, top), b = Position(globalPose, mid), c = Position(globalPose, end);
    const float reach = Length3(c - a);
    if (!(reach > 0.0f))
        return;
    const float4 n = (c - a) * (1.0f / reach);
    const float4 toMid = b - a, toHint = hintPosition - a;
    // Removing the part along n leaves the mid joint's offset from the line, which shows the bend
    // direction.
    const float4 midPerpendicular = toMid - n * math::dot3(n, toMid);
    const float4 hintPerpendicular = toHint - n * math::dot3(n, toHint);
    const float midOff = Length3(midPerpendicular);
    if (!(midOff > 0.0f) || !(Length3(hintPerpendicular) > 0.0f))
        return;
    // On a nearly straight limb that offset is tiny and its direction unstable, so the hint is
    // ignored up to this distance.
    const float limit = (Length3(b - a) + Length3(c - b)) * minBend;
    if (!(midOff > limit))
        return;
    // Fades the hint in between one and two limits: with a limit of 0.05, an offset of 0.075 gives
    // 0.5.
    const float ramp = limit > 0.0f ? std::min(1.0f, (midOff - limit) / limit) : 1.0f;
    float4 r = ShortestRotation(midPerpendicular, hintPerpendicular);
    const float scale = weight * ramp;
    // Scales the half angle's tangent, not the angle: 0 gives no turn and 1 the full one, but 0.5
    // of a 90° turn gives about 53°.
    r = math::quatNormalize(float4(r.x * scale, r.y * scale, r.z * scale, r.w));
    globalPose.m_X[top].q = math::quatNormalize(math::quatMul(r, globalPose.m_X[top].q));
    RefreshLocalRotation(skeleton, globalPose, localPose, top);
}
}
}
