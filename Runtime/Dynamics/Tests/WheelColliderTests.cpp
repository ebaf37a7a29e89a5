// Wheel colliders and the manager's vehicles: slots and their reuse, the registry's moves and
// tags, the raycast batch's growth, steering and sub-step rules, sprung masses, the tire curves,
// a car that drives on a floor, and one result whatever the number of job workers.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "External/PhysicsSDK/Vehicle.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/WheelVehicleRegistry.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using PhysicsSDK::VehicleNoDrive;

// Order matters to the tests: 0 and 1 are the front wheels (z = 1.5), 2 and 3 the rear ones, and
// the even entries lie on the left at x = -1.
const Vector3f kCorners[4] = {{-1, -0.25f, 1.5f}, {1, -0.25f, 1.5f}, {-1, -0.25f, -1.5f}, {1, -0.25f, -1.5f}};

// Fixture that builds cars from the body helpers of its base. Wheels are children of the body's
// object, so a test can disable, reparent or destroy one wheel without touching the others.
class WheelColliderTest : public BodyTest
{
protected:
    // A 1000 kg box body 2 x 0.5 x 4.
    Rigidbody& Car(const char* name, const Vector3f& position)
    {
        Derud::GameObject& go = Make(name, position, "Rigidbody", "BoxCollider");
        go.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 0.5f, 4));
        Rigidbody& body = BodyOf(go);
        body.SetMass(1000);
        return body;
    }

    // A wheel of radius 0.4 on a child of the body, at `local` (the top of its travel).
    WheelCollider& Wheel(Rigidbody& body, const Vector3f& local)
    {
        // The object starts with a Transform alone and is parented before the collider is added,
        // so the wheel can find its Rigidbody up the hierarchy as soon as it exists.
        Derud::GameObject& go = CreateGameObject("Wheel", "Transform", nullptr);
        TransformOf(go).SetParent(&TransformOf(body.GetGameObject()), ::Transform::kKeepLocalPose);
        TransformOf(go).SetLocalPosition(local);
        auto* wheel = static_cast<WheelCollider*>(AddComponent(go, "WheelCollider", nullptr));
        wheel->SetRadius(0.4f);
        return *wheel;
    }

    // Adds the wheels in kCorners order, so on a fresh body entry i of the result holds slot i of
    // the vehicle.
    std::vector<WheelCollider*> FourWheels(Rigidbody& body)
    {
        std::vector<WheelCollider*> wheels;
        for (const Vector3f& c : kCorners)
            wheels.push_back(&Wheel(body, c));
        return wheels;
    }

    void Floor()
    {
        // A box one unit high centred at y = -0.5 puts the top of the floor at y = 0, which the
        // contact heights in the tests rely on.
        m_Floor = &Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
        m_Floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 400));
    }

    // Null until Floor() runs. Tests use it to deactivate or destroy the ground between phases.
    Derud::GameObject* m_Floor = nullptr;
};

// Follows one vehicle through its whole life: creation with the first wheel, a slot freed and
// taken again, growth past four wheels, and removal with the last wheel.
TEST_F(WheelColliderTest, FourWheelsMakeOneVehicleWhoseFreedSlotIsReusedWithoutReallocation)
{
    Rigidbody& body = Car("Car", Vector3f(0, 1, 0));
    std::vector<WheelCollider*> wheels = FourWheels(body);
    VehicleNoDrive* vehicle = body.GetVehicle();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(GetVehicleCount(), 1u);
    EXPECT_EQ(vehicle->getNbWheels(), 4u);
    EXPECT_EQ(GetNumVehicleWheels(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(wheels[size_t(i)]->GetWheelIndex(), i);
        EXPECT_EQ(wheels[size_t(i)]->GetRigidbody(), &body);
        EXPECT_EQ(vehicle->mWheelsDynData.getUserData(uint32_t(i)), wheels[size_t(i)]);
    }

    // Disabling gives the slot up but does not shrink the vehicle: slot 1 is only marked disabled,
    // so pointers to the vehicle stay valid.
    wheels[1]->SetEnabled(false);
    EXPECT_EQ(wheels[1]->GetWheelIndex(), -1);
    EXPECT_TRUE(vehicle->mWheelsSimData.getIsWheelDisabled(1));
    EXPECT_EQ(body.GetVehicle(), vehicle) << "the vehicle keeps its slots";
    WheelCollider& fifth = Wheel(body, Vector3f(0, -0.25f, 0));
    EXPECT_EQ(fifth.GetWheelIndex(), 1) << "the lowest free slot";
    EXPECT_EQ(body.GetVehicle(), vehicle) << "no reallocation";
    EXPECT_TRUE(IsVehicleDirty(body.GetVehicleIndex()));

    // The fifth wheel now holds slot 1, so the returning wheel finds slots 0 to 3 taken and is
    // appended as index 4. From here the vehicle is read from the body again instead of through
    // the earlier pointer.
    wheels[1]->SetEnabled(true);
    EXPECT_EQ(wheels[1]->GetWheelIndex(), 4) << "a full vehicle grows by one slot";
    EXPECT_NE(body.GetVehicle(), nullptr);
    EXPECT_EQ(body.GetVehicle()->getNbWheels(), 5u);
    EXPECT_EQ(GetVehicleCount(), 1u);
    EXPECT_EQ(GetNumVehicleWheels(), 8u) << "five wheels take two blocks of four";

    // The wheel added later has to be in this list too; the vehicle would stay alive as long as
    // one wheel still held a slot.
    for (WheelCollider* w : {wheels[0], wheels[1], wheels[2], wheels[3], &fifth})
        DestroyObjectHighLevel(w->GetGameObjectPtr());
    EXPECT_EQ(body.GetVehicle(), nullptr) << "the vehicle goes with its last wheel";
    EXPECT_EQ(body.GetVehicleIndex(), -1);
    EXPECT_EQ(GetVehicleCount(), 0u);
    EXPECT_EQ(GetNumVehicleWheels(), 0u);
}

// Covers the two ways a wheel can fail to be made: the vehicle is already at its limit, or there
// is no Rigidbody to carry it. Both leave a live component without a slot.
TEST_F(WheelColliderTest, TheTwentyFirstWheelIsRefusedAndAWheelWithoutABodyWarns)
{
    Rigidbody& body = Car("Bus", Vector3f(0, 1, 0));
    // Places two columns of ten wheels. For i = 7 the position is x = 1 and z = 3 * 0.4 - 2 =
    // -0.8.
    for (int i = 0; i < 20; ++i)
        Wheel(body, Vector3f(float(i % 2) * 2 - 1, -0.25f, float(i / 2) * 0.4f - 2));
    VehicleNoDrive* vehicle = body.GetVehicle();
    // Capture starts after the twenty accepted wheels, so the messages counted below come from the
    // refused ones.
    ScopedLogCapture log;
    WheelCollider& extra = Wheel(body, Vector3f(0, -0.25f, 0));
    // Each attempt to make the wheel (adding it, then activating it) reports.
    EXPECT_GE(log.Count("Could not create wheel collider.  Maximum number of wheels per actor is 20."), 1u);
    EXPECT_EQ(extra.GetWheelIndex(), -1);
    // The same vehicle with the same wheel count shows that the refusal happens without disturbing
    // the twenty wheels already there.
    EXPECT_EQ(body.GetVehicle(), vehicle);
    EXPECT_EQ(vehicle->getNbWheels(), 20u);

    Derud::GameObject& alone = Make("Alone", Vector3f(10, 1, 0), "WheelCollider");
    EXPECT_GE(log.Count("WheelCollider requires an attached Rigidbody to function."), 1u);
    EXPECT_FALSE(alone.QueryComponent<WheelCollider>()->HasWheel());
}

TEST_F(WheelColliderTest, SteeringLimitsAndSubStepRules)
{
    Rigidbody& body = Car("Car", Vector3f(0, 1, 0));
    WheelCollider& wheel = Wheel(body, kCorners[0]);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Angles beyond a full turn are clamped to 360 either way, not wrapped: 400 reads back as 360,
    // not 40. NaN has to read back as 0, since a stored NaN would fail the near comparison.
    const struct
    {
        float set, read;
    } cases[] = {{400, 360}, {-400, -360}, {30, 30}, {0.000001f, 0}, {nan, 0}, {-0.000009f, 0}};
    for (const auto& c : cases)
    {
        wheel.SetSteerAngle(c.set);
        EXPECT_NEAR(wheel.GetSteerAngle(), c.read, 1e-3f) << c.set;
    }
    wheel.SetMotorTorque(120);
    wheel.SetBrakeTorque(-3);
    EXPECT_EQ(wheel.GetMotorTorque(), 120);
    EXPECT_EQ(wheel.GetBrakeTorque(), 0) << "a brake never drives";

    ScopedLogCapture log;
    // Each of these calls has exactly one bad argument: a zero threshold speed, a zero step count
    // below it, and a negative step count above it. Each must be refused with its own message.
    wheel.ConfigureVehicleSubsteps(0, 5, 1);
    wheel.ConfigureVehicleSubsteps(5, 0, 1);
    wheel.ConfigureVehicleSubsteps(5, 1, -2);
    EXPECT_EQ(log.Count("Invalid configuration of vehicle substeps."), 3u);
    // A valid call reaches the vehicle's simulation data: the first argument becomes the threshold
    // speed and the second the step count used below it.
    wheel.ConfigureVehicleSubsteps(8, 4, 2);
    EXPECT_EQ(body.GetVehicle()->mWheelsSimData.getSubStepThreshold(), 8);
    EXPECT_EQ(body.GetVehicle()->mWheelsSimData.getLowForwardSpeedSubStepCount(), 4u);

    // Without a wheel every operation is inert.
    wheel.SetEnabled(false);
    wheel.SetSteerAngle(10);
    wheel.SetMotorTorque(10);
    EXPECT_EQ(wheel.GetSteerAngle(), 0);
    EXPECT_EQ(wheel.GetMotorTorque(), 0);
    EXPECT_EQ(wheel.GetRpm(), 0);
    EXPECT_EQ(wheel.GetSprungMass(), 0);
    WheelHit hit;
    // The 7 is a marker: when there is no wheel, GetGroundHit must return false and leave the
    // caller's record as it was.
    hit.force = 7;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    EXPECT_EQ(hit.force, 7);
    // GetWorldPose returns no status, so the only sign of a missing wheel is that the position
    // passed in comes back unchanged.
    Vector3f position(1, 2, 3);
    Quaternionf rotation(0, 0, 0, 1);
    wheel.GetWorldPose(position, rotation);
    EXPECT_EQ(position, Vector3f(1, 2, 3));
}

// The body's mass is shared among the wheels according to where its centre of mass lies between
// them. If that would give a wheel a negative share, all wheels get the same share instead.
TEST_F(WheelColliderTest, SprungMassesFollowTheCentreOfMassAndNegativeOnesBecomeEqualShares)
{
    Rigidbody& body = Car("Car", Vector3f(0, 1, 0));
    std::vector<WheelCollider*> wheels = FourWheels(body);
    for (WheelCollider* w : wheels)
        EXPECT_NEAR(w->GetSprungMass(), 250, 0.5f);

    // Balancing 1000 kg at z = 0.75 between axles at 1.5 and -1.5 puts three quarters on the
    // front, about 375 a wheel against 125 at the rear. The checks ask only for the order and an
    // unchanged total.
    body.SetCenterOfMass(Vector3f(0, 0, 0.75f));   // forward: the front wheels carry more
    EXPECT_GT(wheels[0]->GetSprungMass(), wheels[2]->GetSprungMass());
    float sum = 0;
    for (WheelCollider* w : wheels)
        sum += w->GetSprungMass();
    EXPECT_NEAR(sum, 1000, 0.5f);

    // With the centre at z = 6 the front axle would have to carry 2.5 times the mass and the rear
    // -1.5 times, so the equal share 1000 / 4 = 250 is used.
    body.SetCenterOfMass(Vector3f(0, 0, 6));   // outside the wheels: the fit goes negative
    for (WheelCollider* w : wheels)
        EXPECT_FLOAT_EQ(w->GetSprungMass(), 250);

    // The centre is still outside the wheels, so the new mass is also split evenly: 2000 / 4 =
    // 500. It shows that a change of mass alone refreshes the shares.
    body.SetMass(2000);
    for (WheelCollider* w : wheels)
        EXPECT_FLOAT_EQ(w->GetSprungMass(), 500);
}

// A kinematic body is not moved by forces, yet its vehicle still has to be refitted when the
// centre of mass changes, or the wheels would sit in the wrong place.
TEST_F(WheelColliderTest, AKinematicBodysWheelsFollowItsNewCentreOfMass)
{
    Rigidbody& body = Car("Carried", Vector3f(0, 1, 0));
    std::vector<WheelCollider*> wheels = FourWheels(body);
    body.SetIsKinematic(true);
    // The reference is held across the change on purpose: the offsets must be updated in this same
    // vehicle.
    const VehicleNoDrive& vehicle = *body.GetVehicle();
    const float frontBefore = vehicle.mWheelsSimData.getWheelCentreOffset(0).z;

    body.SetCenterOfMass(Vector3f(0, 0, 0.75f));
    EXPECT_NEAR(vehicle.mWheelsSimData.getWheelCentreOffset(0).z, frontBefore - 0.75f, 1e-4f)
        << "the wheel's place is measured from the new centre";
    EXPECT_GT(wheels[0]->GetSprungMass(), wheels[2]->GetSprungMass()) << "the front wheels carry more";
}

// Checks the tire force function and the single curve evaluation by hand-worked numbers. The curve
// initialisers list extremum slip, extremum value, asymptote slip, asymptote value and stiffness;
// entry 0 is the forward curve and entry 1 the sideways one.
TEST_F(WheelColliderTest, TheTireCurvesCombineAndNoCurveGivesAnInfiniteForce)
{
    // The forward and sideways curves of a new wheel.
    const WheelFrictionCurve curves[2] = {{0.4f, 1, 0.8f, 0.5f, 1}, {0.2f, 1, 0.5f, 0.75f, 1}};
    float torque, longForce, latForce, align;
    // Inside the extremum each force follows its own curve: F = ev (u + u^2 - u^3).
    VehicleComputeTireForce(curves, 1, 0.2f, 0.05f, 0, 0, 0.5f, 1000, 9.81f, torque, longForce, latForce, align);
    // Forward u = 0.2 / 0.4 = 0.5 gives 625, and sideways u = 0.05 / 0.2 = 0.25 gives 296.875.
    // Neither is scaled down here. The wheel torque is the forward force times the 0.5 radius with
    // its sign turned, so -312.5.
    EXPECT_NEAR(longForce, 1000 * (0.5f + 0.25f - 0.125f), 1e-2f);
    EXPECT_NEAR(latForce, -1000 * (0.25f + 0.0625f - 0.015625f), 1e-2f) << "against the lateral slip";
    EXPECT_NEAR(torque, -longForce * 0.5f, 1e-3f);
    EXPECT_EQ(align, 0);
    // Both at their extremum: the normalised sum is 2, so both scale by 1/sqrt 2.
    VehicleComputeTireForce(curves, 1, -0.4f, 0.2f, 0, 0, 0.5f, 1000, 9.81f, torque, longForce, latForce, align);
    // The forward force takes the sign of its slip while the lateral force opposes its slip, so
    // slips of -0.4 and 0.2 both give about -707.
    EXPECT_NEAR(longForce, -1000 / std::sqrt(2.0f), 1e-2f);
    EXPECT_NEAR(latForce, -1000 / std::sqrt(2.0f), 1e-2f);

    // Rows test the curve alone, without load or the combination of the two directions. For the
    // first, slip 0.6 lies midway between 0.4 and 0.8, where the smooth step is 0.5, so the value
    // is 1 - 0.5 * 0.5 = 0.75.
    const struct
    {
        WheelFrictionCurve curve;
        float slip, value;
    } table[] = {
        {{0.4f, 1, 0.8f, 0.5f, 1}, 0.6f, 0.75f},   // half way: smooth step from 1 to 0.5
        {{0.4f, 1, 0.8f, 0.5f, 1}, 2.0f, 0.5f},    // beyond the asymptote
        {{0.4f, 1, 0.4f, 0.5f, 1}, 0.4f, 0.5f},    // equal slips: straight to the asymptote
        {{0.4f, 1, 0.4f, 0.5f, 1}, 0.39f, 1 * (0.975f + 0.950625f - 0.926859f)},
        {{0, 1, 0.8f, 0.5f, 1}, 0.1f, 0.5f},       // no extremum slip: flat at the asymptote
        {{0.4f, 0, 0.8f, 0.5f, 1}, 0.6f, 0.25f},   // the curve itself; the tire drops it below
    };
    for (const auto& row : table)
        EXPECT_NEAR(EvaluateWheelFrictionCurve(row.curve, row.slip), row.value, 1e-4f) << row.slip;

    // A zero extremum value gives no force in its direction, and the other keeps its own.
    const WheelFrictionCurve flat[2] = {{0.4f, 0, 0.8f, 0.5f, 1}, {0.2f, 1, 0.5f, 0.75f, 1}};
    // At slip 0.6 this forward curve on its own would still give 0.25, as in the table's last row,
    // but the tire treats a zero extremum value as no force in that direction.
    VehicleComputeTireForce(flat, 1, 0.6f, 0.05f, 0, 0, 0.5f, 1000, 9.81f, torque, longForce, latForce, align);
    EXPECT_EQ(longForce, 0);
    EXPECT_NEAR(latForce, -1000 * (0.25f + 0.0625f - 0.015625f), 1e-2f);
    // With equal extremum and asymptote slips the falling part of the curve has no width, so
    // interpolating across it would divide by zero. The slips below sit on that point, just past
    // it and far past it, and also include NaN and infinity.
    const WheelFrictionCurve equal[2] = {{0.3f, 1, 0.3f, 0.6f, 1}, {0.3f, 1, 0.3f, 0.6f, 1}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float slip : {0.3f, 0.31f, 5.0f, nan, std::numeric_limits<float>::infinity()})
    {
        VehicleComputeTireForce(equal, 1, slip, slip, 0, 0, 0.5f, 1000, 9.81f, torque, longForce, latForce, align);
        EXPECT_TRUE(std::isfinite(longForce) && std::isfinite(latForce) && std::isfinite(torque)) << slip;
    }
}

// The registry keeps its vehicles packed: removing one moves the last into the gap. Everything
// that stores an index, namely the body, the dirty flags and the filter tags, has to follow the
// move.
TEST_F(WheelColliderTest, RemovingTheFirstOfThreeVehiclesMovesTheThirdIntoItsPlace)
{
    Rigidbody* bodies[3] = {&Car("A", Vector3f(-10, 1, 0)), &Car("B", Vector3f(0, 1, 0)), &Car("C", Vector3f(10, 1, 0))};
    // Holds the wheels of the first car only, because taking those away is what empties registry
    // entry 0.
    std::vector<WheelCollider*> first;
    for (Rigidbody* b : bodies)
    {
        std::vector<WheelCollider*> w = FourWheels(*b);
        if (first.empty())
            first = w;
    }
    // An update clears the dirty marks left by building the cars, so the marks checked below come
    // from the removal.
    Step(1);
    VehicleNoDrive* third = bodies[2]->GetVehicle();
    EXPECT_EQ(bodies[2]->GetVehicleIndex(), 2);
    // The vehicle goes when the last of its four wheels is disabled; the body itself stays in the
    // scene.
    for (WheelCollider* w : first)
        w->SetEnabled(false);
    EXPECT_EQ(GetVehicleCount(), 2u);
    // The pointer is unchanged, so the third vehicle was moved to another entry and not rebuilt.
    EXPECT_EQ(GetVehicleAt(0), third);
    EXPECT_EQ(bodies[2]->GetVehicleIndex(), 0);
    EXPECT_TRUE(IsVehicleDirty(0));
    // The entry past the new end must not keep a mark, or a vehicle added there later would
    // inherit it.
    EXPECT_FALSE(IsVehicleDirty(2));
    Step(1);
    EXPECT_FALSE(IsVehicleDirty(0));
    // The moved vehicle's tags now name index 0 (tag 1), on its shapes and its wheels' rays.
    PhysicsSDK::Shape* shape = bodies[2]->GetGameObject().QueryComponent<BoxCollider>()->GetShape();
    // Tags hold index + 1, so this one was 3 while the vehicle sat at index 2. A stale tag would
    // stop the wheels' rays from recognising their own body.
    EXPECT_EQ(shape->getQueryFilterData().word2 >> kVehicleTagShift, 1u);
    EXPECT_EQ(third->mWheelsSimData.getSceneQueryFilterData(0).word2 >> kVehicleTagShift, 1u);
}

// The wheel ray's record: its layer, the collider's pointer in words 1 and 3 (both halves of a
// 64-bit address), the vehicle's index + 1 in word 2's upper half.
TEST_F(WheelColliderTest, WheelRaysCarryTheWheelsPointerAndTheVehicleTag)
{
    Rigidbody& body = Car("Car", Vector3f(0, 1, 0));
    WheelCollider& wheel = Wheel(body, kCorners[0]);
    // The layer changes after the wheel was made, so the new value has to be written into the ray
    // record that already exists.
    wheel.GetGameObject().SetLayer(9);
    const PhysicsSDK::FilterData data = body.GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0);
    EXPECT_EQ(data.word0, 9u);
    EXPECT_EQ(WordsToPointer(data.word1, data.word3), &wheel);
    // Puts the address together by hand, low half from word 1 and high half from word 3, so the
    // layout is checked apart from the helper used above.
    EXPECT_EQ(uint64_t(data.word1) | (uint64_t(data.word3) << 32), uint64_t(reinterpret_cast<uintptr_t>(&wheel)));
    // The only vehicle has index 0 and so tag 1; the added one keeps the first vehicle apart from
    // a record whose tag is zero.
    EXPECT_EQ(data.word2, uint32_t(body.GetVehicleIndex() + 1) << kVehicleTagShift);
    // The fields before the pointer take 60 bytes. With 8-byte pointers, alignment pads that to
    // 64.
    EXPECT_EQ(sizeof(void*) == 8 ? 64u : 60u, offsetof(WheelHit, collider));
}

// Checks in a real scene that the tag comparison lets a ray through its own car only; the
// pre-filter test below takes the same rule apart record by record.
TEST_F(WheelColliderTest, AWheelRayPassesItsOwnBodyAndStopsOnAnotherVehicle)
{
    Floor();
    Rigidbody& low = Car("Low", Vector3f(0, 0.9f, 0));
    FourWheels(low);
    // The upper car's wheels start inside its own box and reach down into the lower car's roof.
    Rigidbody& high = Car("High", Vector3f(0, 1.7f, 0));
    // Kinematic keeps the upper car at its height, so it neither falls onto the lower one nor is
    // lifted by its own springs.
    high.SetIsKinematic(true);
    std::vector<WheelCollider*> wheels;
    for (const Vector3f& c : kCorners)
        wheels.push_back(&Wheel(high, Vector3f(c.x, 0, c.z)));
    // Ground hits come from the raycasts made during an update, so the scene has to be stepped
    // before they can be read.
    Step(2);
    WheelHit hit;
    // Any hit at all already means the ray left the box it started in; the next check names what
    // stopped it.
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, low.GetGameObject().QueryComponent<BoxCollider>()) << "the other vehicle's body";
    EXPECT_NE(hit.collider, high.GetGameObject().QueryComponent<BoxCollider>());
}

// The rays' pre-filter, against one shape record at a time.
TEST_F(WheelColliderTest, ThePreFilterSkipsOwnVehicleTriggersIgnoredLayersAndPairs)
{
    Rigidbody& body = Car("Car", Vector3f(0, 5, 0));
    WheelCollider& wheel = Wheel(body, kCorners[0]);
    // A copy of the wheel's ray record, used for every judgement below. Its layer, collider
    // pointer and vehicle tag therefore stay as they were here.
    const PhysicsSDK::FilterData ray = body.GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0);
    Derud::GameObject& groundObject = Make("Ground", Vector3f(0, 0, 0), "BoxCollider");
    BoxCollider& ground = *groundObject.QueryComponent<BoxCollider>();
    // Passes a null shape and a zero for the argument after it, so the verdict can rest only on
    // the two filter records and what they refer to.
    auto judge = [&](const PhysicsSDK::FilterData& shape) {
        PhysicsSDK::HitFlags flags = 0;
        return VehicleWheelRaycastPreFilter(ray, shape, nullptr, 0, flags);
    };
    PhysicsSDK::FilterData shape = ground.GetShape()->getQueryFilterData();
    EXPECT_EQ(judge(shape), PhysicsSDK::QueryHitType::eBLOCK);

    PhysicsSDK::FilterData own = shape;
    own.word2 = ray.word2;
    EXPECT_EQ(judge(own), PhysicsSDK::QueryHitType::eNONE) << "the own vehicle's tag";
    // Adding one unit at the tag's position names the next vehicle without touching the lower bits
    // of the word.
    own.word2 = ray.word2 + (1u << kVehicleTagShift);
    EXPECT_EQ(judge(own), PhysicsSDK::QueryHitType::eBLOCK) << "another vehicle's tag";
    EXPECT_EQ(judge(PhysicsSDK::FilterData(0, 0, 0, 0)), PhysicsSDK::QueryHitType::eNONE) << "no collider";
    PhysicsSDK::FilterData disabled = shape;
    disabled.word2 |= kFilterCollisionDisabled;
    EXPECT_EQ(judge(disabled), PhysicsSDK::QueryHitType::eNONE);

    // The shape record was copied before this change, so a different verdict shows that the filter
    // asks the collider for its present state.
    ground.SetIsTrigger(true);
    EXPECT_EQ(judge(shape), PhysicsSDK::QueryHitType::eNONE) << "a trigger";
    ground.SetIsTrigger(false);
    // The ignored pair is looked up from the two colliders, so the old copy of the record serves
    // here as well.
    m_Manager->IgnoreCollision(wheel, ground, true);
    EXPECT_EQ(judge(shape), PhysicsSDK::QueryHitType::eNONE) << "an ignored pair";
    m_Manager->IgnoreCollision(wheel, ground, false);
    groundObject.SetLayer(12);
    m_Manager->IgnoreCollision(0, 12, true);
    // The record is read again because the ground has changed layer since the first copy was
    // taken.
    EXPECT_EQ(judge(ground.GetShape()->getQueryFilterData()), PhysicsSDK::QueryHitType::eNONE) << "ignored layers";
    // Lifting the rule brings the block back with the same ground and layer, so the layer rule was
    // what stopped the hit before.
    m_Manager->IgnoreCollision(0, 12, false);
    EXPECT_EQ(judge(ground.GetShape()->getQueryFilterData()), PhysicsSDK::QueryHitType::eBLOCK);
}

TEST_F(WheelColliderTest, AWheelFollowsItsBodyThroughReparentingAndLosesItsSlotWithIt)
{
    Rigidbody& first = Car("First", Vector3f(0, 1, 0));
    Rigidbody& second = Car("Second", Vector3f(10, 1, 0));
    WheelCollider& stays = Wheel(first, kCorners[0]);
    WheelCollider& moves = Wheel(first, kCorners[1]);
    EXPECT_EQ(first.GetVehicle()->getNbWheels(), 2u);
    // The move releases slot 1 on the first body and makes a vehicle for the second, where the
    // wheel becomes index 0. The first vehicle keeps its two slots, one of them disabled.
    TransformOf(moves.GetGameObject()).SetParent(&TransformOf(second.GetGameObject()));
    EXPECT_EQ(moves.GetRigidbody(), &second);
    EXPECT_EQ(moves.GetWheelIndex(), 0);
    EXPECT_TRUE(first.GetVehicle()->mWheelsSimData.getIsWheelDisabled(1)) << "its old slot is free";
    EXPECT_EQ(GetVehicleCount(), 2u);

    ScopedLogCapture log;   // the moved wheel finds no body any more
    DestroyObjectHighLevel(&second.GetGameObject());
    EXPECT_EQ(GetVehicleCount(), 1u);
    // Destroys the Rigidbody component alone, not its object, so the wheel lives on and can still
    // be asked about its lost slot and body.
    DestroyObjectHighLevel(&first);
    EXPECT_EQ(GetVehicleCount(), 0u) << "the vehicle goes with its body";
    EXPECT_FALSE(stays.HasWheel());
    EXPECT_EQ(stays.GetRigidbody(), nullptr);
    // One more update with no vehicle registered shows that nothing in the step still refers to
    // the removed ones.
    Step(1);
}

// The raycast buffers are sized in the update, not when wheels are added, so the capacity lags
// behind the wheel count until the next step.
TEST_F(WheelColliderTest, ThreeHundredWheelsGrowTheRaycastBatchTo332)
{
    EXPECT_EQ(GetWheelRaycastCapacity(), kInitialWheelRaycasts);
    // 15 bodies of 20 wheels make 300. Twenty is a whole number of four-wheel blocks, so the count
    // has no padding, and the 6 unit spacing keeps the 2 unit wide boxes apart.
    for (int v = 0; v < 15; ++v)
    {
        Rigidbody& body = Car("Bus", Vector3f(float(v) * 6, 1, 0));
        for (int i = 0; i < 20; ++i)
            Wheel(body, Vector3f(float(i % 2) * 2 - 1, -0.25f, float(i / 2) * 0.4f - 2));
    }
    EXPECT_EQ(GetNumVehicleWheels(), 300u);
    EXPECT_EQ(GetWheelRaycastCapacity(), kInitialWheelRaycasts) << "grows at the next update";
    Step(1);
    EXPECT_EQ(GetWheelRaycastCapacity(), 332u);
}

TEST_F(WheelColliderTest, ACarStandsDrivesAndReportsItsGroundAndAReleasedGroundLeavesItInTheAir)
{
    Floor();
    // Starts 0.1 above the expected rest height of 0.8, so the car settles onto its springs
    // instead of beginning in deep contact.
    Rigidbody& body = Car("Car", Vector3f(0, 0.9f, 0));
    std::vector<WheelCollider*> wheels = FourWheels(body);
    // A second body far ahead of the car. No wheel stands on it, which matters when it is
    // destroyed further down.
    Derud::GameObject& other = Make("Other", Vector3f(0, 0.25f, 30), "BoxCollider");
    Step(100);
    for (WheelCollider* w : wheels)
    {
        EXPECT_TRUE(w->IsGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->GetGameObject().GetName(), std::string("Floor")) << "never its own body";
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        // Each wheel carries 250 kg of the 1000, so the load is about 2452 with a margin of 25 for
        // what is left of the settling motion.
        EXPECT_NEAR(hit.force, 250 * 9.81f, 25) << "a quarter of the weight";
        EXPECT_NEAR(hit.forwardDir.z, 1, 1e-3f);
        EXPECT_NEAR(hit.sidewaysDir.x, 1, 1e-3f);
    }
    const float restY = TransformOf(body.GetGameObject()).GetPosition().y;
    // The terms are the 0.25 from the body's origin down to the wheel mounts, the radius 0.4, and
    // 0.15 of travel left between mount and wheel centre.
    EXPECT_NEAR(restY, 0.25f + 0.4f + 0.15f, 0.05f) << "the springs hold the body at rest height";

    for (WheelCollider* w : wheels)
        w->SetMotorTorque(200);
    Step(100);
    EXPECT_GT(TransformOf(body.GetGameObject()).GetPosition().z, 1.0f) << "driven forward";
    EXPECT_GT(wheels[0]->GetRpm(), 0);
    Vector3f position;
    Quaternionf rotation;
    wheels[0]->GetWorldPose(position, rotation);
    const Vector3f bodyAt = TransformOf(body.GetGameObject()).GetPosition();
    // Wheel 0 is the front left corner, so its centre stays one unit to the left of the body as
    // the car drives forward.
    EXPECT_NEAR(position.x, bodyAt.x - 1, 0.05f);
    EXPECT_NEAR(position.y, 0.4f, 0.05f) << "the wheel's centre one radius above the floor";

    // A wheel standing on a shape that goes is in the air until the next update.
    DestroyObjectHighLevel(&other);
    Derud::GameObject* floor = nullptr;
    WheelHit hit;
    // The wheel still has its hit after the other box went, so losing a shape clears only the
    // contacts that refer to it.
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    floor = hit.collider->GetGameObjectPtr();
    // There is no step between this and the checks. The stored hits must be dropped at once, or
    // they would go on naming a collider that is no longer in the scene.
    hit.collider->SetEnabled(false);
    for (WheelCollider* w : wheels)
    {
        EXPECT_FALSE(w->IsGrounded());
        EXPECT_FALSE(w->GetGroundHit(hit));
    }
    EXPECT_NE(floor, nullptr);
}

// A world's end keeps a scene that still holds the car; a scene left empty by a parked car and
// floor is made anew, and the car's wheels find their vehicle in it when it comes back.
TEST_F(WheelColliderTest, ACarDrivesOnAfterAWorldsEndWhetherTheSceneIsKeptOrMadeAnew)
{
    Floor();
    Rigidbody& body = Car("Car", Vector3f(0, 0.9f, 0));
    std::vector<WheelCollider*> wheels = FourWheels(body);
    Step(50);
    // Measures progress from the position at the start, since the car keeps moving between the
    // phases, and sets the torque back to zero so that the next phase begins undriven.
    auto drive = [&](const char* what) {
        for (WheelCollider* w : wheels)
            w->SetMotorTorque(200);
        const float z = TransformOf(body.GetGameObject()).GetPosition().z;
        Step(100);
        for (WheelCollider* w : wheels)
            EXPECT_TRUE(w->IsGrounded()) << what;
        EXPECT_GT(TransformOf(body.GetGameObject()).GetPosition().z, z + 1.0f) << what;
        for (WheelCollider* w : wheels)
            w->SetMotorTorque(0);
    };

    PhysicsSDK::Scene* scene = GetDynamicsScene();
    // Invokes the callback directly, which runs the end-of-world handling without unloading the
    // objects of this test.
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
    EXPECT_EQ(GetDynamicsScene(), scene) << "a scene with bodies in it is kept";
    ASSERT_EQ(GetVehicleCount(), 1u);
    drive("in the kept scene");

    // Both objects have to leave, since a single body still in the scene would make the next
    // callback keep it.
    body.GetGameObject().Deactivate();
    m_Floor->Deactivate();
    EXPECT_EQ(GetVehicleCount(), 0u) << "the vehicle went with its wheels";
    // The flag is off beforehand, so finding it on later proves the scene is a new one. Comparing
    // pointers would not, as a new scene may get the old address.
    EXPECT_EQ(GetDynamicsScene()->getFlags() & PhysicsSDK::SceneFlag::eADAPTIVE_FORCE, 0u);
    m_Manager->GetSettings().SetEnableAdaptiveForce(true);
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
    ASSERT_NE(GetDynamicsScene(), nullptr);
    EXPECT_NE(GetDynamicsScene()->getFlags() & PhysicsSDK::SceneFlag::eADAPTIVE_FORCE, 0u)
        << "made anew with the manager's adaptive-force setting";
    // Checked before anything is activated again, so the count shows that the new scene starts out
    // empty.
    EXPECT_EQ(GetDynamicsScene()->getNbActors(PhysicsSDK::ActorTypeSelectionFlag::eRIGID_DYNAMIC |
                                              PhysicsSDK::ActorTypeSelectionFlag::eRIGID_STATIC),
              0u);
    EXPECT_EQ(GetWheelRaycastCapacity(), kInitialWheelRaycasts) << "the vehicle support was made anew";
    // The floor returns before the car, so there is ground under the wheels from the first step.
    m_Floor->Activate();
    body.GetGameObject().Activate();
    ASSERT_EQ(GetVehicleCount(), 1u);
    // Activating the object has to bring all four wheels back onto the body, not just a vehicle
    // for some of them.
    EXPECT_EQ(body.GetVehicleWheels().size(), 4u);
    EXPECT_EQ(GetDynamicsScene()->getNbActors(PhysicsSDK::ActorTypeSelectionFlag::eRIGID_DYNAMIC), 1u);
    // The car has to settle on its springs again before the drive is measured.
    Step(50);
    drive("in the new scene");
}

TEST_F(WheelColliderTest, AWheelsScaleAndSettingsReachItsSlot)
{
    Rigidbody& body = Car("Car", Vector3f(0, 1, 0));
    WheelCollider& wheel = Wheel(body, kCorners[0]);
    wheel.SetSuspensionDistance(0.3f);
    wheel.SetForceAppPointDistance(0.1f);
    // Only y is scaled, by 2, and the three lengths double: 0.4 to 0.8, 0.3 to 0.6 and 0.1 to 0.2.
    TransformOf(wheel.GetGameObject()).SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_FLOAT_EQ(wheel.GetGlobalRadius(), 0.8f);
    EXPECT_FLOAT_EQ(wheel.GetGlobalSuspensionDistance(), 0.6f);
    EXPECT_FLOAT_EQ(wheel.GetGlobalForceAppPointDistance(), 0.2f);
    // Held by reference while settings change below, so the later damping check reads the live
    // slot and not a copy.
    const PhysicsSDK::VehicleWheelsSimData& sim = body.GetVehicle()->mWheelsSimData;
    EXPECT_FLOAT_EQ(sim.getWheelData(0).radius, 0.8f);
    // The scaled travel of 0.6 is split evenly by the spring settings of a new wheel: 0.3 of
    // compression and 0.3 of droop.
    EXPECT_FLOAT_EQ(sim.getSuspensionData(0).maxCompression, 0.3f);
    EXPECT_FLOAT_EQ(sim.getSuspensionData(0).maxDroop, 0.3f);
    // A wheel has no shape: its bounds are the collider's, a point at the transform, however
    // large the wheel or far its centre.
    wheel.SetCenter(Vector3f(0, 0.5f, 0));
    const AABB bounds = wheel.GetBounds();
    EXPECT_EQ(bounds.GetCenter(), TransformOf(wheel.GetGameObject()).GetPosition());
    EXPECT_EQ(bounds.GetExtent(), Vector3f(0, 0, 0));

    // Values at or below zero are raised to small positive floors, 0.00001 for the mass and 0.001
    // for the damping rate, so neither can reach the simulation as zero or negative.
    wheel.SetMass(-1);
    wheel.SetWheelDampingRate(0);
    EXPECT_FLOAT_EQ(wheel.GetMass(), 0.00001f);
    EXPECT_FLOAT_EQ(wheel.GetWheelDampingRate(), 0.001f);
    EXPECT_FLOAT_EQ(sim.getWheelData(0).dampingRate, 0.001f);
    // The getter's curve is a local copy: the change takes effect only when it is set again. The
    // checks that follow make sure the other fields and the sideways curve keep their values.
    WheelFrictionCurve curve = wheel.GetForwardFriction();
    curve.stiffness = 2;
    wheel.SetForwardFriction(curve);
    EXPECT_EQ(wheel.GetForwardFriction().stiffness, 2);
    EXPECT_EQ(wheel.GetForwardFriction().extremumSlip, 0.4f);
    EXPECT_EQ(wheel.GetSidewaysFriction().extremumSlip, 0.2f);
}

// The wheel writes its own list (no material, no trigger) at version 1, and reads it back whole.
TEST_F(WheelColliderTest, TheStoredFormIsTheWheelsOwnListAndRoundTrips)
{
    Rigidbody& body = Car("Car", Vector3f(0, 1, 0));
    WheelCollider& wheel = Wheel(body, kCorners[0]);
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(wheel, tree, kNoTransferInstructionFlags);
    std::vector<std::string> names;
    // Visits only the direct children, in stored order. Adding, renaming or moving a field breaks
    // the comparison, a reminder that saved data depends on this list.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {"m_GameObject", "m_Center", "m_Radius", "m_SuspensionSpring",
                                               "m_SuspensionDistance", "m_ForceAppPointDistance", "m_Mass",
                                               "m_WheelDampingRate", "m_ForwardFriction", "m_SidewaysFriction", "m_Enabled"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(tree.Root()->m_Version, 1);
    EXPECT_STREQ(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_ForwardFriction.m_Stiffness").Type(), "float");

    // These values differ from the ones a new wheel has, so the copy can match them only by
    // reading them.
    wheel.SetCenter(Vector3f(0.5f, 0.25f, -1));
    wheel.SetSuspensionDistance(0.45f);
    wheel.SetMass(35);
    WheelFrictionCurve side = wheel.GetSidewaysFriction();
    side.asymptoteValue = 0.9f;
    wheel.SetSidewaysFriction(side);
    const sertest::Bytes bytes = sertest::WriteToBytes(wheel);
    // The copy sits on an object without a Rigidbody and so gets no slot; its settings have to be
    // read and kept all the same.
    Derud::GameObject& other = Make("Copy", Vector3f(0, 0, 0), "Transform");
    auto* copy = static_cast<WheelCollider*>(AddComponent(other, "WheelCollider", nullptr));
    ASSERT_NE(copy, nullptr);
    // The returned size must equal the bytes written, so the reader neither stops early nor runs
    // past the end.
    EXPECT_EQ(sertest::ReadFromBytes(bytes, *copy), bytes.size());
    EXPECT_EQ(copy->GetCenter(), Vector3f(0.5f, 0.25f, -1));
    EXPECT_EQ(copy->GetRadius(), 0.4f);
    EXPECT_EQ(copy->GetSuspensionDistance(), 0.45f);
    EXPECT_EQ(copy->GetMass(), 35);
    EXPECT_EQ(copy->GetSidewaysFriction().asymptoteValue, 0.9f);
    // The spring was never set in this test, so this checks that untouched defaults survive the
    // round trip too.
    EXPECT_EQ(copy->GetSuspensionSpring().spring, 35000);
}

// Reduces a whole drive to one number, so runs with different worker counts can be compared by a
// single equality.
class WheelDeterminismTest : public WheelColliderTest
{
protected:
    // A four-wheel car driven and steered on a floor among a few loose boxes for 300 steps.
    uint64_t CarHash()
    {
        // Each run needs a scene with no history, as state left from an earlier one could alter
        // the result.
        FreshScene();
        Floor();
        Rigidbody& body = Car("Car", Vector3f(0, 0.9f, 0));
        std::vector<WheelCollider*> wheels = FourWheels(body);
        std::vector<Derud::GameObject*> boxes;
        // Two rows of three boxes ahead of the car. For i = 4 the place is x = 0 and z = 13.2.
        for (int i = 0; i < 6; ++i)
            boxes.push_back(&Make("Box", Vector3f(float(i % 3) * 1.2f - 1.2f, 0.5f, 12 + float(i / 3) * 1.2f), "Rigidbody",
                                  "BoxCollider"));
        uint64_t hash = kHashSeed;
        for (int step = 0; step < 300; ++step)
        {
            // The inputs depend on the step number alone: drive until 150, steer one way until 200
            // and then the other, brake from 250. Every run therefore gets the same sequence.
            for (WheelCollider* w : wheels)
                w->SetMotorTorque(step < 150 ? 250.0f : 0.0f);
            wheels[0]->SetSteerAngle(step < 200 ? 12.0f : -5.0f);
            wheels[1]->SetSteerAngle(step < 200 ? 12.0f : -5.0f);
            if (step >= 250)
                for (WheelCollider* w : wheels)
                    w->SetBrakeTorque(800);
            Step(1);
            // Mixing the pose after each step also catches a divergence that would have evened out
            // by the end.
            MixPose(hash, TransformOf(body.GetGameObject()).GetPosition(), TransformOf(body.GetGameObject()).GetRotation());
            Quaternionf wheel;
            Vector3f at;
            // The wheel's pose brings its steering, spin and suspension travel into the hash,
            // which the body's pose shows only indirectly.
            wheels[0]->GetWorldPose(at, wheel);
            MixPose(hash, at, wheel);
        }
        for (Derud::GameObject* box : boxes)
            MixPose(hash, TransformOf(*box).GetPosition(), TransformOf(*box).GetRotation());
        // Guards against an empty success: a car that never moved would give equal hashes as well.
        EXPECT_GT(TransformOf(body.GetGameObject()).GetPosition().z, 3.0f) << "the car drove";
        // Nothing of this run may outlive its scene.
        for (Derud::GameObject* box : boxes)
            DestroyObjectHighLevel(box);
        DestroyObjectHighLevel(&body.GetGameObject());
        DestroyObjectHighLevel(m_Floor);
        return hash;
    }
};

// The first run has no queue and sets the reference. Each later run has a queue of its own,
// created before the scene is built and destroyed after the hash is taken.
TEST_F(WheelDeterminismTest, AFourWheelCarGivesOneHashWithZeroOneAndFourWorkers)
{
    const uint64_t withoutQueue = CarHash();
    for (int workers : {0, 1, 4})
    {
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
        const uint64_t hash = CarHash();
        DestroyJobQueue();
        EXPECT_EQ(hash, withoutQueue) << workers << " workers";
    }
}

} // namespace
