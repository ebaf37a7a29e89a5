#pragma once
// The records joints keep and the script API passes whole: the hinge's motor, limits and spring
// (the spring is also the wheel's suspension), the soft limits of the character and
// configurable joints, their version-1 form, and the configurable joint's drives. All fields are
// 32-bit; angles in degrees.

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

struct JointMotor
{
    float targetVelocity = 0;   // degrees per second
    float force = 0;            // the drive's force limit
    int32_t freeSpin = 0;       // a boolean: the drive only speeds the hinge up

    static const char* GetTypeString() { return "JointMotor"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointLimits
{
    float min = 0;
    float max = 0;
    float bounciness = 0;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0;

    static const char* GetTypeString() { return "JointLimits"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;

    static const char* GetTypeString() { return "JointSpring"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SoftJointLimit
{
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SoftJointLimitSpring
{
    float spring = 0;
    float damper = 0;

    static const char* GetTypeString() { return "SoftJointLimitSpring"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Only read, to convert class-version-1 joints.
struct SoftJointLimit_Derud4
{
    float limit = 0;
    float bounciness = 0;
    float spring = 0;
    float damper = 0;

    static const char* GetTypeString() { return "SoftJointLimit_Derud4"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointDrive
{
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity");
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", (TransferMetaFlags)0x100);
}

template<class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min");
    transfer.Transfer(max, "max");
    transfer.Transfer(bounciness, "bounciness");
    // Older limits kept a bounciness per end: the larger one holds. Only a reader asks (every
    // writer answers "not read", and writing the two old fields too made the stored limits two
    // floats longer than any reader takes, shifting the break thresholds onto them).
    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.DidReadLastProperty())
        {
            float minBounce = 0, maxBounce = 0;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            bounciness = minBounce > maxBounce ? minBounce : maxBounce;
        }
    }
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
    transfer.Transfer(contactDistance, "contactDistance");
}

template<class TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
    transfer.Transfer(targetPosition, "targetPosition");
}

template<class TransferFunction>
void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(contactDistance, "contactDistance");
}

template<class TransferFunction>
void SoftJointLimitSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
}

template<class TransferFunction>
void SoftJointLimit_Derud4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
}

template<class TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(positionSpring, "positionSpring");
    transfer.Transfer(positionDamper, "positionDamper");
    transfer.Transfer(maximumForce, "maximumForce");
}
