#pragma once
// The configurable joint: per axis of the joint frame a motion (locked, limited, free), one
// linear limit for the limited linear axes, the twist pair about x, the swing cone about y and
// z, drives towards a target pose and velocity of frame 1 in frame 0.
//
// On Bullet: the six-degree-of-freedom spring constraint takes the axes, limits and drives; with
// both swings limited the layer's own cone constraint holds the ellipse, and the layer's linear
// limit holds the distance over the limited linear axes within the value (a sphere over three, a
// circle over two). The slerp drive is the layer's own too: one spring about the axis of the whole
// turn still to go, so the frame turns along the shortest path, never angle by angle.

#include "External/PhysicsSDK/Joint.h"
#include "External/PhysicsSDK/JointLimits.h"

namespace PhysicsSDK {

namespace D6Axis {
enum Enum : int
{
    eX = 0,
    eY = 1,
    eZ = 2,
    eTWIST = 3,
    eSWING1 = 4,
    eSWING2 = 5,
};
}

namespace D6Motion {
enum Enum : int
{
    eLOCKED = 0,
    eLIMITED = 1,
    eFREE = 2,
};
}

namespace D6Drive {
enum Enum : int
{
    eX = 0,
    eY = 1,
    eZ = 2,
    eSWING = 3,
    eTWIST = 4,
    eSLERP = 5,
};
}

namespace D6JointDriveFlag {
enum Enum : uint32_t
{
    eACCELERATION = 1,
};
}

struct D6JointDrive
{
    float stiffness = 0;
    float damping = 0;
    float forceLimit = 3.4028235e38f;
    uint32_t flags = 0;

    D6JointDrive() = default;
    D6JointDrive(float k, float c, float limit, bool acceleration = false)
        : stiffness(k), damping(c), forceLimit(limit), flags(acceleration ? D6JointDriveFlag::eACCELERATION : 0)
    {
    }
};

class D6Joint : public Joint
{
public:
    void setMotion(D6Axis::Enum axis, D6Motion::Enum motion);
    D6Motion::Enum getMotion(D6Axis::Enum axis) const { return mMotion[axis]; }
    // Values below 0 or NaN refused (reported).
    void setLinearLimit(const JointLinearLimit& limit);
    JointLinearLimit getLinearLimit() const { return mLinear; }
    // Lower above upper, or bounds past ±2π, refused (reported).
    void setTwistLimit(const JointAngularLimitPair& limit);
    JointAngularLimitPair getTwistLimit() const { return mTwist; }
    // Angles in (0, π) (reported otherwise).
    void setSwingLimit(const JointLimitCone& limit);
    JointLimitCone getSwingLimit() const { return mSwing; }
    void setDrive(D6Drive::Enum index, const D6JointDrive& drive);
    D6JointDrive getDrive(D6Drive::Enum index) const { return mDrives[index]; }
    // Refuses a pose that is not finite or not unit length (reported).
    void setDrivePosition(const Transform& pose);
    Transform getDrivePosition() const { return mDrivePose; }
    void setDriveVelocity(const Vec3& linear, const Vec3& angular);
    void getDriveVelocity(Vec3& linear, Vec3& angular) const;
    // With the projection flag, after each step that leaves the joint whole: the locked linear
    // axes' separation (with the limited axes' reach past their limit) is cut to the linear
    // tolerance and, with every angular axis locked, the turn between the frames to the angular
    // one, by moving the own body (actor 0), or actor 1 when actor 0 cannot move.
    void setProjectionLinearTolerance(float tolerance) { mProjectionLinear = tolerance; }
    float getProjectionLinearTolerance() const { return mProjectionLinear; }
    void setProjectionAngularTolerance(float tolerance) { mProjectionAngular = tolerance; }
    float getProjectionAngularTolerance() const { return mProjectionAngular; }

    // ---- layer internals ----
    D6Joint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1, const Transform& frame1);

private:
    void build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
    bool refreshFrames(const Side& side0, const Side& side1) override;
    void project() override;
    bool usesCone() const;
    // The limited linear axes as a mask: x 1, y 2, z 4.
    unsigned limitedLinearAxes() const;

    D6Motion::Enum mMotion[6];
    JointLinearLimit mLinear;
    JointAngularLimitPair mTwist;
    JointLimitCone mSwing;
    D6JointDrive mDrives[6];
    Transform mDrivePose;
    Vec3 mDriveLinear, mDriveAngular;
    float mProjectionLinear = 1e10f;
    float mProjectionAngular = 3.1415927f;
};

// Null, reported, when both actors are null or the same, or a frame is not valid. Every axis
// starts locked.
D6Joint* D6JointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                       const Transform& frame1);

} // namespace PhysicsSDK
