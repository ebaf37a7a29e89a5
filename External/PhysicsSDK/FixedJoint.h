#pragma once
// Holds the two joint frames together: no relative motion.

#include "External/PhysicsSDK/Joint.h"

namespace PhysicsSDK {

class FixedJoint : public Joint
{
public:
    // Stored and answered back.
    void setProjectionLinearTolerance(float tolerance) { mProjectionLinear = tolerance; }
    float getProjectionLinearTolerance() const { return mProjectionLinear; }
    void setProjectionAngularTolerance(float tolerance) { mProjectionAngular = tolerance; }
    float getProjectionAngularTolerance() const { return mProjectionAngular; }

    // ---- layer internals ----
    FixedJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
               const Transform& frame1);

private:
    void build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
    bool refreshFrames(const Side& side0, const Side& side1) override;

    float mProjectionLinear = 1e10f;
    float mProjectionAngular = 3.1415927f;
};

// Null, reported, when both actors are null or the same, or a frame is not valid.
FixedJoint* FixedJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                             const Transform& frame1);

} // namespace PhysicsSDK
