/*
 * Derives a joint's axes from a skeleton's global pose: it builds an orthonormal frame around the
 * bone, turns it into a quaternion and stores that frame relative to the node and to its parent.
 * The result goes into the skeleton's axes array, at the slot the node refers to. The global pose
 * must be filled in beforehand.
 */
#include "Runtime/dizozud/skeleton/SkeletonSetupAxes.h"

#include <cmath>

#include "Runtime/dizozud/Float4Math.h"

namespace dizozud
{
namespace skeleton
{
namespace
{
using math::float4;

constexpr float kDegreesToRadians = 0.0174532924f;

// The fourth entry is ignored and w is set to 0.
float4 Degrees(const float (&d)[4])
{
    return float4(d[0] * kDegreesToRadians, d[1] * kDegreesToRadians, d[2] * kDegreesToRadians, 0.0f);
}

// Codes not listed, 0 among them, keep the direction found from the target.
float4 ForcedAxis(int32_t force, const float4& fallback)
{
    switch (force)
    {
        case 1: return float4(1, 0, 0, 0);
        case 2: return float4(0, 1, 0, 0);
        case 3: return float4(0, 0, 1, 0);
        case -1: return float4(-1, 0, 0, 0);
        case -2: return float4(0, -1, 0, 0);
        default: return fallback;
    }
}
}

// Divides by the component that is safely away from zero, so half turns work too. The identity has
// trace 3, giving s = 4 and w = 1. A half turn about X has trace -1 and m00 = 1, so the next
// branch gives s = 4 and x = 1.
float4 QuaternionFromFrame(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = float4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return math::quatNormalize(q);
}

void SetupAxes(Skeleton& skeleton, const SkeletonPose& globalPose, const SetupAxesInfo& info, int32_t nodeIndex, int32_t targetIndex,
               bool left, float lengthFactor)
{
    // A node out of range or without axes is skipped and nothing is written.
    if (nodeIndex < 0 || (uint32_t)nodeIndex >= skeleton.m_Count)
        return;
    const int32_t axesId = skeleton.m_Node[nodeIndex].m_AxesId;
    if (axesId < 0 || (uint32_t)axesId >= skeleton.m_AxesCount)
        return;
    math::Axes& axes = skeleton.m_AxesArray[axesId];
    axes.m_Limit.m_Min = Degrees(info.m_Min);
    axes.m_Limit.m_Max = Degrees(info.m_Max);
    // A right side flips X, Z and w but keeps Y: signs (1, -1, 1) become (-1, -1, -1) with w = -1.
    const float4 side = left ? float4(1, 1, 1, 1) : float4(-1, 1, -1, -1);
    axes.m_Sgn = float4(info.m_Sgn[0], info.m_Sgn[1], info.m_Sgn[2], 1.0f) * side;
    axes.m_Type = (uint32_t)info.m_Type;

    const bool hasTarget = targetIndex >= 0 && (uint32_t)targetIndex < skeleton.m_Count;
    const math::trsX& node = globalPose.m_X[nodeIndex];
    const float4 segment = hasTarget ? globalPose.m_X[targetIndex].t - node.t : float4(1, 0, 0, 0);
    // The length comes from the target distance even if the axis is forced below. A factor of -0.5
    // over a distance of 0.4 gives length 0.2, while its sign only turns the direction around.
    axes.m_Length = std::fabs(lengthFactor) * (hasTarget ? std::sqrt(math::dot3(segment, segment)) : 1.0f);
    float4 direction = hasTarget ? segment * (lengthFactor < 0.0f ? -1.0f : 1.0f) : float4(1, 0, 0, 0);
    direction = ForcedAxis(info.m_ForceAxis, direction);

    // The bone frame: X along the bone (+X when the bone has no length), Y across it and the main axis.
    float4 fx = math::normalize3(direction);
    if (math::dot3(fx, fx) == 0.0f)
        fx = float4(1, 0, 0, 0);
    // The main axis must not be parallel to the bone, or the cross product vanishes and there is
    // no frame.
    const float4 fy = math::normalize3(math::cross3(float4(info.m_MainAxis[0], info.m_MainAxis[1], info.m_MainAxis[2], 0), fx));
    const float4 fz = math::cross3(fx, fy);
    const float4 frame = QuaternionFromFrame(fx, fy, fz);

    // Chosen so that node.q * m_PostQ equals the bone frame.
    axes.m_PostQ = math::quatNormalize(math::quatMul(math::quatConj(node.q), frame));
    // Negating w alone gives the negated conjugate, which is the inverse rotation.
    const float4 pre(info.m_PreQ[0], info.m_PreQ[1], info.m_PreQ[2], left ? info.m_PreQ[3] : -info.m_PreQ[3]);
    const int32_t parent = skeleton.m_Node[nodeIndex].m_ParentId;
    const float4 parentQ = parent >= 0 && parent < nodeIndex ? globalPose.m_X[parent].q : float4(0, 0, 0, 1);
    // Without a pre-rotation this is the frame seen from the parent, so conj(m_PreQ) * local *
    // m_PostQ is the identity in the set-up pose.
    axes.m_PreQ = math::quatNormalize(math::quatMul(math::quatMul(math::quatConj(parentQ), math::quatNormalize(pre)), frame));
}
}
}
