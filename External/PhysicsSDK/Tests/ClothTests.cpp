// The cloth solver: fabric cooking, the constraints and collisions that hold particles, sleep,
// and one result whatever thread runs the cloth scene's step.

#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <cmath>
#include <cstring>

namespace PhysicsSDKTest {
namespace {

// A grid of n x n particles in the x-z plane (or x-y when hanging), spacing s, pinned along the
// row the predicate picks.
struct Grid
{
    std::vector<ClothParticle> particles;
    std::vector<uint16_t> triangles;

    // Particles are stored row by row, so the one at row r, column c has index r * n + c; the
    // tests pick particles by that number. Rows run down -y when hanging and along +z otherwise.
    // An inverse weight of 0 makes a particle immovable.
    Grid(int n, float s, bool hanging, bool pinTopRow)
    {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
            {
                ClothParticle p;
                p.pos = hanging ? Vec3(c * s, -r * s, 0) : Vec3(c * s, 0, r * s);
                p.invWeight = (pinTopRow && r == 0) ? 0.0f : 1.0f;
                particles.push_back(p);
            }
        for (int r = 0; r + 1 < n; ++r)
            for (int c = 0; c + 1 < n; ++c)
            {
                // The cell's corners are a and b on row r, with d and e below them on the next
                // row, and the cell is split along b-d. For n = 3 the first cell has a = 0, b = 1,
                // d = 3, e = 4 and gives the triangles (0, 3, 1) and (1, 3, 4).
                const uint16_t a = uint16_t(r * n + c), b = uint16_t(a + 1), d = uint16_t(a + n), e = uint16_t(d + 1);
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
    }

    // The descriptor points into this grid's own vectors, so the grid must outlive it and must not
    // grow meanwhile. Positions and weights are read from the same particle array with the
    // particle's size as stride; 6 is the size of three 16-bit indices.
    ClothMeshDesc desc() const
    {
        ClothMeshDesc d;
        d.points = {&particles[0].pos, sizeof(ClothParticle), uint32_t(particles.size())};
        d.invMasses = {&particles[0].invWeight, sizeof(ClothParticle), uint32_t(particles.size())};
        d.triangles = {triangles.data(), 6, uint32_t(triangles.size() / 3)};
        d.flags = ClothMeshFlag::e16_BIT_INDICES;
        return d;
    }
};

class PhysicsSDKCloth : public PhysicsFixture
{
protected:
    void TearDown() override
    {
        for (Cloth* c : cloths)
        {
            // The fabric is fetched while the cloth still exists and released after the cloth that
            // uses it.
            ClothFabric* fabric = c->getFabric();
            c->release();
            fabric->release();
        }
        if (clothScene)
            clothScene->release();
        PhysicsFixture::TearDown();
    }

    // Without a dispatcher the fixture's inline one runs the step. The member is overwritten, so a
    // test that wants a second scene has to release the first one itself.
    ClothScene& makeClothScene(CpuDispatcher* dispatcher = nullptr)
    {
        SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0, -9.81f, 0);
        desc.cpuDispatcher = dispatcher ? dispatcher : &inlineDispatcher;
        clothScene = CreateClothScene(*physics, desc);
        return *clothScene;
    }

    // Needs makeClothScene() to have run, since the cloth is added to that scene. The particles
    // start at the grid's positions relative to `pose`, and the cloth is listed so that TearDown
    // releases it together with its fabric.
    Cloth& makeCloth(const Grid& grid, const Transform& pose = Transform())
    {
        ClothFabric* fabric = ClothFabricCreate(*physics, grid.desc(), Vec3(0, -9.81f, 0), true);
        EXPECT_NE(fabric, nullptr);
        Cloth* cloth = CreateCloth(*physics, pose, *fabric, grid.particles.data(), 0);
        cloths.push_back(cloth);
        clothScene->addActor(*cloth);
        return *cloth;
    }

    void stepFrames(int frames, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Every simulate is paired with a blocking fetch, so particle data can be locked as
            // soon as this returns.
            clothScene->simulate(dt);
            clothScene->fetchResults(true);
        }
    }

    // Gives the position in the cloth's own frame, not in the world. It copies the value before
    // unlocking, and may be called only between a fetch and the next simulate, because the lock
    // returns null during a step.
    static Vec3 positionOf(Cloth& cloth, uint32_t i)
    {
        ClothParticleData* data = cloth.lockParticleData();
        const Vec3 p = data->particles[i].pos;
        data->unlock();
        return p;
    }

    ClothScene* clothScene = nullptr;
    std::vector<Cloth*> cloths;
};

TEST_F(PhysicsSDKCloth, AFabricHasStretchAndBendPhasesAndTethersToItsFixedRow)
{
    Grid grid(4, 0.5f, true, true);
    ClothFabric* fabric = ClothFabricCreate(*physics, grid.desc(), Vec3(0, -9.81f, 0), true);
    ASSERT_NE(fabric, nullptr);
    ASSERT_EQ(fabric->getNbPhases(), 3u);
    // 4 x 4 grid: 12 vertical, 12 horizontal, 9 diagonal edges; vertical ones lie along gravity.
    EXPECT_EQ(fabric->getPhase(0).type, ClothFabricPhaseType::eVERTICAL);
    EXPECT_EQ(fabric->getPhase(0).constraints.size(), 12u);
    // The 12 horizontal and 9 diagonal edges share this phase.
    EXPECT_EQ(fabric->getPhase(1).constraints.size(), 21u);
    EXPECT_EQ(fabric->getPhase(2).type, ClothFabricPhaseType::eBENDING);
    EXPECT_FALSE(fabric->getPhase(2).constraints.empty());
    EXPECT_EQ(fabric->getNbTethers(), 12u) << "every particle below the fixed row";
    // Tethers are looked up by particle. Particle 12 is row 3, column 0, and its anchor is
    // particle 0 at the top of the same column, three edges of 0.5 away.
    const ClothFabric::Tether& bottom = fabric->getTethers()[12];
    EXPECT_EQ(bottom.anchor, 0u);
    EXPECT_NEAR(bottom.length, 1.5f, 1e-5f) << "geodesic, along the edges";
    fabric->release();
}

TEST_F(PhysicsSDKCloth, BadMeshesAreRefusedWithAnError)
{
    Grid grid(3, 1.0f, false, false);
    ClothMeshDesc desc = grid.desc();
    std::vector<uint16_t> bad = grid.triangles;
    // The grid has nine points, so 99 is out of range. Only the index pointer is replaced; the
    // count and the stride still come from the grid.
    bad[4] = 99;
    desc.triangles.data = bad.data();
    EXPECT_EQ(ClothFabricCreate(*physics, desc, Vec3(), true), nullptr);
    Grid nan(3, 1.0f, false, false);
    nan.particles[2].pos.x = NAN;
    EXPECT_EQ(ClothFabricCreate(*physics, nan.desc(), Vec3(), true), nullptr);
    ClothMeshDesc empty;
    EXPECT_EQ(ClothFabricCreate(*physics, empty, Vec3(), true), nullptr);
    EXPECT_EQ(errors.count(), 3u);
}

TEST_F(PhysicsSDKCloth, AHangingClothFallsOnlyAsFarAsItsFabricLets)
{
    makeClothScene();
    // The cloth starts flat with row 0 fixed, so it has to swing down before it hangs.
    Grid grid(8, 0.25f, false, true);
    Cloth& cloth = makeCloth(grid);
    cloth.setSolverFrequency(240);
    cloth.setDampingCoefficient(Vec3(0.02f, 0.02f, 0.02f));
    stepFrames(240);
    EXPECT_EQ(positionOf(cloth, 0), grid.particles[0].pos) << "fixed particles stay";
    const Vec3 corner = positionOf(cloth, 63);
    EXPECT_LT(corner.y, -1.0f) << "the free edge swung down";
    // Particle 7 is the fixed end of the column that particle 63 closes, 7 x 0.25 = 1.75 m away in
    // the flat grid. The bounds allow from 1.58 to 2.72 m.
    const float reach = (corner - positionOf(cloth, 7)).magnitude();
    EXPECT_LT(reach, 7 * 0.25f * std::sqrt(2.0f) * 1.1f) << "held by stretch and tethers";
    EXPECT_GT(reach, 7 * 0.25f * 0.9f);
}

TEST_F(PhysicsSDKCloth, GravityOffExternalAccelerationAndThePosesInertia)
{
    makeClothScene();
    Grid grid(3, 0.5f, false, false);
    Cloth& cloth = makeCloth(grid);
    cloth.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    stepFrames(10);
    EXPECT_EQ(positionOf(cloth, 4), grid.particles[4].pos) << "nothing moves it";
    cloth.setExternalAcceleration(Vec3(1, 0, 0));
    stepFrames(30);
    // Half a second at 1 m/s² moves a free particle about 0.125 m.
    EXPECT_GT(positionOf(cloth, 4).x, grid.particles[4].pos.x + 0.1f);

    // With full inertia a moved pose leaves the particles where they were in the world.
    Cloth& still = makeCloth(grid, Transform(Vec3(10, 0, 0)));
    still.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    still.setTargetPose(Transform(Vec3(11, 0, 0)));
    clothScene->simulate(1.0f / 60);
    clothScene->fetchResults(true);
    // The frame moved by 1 m and the particle did not, so its local x drops from 0.5 to -0.5. In
    // the world the cloth still spans x = 10 to 11, hence the bounds' centre at 10.5.
    EXPECT_NEAR(positionOf(still, 4).x, grid.particles[4].pos.x - 1.0f, 1e-4f);
    EXPECT_NEAR(still.getWorldBounds(1).getCenter().x, 10.5f, 1e-3f);
}

TEST_F(PhysicsSDKCloth, MotionConstraintsHoldAndSeparationConstraintsPush)
{
    makeClothScene();
    Grid grid(3, 0.5f, false, false);
    Cloth& cloth = makeCloth(grid);
    // No fabric: only the constraints hold the particles.
    for (ClothFabricPhaseType::Enum type : {ClothFabricPhaseType::eVERTICAL, ClothFabricPhaseType::eHORIZONTAL, ClothFabricPhaseType::eBENDING})
        cloth.setStretchConfig(type, ClothStretchConfig{0, 1, 1, 1});
    // There is one constraint per particle: a radius of 0 fixes it in place, while the centre
    // particle may move 0.1 from its start.
    std::vector<ClothParticleMotionConstraint> motion(9);
    for (uint32_t i = 0; i < 9; ++i)
        motion[i] = {grid.particles[i].pos, i == 4 ? 0.1f : 0.0f};
    cloth.setMotionConstraints(motion.data());
    EXPECT_EQ(cloth.getNbMotionConstraints(), 9u);
    stepFrames(60);
    EXPECT_NEAR(positionOf(cloth, 4).y, -0.1f, 1e-4f) << "hangs to the edge of its sphere";
    EXPECT_EQ(positionOf(cloth, 0).y, 0.0f);

    // Each sphere is centred 1 below a particle's start and has a radius of 0.95, so its top is at
    // y = -0.05. The fixed particles are 1 away and stay clear of theirs; the centre one, hanging
    // at -0.1, is inside and has to be lifted by 0.05.
    std::vector<ClothParticleSeparationConstraint> separation(9);
    for (uint32_t i = 0; i < 9; ++i)
        separation[i] = {grid.particles[i].pos + Vec3(0, -1, 0), 0.95f};
    cloth.setSeparationConstraints(separation.data());
    for (int frame = 0; frame < 60; ++frame)
    {
        stepFrames(1);
        ASSERT_GE(positionOf(cloth, 4).y, -0.05f - 1e-4f) << "kept out of the sphere below, frame " << frame;
    }
    EXPECT_NEAR(positionOf(cloth, 4).y, -0.05f, 1e-4f) << "resting on it";
    cloth.setMotionConstraints(nullptr);
    cloth.setSeparationConstraints(nullptr);
    EXPECT_EQ(cloth.getNbMotionConstraints(), 0u);
    EXPECT_EQ(cloth.getNbSeparationConstraints(), 0u);
}

TEST_F(PhysicsSDKCloth, SpheresAndCapsulesKeepParticlesAndVirtualParticlesOut)
{
    makeClothScene();
    // A cloth dropped on a sphere drapes over it.
    Grid grid(9, 0.25f, false, false);
    Cloth& cloth = makeCloth(grid, Transform(Vec3(-1, 1.5f, -1)));
    cloth.setSolverFrequency(240);
    cloth.setFrictionCoefficient(0.5f);
    cloth.setDampingCoefficient(Vec3(0.02f, 0.02f, 0.02f));
    // Spheres are given in the cloth's frame. The centre particle, number 40, starts at (1, 0, 1),
    // which is 0.2 above this sphere's surface.
    ClothCollisionSphere sphere{Vec3(1, -1.0f, 1), 0.8f};
    cloth.setCollisionSpheres(&sphere, 1);
    stepFrames(90);
    const Vec3 centre = positionOf(cloth, 40);
    EXPECT_GE((centre - sphere.pos).magnitude(), sphere.radius - 1e-3f) << "outside the sphere";
    EXPECT_NEAR((centre - sphere.pos).magnitude(), sphere.radius, 0.05f) << "resting on it";

    // A capsule between two spheres; a lone particle line across it.
    Grid bar(2, 1.0f, false, false);
    Cloth& across = makeCloth(bar, Transform(Vec3(-0.5f, 1, -0.5f)));
    across.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    // The capsule's axis runs along x at y = 0.1, z = 0. Particles 0 and 1 start 0.1 from it,
    // inside the radius, and one step has to bring them out; 2 and 3 are about 1 away. The
    // distance is measured in y and z alone because the particles lie between the capsule's ends.
    ClothCollisionSphere ends[2] = {{Vec3(-2, 0.1f, 0), 0.3f}, {Vec3(2, 0.1f, 0), 0.3f}};
    across.setCollisionSpheres(ends, 2);
    across.addCollisionCapsule(0, 1);
    EXPECT_EQ(across.getNbCollisionCapsules(), 1u);
    stepFrames(1);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const Vec3 p = positionOf(across, i);
        EXPECT_GE(std::sqrt(p.z * p.z + (p.y - 0.1f) * (p.y - 0.1f)), 0.3f - 1e-4f) << i;
    }
    // Removing one leaves the others; an index past the end is refused.
    across.addCollisionCapsule(1, 0);
    across.removeCollisionCapsule(0);
    EXPECT_EQ(across.getNbCollisionCapsules(), 1u);
    across.removeCollisionCapsule(1);
    EXPECT_EQ(across.getNbCollisionCapsules(), 1u);
    // Fewer spheres drop the capsules that named the missing ones.
    across.setCollisionSpheres(ends, 1);
    EXPECT_EQ(across.getNbCollisionCapsules(), 0u);

    // A small sphere between the corners of a big triangle: only the virtual particle sees it.
    Grid big(2, 2.0f, false, false);
    Cloth& sheet = makeCloth(big, Transform(Vec3(0, 0, 0)));
    sheet.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    // The sphere sits 0.1 above the centroid of triangle (0, 2, 1). The nearest corners are about
    // 0.95 away, so with a radius of 0.3 it touches no real particle.
    ClothCollisionSphere small{Vec3(2.0f / 3, 0.1f, 2.0f / 3), 0.3f};
    sheet.setCollisionSpheres(&small, 1);
    stepFrames(1);
    EXPECT_EQ(positionOf(sheet, 1).y, 0.0f) << "corners are far from the sphere";
    // Each virtual particle takes four numbers: three particle indices, then the index of its
    // weight triple. Both use triple 0, equal thirds, which puts them at their triangles'
    // centroids.
    const uint32_t virtualIndices[8] = {0, 2, 1, 0, 1, 2, 3, 0};
    const Vec3 third(1.0f / 3, 1.0f / 3, 1.0f / 3);
    sheet.setVirtualParticles(2, virtualIndices, 1, &third);
    EXPECT_EQ(sheet.getNbVirtualParticles(), 2u);
    stepFrames(1);
    EXPECT_LT(positionOf(sheet, 1).y, -0.01f) << "the triangle's centre was pushed";
}

TEST_F(PhysicsSDKCloth, AStillClothSleepsAndWakesWhenItsInputChanges)
{
    makeClothScene();
    Grid grid(3, 0.5f, false, false);
    Cloth& cloth = makeCloth(grid);
    cloth.setActorFlag(ActorFlag::eDISABLE_GRAVITY, true);
    cloth.setSleepLinearVelocity(0.1f);
    // One step short of the limit the cloth must still be awake, so the pair of checks fixes the
    // exact step at which it falls asleep.
    stepFrames(kClothSleepSteps - 1);
    EXPECT_FALSE(cloth.isSleeping());
    stepFrames(1);
    EXPECT_TRUE(cloth.isSleeping());
    cloth.setExternalAcceleration(Vec3(0, 5, 0));
    EXPECT_FALSE(cloth.isSleeping());
    stepFrames(1);
    EXPECT_GT(positionOf(cloth, 4).y, 0.0f);
    // The acceleration stays set, so only sleep can hold the cloth still, and waking it is enough
    // to make it move again.
    cloth.putToSleep();
    const Vec3 held = positionOf(cloth, 4);
    stepFrames(5);
    EXPECT_EQ(positionOf(cloth, 4), held) << "a sleeping cloth does not move";
    cloth.wakeUp();
    stepFrames(1);
    EXPECT_NE(positionOf(cloth, 4), held);
}

TEST_F(PhysicsSDKCloth, ParticleDataCannotBeReadWhileTheSceneSteps)
{
    ThreadDispatcher worker;
    makeClothScene(&worker);
    Grid grid(3, 0.5f, false, false);
    Cloth& cloth = makeCloth(grid);
    CompletionTask done;
    done.setContinuation(*clothScene->getTaskManager(), nullptr);
    clothScene->simulate(1.0f / 60, &done);
    // Drops the test's own reference, so that the task can complete once the step has let go of
    // its one.
    done.removeReference();
    ASSERT_TRUE(done.waitDone());
    // The step's work is over here, yet the lock is still refused: fetchResults opens the data,
    // not the end of the work.
    EXPECT_EQ(cloth.lockParticleData(), nullptr) << "not fetched yet";
    EXPECT_TRUE(clothScene->fetchResults(true));
    ClothParticleData* data = cloth.lockParticleData();
    ASSERT_NE(data, nullptr);
    data->unlock();
    EXPECT_EQ(clothScene->getNbActors(ClothActorSelection::eCLOTH), 1u);
    EXPECT_EQ(clothScene->getNbActors(ActorTypeSelectionFlag::eRIGID_DYNAMIC), 0u);
}

// Mixes in the raw bytes of every position in index order, so a difference in the last bit of one
// coordinate changes the input. Call it only after a fetch, when the lock returns data.
uint64_t HashParticles(Cloth& cloth)
{
    ClothParticleData* data = cloth.lockParticleData();
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t i = 0; i < cloth.getNbParticles(); ++i)
    {
        unsigned char bytes[sizeof(Vec3)];
        std::memcpy(bytes, &data->particles[i].pos, sizeof(bytes));
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211ull;
    }
    data->unlock();
    return hash;
}

TEST_F(PhysicsSDKCloth, AFlagGivesOneHashInlineAndOnAWorker)
{
    uint64_t hashes[2];
    for (int run = 0; run < 2; ++run)
    {
        ThreadDispatcher worker;
        makeClothScene(run == 0 ? nullptr : &worker);
        Grid grid(32, 0.05f, true, false);
        // The grid can fix only row 0 by itself; here the first particle of each row is fixed,
        // which makes the vertical edge at x = 0 the pole.
        for (int r = 0; r < 32; ++r)
            grid.particles[size_t(r * 32)].invWeight = 0;   // the pole side
        Cloth& cloth = makeCloth(grid);
        cloth.setExternalAcceleration(Vec3(0, 0, 2));
        stepFrames(300);
        hashes[run] = HashParticles(cloth);
        // Cleaned up by hand because the worker dies at the end of each pass and the next one
        // makes a new scene. The emptied list and the null pointer keep TearDown from releasing
        // these objects again.
        ClothFabric* fabric = cloth.getFabric();
        cloth.release();
        fabric->release();
        cloths.clear();
        clothScene->release();
        clothScene = nullptr;
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

} // namespace
} // namespace PhysicsSDKTest
