#pragma once
// Wheeled vehicles without a drive train: every wheel takes its own drive torque, brake torque
// and steer angle. Our own code over the scene's raycasts and the bodies' impulses (no Bullet
// vehicle code). A vehicle is one dynamic actor and up to kMaxNbWheels wheel slots; a slot is
// enabled or disabled, and a disabled one takes no part in raycasts or forces.
//
// Per step the caller runs VehicleSuspensionRaycasts (one ray per enabled wheel, from the wheel's
// centre at full compression along its travel direction, in one batch) and then VehicleUpdates,
// which in sub-steps of the step:
// - holds each grounded wheel on its spring: force = sprung mass x gravity + strength x jounce +
//   damper rate x jounce speed, never pulling, along the travel direction at the suspension's
//   force point; so a wheel rests at jounce 0 under its sprung mass;
// - asks the tire force function for the longitudinal and lateral forces from the slips and the
//   load, and applies them at the tire's force point;
// - turns the wheel by its drive torque, the tire's reaction, its damping and its brake.
// Forces reach the actor as impulses per sub-step, so the next sub-step sees their effect.
//
// Frames: wheel centre offsets, force points and the travel direction are given in the actor's
// frame, relative to its centre of mass (the rotation is the actor's, not the mass frame's).
// Jounce is positive when the suspension compresses; the wheel centre then sits at
// offset - travel direction x jounce.
//
// Threads: the scene's owning thread, between steps.

#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsSDK {

class BatchQuery;
struct RaycastQueryResult;
class Material;
class Physics;
class RigidActor;
class RigidDynamic;
class Shape;

constexpr uint32_t kMaxNbVehicleWheels = 20;

struct VehicleSuspensionData
{
    float springStrength = 0;
    float springDamperRate = 0;
    float maxCompression = 0.3f;
    float maxDroop = 0.1f;
    float sprungMass = 0;
    float camberAtRest = 0;
    float camberAtMaxCompression = 0;
    float camberAtMaxDroop = 0;
};

struct VehicleWheelData
{
    float radius = 0;
    float width = 0;
    float mass = 20;
    float moi = 0;
    float dampingRate = 0.25f;
    float maxBrakeTorque = 1500;
    float maxHandBrakeTorque = 0;
    float maxSteer = 0;
    float toeAngle = 0;
};

struct VehicleTireData
{
    float latStiffX = 2;
    float latStiffY = 17.90493f;
    float longitudinalStiffnessPerUnitGravity = 1000;
    float camberStiffnessPerUnitGravity = 5.729578f;
    // (slip, friction multiplier) at zero slip, at the peak and beyond.
    float frictionVsSlipGraph[3][2] = {{0, 1}, {0.1f, 1}, {1, 1}};
    uint32_t type = 0;
};

// The tire load the forces see, as a piecewise linear function of the load normalised by the
// wheel's rest load (sprung mass x gravity).
struct VehicleTireLoadFilterData
{
    float minNormalisedLoad = 0;
    float minFilteredNormalisedLoad = 0.2308f;
    float maxNormalisedLoad = 3;
    float maxFilteredNormalisedLoad = 3;
};

// The per-wheel configuration of a vehicle.
class VehicleWheelsSimData
{
public:
    explicit VehicleWheelsSimData(uint32_t nbWheels = 0);
    uint32_t getNbWheels() const { return uint32_t(mWheels.size()); }

    // Copies wheel `srcWheel` of `src` into wheel `trgWheel` (configuration and enabled state).
    void copy(const VehicleWheelsSimData& src, uint32_t srcWheel, uint32_t trgWheel);

    void enableWheel(uint32_t wheel);
    void disableWheel(uint32_t wheel);
    bool getIsWheelDisabled(uint32_t wheel) const;

    // Below `thresholdLongitudinalSpeed` a step is cut into `lowForwardSpeedSubStepCount` parts,
    // otherwise into `highForwardSpeedSubStepCount`; a threshold that is not positive or a count
    // of 0 is reported and leaves the counts.
    void setSubStepCount(float thresholdLongitudinalSpeed, uint32_t lowForwardSpeedSubStepCount,
                         uint32_t highForwardSpeedSubStepCount);
    float getSubStepThreshold() const { return mSubStepThreshold; }
    uint32_t getLowForwardSpeedSubStepCount() const { return mLowSubSteps; }
    uint32_t getHighForwardSpeedSubStepCount() const { return mHighSubSteps; }
    // Above 0; the longitudinal slip's denominator never falls below it.
    void setMinLongSlipDenominator(float denominator);
    float getMinLongSlipDenominator() const { return mMinLongSlipDenominator; }
    void setTireLoadFilterData(const VehicleTireLoadFilterData& data) { mTireLoadFilter = data; }
    const VehicleTireLoadFilterData& getTireLoadFilterData() const { return mTireLoadFilter; }

    void setSuspensionData(uint32_t wheel, const VehicleSuspensionData& data) { at(wheel).suspension = data; }
    const VehicleSuspensionData& getSuspensionData(uint32_t wheel) const { return at(wheel).suspension; }
    void setWheelData(uint32_t wheel, const VehicleWheelData& data) { at(wheel).wheel = data; }
    const VehicleWheelData& getWheelData(uint32_t wheel) const { return at(wheel).wheel; }
    void setTireData(uint32_t wheel, const VehicleTireData& data) { at(wheel).tire = data; }
    const VehicleTireData& getTireData(uint32_t wheel) const { return at(wheel).tire; }
    // A zero direction is reported and not taken; others are normalised.
    void setSuspTravelDirection(uint32_t wheel, const Vec3& direction);
    const Vec3& getSuspTravelDirection(uint32_t wheel) const { return at(wheel).travelDirection; }
    void setWheelCentreOffset(uint32_t wheel, const Vec3& offset) { at(wheel).centreOffset = offset; }
    const Vec3& getWheelCentreOffset(uint32_t wheel) const { return at(wheel).centreOffset; }
    void setTireForceAppPointOffset(uint32_t wheel, const Vec3& offset) { at(wheel).tireForcePoint = offset; }
    const Vec3& getTireForceAppPointOffset(uint32_t wheel) const { return at(wheel).tireForcePoint; }
    void setSuspForceAppPointOffset(uint32_t wheel, const Vec3& offset) { at(wheel).suspForcePoint = offset; }
    const Vec3& getSuspForceAppPointOffset(uint32_t wheel) const { return at(wheel).suspForcePoint; }
    // The actor's shape that shows the wheel, -1 for none; stored only.
    void setWheelShapeMapping(uint32_t wheel, int32_t shapeIndex) { at(wheel).shapeMapping = shapeIndex; }
    int32_t getWheelShapeMapping(uint32_t wheel) const { return at(wheel).shapeMapping; }
    // The record the wheel's suspension ray carries to the batch's pre-filter shader.
    void setSceneQueryFilterData(uint32_t wheel, const FilterData& data) { at(wheel).queryFilter = data; }
    const FilterData& getSceneQueryFilterData(uint32_t wheel) const { return at(wheel).queryFilter; }

private:
    struct Wheel
    {
        VehicleSuspensionData suspension;
        VehicleWheelData wheel;
        VehicleTireData tire;
        Vec3 travelDirection{0, -1, 0};
        Vec3 centreOffset, tireForcePoint, suspForcePoint;
        int32_t shapeMapping = -1;
        FilterData queryFilter;
        bool disabled = false;
    };
    Wheel& at(uint32_t wheel);
    const Wheel& at(uint32_t wheel) const;

    std::vector<Wheel> mWheels;
    float mSubStepThreshold = 5.0f;
    uint32_t mLowSubSteps = 3;
    uint32_t mHighSubSteps = 1;
    float mMinLongSlipDenominator = 4.0f;
    VehicleTireLoadFilterData mTireLoadFilter;
};

// The forces of one tire. `shaderData` is the wheel's; the slips are signed (longitudinal:
// positive when the tire turns faster than the ground passes; lateral: the angle in radians,
// positive when the contact slides towards the tire's lateral direction). The function writes the
// torque the tire puts on the wheel, the longitudinal and lateral forces along the tire's
// directions and the aligning moment (not applied here).
typedef void (*VehicleComputeTireForceFunction)(const void* shaderData, float tireFriction, float longSlip,
                                                float latSlip, float camber, float wheelOmega, float wheelRadius,
                                                float tireLoad, float gravity, float& wheelTorque,
                                                float& tireLongForceMag, float& tireLatForceMag,
                                                float& tireAlignMoment);

// The per-wheel state of a vehicle that changes as it drives.
class VehicleWheelsDynData
{
public:
    explicit VehicleWheelsDynData(uint32_t nbWheels = 0) : mWheels(nbWheels) {}
    uint32_t getNbWheels() const { return uint32_t(mWheels.size()); }

    void setUserData(uint32_t wheel, void* userData) { at(wheel).userData = userData; }
    void* getUserData(uint32_t wheel) const { return at(wheel).userData; }
    void setTireForceShaderData(uint32_t wheel, const void* data) { at(wheel).tireShaderData = data; }
    const void* getTireForceShaderData(uint32_t wheel) const { return at(wheel).tireShaderData; }
    // Null restores the layer's own tire model (linear stiffness limited by the friction graph).
    void setTireForceShaderFunction(VehicleComputeTireForceFunction function) { mTireFunction = function; }
    VehicleComputeTireForceFunction getTireForceShaderFunction() const { return mTireFunction; }
    // Radians per second about the wheel's axle; positive rolls forward.
    void setWheelRotationSpeed(uint32_t wheel, float speed) { at(wheel).rotationSpeed = speed; }
    float getWheelRotationSpeed(uint32_t wheel) const { return at(wheel).rotationSpeed; }
    void setWheelRotationAngle(uint32_t wheel, float angle) { at(wheel).rotationAngle = angle; }
    float getWheelRotationAngle(uint32_t wheel) const { return at(wheel).rotationAngle; }

    // The inputs of a no-drive vehicle, per wheel.
    struct Wheel
    {
        void* userData = nullptr;
        const void* tireShaderData = nullptr;
        float rotationSpeed = 0;
        float rotationAngle = 0;
        float driveTorque = 0;
        float brakeTorque = 0;
        float steerAngle = 0;
    };
    Wheel& at(uint32_t wheel);
    const Wheel& at(uint32_t wheel) const;

private:
    std::vector<Wheel> mWheels;
    VehicleComputeTireForceFunction mTireFunction = nullptr;
};

// What a vehicle update found for one wheel. A fresh record has no contact.
struct WheelQueryResult
{
    Vec3 suspLineStart;
    Vec3 suspLineDir;
    float suspLineLength = 0;
    bool isInAir = true;
    RigidActor* tireContactActor = nullptr;
    Shape* tireContactShape = nullptr;
    const Material* tireSurfaceMaterial = nullptr;
    int32_t tireSurfaceType = -1;
    Vec3 tireContactPoint;
    Vec3 tireContactNormal;
    float tireFriction = 0;
    float suspJounce = 0;
    float suspSpringForce = 0;
    Vec3 tireLongitudinalDir;
    Vec3 tireLateralDir;
    float longitudinalSlip = 0;
    float lateralSlip = 0;
    float steerAngle = 0;
    Transform localPose;
};

struct VehicleWheelQueryResult
{
    WheelQueryResult* wheelQueryResults = nullptr;
    uint32_t nbWheelQueryResults = 0;
};

// The friction of each tire type on each drivable surface type; a contact's surface type comes
// from its shape's material (a material that is not listed counts as type 0).
class VehicleDrivableSurfaceToTireFrictionPairs
{
public:
    static VehicleDrivableSurfaceToTireFrictionPairs* allocate(uint32_t maxNbTireTypes, uint32_t maxNbSurfaceTypes);
    // `types[i]` is the surface type of `materials[i]` (null stands for a shape without one).
    void setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes, const Material* const* materials, const uint32_t* types);
    void setTypePairFriction(uint32_t surfaceType, uint32_t tireType, float friction);
    float getTypePairFriction(uint32_t surfaceType, uint32_t tireType) const;
    uint32_t getSurfaceType(const Material* material) const;
    uint32_t getNbTireTypes() const { return mNbTireTypes; }
    uint32_t getNbSurfaceTypes() const { return mNbSurfaceTypes; }
    void release();

private:
    VehicleDrivableSurfaceToTireFrictionPairs(uint32_t tires, uint32_t surfaces);
    uint32_t mMaxTireTypes, mMaxSurfaceTypes;
    uint32_t mNbTireTypes = 0, mNbSurfaceTypes = 0;
    std::vector<float> mFriction;   // surface-major
    std::vector<const Material*> mMaterials;
    std::vector<uint32_t> mTypes;
};

class VehicleNoDrive
{
public:
    // Null, reported, for 0 or more than kMaxNbVehicleWheels wheels.
    static VehicleNoDrive* allocate(uint32_t nbWheels);
    void free();
    // Takes a copy of the wheels' configuration for `actor` (a dynamic actor, not owned);
    // every input is zero and every wheel at rest.
    void setup(Physics* physics, RigidDynamic* actor, const VehicleWheelsSimData& wheelsData);
    // Every wheel still, inputs zero, suspensions at rest, no contact.
    void setToRestState();

    void setDriveTorque(uint32_t wheel, float torque);
    float getDriveTorque(uint32_t wheel) const { return mWheelsDynData.at(wheel).driveTorque; }
    // Not below 0: a brake only ever slows its wheel.
    void setBrakeTorque(uint32_t wheel, float torque);
    float getBrakeTorque(uint32_t wheel) const { return mWheelsDynData.at(wheel).brakeTorque; }
    // Radians about the suspension's up axis (the opposite of its travel direction).
    void setSteerAngle(uint32_t wheel, float angle);
    float getSteerAngle(uint32_t wheel) const { return mWheelsDynData.at(wheel).steerAngle; }

    RigidDynamic* getRigidDynamicActor() const { return mActor; }
    uint32_t getNbWheels() const { return mWheelsSimData.getNbWheels(); }
    // The wheels' configuration. A change takes effect at the next update.
    VehicleWheelsSimData mWheelsSimData;
    VehicleWheelsDynData mWheelsDynData;

    // ---- layer internals ----
    // What the last suspension raycasts answered for wheel `wheel` (null without a ray).
    const RaycastQueryResult* raycastResult(uint32_t wheel) const;
    void setRaycastResults(const RaycastQueryResult* results, uint32_t count);

private:
    explicit VehicleNoDrive(uint32_t nbWheels);
    ~VehicleNoDrive() = default;

    RigidDynamic* mActor = nullptr;
    const RaycastQueryResult* mRaycastResults = nullptr;
    uint32_t mNbRaycastResults = 0;
};

// The result slots one vehicle takes in a suspension batch: its wheel count rounded up to 4.
constexpr uint32_t VehicleRaycastSlots(uint32_t nbWheels) { return (nbWheels + 3u) & ~3u; }

// Queues one ray per enabled wheel of every vehicle (those with `vehiclesToRaycast[i]` true when
// it is given) and runs the batch into `sceneQueryResults`, VehicleRaycastSlots(wheels) slots per
// vehicle in order. Too few slots is reported, and the vehicles that do not fit keep no results.
void VehicleSuspensionRaycasts(BatchQuery* batchQuery, uint32_t nbVehicles, VehicleNoDrive** vehicles,
                               uint32_t nbSceneQueryResults, RaycastQueryResult* sceneQueryResults,
                               const bool* vehiclesToRaycast = nullptr);

// Advances every vehicle by `timestep` from its last raycasts and fills its query results (one
// record per wheel slot; may be null). A vehicle whose actor is asleep, kinematic or in no scene
// applies nothing but still reports its wheels.
void VehicleUpdates(float timestep, const Vec3& gravity, const VehicleDrivableSurfaceToTireFrictionPairs& frictionPairs,
                    uint32_t nbVehicles, VehicleNoDrive** vehicles, VehicleWheelQueryResult* vehicleWheelQueryResults);

// The share of `totalMass` each of `nbSprungMasses` points carries so that their mass-weighted
// centre lies on `centreOfMass` in the plane across the gravity axis (0 x, 1 y, 2 z): the
// least-squares (smallest) solution of the balance of mass and moments. Shares may come out
// negative when the centre of mass lies outside the points. Exact for one point (all the mass).
void VehicleComputeSprungMasses(uint32_t nbSprungMasses, const Vec3* sprungMassCoordinates, const Vec3& centreOfMass,
                                float totalMass, uint32_t gravityDirection, float* sprungMasses);

} // namespace PhysicsSDK
