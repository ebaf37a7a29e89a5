/*
 * Converts a joint's local rotation into three limit-scaled values and back. Reading moves the
 * rotation into the joint frame, splits it into angles by the axes' type, applies signs and
 * divides by the limits; writing runs the same steps in reverse. The two directions mirror each
 * other, so a change to a step in one needs its counterpart in the other. Nothing is clamped to
 * the limits on the way.
 */
#include "Runtime/dizozud/skeleton/SkeletonDoF.h"

#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/Float4Trig.h"

namespace dizozud
{
namespace skeleton
{
namespace
{
using math::float4;

// Stands in for w = 0, a half turn: x = 1 then gives a tangent of 1e6, and twice its arctangent is
// nearly 180°.
constexpr float kTinyW = 1e-6f;
// (2(xz − yw))² at or above this is the Euler decomposition's singular case (y at ±90°).
constexpr float kEulerSingularity = 0.999995947f;

float SafeW(float w)
{
    return w != 0.0f ? w : kTinyW;
}

// Zero counts as positive, so an unset sign doesn't wipe out its angle.
float SignOf(float x)
{
    return x < 0.0f ? -1.0f : 1.0f;
}

// Null when the node index is out of range or the node has no valid axes; callers then fall back
// to raw half-angle tangents.
const math::Axes* AxesOf(const Skeleton& skeleton, int32_t nodeIndex)
{
    if (nodeIndex < 0 || (uint32_t)nodeIndex >= skeleton.m_Count)
        return nullptr;
    const int32_t axes = skeleton.m_Node[nodeIndex].m_AxesId;
    return axes >= 0 && (uint32_t)axes < skeleton.m_AxesCount ? &skeleton.m_AxesArray[axes] : nullptr;
}

// Each side has its own scale: −0.5 with a minimum of −2 gives −0.25, and 0.5 with a maximum of 1
// gives 0.5. A zero limit locks that side to 0, and a limit of the wrong sign passes the angle
// through unscaled. Values beyond a limit exceed ±1.
float ProjectToLimit(float v, float minimum, float maximum)
{
    if (v < 0.0f)
        return minimum < 0.0f ? -v / minimum : (minimum > 0.0f ? v : 0.0f);
    return maximum > 0.0f ? v / maximum : (maximum < 0.0f ? v : 0.0f);
}

float4 AxisRotation(int axis, float angle)
{
    const float s = math::sinPoly(angle * 0.5f);
    const float c = math::cosPoly(angle * 0.5f);
    return float4(axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, c);
}

// Grows without bound as the angle nears ±180°, where the cosine reaches 0.
float TanHalf(float angle)
{
    return math::sinPoly(angle * 0.5f) / math::cosPoly(angle * 0.5f);
}

// Undoes the z · y · x product of type 3. A 90° turn about y has y = w = 0.7071, so s = −1 and ry
// = 90°.
float4 EulerAngles(const float4& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float s = 2.0f * (x * z - y * w);
    // Rounding can push s just past ±1, outside the arcsine's domain.
    const float ry = -math::asinPoly(std::min(std::max(s, -1.0f), 1.0f));
    if (s * s >= kEulerSingularity)
    {
        // The whole remaining rotation goes on x.
        const float k = 4.0f * (y * y + z * z);
        // Here the x and z turns share one axis and can't be told apart, so z is set to 0. The
        // common factor k is about 2 and doesn't alter the angle.
        return float4(math::atan2Poly(2.0f * x * w * k, (w * w - x * x) * k), ry, 0.0f, 0.0f);
    }
    return float4(math::atan2Poly(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z), ry,
                  math::atan2Poly(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z), 0.0f);
}
}

// Dividing by w makes q and −q, which are the same rotation, give the same angles.
float4 AnglesFromJointRotation(const float4& q, uint32_t type)
{
    const float w = SafeW(q.w);
    const float hx = q.x / w, hy = q.y / w, hz = q.z / w;
    switch (type)
    {
        case 1:
            // Swing (0, ty, tz, 1) times twist (tx, 0, 0, 1) gives hy = ty + tz·tx and hz = tz −
            // ty·tx. Solving for ty gives (hy − hz·hx) / (1 + hx²), and tz follows likewise.
            return float4(2.0f * std::atan(hx), 2.0f * std::atan((hy - hz * hx) / (1.0f + hx * hx)),
                          2.0f * std::atan((hz + hy * hx) / (1.0f + hx * hx)), 0.0f);
        case 2:
            // The twist is now the left factor, which flips the sign of the cross terms.
            return float4(2.0f * std::atan(hx), 2.0f * std::atan((hy + hz * hx) / (1.0f + hx * hx)),
                          2.0f * std::atan((hz - hy * hx) / (1.0f + hx * hx)), 0.0f);
        case 3:
            return EulerAngles(q);
        default:
            return float4(2.0f * std::atan(hx), 2.0f * std::atan(hy), 2.0f * std::atan(hz), 0.0f);
    }
}

float4 JointRotationFromAngles(const float4& angles, uint32_t type)
{
    switch (type)
    {
        case 1:
        case 2:
        {
            const float4 twist = AxisRotation(0, angles.x);
            const float4 swing = math::quatNormalize(float4(0.0f, TanHalf(angles.y), TanHalf(angles.z), 1.0f));
            // Quaternion products don't commute: this order is what separates types 1 and 2 and
            // must match the formulas in AnglesFromJointRotation.
            return type == 1 ? math::quatMul(swing, twist) : math::quatMul(twist, swing);
        }
        case 3:
            return math::quatMul(math::quatMul(AxisRotation(2, angles.z), AxisRotation(1, angles.y)), AxisRotation(0, angles.x));
        default:
            return math::quatNormalize(float4(TanHalf(angles.x), TanHalf(angles.y), TanHalf(angles.z), 1.0f));
    }
}

// The node index must lie within the pose.
float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& localPose, int32_t nodeIndex)
{
    const float4 q = localPose.m_X[nodeIndex].q;
    const math::Axes* axes = AxesOf(skeleton, nodeIndex);
    if (axes == nullptr)
    {
        // Rotation (0.6, 0, 0, 0.8) gives 0.75; SkeletonSetDoF normalises (0.75, 0, 0, 1) back to
        // the same rotation.
        const float w = SafeW(q.w);
        return float4(q.x / w, q.y / w, q.z / w, 0.0f);
    }
    // Solves q = pre · joint · conj(post), the product SkeletonSetDoF writes, for the joint
    // rotation.
    const float4 joint = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(axes->m_PreQ), q), axes->m_PostQ));
    float4 a = AnglesFromJointRotation(joint, axes->m_Type);
    // Euler axes ignore the signs in both directions. Multiplying by ±1 is its own inverse, so the
    // same step serves both.
    if (axes->m_Type != 3)
        a = float4(a.x * SignOf(axes->m_Sgn.x), a.y * SignOf(axes->m_Sgn.y), a.z * SignOf(axes->m_Sgn.z), 0.0f);
    const math::Limit& l = axes->m_Limit;
    return float4(ProjectToLimit(a.x, l.m_Min.x, l.m_Max.x), ProjectToLimit(a.y, l.m_Min.y, l.m_Max.y),
                  ProjectToLimit(a.z, l.m_Min.z, l.m_Max.z), 0.0f);
}

void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& localPose, const float4& dof, int32_t nodeIndex)
{
    const math::Axes* axes = AxesOf(skeleton, nodeIndex);
    if (axes == nullptr)
    {
        localPose.m_X[nodeIndex].q = math::quatNormalize(float4(dof.x, dof.y, dof.z, 1.0f));
        return;
    }
    const math::Limit& l = axes->m_Limit;
    // Inverts ProjectToLimit where the minimum is negative and the maximum positive: −0.25 with a
    // minimum of −2 gives back −0.5.
    const auto angle = [](float d, float minimum, float maximum) { return d < 0.0f ? -d * minimum : d * maximum; };
    float4 a(angle(dof.x, l.m_Min.x, l.m_Max.x), angle(dof.y, l.m_Min.y, l.m_Max.y), angle(dof.z, l.m_Min.z, l.m_Max.z), 0.0f);
    if (axes->m_Type != 3)
        a = float4(a.x * SignOf(axes->m_Sgn.x), a.y * SignOf(axes->m_Sgn.y), a.z * SignOf(axes->m_Sgn.z), 0.0f);
    const float4 joint = JointRotationFromAngles(a, axes->m_Type);
    localPose.m_X[nodeIndex].q = math::quatNormalize(math::quatMul(math::quatMul(axes->m_PreQ, joint), math::quatConj(axes->m_PostQ)));
}
}
}
