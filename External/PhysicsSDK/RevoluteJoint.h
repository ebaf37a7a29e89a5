#pragma once
// A hinge about the x axis of the two joint frames: the angle is that of frame 1 relative to
// frame 0 about it, limited by an angular pair and driven towards a velocity (of actor 1 relative
// to actor 0) under a force limit.

#include "External/PhysicsSDK/Joint.h"
#include "External/PhysicsSDK/JointLimits.h"

namespace PhysicsSDK {

namespace RevoluteJointFlag {
enum Enum : uint16_t
{
    eLIMIT_ENABLED = 1 << 0,
    eDRIVE_ENABLED = 1 << 1,
    eDRIVE_FREESPIN = 1 << 2,
};
}
typedef uint16_t RevoluteJointFlags;

class RevoluteJoint : public Joint
{
public:
    // Refuses a pair whose lower bound is above its upper one, or whose bounds pass ±2π (reported).
    void setLimit(const JointAngularLimitPair& limit);
    JointAngularLimitPair getLimit() const { return mLimit; }
    void setDriveVelocity(float velocity);
    float getDriveVelocity() const { return mDriveVelocity; }
    // At least 0 (reported otherwise).
    void setDriveForceLimit(float limit);
    float getDriveForceLimit() const { return mDriveForceLimit; }
    void setRevoluteJointFlag(RevoluteJointFlag::Enum flag, bool value);
    RevoluteJointFlags getRevoluteJointFlags() const { return mRevoluteFlags; }
    // Stored and answered back.
    void setProjectionLinearTolerance(float tolerance) { mProjectionLinear = tolerance; }
    float getProjectionLinearTolerance() const { return mProjectionLinear; }
    void setProjectionAngularTolerance(float tolerance) { mProjectionAngular = tolerance; }
    float getProjectionAngularTolerance() const { return mProjectionAngular; }

    // ---- layer internals ----
    RevoluteJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                  const Transform& frame1);

private:
    void build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
    bool refreshFrames(const Side& side0, const Side& side1) override;
    // Actor 1's turn rate relative to actor 0 about the hinge's axis, radians per second.
    static float twistSpeed(const Side& side0, const Side& side1);
    // Whether the drive acts in the coming step; with free spin, only while the hinge is slower
    // than the drive velocity in its direction.
    bool driveEngaged(const Side& side0, const Side& side1) const;

    JointAngularLimitPair mLimit;
    float mDriveVelocity = 0;
    float mDriveForceLimit = 3.4028235e38f;
    RevoluteJointFlags mRevoluteFlags = 0;
    float mProjectionLinear = 1e10f;
    float mProjectionAngular = 3.1415927f;
};

// Null, reported, when both actors are null or the same, or a frame is not valid.
RevoluteJoint* RevoluteJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                                   const Transform& frame1);

} // namespace PhysicsSDK
