// The per-step work of the vehicles: suspension raycasts in one batch, then springs, tires and
// wheel spin in sub-steps (Vehicle.h tells the model).

#include "External/PhysicsSDK/BatchQuery.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Shape.h"
#include "External/PhysicsSDK/Vehicle.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The frame wheel offsets are given in: the centre of mass, turned as the actor.
Transform WheelFrame(const RigidDynamic& actor)
{
    const Transform pose = actor.getGlobalPose();
    // Only the position of the mass frame is used. Its own rotation is left out, so wheel offsets
    // stay aligned with the actor's axes.
    return Transform(pose.transform(actor.getCMassLocalPose().p), pose.q);
}

// Ray of a wheel's suspension in the wheel frame: from the centre at full compression, along the
// travel, as far as the tire's bottom at full droop.
struct SuspensionLine
{
    Vec3 start, dir;
    float length;
};

SuspensionLine SuspensionLineOf(const VehicleWheelsSimData& data, uint32_t wheel)
{
    const VehicleSuspensionData& s = data.getSuspensionData(wheel);
    const Vec3 dir = data.getSuspTravelDirection(wheel);
    const float radius = data.getWheelData(wheel).radius;
    // With compression 0.3, droop 0.1 and radius 0.5, the ray starts 0.3 above the wheel's rest
    // centre and is 0.3 + 0.1 + 0.5 = 0.9 long. ContactOf relies on this start point when it turns
    // a hit distance into jounce.
    return {data.getWheelCentreOffset(wheel) - dir * s.maxCompression, dir,
            std::max(0.0f, s.maxCompression + s.maxDroop + radius)};
}

// Turns NaN and infinity into 0, so that one bad product does not spread into the body's velocity
// or the wheel's spin.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

float Sign(float value)
{
    return value < 0 ? -1.0f : 1.0f;
}

// The tire model without a function of the caller's: linear in the slips, limited by the load and
// the surface friction.
void DefaultTireForce(const VehicleTireData& tire, float friction, float longSlip, float latSlip, float radius,
                      float load, float gravity, float& torque, float& longForce, float& latForce)
{
    // Each direction is clamped to this limit on its own. A load or friction of 0 makes the limit
    // 0 and the tire gives no force.
    const float limit = std::max(0.0f, friction * load);
    longForce = std::clamp(tire.longitudinalStiffnessPerUnitGravity * gravity * longSlip, -limit, limit);
    // The minus sign makes the force oppose the sideways slide. This stiffness scales with the
    // load, the longitudinal one with gravity.
    latForce = std::clamp(-tire.latStiffY * load * latSlip, -limit, limit);
    // The ground's reaction on the wheel: a force that pushes the vehicle forward slows the spin.
    torque = -longForce * radius;
}

// Maps the load, as a multiple of the rest load, through a clamped straight line. If multiples 0
// to 3 map to 0 to 2, a load of 1500 on a rest load of 1000 is 1.5, halfway, so it becomes 1 and
// the result is 1000.
float FilteredLoad(const VehicleTireLoadFilterData& f, float load, float restLoad)
{
    // Without a positive rest load there is nothing to divide by, so the load passes unfiltered.
    // The negated test catches NaN as well.
    if (!(restLoad > 0))
        return load;
    const float normalised = load / restLoad;
    float filtered;
    if (normalised <= f.minNormalisedLoad)
        filtered = f.minFilteredNormalisedLoad;
    else if (normalised >= f.maxNormalisedLoad)
        filtered = f.maxFilteredNormalisedLoad;
    else
    {
        const float span = f.maxNormalisedLoad - f.minNormalisedLoad;
        // Limits that coincide are mostly caught by the two tests above; this guard keeps the
        // division from ever seeing a span of 0 or less.
        const float w = span > 0 ? (normalised - f.minNormalisedLoad) / span : 1.0f;
        filtered = f.minFilteredNormalisedLoad + w * (f.maxFilteredNormalisedLoad - f.minFilteredNormalisedLoad);
    }
    return filtered * restLoad;
}

// World velocity of the ground at a contact point, so that a wheel standing on a moving body slips
// against that body and not against the world. Static actors, null and bodies outside a scene
// count as standing still.
Vec3 PointVelocity(const RigidActor* actor, const Vec3& point)
{
    const RigidDynamic* body = actor ? actor->isRigidDynamic() : nullptr;
    if (!body || !body->getScene())
        return Vec3();
    const Vec3 centre = WheelFrame(*body).p;
    // The linear velocity is taken as that of the centre of mass, so the lever arm starts there
    // and not at the actor's origin.
    return body->getLinearVelocity() + body->getAngularVelocity().cross(point - centre);
}

// What the raycast found under one wheel, in world space.
struct WheelContact
{
    bool grounded = false;
    float jounce = 0;
    Vec3 point, normal;
    RigidActor* actor = nullptr;
    Shape* shape = nullptr;
    const Material* material = nullptr;
    uint32_t surfaceType = 0;
    float friction = 0;
};

// Turns a wheel's ray into a contact. The default record, with grounded false, is the answer for a
// missing result, a miss or a hit without a shape, so callers must check grounded before using the
// pointers.
WheelContact ContactOf(const VehicleNoDrive& vehicle, uint32_t wheel,
                       const VehicleDrivableSurfaceToTireFrictionPairs& pairs)
{
    WheelContact c;
    const RaycastQueryResult* ray = vehicle.raycastResult(wheel);
    if (!ray || !ray->hasBlock || !ray->block.shape)
        return c;
    const VehicleWheelsSimData& data = vehicle.mWheelsSimData;
    const VehicleSuspensionData& s = data.getSuspensionData(wheel);
    const float radius = data.getWheelData(wheel).radius;
    // The ray starts at full compression, so distance minus radius is how far the wheel centre has
    // dropped from there. With compression 0.3 and radius 0.5, a hit at 0.7 gives 0.3 - 0.2 = 0.1,
    // and one at 0.9 gives -0.1.
    const float jounce = s.maxCompression - (ray->block.distance - radius);
    if (jounce < -s.maxDroop)
        return c;
    c.grounded = true;
    // Ground closer than full compression allows is held at the stop: a hit at 0.2 would give 0.6
    // in the example above and is cut to 0.3.
    c.jounce = std::min(jounce, s.maxCompression);
    c.point = ray->block.position;
    c.normal = ray->block.normal.getNormalized();
    c.actor = ray->block.actor;
    c.shape = ray->block.shape;
    c.material = c.shape->getMaterial();
    c.surfaceType = pairs.getSurfaceType(c.material);
    c.friction = pairs.getTypePairFriction(c.surfaceType, data.getTireData(wheel).type);
    return c;
}

// One wheel's share of one sub-step.
struct WheelStep
{
    float springForce = 0;
    Vec3 longDir, latDir;
    float longSlip = 0, latSlip = 0;
};

// Steps one vehicle through one update. The constructor turns the rays into contacts, Run or
// Settle fills a WheelStep per wheel, and Report reads both, so it has to come last. The vehicle
// must have an actor, since the constructor dereferences it.
class VehicleStepper
{
public:
    VehicleStepper(VehicleNoDrive& vehicle, const Vec3& gravity, const VehicleDrivableSurfaceToTireFrictionPairs& pairs)
        : mVehicle(vehicle), mData(vehicle.mWheelsSimData), mDyn(vehicle.mWheelsDynData), mActor(*vehicle.getRigidDynamicActor()),
          mGravity(gravity.magnitude()), mContacts(vehicle.getNbWheels()), mSteps(vehicle.getNbWheels())
    {
        // Contacts are made once and shared by all sub-steps; the ground point and jounce do not
        // change within a step. Disabled wheels keep the default record.
        for (uint32_t i = 0; i < vehicle.getNbWheels(); ++i)
            if (!mData.getIsWheelDisabled(i))
                mContacts[i] = ContactOf(vehicle, i, pairs);
    }

    bool Applies() const
    {
        // Outside a scene, kinematic or asleep, the body is not to be pushed by the vehicle. The
        // caller then uses Settle, which leaves wheel spin and body velocity alone.
        return mActor.getScene() && !mActor.isKinematic() && !mActor.isSleeping();
    }

    void Run(float dt)
    {
        const Transform frame = WheelFrame(mActor);
        // Speed along the actor's own z axis; its size alone picks the sub-step count, so
        // reversing counts like driving forward.
        const float forwardSpeed = mActor.getLinearVelocity().dot(frame.rotate(Vec3(0, 0, 1)));
        const uint32_t count = std::fabs(forwardSpeed) < mData.getSubStepThreshold() ? mData.getLowForwardSpeedSubStepCount()
                                                                                     : mData.getHighForwardSpeedSubStepCount();
        // With a threshold of 5, a low count of 3 and a step of 0.03, a vehicle at speed 2 runs 3
        // sub-steps of 0.01.
        const float h = dt / float(std::max(1u, count));
        std::vector<float> impulse(mVehicle.getNbWheels(), 0.0f);
        // Sub-steps are the outer loop so that the wheels advance together. Running one wheel
        // through all its sub-steps first would let it act on a body the other wheels had not yet
        // pushed.
        for (uint32_t s = 0; s < count; ++s)
            for (uint32_t i = 0; i < mVehicle.getNbWheels(); ++i)
                if (!mData.getIsWheelDisabled(i))
                {
                    StepWheel(i, h);
                    // StepWheel starts its record afresh, so the force must be gathered here
                    // before the next sub-step overwrites it. The slips are not gathered: the
                    // reported ones are those of the last sub-step.
                    impulse[i] += mSteps[i].springForce * h;
                }
        // The spring force of the step is its mean over the sub-steps: the damper's share swings
        // within a step as the impulses change the body's speed.
        for (uint32_t i = 0; i < mVehicle.getNbWheels(); ++i)
            mSteps[i].springForce = impulse[i] / dt;
    }

    // A vehicle that does not move this step still reports its springs' load at rest and its
    // tires' directions.
    void Settle()
    {
        const Transform frame = WheelFrame(mActor);
        for (uint32_t i = 0; i < mVehicle.getNbWheels(); ++i)
        {
            if (mData.getIsWheelDisabled(i))
                continue;
            const Vec3 up = -mData.getSuspTravelDirection(i);
            const Vec3 forward = frame.rotate(Quat::fromAxisAngle(up, mDyn.at(i).steerAngle).rotate(Vec3(0, 0, 1)));
            WheelStep& out = mSteps[i];
            out = WheelStep();
            out.longDir = forward;
            // Up cross forward points along +x for up = +y and forward = +z. Contact directions
            // keep the same handedness with the ground's normal in place of up.
            out.latDir = frame.rotate(up).cross(forward);
            const WheelContact& c = mContacts[i];
            if (!c.grounded)
                continue;
            // At rest the springs carry the body's weight between them, as the fit shared it.
            out.springForce = std::max(0.0f, Finite(mData.getSuspensionData(i).sprungMass * mGravity));
            // Removes the part of forward that points into the ground, leaving the rolling
            // direction in the contact plane. If the wheel faces straight along the normal nothing
            // is left to normalise, so forward itself is used.
            Vec3 longDir = forward - c.normal * forward.dot(c.normal);
            out.longDir = longDir.magnitudeSquared() > 1e-12f ? longDir.getNormalized() : forward;
            out.latDir = c.normal.cross(out.longDir);
        }
    }

    void Report(WheelQueryResult* results, uint32_t nbResults) const
    {
        const Transform frame = WheelFrame(mActor);
        const Vec3 com = mActor.getCMassLocalPose().p;
        // Writes no more than the caller's array or the wheel count allows. A disabled wheel still
        // gets its slot reset to the default result.
        for (uint32_t i = 0; i < std::min(nbResults, mVehicle.getNbWheels()); ++i)
        {
            WheelQueryResult& r = results[i];
            r = WheelQueryResult();
            if (mData.getIsWheelDisabled(i))
                continue;
            const SuspensionLine line = SuspensionLineOf(mData, i);
            r.suspLineStart = frame.transform(line.start);
            r.suspLineDir = frame.rotate(line.dir);
            r.suspLineLength = line.length;
            const WheelContact& c = mContacts[i];
            const WheelStep& w = mSteps[i];
            const float steer = mDyn.at(i).steerAngle;
            r.steerAngle = steer;
            r.isInAir = !c.grounded;
            // A wheel in the air hangs at full droop.
            r.suspJounce = c.grounded ? c.jounce : -mData.getSuspensionData(i).maxDroop;
            // The offset counts from the centre of mass, so adding com moves it into the actor's
            // frame. Positive jounce moves the wheel against the travel direction, that is, up
            // into the body. In the rotation the spin about x applies first and steering then
            // turns the spun wheel.
            r.localPose = Transform(mData.getWheelCentreOffset(i) - line.dir * r.suspJounce + com,
                                    Quat::fromAxisAngle(Vec3(0, 1, 0), steer) *
                                        Quat::fromAxisAngle(Vec3(1, 0, 0), mDyn.at(i).rotationAngle));
            r.tireLongitudinalDir = w.longDir;
            r.tireLateralDir = w.latDir;
            // Contact, force and slip fields keep their defaults for a wheel in the air.
            if (!c.grounded)
                continue;
            r.tireContactActor = c.actor;
            r.tireContactShape = c.shape;
            r.tireSurfaceMaterial = c.material;
            r.tireSurfaceType = int32_t(c.surfaceType);
            r.tireContactPoint = c.point;
            r.tireContactNormal = c.normal;
            r.tireFriction = c.friction;
            r.suspSpringForce = w.springForce;
            r.longitudinalSlip = w.longSlip;
            r.lateralSlip = w.latSlip;
        }
    }

private:
    // Advances one wheel by h: ground forces first, then drive, damping and brake on the spin, and
    // last the angle. The brake comes after everything that speeds the wheel up, so it can hold
    // the wheel against the drive torque.
    void StepWheel(uint32_t i, float h)
    {
        const Transform frame = WheelFrame(mActor);
        const VehicleWheelData& wheel = mData.getWheelData(i);
        const VehicleSuspensionData& susp = mData.getSuspensionData(i);
        VehicleWheelsDynData::Wheel& state = mDyn.at(i);
        const Vec3 up = -mData.getSuspTravelDirection(i);
        const Vec3 forward = frame.rotate(Quat::fromAxisAngle(up, state.steerAngle).rotate(Vec3(0, 0, 1)));
        // A missing moment of inertia becomes 1, as the spin changes below divide by it.
        const float inertia = wheel.moi > 0 ? wheel.moi : 1.0f;
        const float radius = wheel.radius;
        const WheelContact& c = mContacts[i];
        WheelStep& out = mSteps[i];
        out = WheelStep();
        out.longDir = forward;
        out.latDir = frame.rotate(up).cross(forward);

        if (c.grounded)
            StepTire(i, h, frame, forward, inertia, susp, c, state, out);

        state.rotationSpeed += h * state.driveTorque / inertia;
        // Dividing instead of subtracting keeps damping from reversing the spin however long the
        // sub-step is: with h = 0.5, rate 2 and inertia 1, a speed of 10 becomes 5.
        state.rotationSpeed /= 1.0f + h * std::max(0.0f, wheel.dampingRate) / inertia;
        const float braking = h * std::min(state.brakeTorque, std::max(0.0f, wheel.maxBrakeTorque)) / inertia;
        // The brake stops the wheel but does not turn it backwards. With braking = 5, a speed of 3
        // becomes 0 and -8 becomes -3.
        state.rotationSpeed = std::fabs(state.rotationSpeed) <= braking ? 0.0f
                                                                         : state.rotationSpeed - Sign(state.rotationSpeed) * braking;
        state.rotationSpeed = Finite(state.rotationSpeed);
        // Keeps the angle within one turn either way, so it does not lose precision as the wheel
        // goes on rolling.
        state.rotationAngle = std::fmod(state.rotationAngle + state.rotationSpeed * h, kTwoPi);
        (void)radius;
    }

    // Computes the spring and tire forces of a grounded wheel, pushes the body with them and
    // applies the tire's reaction to the spin. Velocities are read from the actor again on each
    // call, so a sub-step works with the body's current motion.
    void StepTire(uint32_t i, float h, const Transform& frame, const Vec3& forward, float inertia,
                  const VehicleSuspensionData& susp, const WheelContact& c, VehicleWheelsDynData::Wheel& state, WheelStep& out)
    {
        const float radius = mData.getWheelData(i).radius;
        const Vec3 travel = frame.rotate(mData.getSuspTravelDirection(i));
        const Vec3 centre = frame.p;
        const Vec3 body = mActor.getLinearVelocity() + mActor.getAngularVelocity().cross(c.point - centre);
        const Vec3 relative = body - PointVelocity(c.actor, c.point);

        // Positive while the body moves towards the ground, so the damper adds force in
        // compression and takes it off in rebound.
        const float jounceSpeed = relative.dot(travel);
        // Jounce 0 is the rest position, where the spring already carries its sprung mass. With
        // mass 400, gravity 10, strength 40000, jounce 0.05, damper rate 4000 and speed -0.1 the
        // force is 4000 + 2000 - 400 = 5600. It is held at 0 or above because a wheel cannot pull
        // the body down to the ground.
        const float spring = std::max(0.0f, Finite(susp.sprungMass * mGravity + susp.springStrength * c.jounce +
                                                   susp.springDamperRate * jounceSpeed));
        out.springForce = spring;

        Vec3 longDir = forward - c.normal * forward.dot(c.normal);
        longDir = longDir.magnitudeSquared() > 1e-12f ? longDir.getNormalized() : forward;
        const Vec3 latDir = c.normal.cross(longDir);
        out.longDir = longDir;
        out.latDir = latDir;

        const float vLong = relative.dot(longDir);
        const float vLat = relative.dot(latDir);
        const float rolling = state.rotationSpeed * radius;
        // The larger of the two speeds keeps the slip between -2 and 2, and the configured minimum
        // avoids dividing by 0 at a standstill. For rolling 11 and ground speed 10 the slip is 1 /
        // 11, about 0.09.
        const float denominator = std::max({std::fabs(vLong), std::fabs(rolling), mData.getMinLongSlipDenominator()});
        out.longSlip = (rolling - vLong) / denominator;
        // The absolute value gives the slip angle the sign of the sideways speed in reverse too,
        // and atan2 stays defined when both speeds are 0.
        out.latSlip = std::atan2(vLat, std::fabs(vLong));

        // Only the tire sees the filtered load; the body is pushed with the full spring force.
        const float load = FilteredLoad(mData.getTireLoadFilterData(), spring, susp.sprungMass * mGravity);
        float torque = 0, longForce = 0, latForce = 0, align = 0;
        // A function set by the caller replaces the default model altogether. The outputs start at
        // 0, and torque and both forces are checked for finite values afterwards because the
        // function may return anything.
        if (VehicleComputeTireForceFunction function = mDyn.getTireForceShaderFunction())
            function(state.tireShaderData, c.friction, out.longSlip, out.latSlip, 0.0f, state.rotationSpeed, radius, load,
                     mGravity, torque, longForce, latForce, align);
        else
            DefaultTireForce(mData.getTireData(i), c.friction, out.longSlip, out.latSlip, radius, load, mGravity, torque,
                             longForce, latForce);
        torque = Finite(torque);
        longForce = Finite(longForce);
        // Explicit sub-steps must not throw the contact past standing still sideways: the lateral
        // impulse is at most what stops the sprung mass's sliding.
        const float latLimit = std::fabs(vLat) * std::max(susp.sprungMass, 0.0f) / h;
        // For a slide of 0.2, mass 400 and h = 0.01 the limit is 8000, whose impulse of 80 is just
        // enough to stop that mass. A tire that is not sliding gets no lateral force.
        latForce = std::clamp(Finite(latForce), -latLimit, latLimit);

        const Vec3 tirePoint = frame.transform(mData.getTireForceAppPointOffset(i));
        const Vec3 suspPoint = frame.transform(mData.getSuspForceAppPointOffset(i));
        // Tire and spring act at separately configured points, so the height of the tire's point
        // decides how much the body rolls and pitches under cornering and braking.
        Impulse((longDir * longForce + latDir * latForce) * h, tirePoint, centre);
        Impulse(-travel * (spring * h), suspPoint, centre);

        // Nor may the tire's reaction spin the wheel past rolling with the ground.
        const float rollingSpeed = radius > 0 ? vLong / radius : 0.0f;
        const float spun = state.rotationSpeed + h * torque / inertia;
        // A negative product means the reaction carried the spin across the rolling speed. With
        // rolling 10 and a spin of 12, a result of 7 gives 2 * -3 and is set to 10, while a result
        // of 11 stays.
        state.rotationSpeed = (state.rotationSpeed - rollingSpeed) * (spun - rollingSpeed) < 0 ? rollingSpeed : spun;
    }

    void Impulse(const Vec3& impulse, const Vec3& point, const Vec3& centre)
    {
        if (!impulse.isFinite() || impulse.magnitudeSquared() == 0)
            return;
        mActor.addForce(impulse, ForceMode::eIMPULSE, false);
        // An impulse at a point equals the same impulse at the centre of mass plus this torque,
        // which is why the centre is passed in along with the point.
        mActor.addTorque((point - centre).cross(impulse), ForceMode::eIMPULSE, false);
    }

    VehicleNoDrive& mVehicle;
    const VehicleWheelsSimData& mData;
    VehicleWheelsDynData& mDyn;
    RigidDynamic& mActor;
    float mGravity;
    std::vector<WheelContact> mContacts;
    std::vector<WheelStep> mSteps;
};

} // namespace

// Queues one ray per enabled wheel for the chosen vehicles, runs the batch and points each of
// these vehicles at its block of results. It must run before VehicleUpdates, and sceneQueryResults
// must stay alive until that has read it.
void VehicleSuspensionRaycasts(BatchQuery* batchQuery, uint32_t nbVehicles, VehicleNoDrive** vehicles,
                               uint32_t nbSceneQueryResults, RaycastQueryResult* sceneQueryResults,
                               const bool* vehiclesToRaycast)
{
    if (!batchQuery || !sceneQueryResults)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleSuspensionRaycasts: no batch or no result slots");
        return;
    }
    // Slots per wheel first: the batch answers in the order the rays were queued.
    std::vector<uint32_t> slotOfRay;
    uint32_t used = 0;
    bool reported = false;
    for (uint32_t v = 0; v < nbVehicles; ++v)
    {
        VehicleNoDrive* vehicle = vehicles[v];
        if (!vehicle)
            continue;
        // Old results are dropped even for vehicles left out this time, whose wheels then count as
        // in the air instead of using a stale hit.
        vehicle->setRaycastResults(nullptr, 0);
        if (vehiclesToRaycast && !vehiclesToRaycast[v])
            continue;
        const uint32_t n = vehicle->getNbWheels();
        RigidDynamic* actor = vehicle->getRigidDynamicActor();
        if (!actor || !actor->getScene())
            continue;
        // A vehicle gets slots for all its wheels or none. One that does not fit is skipped
        // without using any up, so a smaller vehicle after it may still be served. The error is
        // reported once per call.
        if (used + VehicleRaycastSlots(n) > nbSceneQueryResults ||
            used + VehicleRaycastSlots(n) > batchQuery->getDesc().maxNbRaycasts)
        {
            if (!reported)
                PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                                  "VehicleSuspensionRaycasts: %u result slots are too few for the vehicles' wheels",
                                  nbSceneQueryResults);
            reported = true;
            continue;
        }
        const Transform frame = WheelFrame(*actor);
        const VehicleWheelsSimData& data = vehicle->mWheelsSimData;
        for (uint32_t i = 0; i < n; ++i)
        {
            RaycastQueryResult& slot = sceneQueryResults[used + i];
            // Cleared before the disabled check, so a wheel without a ray reads as no hit and not
            // as an earlier step's answer.
            slot = RaycastQueryResult();
            if (data.getIsWheelDisabled(i))
                continue;
            const SuspensionLine line = SuspensionLineOf(data, i);
            const uint32_t before = batchQuery->getNbQueuedRaycasts();
            batchQuery->raycast(frame.transform(line.start), frame.rotate(line.dir), line.length, 0, HitFlag::eDEFAULT,
                                QueryFilterData(data.getSceneQueryFilterData(i), QueryFlag::eSTATIC | QueryFlag::eDYNAMIC));
            // The ray's slot is noted only if the batch took the ray; otherwise later answers
            // would be matched to the wrong wheels.
            if (batchQuery->getNbQueuedRaycasts() > before)
                slotOfRay.push_back(used + i);
        }
        vehicle->setRaycastResults(sceneQueryResults + used, n);
        used += VehicleRaycastSlots(n);
    }
    // The batch writes from its first slot on; the answers move to their wheels' slots, the last
    // first, since a wheel's slot is never before its ray's.
    const RaycastQueryResult* batchResults = batchQuery->getDesc().userRaycastResultBuffer;
    batchQuery->execute();
    // With 4 wheels and wheel 1 disabled, rays 0, 1, 2 belong to slots 0, 2, 3. In a shared buffer
    // answer 2 moves to slot 3, then answer 1 to slot 2, and slot 1 ends up empty. Going forwards,
    // answer 1 would overwrite answer 2 before it had moved.
    for (size_t k = slotOfRay.size(); k-- > 0;)
        if (slotOfRay[k] != k)
        {
            sceneQueryResults[slotOfRay[k]] = batchResults[k];
            if (batchResults == sceneQueryResults)
                sceneQueryResults[k] = RaycastQueryResult();
        }
}

// Steps the vehicles one after another in array order, using the contacts from the last suspension
// raycasts. The results array runs parallel to the vehicles: entry v belongs to vehicle v, and is
// left untouched if that vehicle is null or has no actor.
void VehicleUpdates(float timestep, const Vec3& gravity, const VehicleDrivableSurfaceToTireFrictionPairs& frictionPairs,
                    uint32_t nbVehicles, VehicleNoDrive** vehicles, VehicleWheelQueryResult* vehicleWheelQueryResults)
{
    // A zero step is refused because Run divides by it; NaN fails the negated comparison. Nothing
    // has been changed when this returns.
    if (!(timestep > 0) || !std::isfinite(timestep) || !gravity.isFinite())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "VehicleUpdates: the step must be finite and above 0");
        return;
    }
    for (uint32_t v = 0; v < nbVehicles; ++v)
    {
        VehicleNoDrive* vehicle = vehicles[v];
        if (!vehicle || !vehicle->getRigidDynamicActor())
            continue;
        VehicleStepper stepper(*vehicle, gravity, frictionPairs);
        if (stepper.Applies())
            stepper.Run(timestep);
        else
            stepper.Settle();
        // Results are optional, both as a whole and per vehicle; the step itself has already been
        // made.
        if (vehicleWheelQueryResults && vehicleWheelQueryResults[v].wheelQueryResults)
            stepper.Report(vehicleWheelQueryResults[v].wheelQueryResults, vehicleWheelQueryResults[v].nbWheelQueryResults);
    }
}

} // namespace PhysicsSDK
