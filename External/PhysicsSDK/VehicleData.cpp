/*
 * Stores what a wheeled vehicle is set up with and how it moves: per-wheel configuration,
 * per-wheel motion state and a table of friction by surface and tire type. VehicleNoDrive holds a
 * configuration and a state record for each wheel, both sized at construction. Its setup copies a
 * caller's configuration in and clears the state; torques and steer angles are then set wheel by
 * wheel. Rejected values are reported and leave the old ones in place. Raycast results are pointed
 * at, not copied, so the caller's buffer must outlive their use.
 */
#include "External/PhysicsSDK/Vehicle.h"

#include "External/PhysicsSDK/BatchQuery.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/RigidDynamic.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

// ---- wheels' configuration ----

VehicleWheelsSimData::VehicleWheelsSimData(uint32_t nbWheels) : mWheels(nbWheels) {}

VehicleWheelsSimData::Wheel& VehicleWheelsSimData::at(uint32_t wheel)
{
    // A wheel past the count is a caller's fault that must not write out of bounds: it lands on
    // a spare record that nothing reads.
    static Wheel spare;
    if (wheel < mWheels.size())
        return mWheels[wheel];
    PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleWheelsSimData: wheel %u of %zu", wheel, mWheels.size());
    // Reset on every miss, so that values written through one bad call do not show up in the next
    // one's read.
    spare = Wheel();
    return spare;
}

const VehicleWheelsSimData::Wheel& VehicleWheelsSimData::at(uint32_t wheel) const
{
    // Shares the range check of the mutable overload. That overload changes no member of the
    // object, only the static spare, so casting const away leaves the vehicle's data as it was.
    return const_cast<VehicleWheelsSimData*>(this)->at(wheel);
}

// Copies the whole record, the disabled flag included. Both indices are checked here rather than
// through at(), which would answer a bad source with a default record and let it overwrite a good
// target.
void VehicleWheelsSimData::copy(const VehicleWheelsSimData& src, uint32_t srcWheel, uint32_t trgWheel)
{
    if (srcWheel >= src.getNbWheels() || trgWheel >= getNbWheels())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleWheelsSimData::copy: wheel out of range");
        return;
    }
    mWheels[trgWheel] = src.mWheels[srcWheel];
}

void VehicleWheelsSimData::enableWheel(uint32_t wheel)
{
    at(wheel).disabled = false;
}

void VehicleWheelsSimData::disableWheel(uint32_t wheel)
{
    at(wheel).disabled = true;
}

bool VehicleWheelsSimData::getIsWheelDisabled(uint32_t wheel) const
{
    // A wheel past the count reads as disabled, without an error, so loops that skip disabled
    // wheels pass over it.
    return wheel >= mWheels.size() || mWheels[wheel].disabled;
}

void VehicleWheelsSimData::setSubStepCount(float threshold, uint32_t low, uint32_t high)
{
    // Written as !(threshold > 0) so that NaN fails too. A count of 0 is refused because the
    // update divides the step by the count and loops that many times. All three values are stored
    // or none is.
    if (!(threshold > 0) || !std::isfinite(threshold) || low == 0 || high == 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleWheelsSimData::setSubStepCount: invalid counts");
        return;
    }
    mSubStepThreshold = threshold;
    mLowSubSteps = low;
    mHighSubSteps = high;
}

void VehicleWheelsSimData::setMinLongSlipDenominator(float denominator)
{
    // This value is the floor of a divisor in the tire slip, so zero would let a standing wheel
    // divide 0 by 0.
    if (!(denominator > 0) || !std::isfinite(denominator))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleWheelsSimData::setMinLongSlipDenominator: must be above 0");
        return;
    }
    mMinLongSlipDenominator = denominator;
}

void VehicleWheelsSimData::setSuspTravelDirection(uint32_t wheel, const Vec3& direction)
{
    if (!direction.isFinite() || direction.magnitudeSquared() == 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleWheelsSimData::setSuspTravelDirection: not a direction");
        return;
    }
    // Stored at unit length, because jounce and ray length are distances measured along it: (0,
    // -2, 0) is kept as (0, -1, 0).
    at(wheel).travelDirection = direction.getNormalized();
}

// ---- wheels' state ----

VehicleWheelsDynData::Wheel& VehicleWheelsDynData::at(uint32_t wheel)
{
    static Wheel spare;
    if (wheel < mWheels.size())
        return mWheels[wheel];
    PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleWheelsDynData: wheel %u of %zu", wheel, mWheels.size());
    spare = Wheel();
    return spare;
}

const VehicleWheelsDynData::Wheel& VehicleWheelsDynData::at(uint32_t wheel) const
{
    return const_cast<VehicleWheelsDynData*>(this)->at(wheel);
}

// ---- friction pairs ----

VehicleDrivableSurfaceToTireFrictionPairs::VehicleDrivableSurfaceToTireFrictionPairs(uint32_t tires, uint32_t surfaces)
    : mMaxTireTypes(tires), mMaxSurfaceTypes(surfaces), mFriction(size_t(tires) * surfaces, 1.0f)
{
}

// The friction table gets its full size here and is filled with 1, so a pair that is never set
// reads as 1. Returns null when either count is 0; the caller ends the object with release().
VehicleDrivableSurfaceToTireFrictionPairs* VehicleDrivableSurfaceToTireFrictionPairs::allocate(uint32_t tires,
                                                                                                uint32_t surfaces)
{
    if (tires == 0 || surfaces == 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleDrivableSurfaceToTireFrictionPairs: no types");
        return nullptr;
    }
    return new VehicleDrivableSurfaceToTireFrictionPairs(tires, surfaces);
}

void VehicleDrivableSurfaceToTireFrictionPairs::setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes,
                                                      const Material* const* materials, const uint32_t* types)
{
    // The counts may stay below the allocated maxima but not pass them, since the table is not
    // resized here.
    if (nbTireTypes > mMaxTireTypes || nbSurfaceTypes > mMaxSurfaceTypes)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleDrivableSurfaceToTireFrictionPairs::setup: too many types");
        return;
    }
    mNbTireTypes = nbTireTypes;
    mNbSurfaceTypes = nbSurfaceTypes;
    // Two parallel arrays: entry i of the types belongs to entry i of the materials. Both replace
    // the earlier lists, while friction values already set stay.
    mMaterials.assign(materials, materials + nbSurfaceTypes);
    mTypes.assign(types, types + nbSurfaceTypes);
}

void VehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction(uint32_t surfaceType, uint32_t tireType, float friction)
{
    if (surfaceType >= mMaxSurfaceTypes || tireType >= mMaxTireTypes || !std::isfinite(friction) || friction < 0)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleDrivableSurfaceToTireFrictionPairs: bad pair");
        return;
    }
    // One row per surface type. The stride is the allocated maximum, not the count in use, so a
    // later setup with other counts does not move entries. With room for 4 tire types, surface 2
    // and tire 1 land at 2 * 4 + 1 = 9.
    mFriction[size_t(surfaceType) * mMaxTireTypes + tireType] = friction;
}

float VehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(uint32_t surfaceType, uint32_t tireType) const
{
    if (surfaceType >= mMaxSurfaceTypes || tireType >= mMaxTireTypes)
        return 1.0f;
    return mFriction[size_t(surfaceType) * mMaxTireTypes + tireType];
}

// Linear search by pointer; the first match wins if a material is listed twice. A material not in
// the list gets type 0 and so shares the friction set for surface type 0.
uint32_t VehicleDrivableSurfaceToTireFrictionPairs::getSurfaceType(const Material* material) const
{
    for (size_t i = 0; i < mMaterials.size(); ++i)
        if (mMaterials[i] == material)
            return mTypes[i];
    return 0;
}

void VehicleDrivableSurfaceToTireFrictionPairs::release()
{
    delete this;
}

// ---- the vehicle ----

VehicleNoDrive::VehicleNoDrive(uint32_t nbWheels) : mWheelsSimData(nbWheels), mWheelsDynData(nbWheels) {}

VehicleNoDrive* VehicleNoDrive::allocate(uint32_t nbWheels)
{
    if (nbWheels == 0 || nbWheels > kMaxNbVehicleWheels)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleNoDrive::allocate: %u wheels (1 to %u)", nbWheels,
                          kMaxNbVehicleWheels);
        return nullptr;
    }
    return new VehicleNoDrive(nbWheels);
}

void VehicleNoDrive::free()
{
    delete this;
}

void VehicleNoDrive::setup(Physics*, RigidDynamic* actor, const VehicleWheelsSimData& wheelsData)
{
    mActor = actor;
    // Only wheels present on both sides are copied: a vehicle of 4 given data for 6 takes the
    // first 4, and a vehicle of 6 given data for 4 keeps its own last 2.
    const uint32_t n = std::min(getNbWheels(), wheelsData.getNbWheels());
    for (uint32_t i = 0; i < n; ++i)
        mWheelsSimData.copy(wheelsData, i, i);
    mWheelsSimData.setSubStepCount(wheelsData.getSubStepThreshold(), wheelsData.getLowForwardSpeedSubStepCount(),
                                   wheelsData.getHighForwardSpeedSubStepCount());
    mWheelsSimData.setMinLongSlipDenominator(wheelsData.getMinLongSlipDenominator());
    mWheelsSimData.setTireLoadFilterData(wheelsData.getTireLoadFilterData());
    // Comes last, so the vehicle starts on its new configuration with no motion or ray results
    // from before.
    setToRestState();
}

void VehicleNoDrive::setToRestState()
{
    for (uint32_t i = 0; i < getNbWheels(); ++i)
    {
        VehicleWheelsDynData::Wheel& w = mWheelsDynData.at(i);
        w.rotationSpeed = 0;
        w.rotationAngle = 0;
        w.driveTorque = 0;
        w.brakeTorque = 0;
        w.steerAngle = 0;
    }
    // Without ray results the wheels count as in the air until the next suspension raycasts.
    mRaycastResults = nullptr;
    mNbRaycastResults = 0;
}

void VehicleNoDrive::setDriveTorque(uint32_t wheel, float torque)
{
    if (!std::isfinite(torque))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleNoDrive::setDriveTorque: not finite");
        return;
    }
    // The sign is kept: a negative torque drives the wheel the other way.
    mWheelsDynData.at(wheel).driveTorque = torque;
}

void VehicleNoDrive::setBrakeTorque(uint32_t wheel, float torque)
{
    if (!std::isfinite(torque))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleNoDrive::setBrakeTorque: not finite");
        return;
    }
    // Braking is a magnitude taken off the spin in either direction. A negative one would speed
    // the wheel up, so it becomes 0.
    mWheelsDynData.at(wheel).brakeTorque = std::max(0.0f, torque);
}

void VehicleNoDrive::setSteerAngle(uint32_t wheel, float angle)
{
    if (!std::isfinite(angle))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleNoDrive::setSteerAngle: not finite");
        return;
    }
    mWheelsDynData.at(wheel).steerAngle = angle;
}

const RaycastQueryResult* VehicleNoDrive::raycastResult(uint32_t wheel) const
{
    // Null stands both for no raycast and for a wheel past the results; ContactOf reads it as no
    // ground.
    return mRaycastResults && wheel < mNbRaycastResults ? mRaycastResults + wheel : nullptr;
}

void VehicleNoDrive::setRaycastResults(const RaycastQueryResult* results, uint32_t count)
{
    mRaycastResults = results;
    mNbRaycastResults = count;
}

} // namespace PhysicsSDK
