/*
 * Checks that joints and effectors hold only values within their limits after arbitrary bytes have
 * been read into them. Small range predicates at the top feed one check function per class, and
 * the entry at the bottom hands each check to ReadAndCheck as a function pointer. A joint check
 * tests the values of its own class first and then passes the object to the anchor or break-limit
 * check it shares with others, whereas effector checks stand alone. A check returns a fixed
 * message for the first rule broken, or null, and keeps no state between calls. When a clamp
 * changes in a class, the matching bound here has to change with it.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Physics2D/Effectors/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/Effectors/ForceEffectors2D.h"
#include "Runtime/Physics2D/Effectors/SurfaceEffectors2D.h"
#include "Runtime/Physics2D/Fuzz/Physics2DFuzzEntries.h"
#include "Runtime/Physics2D/Joints/DistanceJoints2D.h"
#include "Runtime/Physics2D/Joints/HoldingJoints2D.h"
#include "Runtime/Physics2D/Joints/SliderJoint2D.h"
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"

// The entry of the 2D joint and effector fuzz harness (Fuzz/Joint2DFuzzer.cpp, `make fuzz`), also
// called by the replay test: the input read by each reader into a fresh object of every joint and
// effector class, made consistent as after loading, then each value checked against its clamp
// and each enumeration against its values. The object model must be up. Null when all held.
namespace physics2dfuzz
{
// Does the same as Finite in Collider2DFuzzEntries.h but needs its own name: both headers use this
// namespace, and a second Finite would be a redefinition in a source that includes both.
inline bool Finite2(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The range for values that may point either way, such as speeds, forces and angles of joints. The
// bound is written out as a number, so it does not follow a changed class constant.
inline bool Signed(float value)
{
    return InRange(value, -1000000.0f, 1000000.0f);
}

// Zero is allowed, so a drag, frequency or force limit that is switched off passes.
inline bool Positive(float value)
{
    return InRange(value, 0.0f, 1000000.0f);
}

// Both ends are allowed; used for damping ratios and for the correction and force scales.
inline bool Ratio(float value)
{
    return InRange(value, 0.0f, 1.0f);
}

inline const char* CheckJointBase(const Joint2D& joint)
{
    // Written as a negated comparison so that NaN fails too, since every ordered comparison with
    // NaN is false. There is no upper bound: an infinite limit, meaning a joint that does not
    // break, must pass.
    if (!(joint.GetBreakForce() >= 0.0f) || !(joint.GetBreakTorque() >= 0.0f))
        return "a negative or NaN break limit";
    return nullptr;
}

// The middle link for joints with two anchors: the anchors come first, then the break limits, so a
// bad anchor is reported ahead of a bad break limit.
inline const char* CheckAnchored(const AnchoredJoint2D& joint)
{
    if (!Finite2(joint.GetAnchor()) || !Finite2(joint.GetConnectedAnchor()))
        return "a non-finite anchor";
    return CheckJointBase(joint);
}

// The speed may be negative to turn or slide the other way, but the force limit may not. Shared by
// the hinge, wheel and slider checks.
inline bool MotorInRange(const JointMotor2D& motor)
{
    return Signed(motor.m_MotorSpeed) && Positive(motor.m_MaximumMotorForce);
}

inline const char* CheckDistance(const DistanceJoint2D& joint)
{
    // The lower bound is the class's own minimum and not 0, so a distance of exactly 0 passes only
    // if that constant allows it.
    if (!InRange(joint.GetDistance(), DistanceJoint2D::kMinimumDistance, 1000000.0f))
        return "a distance outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckSpring(const SpringJoint2D& joint)
{
    // The spring is held to the minimum distance of DistanceJoint2D, so changing that constant
    // moves this check as well.
    if (!InRange(joint.GetDistance(), DistanceJoint2D::kMinimumDistance, 1000000.0f) || !Ratio(joint.GetDampingRatio()) ||
        !Positive(joint.GetFrequency()))
        return "a spring value outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckHinge(const HingeJoint2D& joint)
{
    // Each limit angle is only tested against its range; their order is not compared, unlike the
    // slider's limits below.
    if (!MotorInRange(joint.GetMotor()) || !Signed(joint.GetLimits().m_LowerAngle) || !Signed(joint.GetLimits().m_UpperAngle))
        return "a hinge motor or limit outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckWheel(const WheelJoint2D& joint)
{
    const JointSuspension2D& suspension = joint.GetSuspension();
    // The suspension angle uses the wide signed range, not the effectors' Angle range.
    if (!MotorInRange(joint.GetMotor()) || !Ratio(suspension.m_DampingRatio) || !Positive(suspension.m_Frequency) ||
        !Signed(suspension.m_Angle))
        return "a wheel motor or suspension outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckSlider(const SliderJoint2D& joint)
{
    const JointTranslationLimits2D& limits = joint.GetLimits();
    // The upper limit must not lie below the lower one: 2 and 2 pass, 3 and 2 fail. The negated
    // form also fails when either limit is NaN.
    if (!MotorInRange(joint.GetMotor()) || !Signed(joint.GetAngle()) || !Signed(limits.m_LowerTranslation) ||
        !(limits.m_UpperTranslation >= limits.m_LowerTranslation) || !Signed(limits.m_UpperTranslation))
        return "a slider value outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckFriction(const FrictionJoint2D& joint)
{
    // Both limits may be 0 but not negative.
    if (!Positive(joint.GetMaxForce()) || !Positive(joint.GetMaxTorque()))
        return "a friction limit outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckRelative(const RelativeJoint2D& joint)
{
    // The offsets need only be finite, with no bound on their size. This joint goes straight to
    // the break limits, because its offsets take the place of the anchors.
    if (!Positive(joint.GetMaxForce()) || !Positive(joint.GetMaxTorque()) || !Ratio(joint.GetCorrectionScale()) ||
        !Finite2(joint.GetLinearOffset()) || !std::isfinite(joint.GetAngularOffset()))
        return "a relative joint value outside its clamp";
    return CheckJointBase(joint);
}

inline const char* CheckFixed(const FixedJoint2D& joint)
{
    // A damping ratio of 1 passes and 1.5 fails; the frequency may be 0.
    if (!Ratio(joint.GetDampingRatio()) || !Positive(joint.GetFrequency()))
        return "a weld value outside its clamp";
    return CheckAnchored(joint);
}

inline const char* CheckTarget(const TargetJoint2D& joint)
{
    // Has one anchor and a world target in place of two anchors, so both are tested here and
    // CheckAnchored is bypassed.
    if (!Finite2(joint.GetAnchor()) || !Finite2(joint.GetTarget()) || !Positive(joint.GetMaxForce()) || !Ratio(joint.GetDampingRatio()) ||
        !Positive(joint.GetFrequency()))
        return "a target joint value outside its clamp";
    // A rule about state and not range: whatever the input held, the connected body must end up as
    // the null reference (instance ID 0) and collision must be enabled.
    if (joint.GetConnectedBody().GetInstanceID() != 0 || !joint.GetEnableCollision())
        return "a target joint with a connected body";
    return CheckJointBase(joint);
}

// Effector angles have a clamp of their own, taken from the constant in effector2d, so this bound
// follows the class.
inline bool Angle(float value)
{
    return InRange(value, -effector2d::kMaximumAngle, effector2d::kMaximumAngle);
}

inline const char* CheckArea(const AreaEffector2D& effector)
{
    // The target is stored as an unsigned byte, so it cannot be negative and only values above 1,
    // the last selection, need to be caught.
    if (!Angle(effector.GetForceAngle()) || !Signed(effector.GetForceMagnitude()) || !Signed(effector.GetForceVariation()) ||
        !Positive(effector.GetDrag()) || !Positive(effector.GetAngularDrag()) || effector.GetForceTarget() > 1)
        return "an area effector value outside its clamp";
    return nullptr;
}

inline const char* CheckPoint(const PointEffector2D& effector)
{
    // The distance scale has a small positive minimum, the same 0.0001 that SetDistanceScale uses,
    // so 0 fails here.
    if (!Signed(effector.GetForceMagnitude()) || !Signed(effector.GetForceVariation()) ||
        !InRange(effector.GetDistanceScale(), 0.0001f, 1000000.0f) || !Positive(effector.GetDrag()) || !Positive(effector.GetAngularDrag()))
        return "a point effector value outside its clamp";
    // Source and target choose between two values, 0 and 1, while the force mode has three, 0 to
    // 2.
    if (effector.GetForceSource() > 1 || effector.GetForceTarget() > 1 || effector.GetForceMode() > 2)
        return "a point effector selection outside its values";
    return nullptr;
}

inline const char* CheckBuoyancy(const BuoyancyEffector2D& effector)
{
    // Surface level and flow may be negative, but density and both drags may not.
    if (!Signed(effector.GetSurfaceLevel()) || !Positive(effector.GetDensity()) || !Positive(effector.GetLinearDrag()) ||
        !Positive(effector.GetAngularDrag()) || !Angle(effector.GetFlowAngle()) || !Signed(effector.GetFlowMagnitude()) ||
        !Signed(effector.GetFlowVariation()))
        return "a buoyancy value outside its clamp";
    return nullptr;
}

inline const char* CheckPlatform(const PlatformEffector2D& effector)
{
    // The limits are those of the setters: a full circle for the surface arc, and 180 for the side
    // arc, which is applied to the left and the right alike.
    if (!InRange(effector.GetSurfaceArc(), 0.0f, 360.0f) || !InRange(effector.GetSideArc(), 0.0f, 180.0f))
        return "a platform arc outside its clamp";
    return nullptr;
}

inline const char* CheckSurface(const SurfaceEffector2D& effector)
{
    // The force scale is a share of the speed gap, hence 0 to 1; speed and its variation may run
    // backwards.
    if (!Signed(effector.GetSpeed()) || !Signed(effector.GetSpeedVariation()) || !Ratio(effector.GetForceScale()))
        return "a surface effector value outside its clamp";
    return nullptr;
}

// Feeds the same bytes to every class through each of the three readers, numbered 0 to 2. The
// message names the kind of value that failed, but not the reader.
inline const char* FuzzJoint2DAndEffector2D(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        // The initialisers run in the order listed and all of them run before a result is looked
        // at, so a failure in one class does not keep the later ones from being read. A new class
        // needs its own line here to be covered.
        const char* failures[] = {
            ReadAndCheck<DistanceJoint2D>(reader, data, size, "DistanceJoint2D", &CheckDistance),
            ReadAndCheck<SpringJoint2D>(reader, data, size, "SpringJoint2D", &CheckSpring),
            ReadAndCheck<HingeJoint2D>(reader, data, size, "HingeJoint2D", &CheckHinge),
            ReadAndCheck<WheelJoint2D>(reader, data, size, "WheelJoint2D", &CheckWheel),
            ReadAndCheck<SliderJoint2D>(reader, data, size, "SliderJoint2D", &CheckSlider),
            ReadAndCheck<FrictionJoint2D>(reader, data, size, "FrictionJoint2D", &CheckFriction),
            ReadAndCheck<RelativeJoint2D>(reader, data, size, "RelativeJoint2D", &CheckRelative),
            ReadAndCheck<FixedJoint2D>(reader, data, size, "FixedJoint2D", &CheckFixed),
            ReadAndCheck<TargetJoint2D>(reader, data, size, "TargetJoint2D", &CheckTarget),
            ReadAndCheck<AreaEffector2D>(reader, data, size, "AreaEffector2D", &CheckArea),
            ReadAndCheck<PointEffector2D>(reader, data, size, "PointEffector2D", &CheckPoint),
            ReadAndCheck<BuoyancyEffector2D>(reader, data, size, "BuoyancyEffector2D", &CheckBuoyancy),
            ReadAndCheck<PlatformEffector2D>(reader, data, size, "PlatformEffector2D", &CheckPlatform),
            ReadAndCheck<SurfaceEffector2D>(reader, data, size, "SurfaceEffector2D", &CheckSurface),
        };
        // If several classes fail, the one listed first is reported, and the remaining readers are
        // not tried.
        for (const char* failure : failures)
            if (failure != nullptr)
                return failure;
    }
    return nullptr;
}
} // namespace physics2dfuzz
