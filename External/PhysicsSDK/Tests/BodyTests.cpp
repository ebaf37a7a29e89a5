/*
 * Checks rigid bodies against hand-computed results: mass properties, force modes, damping, locked
 * axes, sleep and sweeps of a whole body. Tests of motion use a body free of gravity and angular
 * damping, so a velocity change comes from what the test applied. They set state, advance the
 * scene by a known time step and compare; the mass test needs no step.
 */
#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

namespace PhysicsSDKTest {
namespace {

class PhysicsSDKBody : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        makeScene();
    }
    // Every body starts at (0, 10, 0), so a test that makes several has to drop one before making
    // the next.
    RigidDynamic& floating(const Geometry& geometry)
    {
        RigidDynamic& b = addBody(geometry, Vec3(0, 10, 0));
        b.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
        b.setAngularDamping(0);
        return b;
    }
};

TEST_F(PhysicsSDKBody, MassPropertiesComeFromTheSimulationShapes)
{
    RigidDynamic* body = physics->createRigidDynamic(Transform(Vec3(5, 0, 0)));
    actors.push_back(body);
    // Trigger shapes carry no mass: only the defaults.
    Shape* sensor = body->createShape(BoxGeometry(Vec3(4, 4, 4)), *material, ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE);
    // With only a trigger attached, the mass is taken as given while the inertia stays (1, 1, 1)
    // and the centre stays at the origin.
    RigidBodyExt::setMassAndUpdateInertia(*body, 3);
    EXPECT_EQ(body->getMass(), 3.0f);
    EXPECT_EQ(body->getMassSpaceInertiaTensor(), Vec3(1, 1, 1));
    EXPECT_EQ(body->getCMassLocalPose().p, Vec3());

    // A box of full sizes (2, 4, 6) and mass 12: I = m/12 (b² + c²) ...
    Shape* box = body->createShape(BoxGeometry(Vec3(1, 2, 3)), *material);
    box->setLocalPose(Transform(Vec3(0, 1, 0)));
    RigidBodyExt::setMassAndUpdateInertia(*body, 12);
    const Vec3 inertia = body->getMassSpaceInertiaTensor();
    // With m/12 = 1 the terms are plain squares of the full sizes: 4² + 6² = 52, 2² + 6² = 40 and
    // 2² + 4² = 20.
    const Vec3 expected(16 + 36, 4 + 36, 4 + 16);
    std::vector<float> got{inertia.x, inertia.y, inertia.z}, want{expected.x, expected.y, expected.z};
    // Sorted because the mass frame may list the principal axes in another order than the box
    // does.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f);
    EXPECT_NEAR(body->getCMassLocalPose().p.y, 1.0f, 1e-5f) << "... about the box's centre";
    EXPECT_NEAR(body->getGlobalPose().p.x, 5.0f, 1e-5f) << "the actor does not move with its centre of mass";
    // Moving the trigger must not drag the centre of mass along.
    sensor->setLocalPose(Transform(Vec3(0, -50, 0)));
    EXPECT_NEAR(body->getCMassLocalPose().p.y, 1.0f, 1e-5f);

    // Two spheres of equal size: the centre between them; at density 2 the mass is 2 × volume.
    RigidDynamic* pair = physics->createRigidDynamic(Transform());
    actors.push_back(pair);
    pair->createShape(SphereGeometry(1), *material)->setLocalPose(Transform(Vec3(-2, 0, 0)));
    pair->createShape(SphereGeometry(1), *material)->setLocalPose(Transform(Vec3(4, 0, 0)));
    // The centre is (-2 + 4) / 2 = 1, and the mass is 2 spheres × density 2 × 4.19, about 16.76.
    RigidBodyExt::updateMassAndInertia(*pair, 2);
    EXPECT_NEAR(pair->getMass(), 2 * 2 * 4.0f / 3.0f * 3.14159265f, 1e-3f);
    EXPECT_NEAR(pair->getCMassLocalPose().p.x, 1.0f, 1e-5f);
}

TEST_F(PhysicsSDKBody, ForceModesChangeVelocityByMassOrNot)
{
    struct Case
    {
        const char* name;
        ForceMode::Enum mode;
        float expectedVelocity;   // after one step of 0.1 s, mass 2, push 4
    };
    // Force and impulse are divided by the mass, force and acceleration are multiplied by the step
    // time: 0.2, 2, 4 and 0.4.
    const Case cases[] = {
        {"force", ForceMode::eFORCE, 4.0f / 2 * 0.1f},
        {"impulse", ForceMode::eIMPULSE, 4.0f / 2},
        {"velocity change", ForceMode::eVELOCITY_CHANGE, 4.0f},
        {"acceleration", ForceMode::eACCELERATION, 4.0f * 0.1f},
    };
    for (const Case& c : cases)
    {
        RigidDynamic& b = floating(SphereGeometry(0.5f));
        b.setMass(2);
        b.addForce(Vec3(4, 0, 0), c.mode);
        // Only the sign of the resulting spin is checked, as its size also depends on the inertia.
        b.addTorque(Vec3(0, 0, 4), c.mode);
        step(1, 0.1f);
        EXPECT_NEAR(b.getLinearVelocity().x, c.expectedVelocity, 1e-4f) << c.name;
        EXPECT_GT(b.getAngularVelocity().z, 0.0f) << c.name;
        // Nothing is pushed in this step; a force that lingered would take the first case from 0.2
        // to 0.4.
        step(1, 0.1f);
        EXPECT_NEAR(b.getLinearVelocity().x, c.expectedVelocity, 1e-4f) << c.name << ": forces last one step";
        forget(b);
    }
}

TEST_F(PhysicsSDKBody, DampingAndTheAngularLimitFollowTheStep)
{
    RigidDynamic& b = floating(SphereGeometry(0.5f));
    b.setLinearDamping(1);
    b.setLinearVelocity(Vec3(10, 0, 0));
    b.setMaxAngularVelocity(3);
    b.setAngularVelocity(Vec3(0, 50, 0));
    step(1, 0.1f);
    // Damping divides by 1 + damping * dt, here 1.1, giving about 9.09. Bullet's own power law
    // would stop the body outright at a damping of 1.
    EXPECT_NEAR(b.getLinearVelocity().x, 10 / 1.1f, 1e-3f);
    // The requested spin of 50 is cut to the limit of 3; angular damping is off, so nothing else
    // lowers it.
    EXPECT_NEAR(b.getAngularVelocity().magnitude(), 3.0f, 1e-3f);
    EXPECT_EQ(b.getLinearDamping(), 1.0f);
}

// An inertia component of 0 locks that axis (as a frozen rotation does to a spinning body): the
// spin about the other two goes on unchanged, and no gyroscopic term inverts the singular tensor
// into a wild spin about the locked one.
TEST_F(PhysicsSDKBody, ALockedAxisLeavesTheOtherSpinAlone)
{
    RigidDynamic& b = floating(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)));
    b.setMassSpaceInertiaTensor(Vec3(2, 3, 4));
    b.setAngularVelocity(Vec3(1, 1, 1));
    // Locks x while the body still spins about it; the next line then sets a spin about the two
    // free axes only.
    b.setMassSpaceInertiaTensor(Vec3(0, 3, 4));
    b.setAngularVelocity(Vec3(0, 1, 1));
    step(1, 0.02f);
    const Vec3 w = b.getAngularVelocity();
    EXPECT_TRUE(w.isFinite());
    // The spin starts at √2, about 1.41, so the bound leaves little room for added speed.
    EXPECT_LT(w.magnitude(), 1.5f);
    EXPECT_NEAR(w.x, 0, 1e-4f);
}

TEST_F(PhysicsSDKBody, SleepingWakingAndPointVelocities)
{
    RigidDynamic& b = floating(SphereGeometry(0.5f));
    EXPECT_FALSE(b.isSleeping());
    b.putToSleep();
    EXPECT_TRUE(b.isSleeping());
    // The second argument asks for a wake-up, yet the zero velocity must not cause one.
    b.setLinearVelocity(Vec3(), true);
    EXPECT_TRUE(b.isSleeping()) << "a zero velocity wakes nothing";
    b.addForce(Vec3(1, 0, 0));
    EXPECT_FALSE(b.isSleeping());
    b.setAngularVelocity(Vec3(0, 0, 2));
    b.setLinearVelocity(Vec3(1, 0, 0));
    // Linear velocity plus spin × arm: the point lies 1 above the centre at y = 10, so a spin of 2
    // about z adds -2 along x. No step runs in between, so the centre has not moved.
    const Vec3 v = RigidBodyExt::getVelocityAtPos(b, Vec3(0, 11, 0));
    EXPECT_NEAR(v.x, 1 - 2, 1e-5f);
    b.setSleepThreshold(0.5f);
    EXPECT_EQ(b.getSleepThreshold(), 0.5f);
    // Two different counts, so that swapped outputs would show.
    b.setSolverIterationCounts(6, 1);
    uint32_t position = 0, velocity = 0;
    b.getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(velocity, 1u);
}

TEST_F(PhysicsSDKBody, BodySweepsFindTheClosestShape)
{
    // The wall's near face is at x = 9.5.
    addStaticBox(Vec3(10, 0, 0), Vec3(0.5f, 5, 5));
    RigidDynamic* body = physics->createRigidDynamic(Transform());
    actors.push_back(body);
    body->createShape(SphereGeometry(0.5f), *material);
    // This sphere reaches x = 2.5 and the first only 0.5, so the second, index 1, meets the wall
    // first, after 7 instead of 9.
    body->createShape(SphereGeometry(0.5f), *material)->setLocalPose(Transform(Vec3(2, 0, 0)));
    scene->addActor(*body);
    // Skip the body itself, as the engine's filter does.
    struct NotSelf : QueryFilterCallback
    {
        QueryHitType::Enum preFilter(const FilterData&, const Shape*, const RigidActor* a, HitFlags&) override
        {
            // `type` lets the same filter report the wall as a block for the single sweep and as a
            // touch for the multiple one.
            return a == self ? QueryHitType::eNONE : type;
        }
        QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return type; }
        const RigidActor* self;
        QueryHitType::Enum type = QueryHitType::eBLOCK;
    } filter;
    filter.self = body;
    // ePREFILTER is what has the query consult preFilter; without it the body's own shapes would
    // not be skipped.
    const QueryFilterData data(FilterData(), QueryFlag::eSTATIC | QueryFlag::eDYNAMIC | QueryFlag::ePREFILTER);
    SweepHit hit;
    // A value no shape here has, so the check proves that the sweep wrote the index.
    uint32_t shapeIndex = 99;
    ASSERT_TRUE(RigidBodyExt::linearSweepSingle(*body, *scene, Vec3(1, 0, 0), 100, HitFlag::eDEFAULT, hit, shapeIndex, data, &filter));
    EXPECT_EQ(shapeIndex, 1u);
    EXPECT_NEAR(hit.distance, 10 - 0.5f - 2.5f, 1e-3f);

    filter.type = QueryHitType::eTOUCH;
    SweepHit touches[4];
    uint32_t indices[4];
    SweepHit block;
    // Both outputs start opposite to what is expected, so a call that leaves them unset fails.
    int32_t blockIndex = 0;
    bool overflow = true;
    // Each of the two spheres touches the wall once, which makes two touches and no block.
    EXPECT_EQ(RigidBodyExt::linearSweepMultiple(*body, *scene, Vec3(1, 0, 0), 100, HitFlag::eDEFAULT, touches, indices, 4, block,
                                                blockIndex, overflow, data, &filter),
              2u);
    EXPECT_EQ(blockIndex, -1);
    EXPECT_FALSE(overflow);
    // The same sweep with room for one touch: it returns what fitted and reports the rest through
    // `overflow`.
    EXPECT_EQ(RigidBodyExt::linearSweepMultiple(*body, *scene, Vec3(1, 0, 0), 100, HitFlag::eDEFAULT, touches, indices, 1, block,
                                                blockIndex, overflow, data, &filter),
              1u);
    EXPECT_TRUE(overflow);
}

} // namespace
} // namespace PhysicsSDKTest
