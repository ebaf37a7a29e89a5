#pragma once

#include "Runtime/Physics2D/Joints/JointRecords2D.h"

#include <box2d/box2d.h>

// The motor and limit accessors the slider, hinge and wheel joints share. Each joint keeps its
// own fields (their saved order and names differ); these set the fields and the live Box2D
// joint alike, and read the live joint as 0 when there is none.
namespace joint2d
{
// A motor switched on or off, on the live joint at once.
template<class Box2DJoint>
void SwitchMotor(b2Joint* joint, bool& useMotor, bool use)
{
    useMotor = use;
    if (joint != nullptr)
        static_cast<Box2DJoint*>(joint)->EnableMotor(use);
}

// Limits switched on or off, on the live joint at once.
template<class Box2DJoint>
void SwitchLimits(b2Joint* joint, bool& useLimits, bool use)
{
    useLimits = use;
    if (joint != nullptr)
        static_cast<Box2DJoint*>(joint)->EnableLimit(use);
}

// A new motor or limit record: clamped, stored and switched on; the joint then applies it.
template<class Record>
void StoreSwitchedOn(Record& stored, bool& use, const Record& record)
{
    stored = record;
    stored.Clamp();
    use = true;
}

// Animation changes motor and limits without switching them on: both go through the setters
// (which switch them on), then the switches are put back as they were.
template<class Joint, class Limits>
void ApplyAnimatedMotorAndLimits(Joint& joint, const JointMotor2D& motor, const Limits& limits)
{
    const bool useMotor = joint.GetUseMotor();
    const bool useLimits = joint.GetUseLimits();
    joint.SetMotor(motor);
    joint.SetLimits(limits);
    joint.SetUseMotor(useMotor);
    joint.SetUseLimits(useLimits);
}

// A value of the live joint times `scale`, 0 without one.
template<class Box2DJoint>
float ReadLive(const b2Joint* joint, float (Box2DJoint::*read)() const, float scale = 1.0f)
{
    return joint != nullptr ? (static_cast<const Box2DJoint*>(joint)->*read)() * scale : 0.0f;
}
} // namespace joint2d
