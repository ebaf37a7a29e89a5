#pragma once

#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"

namespace dizozud
{
namespace animation
{
// What a muscle clip contributes besides its curve values and its pose: the root-motion delta
// (delta time, velocity, angular velocity as a rotation vector per unit of delta time), the
// motion transforms, the previous root and feet, the match target, the gravity and horizontal
// motion weights and the four foot speeds. Plain data owned by one evaluation.
struct MotionOutput
{
    float m_DeltaTime = 0.0f;
    math::float4 m_Velocity;
    math::float4 m_AngularVelocity;
    math::trsX m_PrevMotionX;
    math::trsX m_MotionX;
    math::trsX m_MotionStartX;
    math::trsX m_MotionStopX;
    math::trsX m_PrevRootX;
    math::trsX m_PrevLeftFootX;
    math::trsX m_PrevRightFootX;
    math::trsX m_TargetX;
    float m_GravityWeight = 0.0f;
    float m_XZMotionWeight = 0.0f;
    float m_LeftFootSpeedT = 0.0f;
    float m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f;
    float m_RightFootSpeedQ = 0.0f;
};
static_assert(sizeof(MotionOutput) == 464, "the motion output keeps its layout");

void MotionOutputClear(MotionOutput& out);
void MotionOutputCopy(MotionOutput& out, const MotionOutput& in, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask);
void MotionOutputBlendBegin(MotionOutput& out, bool rootMotion, bool humanoid);
void MotionOutputBlendNode(MotionOutput& out, const MotionOutput& in, float weight, bool rootMotion, bool humanoid,
                           const human::HumanPoseMask& mask);
void MotionOutputBlendEnd(MotionOutput& out, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask, const float& weightSum);
void MotionAddOverrideLayer(MotionOutput& out, const MotionOutput& layer, float weight, bool rootMotion, bool humanoid,
                            const human::HumanPoseMask& mask);

math::float4 MotionOutputGetDeltaPosition(const MotionOutput& out);
math::float4 MotionOutputGetDeltaRotation(const MotionOutput& out);
math::trsX MotionOutputGetDeltaTransform(const MotionOutput& out);
void MotionOutputSetDeltaPosition(MotionOutput& out, const math::float4& delta);
void MotionOutputSetDeltaRotation(MotionOutput& out, const math::float4& delta);
void MotionOutputSetDeltaTransform(MotionOutput& out, const math::trsX& delta);
}
}
