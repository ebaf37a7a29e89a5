#pragma once
// What every moving actor has: mass, inertia and centre of mass, velocities and forces.
// Bullet simulates the body in its centre-of-mass frame, with the mass-space inertia as its
// local inertia; a mass or inertia component of 0 means infinite.

#include "External/PhysicsSDK/RigidActor.h"

class btRigidBody;

namespace PhysicsSDK {

namespace ForceMode {
enum Enum : int
{
    eFORCE = 0,
    eIMPULSE = 1,
    eVELOCITY_CHANGE = 2,
    eACCELERATION = 3,
};
}

namespace RigidBodyFlag {
enum Enum : uint8_t
{
    eKINEMATIC = 1 << 0,
    eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 1 << 1,
    eENABLE_CCD = 1 << 2,
    eENABLE_CCD_FRICTION = 1 << 3,
};
}
typedef uint8_t RigidBodyFlags;

class RigidBody : public RigidActor
{
public:
    // Finite and at least 0; otherwise reported and refused.
    void setMass(float mass);
    float getMass() const { return mMass; }
    float getInvMass() const { return mMass > 0 ? 1.0f / mMass : 0.0f; }
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const { return mInertia; }
    void setCMassLocalPose(const Transform& pose);
    Transform getCMassLocalPose() const { return mCMassLocalPose; }

    void setLinearVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 getAngularVelocity() const;

    // A kinematic body, or one outside a scene, takes no force (reported).
    void addForce(const Vec3& force, ForceMode::Enum mode = ForceMode::eFORCE, bool autowake = true);
    void addTorque(const Vec3& torque, ForceMode::Enum mode = ForceMode::eFORCE, bool autowake = true);
    void clearForce();
    void clearTorque();

    void setRigidBodyFlag(RigidBodyFlag::Enum flag, bool value);
    void setRigidBodyFlags(RigidBodyFlags flags);
    RigidBodyFlags getRigidBodyFlags() const { return mBodyFlags; }
    bool isKinematic() const { return (mBodyFlags & RigidBodyFlag::eKINEMATIC) != 0; }

    // Stored and answered back.
    void setMaxDepenetrationVelocity(float v) { mMaxDepenetrationVelocity = v; }
    float getMaxDepenetrationVelocity() const { return mMaxDepenetrationVelocity; }

    void setActorFlag(ActorFlag::Enum flag, bool value) override;

    virtual void wakeUp() = 0;

    // ---- layer internals ----
    btRigidBody& bullet() const;
    // Bullet gives a body the world's gravity when it joins; this takes it away again if disabled.
    void applyGravityFlag();

protected:
    explicit RigidBody(Physics& physics);
    Transform bulletFrame() const override { return mCMassLocalPose; }
    // Pushes mass and inertia to Bullet: a kinematic body is infinitely heavy there.
    void applyMassProperties();

private:
    bool canTakeForce(const char* operation) const;

    float mMass = 1.0f;
    Vec3 mInertia{1, 1, 1};
    Transform mCMassLocalPose;
    RigidBodyFlags mBodyFlags = 0;
    float mMaxDepenetrationVelocity = 1e32f;
};

} // namespace PhysicsSDK
