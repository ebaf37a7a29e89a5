#pragma once

#include <cstdint>

#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace dizozud
{
namespace skeleton
{
// One bone's set-up entry: pre-rotation (half-angle tangents, w 1), main axis, angle limits in
// degrees, signs, decomposition type and forced bone axis (0 from the target node; 1, 2, 3 the
// avatar's +X, +Y, +Z; −1, −2 its −X, −Y).
struct SetupAxesInfo
{
    float m_PreQ[4];
    float m_MainAxis[4];
    float m_Min[4];
    float m_Max[4];
    float m_Sgn[4];
    int32_t m_Type;
    int32_t m_ForceAxis;
};
static_assert(sizeof(SetupAxesInfo) == 22 * 4, "22 words");

// Builds the axes of `nodeIndex` from the global pose: limits, signs, bone length (from the
// target node, scaled by |lengthFactor|), and the bone frame as post- and pre-rotation. A right
// side (`left` false) mirrors the signs and inverts the pre-rotation.
void SetupAxes(Skeleton& skeleton, const SkeletonPose& globalPose, const SetupAxesInfo& info, int32_t nodeIndex, int32_t targetIndex,
               bool left, float lengthFactor);

// The rotation whose matrix has the columns x, y, z (an orthonormal frame).
math::float4 QuaternionFromFrame(const math::float4& x, const math::float4& y, const math::float4& z);
}
}
