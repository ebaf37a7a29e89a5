#pragma once
// Keeps the distance of the two frames' origins within a band; the band's ends are hard, or
// springs when the spring flag is on. Tolerance: how far past the band the joint lets go before
// it acts.

#include "External/PhysicsSDK/Joint.h"

namespace PhysicsSDK {

namespace DistanceJointFlag {
enum Enum : uint16_t
{
    eMAX_DISTANCE_ENABLED = 1 << 1,
    eMIN_DISTANCE_ENABLED = 1 << 2,
    eSPRING_ENABLED = 1 << 3,
};
}
typedef uint16_t DistanceJointFlags;

// What a distance joint holds: the band, how far past it the joint lets go, the spring.
struct DistanceBand
{
    float minimum = 0, maximum = 0, tolerance = 0.025f, stiffness = 0, damping = 0;
    DistanceJointFlags flags = DistanceJointFlag::eMAX_DISTANCE_ENABLED;
};

class DistanceJoint : public Joint
{
public:
    // Each at least 0 (reported otherwise); the band is taken as given, a minimum above the
    // maximum included.
    void setMinDistance(float distance);
    float getMinDistance() const { return mBand.minimum; }
    void setMaxDistance(float distance);
    float getMaxDistance() const { return mBand.maximum; }
    void setTolerance(float tolerance);
    float getTolerance() const { return mBand.tolerance; }
    void setStiffness(float stiffness);
    float getStiffness() const { return mBand.stiffness; }
    void setDamping(float damping);
    float getDamping() const { return mBand.damping; }
    void setDistanceJointFlags(DistanceJointFlags flags);
    void setDistanceJointFlag(DistanceJointFlag::Enum flag, bool value);
    DistanceJointFlags getDistanceJointFlags() const { return mBand.flags; }
    // The distance of the two frames' origins now.
    float getDistance() const;

    // ---- layer internals ----
    DistanceJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                  const Transform& frame1);

private:
    void build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
    bool refreshFrames(const Side& side0, const Side& side1) override;
    bool setBandValue(float& field, float value, const char* operation);

    DistanceBand mBand;
};

// Null, reported, when both actors are null or the same, or a frame is not valid.
DistanceJoint* DistanceJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                                   const Transform& frame1);

} // namespace PhysicsSDK
