#pragma once
// A moving actor: a btRigidBody over the compound of its shapes. Damping (v /= 1 + dt × d), the
// angular velocity limit and kinematic targets are applied by the scene around each Bullet step:
// a kinematic target becomes, for that one step, the velocity that reaches it.

#include "External/PhysicsSDK/RigidBody.h"

namespace PhysicsSDK {

class KinematicMotionState;

class RigidDynamic : public RigidBody
{
public:
    ~RigidDynamic() override;

    // Only a kinematic body in a scene takes a target (reported otherwise); it holds for the next
    // simulate, after which getKinematicTarget answers false again.
    void setKinematicTarget(const Transform& target);
    bool getKinematicTarget(Transform& target) const;

    bool isSleeping() const;
    void wakeUp() override;
    void putToSleep();

    void setLinearDamping(float damping);
    float getLinearDamping() const { return mLinearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return mAngularDamping; }
    void setMaxAngularVelocity(float velocity);
    float getMaxAngularVelocity() const { return mMaxAngularVelocity; }

    // Mass-normalised kinetic energy below which a body may sleep; Bullet's velocity thresholds
    // follow from it (v = sqrt(2 × threshold)).
    void setSleepThreshold(float threshold);
    float getSleepThreshold() const { return mSleepThreshold; }
    // Stored and answered back: Bullet iterates all bodies of a world alike.
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
    void getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const;
    void setContactReportThreshold(float threshold) { mContactReportThreshold = threshold; }
    float getContactReportThreshold() const { return mContactReportThreshold; }

    // ---- layer internals ----
    RigidDynamic(Physics& physics, const Transform& pose);
    // Before a step: hands the target to Bullet and applies damping and the velocity limit.
    void prepareStep(float dt);
    // After a step: the target is spent.
    void finishStep();

private:
    void poseTeleported() override;

    std::unique_ptr<KinematicMotionState> mMotionState;
    bool mHasTarget = false;
    Transform mTarget;
    float mLinearDamping = 0.0f;
    float mAngularDamping = 0.05f;
    float mMaxAngularVelocity = 7.0f;
    float mSleepThreshold = 0.005f;
    uint32_t mPositionIterations = 4;
    uint32_t mVelocityIterations = 1;
    float mContactReportThreshold = 3.4028235e38f;
};

} // namespace PhysicsSDK
