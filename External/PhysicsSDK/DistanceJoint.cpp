/*
 * Keeps the distance between two joint frame origins within a band by means of a single
 * DistanceBandConstraint. The setters fill the shared mBand and call settingsChanged(); build()
 * passes the band to the constraint, and refreshFrames() later moves just its pivots.
 */
#include "External/PhysicsSDK/DistanceJoint.h"

#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/JointConstraints.h"

#include <cmath>

namespace PhysicsSDK {

DistanceJoint* DistanceJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                                   const Transform& frame1)
{
    if (!ValidJointArguments(actor0, frame0, actor1, frame1, "DistanceJointCreate"))
        return nullptr;
    return new DistanceJoint(physics, actor0, frame0, actor1, frame1);
}

DistanceJoint::DistanceJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                             const Transform& frame1)
    : Joint(physics, JointConcreteType::eDISTANCE, actor0, Transform(frame0.p, frame0.q.getNormalized()), actor1,
            Transform(frame1.p, frame1.q.getNormalized()))
{
}

bool DistanceJoint::setBandValue(float& field, float value, const char* operation)
{
    // The negated comparison refuses NaN along with negative values, and infinity is tested
    // separately. On refusal the field keeps its old value and settingsChanged() is not called.
    if (!(value >= 0) || std::isinf(value))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: must be finite and at least 0.", operation);
        return false;
    }
    field = value;
    settingsChanged();
    return true;
}

// These five setters drop the result of setBandValue, so a caller learns of a refused value
// through the reported error, which names the setter.
void DistanceJoint::setMinDistance(float distance) { setBandValue(mBand.minimum, distance, "DistanceJoint::setMinDistance"); }
void DistanceJoint::setMaxDistance(float distance) { setBandValue(mBand.maximum, distance, "DistanceJoint::setMaxDistance"); }
void DistanceJoint::setTolerance(float tolerance) { setBandValue(mBand.tolerance, tolerance, "DistanceJoint::setTolerance"); }
void DistanceJoint::setStiffness(float stiffness) { setBandValue(mBand.stiffness, stiffness, "DistanceJoint::setStiffness"); }
void DistanceJoint::setDamping(float damping) { setBandValue(mBand.damping, damping, "DistanceJoint::setDamping"); }

void DistanceJoint::setDistanceJointFlags(DistanceJointFlags flags)
{
    mBand.flags = flags;
    settingsChanged();
}

void DistanceJoint::setDistanceJointFlag(DistanceJointFlag::Enum flag, bool value)
{
    // Changes one flag and keeps the others: clearing 2 from 6 leaves 4. Going through the setter
    // above also calls settingsChanged().
    setDistanceJointFlags(value ? DistanceJointFlags(mBand.flags | flag) : DistanceJointFlags(mBand.flags & ~flag));
}

float DistanceJoint::getDistance() const
{
    // Measured between the frames' world origins, not the bodies' centres, and never negative.
    return (getGlobalFrame(JointActorIndex::eACTOR1).p - getGlobalFrame(JointActorIndex::eACTOR0).p).magnitude();
}

void DistanceJoint::build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out)
{
    // Only the frames' positions are passed, as their rotations have no effect on a distance.
    out.push_back(std::make_unique<DistanceBandConstraint>(*side0.body, side0.frame.p, *side1.body, side1.frame.p, mBand));
}

bool DistanceJoint::refreshFrames(const Side& side0, const Side& side1)
{
    // build() adds exactly one constraint, so any other count means there is none to update, and
    // the cast below relies on it being a DistanceBandConstraint.
    if (constraints().size() != 1)
        return false;
    static_cast<DistanceBandConstraint*>(constraints()[0].get())->setPivots(side0.frame.p, side1.frame.p);
    return true;
}

} // namespace PhysicsSDK
