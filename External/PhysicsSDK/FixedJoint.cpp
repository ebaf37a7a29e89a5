/*
 * Welds two frames together with a single Bullet six-degree-of-freedom constraint whose axes keep
 * the SixDofAxes defaults. Creation checks the arguments first, then the constructor normalizes
 * both frames' rotations. Later frame changes are written into the built constraint instead of
 * making a new one.
 */
#include "External/PhysicsSDK/FixedJoint.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/JointConstraints.h"

namespace PhysicsSDK {

FixedJoint* FixedJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                             const Transform& frame1)
{
    if (!ValidJointArguments(actor0, frame0, actor1, frame1, "FixedJointCreate"))
        return nullptr;
    return new FixedJoint(physics, actor0, frame0, actor1, frame1);
}

FixedJoint::FixedJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                       const Transform& frame1)
    : Joint(physics, JointConcreteType::eFIXED, actor0, Transform(frame0.p, frame0.q.getNormalized()), actor1,
            Transform(frame1.p, frame1.q.getNormalized()))
{
}

void FixedJoint::build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out)
{
    out.push_back(MakeSixDof(*side0.body, side0.frame, *side1.body, side1.frame, SixDofAxes()));
}

bool FixedJoint::refreshFrames(const Side& side0, const Side& side1)
{
    // The cast below relies on build adding exactly one six-degree-of-freedom constraint, so any
    // other count, an empty list included, answers false.
    if (constraints().size() != 1)
        return false;
    static_cast<btGeneric6DofSpring2Constraint*>(constraints()[0].get())->setFrames(ToBt(side0.frame), ToBt(side1.frame));
    return true;
}

} // namespace PhysicsSDK
