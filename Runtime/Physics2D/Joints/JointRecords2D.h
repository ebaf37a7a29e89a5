#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics2D/Joints/Joint2D.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

#include <cmath>
#include <limits>

// The plain records the joints store and hand to scripts whole (floats only, so their layout is
// the same on every platform).

// A motor: speed (degrees per second for hinges and wheels, world units per second for sliders)
// and the maximum torque or force it may use.
struct JointMotor2D
{
    static const char* GetTypeString() { return "JointMotor2D"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 8;

    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;

    void Clamp()
    {
        m_MotorSpeed = joint2d::ClampSigned(m_MotorSpeed);
        m_MaximumMotorForce = joint2d::ClampPositive(m_MaximumMotorForce);
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// Degrees; the lower may exceed the upper in storage (the joint gets them ordered).
struct JointAngleLimits2D
{
    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 8;

    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;

    void Clamp()
    {
        m_LowerAngle = joint2d::ClampSigned(m_LowerAngle);
        m_UpperAngle = joint2d::ClampSigned(m_UpperAngle);
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// World units; after clamping the upper is never below the lower.
struct JointTranslationLimits2D
{
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 8;

    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    void Clamp()
    {
        m_LowerTranslation = joint2d::ClampSigned(m_LowerTranslation);
        m_UpperTranslation = joint2d::ClampSigned(m_UpperTranslation);
        if (m_UpperTranslation < m_LowerTranslation)
            m_UpperTranslation = m_LowerTranslation;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

// A wheel's spring along its axis, the axis an angle in degrees in the own body's frame.
struct JointSuspension2D
{
    static const char* GetTypeString() { return "JointSuspension2D"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 12;

    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;

    void Clamp()
    {
        m_DampingRatio = joint2d::ClampRatio(m_DampingRatio);
        m_Frequency = joint2d::ClampPositive(m_Frequency);
        m_Angle = joint2d::ClampSigned(m_Angle);
    }

    // The older axis vector's angle: atan2 in degrees when finite, else straight up.
    static float AngleOfLocalAxis(const Vector2f& axis)
    {
        if (!std::isfinite(axis.x) || !std::isfinite(axis.y))
            return 90.0f;
        return std::atan2(axis.y, axis.x) * 0.5f / 3.1415927f * 360.0f;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        if constexpr (TransferFunction::IsReading())
        {
            // The record has no version: older data is told by "m_Angle" being absent, which
            // only the tolerant reader can meet (the streamed readers always read the field).
            const float kAbsent = -std::numeric_limits<float>::max();
            const float before = m_Angle;
            m_Angle = kAbsent;
            transfer.Transfer(m_Angle, "m_Angle");
            if (m_Angle == kAbsent)
            {
                Vector2f axis(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
                transfer.Transfer(axis, "m_LocalAxis");
                m_Angle = std::isnan(axis.x) && std::isnan(axis.y) ? before : AngleOfLocalAxis(axis);
            }
        }
        else
            transfer.Transfer(m_Angle, "m_Angle");
    }
};

// The angle between the bodies a hinge, slider or weld measures from: taken from the poses at
// the first creation and kept across recreations until forgotten.
struct JointReferenceAngle2D
{
    float radians = 0.0f;
    bool set = false;

    // Before the joint goes: keep its angle, or forget it.
    void Keep(bool forget, const b2Joint* joint, float liveAngle)
    {
        if (forget)
            set = false;
        else if (joint != nullptr)
        {
            radians = liveAngle;
            set = true;
        }
    }
    float Choose(const b2Body* bodyA, const b2Body* bodyB) const
    {
        if (set)
            return radians;
        return bodyA != nullptr && bodyB != nullptr ? bodyB->GetAngle() - bodyA->GetAngle() : 0.0f;
    }
};
