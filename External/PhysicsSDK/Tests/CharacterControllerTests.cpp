// Capsule controllers: what a move does against floors, walls, steps and slopes, the flags and
// hits it reports, and what it refuses.

#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <cmath>

namespace PhysicsSDKTest {
namespace {

// Copies each report in the order it arrives. The fixture gives one instance to every capsule it
// makes, so hits of different capsules and moves pile up in the same two lists, and a test that
// cares about later hits only has to clear them first.
struct RecordingHits : UserControllerHitReport
{
    void onShapeHit(const ControllerShapeHit& hit) override { shapes.push_back(hit); }
    void onControllerHit(const ControllersHit& hit) override { controllers.push_back(hit); }
    std::vector<ControllerShapeHit> shapes;
    std::vector<ControllersHit> controllers;
};

// Blocks everything but the shapes it names.
struct IgnoringFilter : QueryFilterCallback
{
    QueryHitType::Enum preFilter(const FilterData&, const Shape* shape, const RigidActor*, HitFlags&) override
    {
        // Shapes are matched by address, so the list has to hold the very pointers the actor
        // returns. With an empty list everything blocks.
        return std::find(ignored.begin(), ignored.end(), shape) != ignored.end() ? QueryHitType::eNONE : QueryHitType::eBLOCK;
    }
    QueryHitType::Enum postFilter(const FilterData&, const QueryHit&) override { return QueryHitType::eBLOCK; }
    std::vector<const Shape*> ignored;
};

class PhysicsSDKController : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        makeScene();
        manager = CreateControllerManager(*scene);
        addStaticBox(Vec3(0, -0.5f, 0), Vec3(50, 0.5f, 50));   // the floor's top at y = 0
    }
    void TearDown() override
    {
        // The manager was made from the scene, so it goes before the base fixture takes down what
        // SetUp built on.
        manager->release();
        PhysicsFixture::TearDown();
    }
    // A capsule of radius 0.5 and cylinder 1 (2 tall) standing with its centre at `at`.
    CapsuleController& capsule(const ExtendedVec3& at)
    {
        CapsuleControllerDesc desc;
        desc.position = at;
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.stepOffset = 0.3f;
        // A capsule at rest keeps this gap to what it touches. Half its height is 0.5 + 0.5 = 1,
        // so on the floor its centre is at y = 1.05, the height at which the tests place capsules
        // that should already be standing.
        desc.contactOffset = 0.05f;
        desc.material = material;
        desc.reportCallback = &hits;
        CapsuleController* c = manager->createController(desc);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Repeats one displacement and returns the flags of the last move alone, so a contact met
    // earlier and left again does not show. Each move passes the fixture's `filters`, so a
    // callback set there applies to every later walk. The 0.001 is the minimum distance below
    // which a move is ignored.
    ControllerCollisionFlags walk(CapsuleController& c, const Vec3& d, int steps = 1)
    {
        ControllerCollisionFlags flags = 0;
        for (int i = 0; i < steps; ++i)
            flags = c.move(d, 0.001f, 0.02f, filters);
        return flags;
    }
    ControllerManager* manager = nullptr;
    RecordingHits hits;
    ControllerFilters filters;
};

TEST_F(PhysicsSDKController, AFallLandsOnTheFloorOneContactOffsetAbove)
{
    CapsuleController& c = capsule(ExtendedVec3(0, 3, 0));
    EXPECT_EQ(walk(c, Vec3(0, -0.5f, 0)), 0) << "still in the air";
    EXPECT_NEAR(c.getPosition().y, 2.5, 1e-5);
    // From 2.5 this move would end at -2.5, so the floor has to cut it short. The flags hold the
    // downward contact and nothing else.
    EXPECT_EQ(walk(c, Vec3(0, -5, 0)), ControllerCollisionFlag::eCOLLISION_DOWN);
    EXPECT_NEAR(c.getPosition().y, 1.05, 1e-3) << "half height 1 plus the contact offset";
    ASSERT_FALSE(hits.shapes.empty());
    EXPECT_NEAR(hits.shapes.back().worldNormal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hits.shapes.back().dir.y, -1.0f, 1e-6f);
    EXPECT_NEAR(c.getActor()->getGlobalPose().p.y, 1.05f, 1e-3f) << "the actor follows";
}

TEST_F(PhysicsSDKController, WallsStopAndSlideAndStepsAreClimbed)
{
    addStaticBox(Vec3(3, 1, 0), Vec3(0.5f, 1, 5));        // a wall at x = 2.5
    addStaticBox(Vec3(0, 0.1f, -3), Vec3(5, 0.1f, 0.5f));  // a 0.2 step at z = -2.5
    CapsuleController& c = capsule(ExtendedVec3(0, 1.05, 0));
    // Diagonally into the wall: stopped in x, sliding on in z.
    const ControllerCollisionFlags flags = walk(c, Vec3(0.1f, 0, 0.05f), 40);
    // The last of the 40 moves still presses into the wall, which is why its flags show the side
    // contact. Unblocked, the walk would reach x = 4; in z it gets its full 40 x 0.05 = 2, still
    // beside the wall, which runs to z = 5.
    EXPECT_TRUE(flags & ControllerCollisionFlag::eCOLLISION_SIDES);
    EXPECT_NEAR(c.getPosition().x, 2.5 - 0.5 - 0.05, 1e-2) << "the contact offset along the way in";
    EXPECT_NEAR(c.getPosition().z, 2.0, 2e-3);

    CapsuleController& climber = capsule(ExtendedVec3(-3, 1.05, 0));
    // The step's 0.2 is below the capsule's step offset of 0.3. The moves have no downward part,
    // and the height gained is the step's own: 0.2 + 1.05 = 1.25.
    walk(climber, Vec3(0, 0, -0.1f), 40);
    EXPECT_NEAR(climber.getPosition().z, -4.0, 2e-2) << "over the step (its edge rounds the last moves)";
    EXPECT_NEAR(climber.getPosition().y, 1.25, 2e-3) << "standing on it";
}

TEST_F(PhysicsSDKController, ARampWithinTheSlopeLimitIsWalkedUpAndASteeperOneIsNot)
{
    struct Case
    {
        // capsule() sets no slope limit, so the descriptor's default is what has to separate the
        // two angles.
        float degrees;
        bool climbs;
    } cases[] = {{20, true}, {60, false}};
    for (const Case& r : cases)
    {
        // The slab's centre is shifted so that its top face, not its middle, starts at floor
        // level: half the thickness is taken off along y, and the low edge of the top face lands
        // at y = 0, x = -0.5 sin(a). The capsule therefore meets a slope and no kerb.
        const float a = r.degrees * 3.14159265f / 180;
        // A long slab rising along +x from the origin.
        RigidStatic* ramp = physics->createRigidStatic(
            Transform(Vec3(5 * std::cos(a), 5 * std::sin(a) - 0.5f * std::cos(a), 10), Quat::fromAxisAngle(Vec3(0, 0, 1), a)));
        ramp->createShape(BoxGeometry(Vec3(5, 0.5f, 2)), *material);
        scene->addActor(*ramp);
        actors.push_back(ramp);
        CapsuleController& c = capsule(ExtendedVec3(-2, 1.05, 10));
        // The downward part of each move keeps the capsule on the ground. The 100 moves ask for 5
        // m in x, enough to go from x = -2 well onto the ramp.
        for (int i = 0; i < 100; ++i)
            walk(c, Vec3(0.05f, -0.05f, 0));
        if (r.climbs)
            EXPECT_GT(c.getPosition().y, 1.5) << r.degrees;
        else
            EXPECT_LT(c.getPosition().y, 1.2) << r.degrees;
        // Both cases build at the same spot, so this capsule and ramp have to be gone before the
        // next ones are made.
        c.release();
        forget(*ramp);
    }
}

TEST_F(PhysicsSDKController, OnAHeightFieldAGentleSlopeIsWalkedUpAndASteepOneStops)
{
    // Rows a metre apart along x from x = 200 (clear of the floor): flat to x = 204, rising at 20
    // degrees to x = 216, then at 60 degrees to x = 222, flat on top; heights in millimetres.
    const float gentle = std::tan(20 * 3.14159265f / 180), steep = std::tan(60 * 3.14159265f / 180);
    // The gentle part rises 12 x tan 20 = 4.37 m and the steep one 6 x tan 60 = 10.39 m, so the
    // top is at about 14.76 m. In millimetres that is 14760, which fits the 16-bit sample.
    const auto heightAt = [&](float x) {
        const float along = x - 200;
        if (along <= 4)
            return 0.0f;
        if (along <= 16)
            return (along - 4) * gentle;
        return 12 * gentle + (std::min(along, 22.0f) - 16) * steep;
    };
    const uint32_t rows = 41, columns = 9;
    std::vector<HeightFieldSample> samples(rows * columns);
    // Every column of a row gets the same height, so the ground has no lean in z. The check that
    // the capsule stays at z = 4 depends on that.
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            samples[r * columns + c].height = int16_t(std::lround(heightAt(200.0f + float(r)) * 1000));
    HeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(HeightFieldSample);
    HeightField* field = physics->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    RigidStatic* ground = physics->createRigidStatic(Transform(Vec3(200, 0, 0)));
    ASSERT_NE(ground->createShape(HeightFieldGeometry(field, 0, 0.001f, 1.0f, 1.0f), *material), nullptr);
    // The shape holds its own reference to the field, so the one from creation can be given up
    // here.
    field->release();
    scene->addActor(*ground);
    actors.push_back(ground);

    CapsuleController& c = capsule(ExtendedVec3(201, 10, 4));
    EXPECT_EQ(walk(c, Vec3(0, -20, 0)), ControllerCollisionFlag::eCOLLISION_DOWN) << "lands on the field";
    EXPECT_NEAR(c.getPosition().y, 1.05, 2e-3);
    ControllerCollisionFlags flags = 0;
    // 500 moves ask for 25 m, which from x = 201 would end at 226, beyond the steep part. Stopping
    // near x = 216 is therefore the slope's doing and not a lack of moves.
    for (int i = 0; i < 500; ++i)
    {
        flags = walk(c, Vec3(0.05f, -0.05f, 0));
        const float x = float(c.getPosition().x), y = float(c.getPosition().y);
        // The capsule's foot never sinks into the ground under it.
        ASSERT_GE(y, heightAt(x) + 0.95f) << "step " << i << " at x " << x;
    }
    EXPECT_GT(c.getPosition().x, 215.0) << "up the gentle slope";
    EXPECT_GT(c.getPosition().y, 4.0);
    EXPECT_LT(c.getPosition().x, 217.5) << "stopped at the foot of the steep one";
    EXPECT_LT(c.getPosition().y, 12 * gentle + 2.1);
    EXPECT_TRUE(flags & ControllerCollisionFlag::eCOLLISION_SIDES);
    EXPECT_NEAR(c.getPosition().z, 4.0, 1e-3) << "pushed straight into the slope, not aside";
}

TEST_F(PhysicsSDKController, TheFilterAndOtherControllersDecideWhatBlocks)
{
    RigidStatic& pillar = addStaticBox(Vec3(2, 1, 0), Vec3(0.5f, 1, 0.5f));
    CapsuleController& c = capsule(ExtendedVec3(0, 1.05, 0));
    IgnoringFilter filter;
    Shape* pillarShape = nullptr;
    pillar.getShapes(&pillarShape, 1);
    filter.ignored.push_back(pillarShape);
    // The fixture keeps only a pointer to this local filter, so it has to stay alive for both
    // walks below.
    filters.filterCallback = &filter;
    hits.shapes.clear();
    walk(c, Vec3(4, 0, 0));
    EXPECT_NEAR(c.getPosition().x, 4.0, 1e-4) << "through the ignored pillar";
    for (const ControllerShapeHit& h : hits.shapes)
        EXPECT_NE(h.shape, pillarShape);

    CapsuleController& other = capsule(ExtendedVec3(6, 1.05, 0));
    walk(c, Vec3(4, 0, 0));
    // The second walk asks for x = 8. Two radii and a single contact offset separate the centres:
    // 6 - 1 - 0.05 = 4.95.
    EXPECT_NEAR(c.getPosition().x, 6 - 1 - 0.05, 2e-3) << "stopped by the other capsule";
    ASSERT_EQ(hits.controllers.size(), 1u);
    EXPECT_EQ(hits.controllers[0].other, &other);
    EXPECT_EQ(hits.controllers[0].controller, &c);
}

TEST_F(PhysicsSDKController, BadMovesAndDescriptionsAreRefused)
{
    CapsuleController& c = capsule(ExtendedVec3(0, 1.05, 0));
    const size_t before = errors.count();
    EXPECT_EQ(walk(c, Vec3(NAN, 0, 0)), 0);
    EXPECT_EQ(walk(c, Vec3(std::numeric_limits<float>::infinity(), 0, 0)), 0);
    EXPECT_NEAR(c.getPosition().x, 0.0, 1e-9);
    EXPECT_EQ(walk(c, Vec3(0.0005f, 0, 0)), 0) << "shorter than the minimum distance";
    EXPECT_NEAR(c.getPosition().x, 0.0, 1e-9);
    CapsuleControllerDesc bad;
    bad.material = material;
    bad.stepOffset = 5;   // above height + 2 radius
    EXPECT_EQ(manager->createController(bad), nullptr);
    // Four calls are turned down but three errors are expected: for NaN, infinity and the
    // descriptor. A move that is too short is ignored without one.
    EXPECT_EQ(errors.count(), before + 3);
    EXPECT_EQ(manager->getNbControllers(), 1u);
}

} // namespace
} // namespace PhysicsSDKTest
