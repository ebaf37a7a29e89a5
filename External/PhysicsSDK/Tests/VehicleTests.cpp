// No-drive vehicles: sprung masses, the raycast batch and its pre-filter, the suspension raycasts'
// slots, and a four-wheel car that rests on its springs, drives, steers and brakes.

#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <cmath>
#include <numeric>

namespace PhysicsSDKTest {
namespace {

// Exercises the vehicle layer from its parts up to a driving car: the split of a body's mass over
// its wheels, the ray batch, the slot layout of the suspension raycasts, then whole cars in a
// scene. The fixture owns the batch, the friction table and the vehicles; makeCar appends a car to
// the shared list, and drive takes that list through raycasts, vehicle update and scene step, in
// that order. Tests read the outcome from results, wheelResults or the body, and check refused
// input by how far the error count grew.
TEST(PhysicsSDKSprungMasses, BalanceTheMassAboutTheCentre)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3> points;
        Vec3 centre;
    };
    // The shares can be worked by hand. With the centre at z 0.5, front minus rear must be 1200 x
    // 0.5 / 1.5 = 400, so the front pair carries 800 and the rear pair 400: 400 and 200 per wheel.
    // The centre's height of 0.3 changes nothing, as gravity runs along y.
    const Case cases[] = {
        {"rectangle", {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}, {0, 0, 0}},
        {"centre forward", {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}, {0, 0.3f, 0.5f}},
        {"tricycle", {{0, 0, 1}, {-1, 0, -1}, {1, 0, -1}}, {0, 0, 0}},
        {"six", {{-1, 0, 2}, {1, 0, 2}, {-1, 0, 0}, {1, 0, 0}, {-1, 0, -2}, {1, 0, -2}}, {0.2f, 0, -0.4f}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> masses(c.points.size());
        VehicleComputeSprungMasses(uint32_t(c.points.size()), c.points.data(), c.centre, 1200, 1, masses.data());
        // mx and mz are the moments about the centre of mass in the plane across gravity; both
        // vanish when the weighted centre of the shares lies on it.
        double sum = 0, mx = 0, mz = 0;
        for (size_t i = 0; i < masses.size(); ++i)
        {
            EXPECT_GT(masses[i], 0) << c.name;
            sum += masses[i];
            mx += masses[i] * (c.points[i].x - c.centre.x);
            mz += masses[i] * (c.points[i].z - c.centre.z);
        }
        EXPECT_NEAR(1200, sum, 1e-2) << c.name;
        EXPECT_NEAR(0, mx, 1e-2) << c.name;
        EXPECT_NEAR(0, mz, 1e-2) << c.name;
    }

    const Vec3 rectangle[] = {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}};
    float masses[4];
    VehicleComputeSprungMasses(4, rectangle, Vec3(), 1000, 1, masses);
    for (float m : masses)
        EXPECT_NEAR(250, m, 1e-3);
    // Gravity along x: the balance is in the y-z plane, so x offsets do not count.
    const Vec3 sideways[] = {{5, -1, 1}, {-3, 1, 1}, {0, -1, -1}, {2, 1, -1}};
    VehicleComputeSprungMasses(4, sideways, Vec3(), 1000, 0, masses);
    for (float m : masses)
        EXPECT_NEAR(250, m, 1e-3);

    // A lone point away from the centre cannot balance the moments, so it simply takes all the
    // mass.
    const Vec3 one(3, 0, 4);
    VehicleComputeSprungMasses(1, &one, Vec3(), 70, 1, masses);
    EXPECT_EQ(70, masses[0]);

    // A centre of mass outside the wheels must be held by a negative share.
    VehicleComputeSprungMasses(4, rectangle, Vec3(0, 0, 4), 1000, 1, masses);
    // Front minus rear is 1000 x 4 / 1.5, about 2667, so the front pair carries 1833 and the rear
    // pair -833, about -417 per rear wheel.
    EXPECT_LT(std::min({masses[0], masses[1], masses[2], masses[3]}), 0);
}

class PhysicsSDKVehicle : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        makeScene();
        floor = &addStaticBox(Vec3(0, -0.5f, 0), Vec3(100, 0.5f, 100));   // top at y = 0
        desc.userRaycastResultBuffer = results;
        desc.preFilterShader = &PreFilter;
        batch = CreateBatchQuery(*scene, desc);
        pairs = VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
        // A shape without a material maps to surface type 0, the only row of this one by one
        // table.
        const Material* none = nullptr;
        const uint32_t type = 0;
        pairs->setup(1, 1, &none, &type);
    }
    void TearDown() override
    {
        // Vehicles, table and batch go before the base class tears down, since the batch was
        // created on its scene and the vehicles point at its bodies.
        for (VehicleNoDrive* v : vehicles)
            v->free();
        pairs->release();
        batch->release();
        PhysicsFixture::TearDown();
    }

    // Word 2 of a ray names a shape word 2 to skip; shapes carrying 7 in word 0 are skipped too.
    static QueryHitType::Enum PreFilter(FilterData ray, FilterData shape, const void*, uint32_t, HitFlags&)
    {
        // The test against 0 keeps untagged rays from skipping every untagged shape, whose word 2
        // would match theirs.
        if ((ray.word2 != 0 && ray.word2 == shape.word2) || shape.word0 == 7)
            return QueryHitType::eNONE;
        return QueryHitType::eBLOCK;
    }

    // A 1000 kg box body 4 long, 2 wide, with wheels of radius 0.4 at its corners whose tops of
    // travel are at the box's bottom.
    VehicleNoDrive& makeCar(const Vec3& at, uint32_t wheels = 4)
    {
        RigidDynamic& body = addBody(BoxGeometry(Vec3(1, 0.25f, 2)), at);
        RigidBodyExt::setMassAndUpdateInertia(body, 1000);
        VehicleWheelsSimData data(wheels);
        const Vec3 corners[] = {{-1, -0.25f, 1.5f}, {1, -0.25f, 1.5f}, {-1, -0.25f, -1.5f}, {1, -0.25f, -1.5f}};
        std::vector<Vec3> offsets;
        // Past four wheels the corners repeat, one unit further forward per set: wheel 5 is corner
        // 1 moved to z 2.5.
        for (uint32_t i = 0; i < wheels; ++i)
            offsets.push_back(corners[i % 4] + Vec3(0, 0, float(i / 4)));
        std::vector<float> sprung(wheels);
        // Four wheels get 250 each. Three wheels leave one corner empty, and the balance then
        // gives 0, 500 and 500.
        VehicleComputeSprungMasses(wheels, offsets.data(), Vec3(), 1000, 1, sprung.data());
        for (uint32_t i = 0; i < wheels; ++i)
        {
            VehicleSuspensionData s;
            s.springStrength = 35000;
            s.springDamperRate = 4500;
            s.maxCompression = 0.15f;
            s.maxDroop = 0.15f;
            s.sprungMass = sprung[i];
            data.setSuspensionData(i, s);
            VehicleWheelData w;
            w.radius = 0.4f;
            w.mass = 20;
            // A solid disc, half the mass times the radius squared: 0.5 x 20 x 0.16 = 1.6.
            w.moi = 0.5f * 20 * 0.16f;
            data.setWheelData(i, w);
            data.setTireData(i, VehicleTireData());
            data.setSuspTravelDirection(i, Vec3(0, -1, 0));
            // Rest (jounce 0) one max compression below the top of travel.
            const Vec3 rest = offsets[i] + Vec3(0, -0.15f, 0);
            data.setWheelCentreOffset(i, rest);
            data.setTireForceAppPointOffset(i, rest + Vec3(0, -0.3f, 0));
            data.setSuspForceAppPointOffset(i, rest + Vec3(0, -0.3f, 0));
            // Must equal the tag put on the body's shapes below. The rays start level with the
            // box's bottom, so the pre-filter has to drop the body itself. Every car shares the
            // tag, so cars do not see each other either.
            data.setSceneQueryFilterData(i, FilterData(0, 0, 1, 0));
        }
        for (uint32_t i = 0; i < body.getNbShapes(); ++i)
        {
            Shape* shape;
            body.getShapes(&shape, 1, i);
            shape->setQueryFilterData(FilterData(0, 0, 1, 0));   // the vehicle's own tag
        }
        VehicleNoDrive* vehicle = VehicleNoDrive::allocate(wheels);
        // setup copies data, so later changes go through the vehicle's own mWheelsSimData.
        vehicle->setup(physics, &body, data);
        vehicles.push_back(vehicle);
        return *vehicle;
    }

    // The update works from the rays cast just before it, and its impulses move the body in the
    // step that follows. Calling it again continues from the state the last call left.
    void drive(int steps, float dt = 1.0f / 60.0f)
    {
        for (int s = 0; s < steps; ++s)
        {
            VehicleSuspensionRaycasts(batch, uint32_t(vehicles.size()), vehicles.data(), kSlots, results);
            std::vector<VehicleWheelQueryResult> out;
            for (size_t v = 0; v < vehicles.size(); ++v)
                out.push_back({wheelResults[v], vehicles[v]->getNbWheels()});
            VehicleUpdates(dt, scene->getGravity(), *pairs, uint32_t(vehicles.size()), vehicles.data(), out.data());
            step(1, dt);
        }
    }

    // One constant sizes the result array, the batch and the slot count handed to the raycasts, so
    // the three agree.
    static constexpr uint32_t kSlots = 64;
    RaycastQueryResult results[kSlots];
    BatchQueryDesc desc{kSlots};
    BatchQuery* batch = nullptr;
    VehicleDrivableSurfaceToTireFrictionPairs* pairs = nullptr;
    RigidStatic* floor = nullptr;
    std::vector<VehicleNoDrive*> vehicles;
    // Room for four vehicles; drive indexes it by position in the list, so a test must not make
    // more.
    WheelQueryResult wheelResults[4][kMaxNbVehicleWheels];
};

TEST_F(PhysicsSDKVehicle, TheBatchAnswersInOrderThroughItsShaderAndKeepsItsCapacity)
{
    RigidStatic& skipped = addStaticBox(Vec3(0, 5, 0), Vec3(1, 1, 1));
    Shape* shape;
    skipped.getShapes(&shape, 1);
    shape->setQueryFilterData(FilterData(7, 0, 0, 0));
    addStaticBox(Vec3(3, 5, 0), Vec3(1, 1, 1));

    // The floor's top is 10 below the start. The second ray meets its box at y 6, a distance of 4,
    // and carries the address of desc merely as a recognisable user pointer.
    batch->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20);   // through the skipped box to the floor
    batch->raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), 20, 0, HitFlag::eDEFAULT, QueryFilterData(), &desc);
    batch->raycast(Vec3(0, 10, 0), Vec3(0, 1, 0), 20);    // nothing above
    batch->execute();
    EXPECT_EQ(0u, batch->getNbQueuedRaycasts());
    ASSERT_TRUE(results[0].hasBlock);
    EXPECT_NEAR(10, results[0].block.distance, 1e-4);
    EXPECT_EQ(floor, results[0].block.actor);
    ASSERT_TRUE(results[1].hasBlock);
    EXPECT_NEAR(4, results[1].block.distance, 1e-4);
    EXPECT_EQ(&desc, results[1].userData);
    EXPECT_FALSE(results[2].hasBlock);
    EXPECT_EQ(BatchQueryStatus::eSUCCESS, results[2].queryStatus);

    const size_t before = errors.count();
    // Runs 65 times for 64 places, so the last ray is refused; the NaN ray makes the second error,
    // and the queue stays at 64.
    for (uint32_t i = 0; i <= kSlots; ++i)
        batch->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20);
    batch->raycast(Vec3(0, NAN, 0), Vec3(0, -1, 0), 20);
    EXPECT_EQ(kSlots, batch->getNbQueuedRaycasts());
    EXPECT_EQ(before + 2, errors.count());
    batch->execute();
    EXPECT_EQ(nullptr, CreateBatchQuery(*scene, BatchQueryDesc(0)));
}

TEST_F(PhysicsSDKVehicle, EachVehicleTakesItsWheelsRoundedUpToFourSlotsAndSkipsItself)
{
    VehicleNoDrive& three = makeCar(Vec3(-5, 0.9f, 0), 3);
    VehicleNoDrive& four = makeCar(Vec3(5, 0.9f, 0), 4);
    four.mWheelsSimData.disableWheel(2);
    // Three wheels round up to slots 0 to 3, so the second car starts at slot 4 and its disabled
    // wheel 2 owns slot 6.
    VehicleSuspensionRaycasts(batch, 2, vehicles.data(), kSlots, results);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(results + i, three.raycastResult(i));
        ASSERT_TRUE(results[i].hasBlock) << i;
        EXPECT_EQ(floor, results[i].block.actor) << "the own body is skipped by its tag";
    }
    EXPECT_FALSE(results[3].hasBlock) << "padding";
    EXPECT_EQ(results + 4, four.raycastResult(0));
    EXPECT_TRUE(results[4].hasBlock);
    EXPECT_TRUE(results[5].hasBlock);
    EXPECT_FALSE(results[6].hasBlock) << "a disabled wheel casts nothing";
    EXPECT_TRUE(results[7].hasBlock);

    const size_t before = errors.count();
    // Six slots hold the first car's four but not the second's, which would need eight in all. The
    // second car's earlier results are dropped rather than left stale.
    VehicleSuspensionRaycasts(batch, 2, vehicles.data(), 6, results);
    EXPECT_EQ(before + 1, errors.count()) << "the second vehicle does not fit";
    EXPECT_NE(nullptr, three.raycastResult(0));
    EXPECT_EQ(nullptr, four.raycastResult(0));
}

TEST_F(PhysicsSDKVehicle, ACarRestsOnItsSpringsDrivesSteersAndBrakes)
{
    VehicleNoDrive& car = makeCar(Vec3(0, 0.9f, 0));
    RigidDynamic& body = *car.getRigidDynamicActor();
    drive(120);
    float load = 0;
    for (uint32_t i = 0; i < 4; ++i)
    {
        const WheelQueryResult& r = wheelResults[0][i];
        EXPECT_FALSE(r.isInAir) << i;
        EXPECT_EQ(floor, r.tireContactActor);
        EXPECT_NEAR(0, r.suspJounce, 0.02f) << "rests where the spring holds the sprung mass";
        EXPECT_NEAR(1, r.tireContactNormal.y, 1e-4);
        load += r.suspSpringForce;
    }
    // The body may fall asleep a little off the balance point.
    EXPECT_NEAR(1000 * 9.81f, load, 1000 * 9.81f * 0.1f);
    EXPECT_NEAR(0, body.getLinearVelocity().magnitude(), 0.05f);

    // Inputs do not wake the body: whoever sets them does.
    for (uint32_t i = 0; i < 4; ++i)
        car.setDriveTorque(i, 300);
    body.wakeUp();
    drive(120);
    const Vec3 v = body.getLinearVelocity();
    EXPECT_GT(v.z, 2) << "driven forward";
    EXPECT_LT(std::fabs(v.x), 0.1f * v.z) << "and straight on";
    EXPECT_GT(car.mWheelsDynData.getWheelRotationSpeed(0), 0);
    EXPECT_GT(wheelResults[0][0].longitudinalSlip, 0) << "the driven tire turns faster than the ground";

    // Wheels 0 and 1 are the front pair at z 1.5. A positive angle about +y turns +z towards +x.
    car.setSteerAngle(0, 0.3f);
    car.setSteerAngle(1, 0.3f);
    body.wakeUp();
    drive(60);
    EXPECT_GT(body.getLinearVelocity().x, 0.2f) << "steered towards +x";
    EXPECT_NE(0, body.getAngularVelocity().y);

    for (uint32_t i = 0; i < 4; ++i)
    {
        car.setDriveTorque(i, 0);
        car.setBrakeTorque(i, 1500);
        car.setSteerAngle(i, 0);
    }
    body.wakeUp();
    drive(400);
    EXPECT_LT(body.getLinearVelocity().magnitude(), 0.1f) << "braked to a stop";
    // Exactly 0, not nearly: the brake must hold the wheel still rather than make it jitter about
    // zero.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(0, car.mWheelsDynData.getWheelRotationSpeed(i));
}

TEST_F(PhysicsSDKVehicle, WheelsInTheAirSpinFreelyAndBadInputsAreRefused)
{
    VehicleNoDrive& car = makeCar(Vec3(0, 20, 0));
    car.setDriveTorque(0, 10);
    // One step is enough: torque 10 on an inertia of 1.6 for 1/60 s gives about 0.1 rad/s.
    drive(1);
    const WheelQueryResult& r = wheelResults[0][0];
    EXPECT_TRUE(r.isInAir);
    EXPECT_EQ(nullptr, r.tireContactShape);
    EXPECT_EQ(-1, r.tireSurfaceType);
    EXPECT_NEAR(-0.15f, r.suspJounce, 1e-6) << "hanging at full droop";
    EXPECT_GT(car.mWheelsDynData.getWheelRotationSpeed(0), 0);

    // Five refusals, one per call, each leaving the old value: the low sub-step count is still its
    // default 3.
    const size_t before = errors.count();
    car.setDriveTorque(1, NAN);
    car.setSteerAngle(1, INFINITY);
    car.mWheelsSimData.setSubStepCount(0, 1, 1);
    car.mWheelsSimData.setSubStepCount(5, 0, 1);
    car.mWheelsSimData.setSuspTravelDirection(1, Vec3());
    EXPECT_EQ(before + 5, errors.count());
    EXPECT_EQ(0, car.getDriveTorque(1));
    EXPECT_EQ(0, car.getSteerAngle(1));
    EXPECT_EQ(3u, car.mWheelsSimData.getLowForwardSpeedSubStepCount());
    // A negative brake torque becomes 0 without a report. The final count shows it: five so far,
    // two failed allocations and one wheel index out of range make eight.
    car.setBrakeTorque(1, -5);
    EXPECT_EQ(0, car.getBrakeTorque(1));

    EXPECT_EQ(nullptr, VehicleNoDrive::allocate(0));
    EXPECT_EQ(nullptr, VehicleNoDrive::allocate(kMaxNbVehicleWheels + 1));
    car.mWheelsDynData.setWheelRotationSpeed(kMaxNbVehicleWheels, 3);   // reported, harmless
    EXPECT_EQ(before + 8, errors.count());
}

// A tire function that throws infinities must not carry them into the body.
void InfiniteTire(const void*, float, float, float, float, float, float, float, float, float& torque, float& longForce,
                  float& latForce, float& align)
{
    torque = INFINITY;
    longForce = NAN;
    latForce = -INFINITY;
    align = NAN;
}

TEST_F(PhysicsSDKVehicle, NonFiniteTireForcesAreDropped)
{
    VehicleNoDrive& car = makeCar(Vec3(0, 0.9f, 0));
    car.mWheelsDynData.setTireForceShaderFunction(&InfiniteTire);
    // Half a second, while the 0.1 drop to the rest height takes about 0.14 s, so the tires carry
    // load and their forces matter.
    drive(30);
    RigidDynamic& body = *car.getRigidDynamicActor();
    EXPECT_TRUE(body.getLinearVelocity().isFinite());
    EXPECT_TRUE(body.getGlobalPose().isFinite());
    EXPECT_TRUE(std::isfinite(car.mWheelsDynData.getWheelRotationSpeed(0)));
}

} // namespace
} // namespace PhysicsSDKTest
