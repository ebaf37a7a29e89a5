/*
 * Checks the Box2D adapter against a real b2World: how mass rules are applied, how polygons and
 * edges are built or refused, when a contact bounces, and when bodies sleep. Each fixture owns a
 * world that lives for one test, makes bodies in it, and puts the process-wide tunables back in
 * its destructor. Adding a fixture through the adapter leaves the mass alone, so the mass tests
 * set a Box2DMassRules and call ResetMassData before they read the body. The sleep tests instead
 * step a prepared world and count the steps until a body is no longer awake.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Physics2D/Box2DAdapter.h"

using namespace box2d_adapter;

namespace
{
// A world with no gravity unless a test wants it, and the adapter's tunables restored after
// each test (they are process-wide).
class Box2DAdapterTest : public ::testing::Test
{
protected:
    // Restoring here rather than at the end of a test matters because a failed ASSERT returns from
    // the test early, while the destructor still runs. A tunable left changed would alter the
    // results of later tests in the same process.
    ~Box2DAdapterTest() override
    {
        SetVelocityThreshold(kDefaultVelocityThreshold);
        SetPolygonRadius(kDefaultPolygonRadius);
        SetSolverTunables(b2SolverTunables());
    }

    // The world owns the returned body and frees it with itself, so tests need not destroy it.
    // Without a position, bodies land on top of each other, which is harmless as long as the world
    // isn't stepped.
    b2Body* MakeBody(b2BodyType type, b2Vec2 position = b2Vec2(0.0f, 0.0f))
    {
        b2BodyDef definition;
        definition.type = type;
        definition.position = position;
        return m_World.CreateBody(&definition);
    }

    // A box fixture of `size` centred at `center`, through the adapter (no mass reset).
    b2Fixture* AddBox(b2Body& body, b2Vec2 size, float density, bool trigger = false, b2Vec2 center = b2Vec2(0.0f, 0.0f))
    {
        b2PolygonShape shape;
        // The adapter takes half extents: a size of (2, 1) becomes 1 and 0.5.
        SetAsBox(shape, 0.5f * size.x, 0.5f * size.y, center, 0.0f);
        b2FixtureDef definition;
        // Pointing at a local shape is fine because Box2D clones the shape when it makes the
        // fixture.
        definition.shape = &shape;
        definition.density = density;
        definition.isSensor = trigger;
        return CreateFixture(body, definition);
    }

    b2World m_World{b2Vec2(0.0f, 0.0f)};
};

// The unit-density rotational inertia of a w x h box about its centre.
float BoxInertia(float w, float h)
{
    // w * h is the mass at density 1. A 1 x 1 box gives 2 / 12 = 0.1667, a 2 x 1 box 2 * 5 / 12 =
    // 0.8333. For another density or mass, callers multiply the result.
    return w * h * (w * w + h * h) / 12.0f;
}
}

TEST_F(Box2DAdapterTest, AutoMassComesFromTheNonTriggerFixturesAndIsWrittenBack)
{
    b2Body* body = MakeBody(b2_dynamicBody);
    AddBox(*body, b2Vec2(1.0f, 1.0f), 2.0f);
    // If the trigger counted, it would add 4 * 4 * 3 = 48 to the mass of 2 that the first box
    // gives.
    AddBox(*body, b2Vec2(4.0f, 4.0f), 3.0f, /*trigger*/ true);
    Box2DMassRules rules;
    rules.useAutoMass = true;
    ResetMassData(*body, rules);
    EXPECT_FLOAT_EQ(2.0f, body->GetMass());
    // With automatic mass, rules.mass is an output: the reset stores the computed mass there so
    // that the owner can keep it.
    EXPECT_FLOAT_EQ(2.0f, rules.mass);
    EXPECT_NEAR(2.0f * BoxInertia(1.0f, 1.0f), body->GetInertia(), 1e-4f);   // 2.4.1 reports it about the origin
}

TEST_F(Box2DAdapterTest, ExplicitMassScalesTheFixturesInertia)
{
    b2Body* body = MakeBody(b2_dynamicBody);
    // The offset moves the centre of mass to (1, 0), so this case also tells inertia about the
    // centre from inertia about the body's origin.
    AddBox(*body, b2Vec2(2.0f, 1.0f), 1.0f, false, b2Vec2(1.0f, 0.0f));
    Box2DMassRules rules;
    rules.mass = 5.0f;
    ResetMassData(*body, rules);
    EXPECT_FLOAT_EQ(5.0f, body->GetMass());
    EXPECT_FLOAT_EQ(5.0f, rules.mass);
    EXPECT_NEAR(1.0f, body->GetLocalCenter().x, 1e-5f);
    // About the centre: the unit-density box's inertia (its mass is 2) times 5 / 2.
    const float centred = body->GetInertia() - body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
    // The expected value is 0.8333 * 2.5 = 2.0833. GetInertia itself reports 7.0833, since it adds
    // mass times squared centre distance, 5 * 1.
    EXPECT_NEAR(BoxInertia(2.0f, 1.0f) * 2.5f, centred, 1e-4f);
}

TEST_F(Box2DAdapterTest, OnlyTriggersGiveMassOneOrTheExplicitMassWithInertiaOne)
{
    struct Case
    {
        bool autoMass;
        float mass;
        float expectedMass;
    };
    // With automatic mass there is no solid fixture to supply one, so the 3 passed in is replaced
    // by 1. An explicit 3 is kept.
    for (const Case& c : {Case{false, 3.0f, 3.0f}, Case{true, 3.0f, 1.0f}})
    {
        SCOPED_TRACE(c.autoMass);
        b2Body* body = MakeBody(b2_dynamicBody);
        AddBox(*body, b2Vec2(1.0f, 1.0f), 2.0f, /*trigger*/ true);
        Box2DMassRules rules;
        rules.useAutoMass = c.autoMass;
        rules.mass = c.mass;
        ResetMassData(*body, rules);
        EXPECT_FLOAT_EQ(c.expectedMass, body->GetMass());
        EXPECT_FLOAT_EQ(c.expectedMass, rules.mass);
        // The centre is at the body's origin, so GetInertia adds no offset term and the inertia
        // can be compared directly.
        EXPECT_FLOAT_EQ(1.0f, body->GetInertia());
    }
}

TEST_F(Box2DAdapterTest, ExplicitInertiaCentreAndFixedRotationOverrideTheFixtures)
{
    b2Body* body = MakeBody(b2_dynamicBody);
    AddBox(*body, b2Vec2(1.0f, 1.0f), 1.0f);
    Box2DMassRules rules;
    rules.mass = 2.0f;
    rules.inertiaSet = true;
    // The explicit inertia is taken about the centre of mass, not about the body's origin.
    rules.inertia = 7.0f;
    rules.centerOfMassSet = true;
    rules.centerOfMass = b2Vec2(0.5f, -0.25f);
    ResetMassData(*body, rules);
    EXPECT_FLOAT_EQ(0.5f, body->GetLocalCenter().x);
    EXPECT_FLOAT_EQ(-0.25f, body->GetLocalCenter().y);
    // The offset term is 2 * (0.25 + 0.0625) = 0.625, so GetInertia gives 7.625 and the
    // subtraction leaves the 7 that was set.
    EXPECT_NEAR(7.0f, body->GetInertia() - 2.0f * b2Dot(rules.centerOfMass, rules.centerOfMass), 1e-5f);

    // Fixed rotation wins over the explicit inertia: about the centre it becomes zero, while the
    // mass and the centre stay as the rules have them.
    SetFixedRotation(*body, true, rules);
    EXPECT_FLOAT_EQ(2.0f, body->GetMass());
    EXPECT_FLOAT_EQ(0.0f, body->GetInertia() - 2.0f * b2Dot(body->GetLocalCenter(), body->GetLocalCenter()));
}

TEST_F(Box2DAdapterTest, CallsThatMakeTheLibraryResetTheMassKeepTheRules)
{
    // 2.4.1 would give the fixtures' density mass (1 + 4) after each of these calls.
    b2Body* body = MakeBody(b2_dynamicBody);
    b2Fixture* small = AddBox(*body, b2Vec2(1.0f, 1.0f), 1.0f);
    AddBox(*body, b2Vec2(2.0f, 2.0f), 1.0f);
    Box2DMassRules rules;
    rules.mass = 3.0f;
    ResetMassData(*body, rules);

    // The pointer `small` dangles after this call. The rules are passed along so that the explicit
    // 3 can be set again after the library's own reset.
    DestroyFixture(*body, small, rules);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
    // Static and kinematic bodies report mass 0, but that zero must not end up in the rules: the
    // return to dynamic below expects 3 again.
    SetBodyType(*body, b2_staticBody, rules);
    EXPECT_FLOAT_EQ(0.0f, body->GetMass());
    SetBodyType(*body, b2_kinematicBody, rules);
    EXPECT_FLOAT_EQ(0.0f, body->GetMass());
    SetBodyType(*body, b2_dynamicBody, rules);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
    SetFixedRotation(*body, false, rules);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
}

TEST_F(Box2DAdapterTest, AutoMassIsClampedIntoTheMassBounds)
{
    struct Case
    {
        b2Vec2 size;
        float density;
        float expected;
    };
    // Unclamped, the masses would be 0.0001 * 0.01 = 1e-6 and 10000 * 1000 = 1e7, one below the
    // lower bound and one above the upper.
    for (const Case& c : {Case{b2Vec2(0.01f, 0.01f), 0.01f, kMinimumMass}, Case{b2Vec2(100.0f, 100.0f), 1000.0f, kMaximumMass}})
    {
        SCOPED_TRACE(c.density);
        b2Body* body = MakeBody(b2_dynamicBody);
        AddBox(*body, c.size, c.density);
        Box2DMassRules rules;
        rules.useAutoMass = true;
        ResetMassData(*body, rules);
        // The clamped value is also what gets written back, so the rules and the body agree.
        EXPECT_FLOAT_EQ(c.expected, rules.mass);
        EXPECT_FLOAT_EQ(c.expected, body->GetMass());
    }
}

TEST_F(Box2DAdapterTest, MovingTheCentreCorrectsTheLinearVelocity)
{
    b2Body* body = MakeBody(b2_dynamicBody);
    AddBox(*body, b2Vec2(1.0f, 1.0f), 1.0f);
    Box2DMassRules rules;
    // This first reset puts the centre at (0, 0), the old centre from which the correction below
    // is measured.
    ResetMassData(*body, rules);
    // Box2D's linear velocity is that of the centre of mass. On a spinning body another point
    // moves at another velocity, so moving the centre without correcting it would change the
    // motion of the whole body.
    body->SetAngularVelocity(2.0f);
    rules.centerOfMassSet = true;
    rules.centerOfMass = b2Vec2(1.0f, 0.0f);
    ResetMassData(*body, rules);
    // v += w x (new centre - old centre) = 2 x (1, 0) = (0, 2).
    EXPECT_NEAR(0.0f, body->GetLinearVelocity().x, 1e-5f);
    EXPECT_NEAR(2.0f, body->GetLinearVelocity().y, 1e-5f);
}

TEST_F(Box2DAdapterTest, ANewFixtureKeepsTheBodysMassAndGetsItsDensity)
{
    b2Body* body = MakeBody(b2_dynamicBody);
    AddBox(*body, b2Vec2(1.0f, 1.0f), 1.0f);
    Box2DMassRules rules;
    rules.mass = 3.0f;
    ResetMassData(*body, rules);
    // Box2D's own CreateFixture would reset the mass to the density sum, 1 + 16 * 5 = 81. Through
    // the adapter the body keeps 3, and the density is stored for a later reset.
    b2Fixture* added = AddBox(*body, b2Vec2(4.0f, 4.0f), 5.0f);
    EXPECT_FLOAT_EQ(5.0f, added->GetDensity());
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
}

TEST_F(Box2DAdapterTest, UserDataArePointers)
{
    // The two locals serve as distinct addresses; their values are never read.
    int fixtureOwner = 0;
    int bodyOwner = 0;
    b2BodyDef bodyDefinition;
    // User data goes into the definition before the body is made, since Box2D copies it at
    // creation.
    SetBodyUserData(bodyDefinition, &bodyOwner);
    b2Body* body = m_World.CreateBody(&bodyDefinition);
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    b2FixtureDef definition;
    definition.shape = &circle;
    SetFixtureUserData(definition, &fixtureOwner);
    b2Fixture* fixture = CreateFixture(*body, definition);
    EXPECT_EQ(&fixtureOwner, GetFixtureUserData(*fixture));
    EXPECT_EQ(&bodyOwner, GetBodyUserData(*body));

    SetBodyActive(*body, false);
    EXPECT_FALSE(body->IsEnabled());
    SetBodyActive(*body, true);
    EXPECT_TRUE(body->IsEnabled());
}

TEST_F(Box2DAdapterTest, ShapesAreBuiltWithThePolygonRadius)
{
    SetPolygonRadius(0.25f);
    b2PolygonShape box;
    SetAsBox(box, 1.0f, 2.0f, b2Vec2(3.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(0.25f, box.m_radius);
    // The first vertex is the centre minus the half extents, (3 - 1, 4 - 2) = (2, 2). The radius
    // is a skin around the polygon and doesn't move its vertices.
    EXPECT_FLOAT_EQ(2.0f, box.m_vertices[0].x);
    EXPECT_FLOAT_EQ(2.0f, box.m_vertices[0].y);

    const b2Vec2 triangle[] = {b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f), b2Vec2(0.0f, 1.0f)};
    b2PolygonShape polygon;
    ASSERT_TRUE(SetPolygon(polygon, triangle, 3));
    EXPECT_EQ(3, polygon.m_count);
    EXPECT_FLOAT_EQ(0.25f, polygon.m_radius);

    b2EdgeShape edge;
    SetTwoSidedEdge(edge, b2Vec2(0.0f, 0.0f), b2Vec2(2.0f, 0.0f));
    EXPECT_FLOAT_EQ(0.25f, edge.m_radius);
    EXPECT_FALSE(edge.m_oneSided);

    // Built shapes keep the radius they were built with.
    SetPolygonRadius(0.5f);
    EXPECT_FLOAT_EQ(0.25f, box.m_radius);
}

TEST_F(Box2DAdapterTest, DegeneratePolygonsAreRefusedInsteadOfBecomingABox)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::vector<b2Vec2> points;
        bool valid;
    };
    // Some limits behind the cases: Box2D allows eight vertices, and it welds points closer than
    // 0.0025, so the third point of "welded to two", about 0.0014 from the second, vanishes. The
    // inner point (1, 0.5) of the concave case drops out of the hull. A box of side 1e20 has an
    // area of 1e40, beyond a float's 3.4e38, while side 1e18 gives 1e36 and fits.
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"eight points", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}}, true},
        {"concave points give their hull", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}, {0.9f, -0.3f}}, false},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, false},
        {"welded to two", {{0, 0}, {1, 0}, {1.001f, 0.001f}}, false},
        {"all one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, false},
        {"not a number", {{0, 0}, {1, 0}, {0, nan}}, false},
        {"infinite", {{0, 0}, {inf, 0}, {0, 1}}, false},
        {"finite corners, area beyond a float", {{0, 0}, {1e20f, 0}, {0, 1e20f}}, false},
        {"a box of 1e20", {{-5e19f, -5e19f}, {5e19f, -5e19f}, {5e19f, 5e19f}, {-5e19f, 5e19f}}, false},
        {"a box of 1e18", {{-5e17f, -5e17f}, {5e17f, -5e17f}, {5e17f, 5e17f}, {-5e17f, 5e17f}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Validation and building must give the same verdict, or a caller that checks first could
        // still be refused.
        EXPECT_EQ(c.valid, ValidatePolygonShape(c.points.data(), (int)c.points.size()));
        b2PolygonShape shape;
        // Zero marks the shape as untouched. The library's own fallback for degenerate input is a
        // box with four vertices, which the count check below would reveal.
        shape.m_count = 0;
        EXPECT_EQ(c.valid, SetPolygon(shape, c.points.data(), (int)c.points.size()));
        if (!c.valid)
        {
            EXPECT_EQ(0, shape.m_count);
        }
    }
    EXPECT_FALSE(ValidatePolygonShape(nullptr, 3));
}

TEST_F(Box2DAdapterTest, TheVelocityThresholdReachesNewFixturesAndIsRefreshedOnLiveOnes)
{
    b2Body* ground = MakeBody(b2_staticBody);
    b2Fixture* groundBox = AddBox(*ground, b2Vec2(10.0f, 1.0f), 0.0f);
    // The ground's top is at 0.5 and this box's bottom at 0.4. The 0.1 overlap gives a contact in
    // the first step although the world has no gravity.
    b2Body* body = MakeBody(b2_dynamicBody, b2Vec2(0.0f, 0.9f));
    b2Fixture* falling = AddBox(*body, b2Vec2(1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(kDefaultVelocityThreshold, falling->GetRestitutionThreshold());
    Step(m_World, 1.0f / 60.0f, 8, 3);
    // The contact list is dereferenced further down, so the test must stop here if no contact was
    // made.
    ASSERT_NE(nullptr, m_World.GetContactList());

    SetVelocityThreshold(4.0f);
    EXPECT_FLOAT_EQ(kDefaultVelocityThreshold, falling->GetRestitutionThreshold());
    // A contact holds its own threshold, mixed from its two fixtures when it was made. Updating
    // the fixtures alone would leave existing contacts at the old value, so the refresh has to
    // reach both.
    RefreshRestitutionThresholds(m_World);
    EXPECT_FLOAT_EQ(4.0f, falling->GetRestitutionThreshold());
    EXPECT_FLOAT_EQ(4.0f, groundBox->GetRestitutionThreshold());
    EXPECT_FLOAT_EQ(4.0f, m_World.GetContactList()->GetRestitutionThreshold());
    EXPECT_FLOAT_EQ(4.0f, AddBox(*body, b2Vec2(1.0f, 1.0f), 1.0f)->GetRestitutionThreshold());
}

TEST_F(Box2DAdapterTest, AFullyElasticBallBouncesOnlyAboveTheVelocityThreshold)
{
    // Dropped from 1.25 m in 10 m/s² gravity, the ball meets the ground at 5 m/s.
    struct Case
    {
        float threshold;
        bool bounces;
    };
    for (const Case& c : {Case{1.0f, true}, Case{20.0f, false}})
    {
        SCOPED_TRACE(c.threshold);
        // Set before the fixtures are made, because they take the threshold at creation.
        SetVelocityThreshold(c.threshold);
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef groundDefinition;
        b2Body* ground = world.CreateBody(&groundDefinition);
        b2EdgeShape edge;
        SetTwoSidedEdge(edge, b2Vec2(-10.0f, 0.0f), b2Vec2(10.0f, 0.0f));
        b2FixtureDef groundFixture;
        groundFixture.shape = &edge;
        groundFixture.restitution = 1.0f;
        CreateFixture(*ground, groundFixture);
        b2BodyDef ballDefinition;
        ballDefinition.type = b2_dynamicBody;
        // The centre starts at 1.75 and the radius is 0.5, which leaves the 1.25 m drop. The
        // impact speed is sqrt(2 * 10 * 1.25) = 5, between the two thresholds.
        ballDefinition.position.Set(0.0f, 1.75f);
        b2Body* ball = world.CreateBody(&ballDefinition);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef ballFixture;
        ballFixture.shape = &circle;
        ballFixture.density = 1.0f;
        ballFixture.restitution = 1.0f;
        CreateFixture(*ball, ballFixture);
        Box2DMassRules rules;
        rules.useAutoMass = true;
        // CreateFixture leaves the mass alone, so this call gives the ball its mass, about 0.785
        // for radius 0.5 and density 1.
        ResetMassData(*ball, rules);

        float highestUpwardSpeed = 0.0f;
        // The fall takes 0.5 s and the loop covers 1.5 s, so the rebound lies well inside it. The
        // highest speed is kept because gravity slows the ball again after the bounce.
        for (int i = 0; i < 90; ++i)
        {
            Step(world, 1.0f / 60.0f, 8, 3);
            highestUpwardSpeed = std::max(highestUpwardSpeed, ball->GetLinearVelocity().y);
        }
        // A bounce sends the ball up at nearly 5 m/s and a dead landing at about 0, so 3 separates
        // them with room for solver error.
        EXPECT_EQ(c.bounces, highestUpwardSpeed > 3.0f) << highestUpwardSpeed;
    }
}

TEST(Box2DAdapterParallelogram, TheDirectParallelogramIsTheLibrarysPolygonOrRefusedForTheLibraryToDecide)
{
    // Boxes mapped through rotations, mirrors, shears and scales down to the weld distance.
    struct Case
    {
        float ax, ay, bx, by;   // the two edge vectors from the first corner
        bool direct;
    };
    // The second and fourth cases run clockwise and must be turned round. A side of 0.003 is just
    // above the weld distance of 0.0025 and 0.002 just below it. The last two have no area.
    const Case cases[] = {
        {1, 0, 0, 1, true},   {0, 1, 1, 0, true},     {2, 1, -1, 3, true},  {-1, 0, 0, 1, true},
        {0.5f, 0.5f, -0.5f, 0.5f, true},   {0.003f, 0, 0, 0.003f, true},   {0.002f, 0, 0, 1, false},
        {1, 0, 2, 0, false},  {0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        const b2Vec2 origin(3.0f, -2.0f);
        const b2Vec2 a(c.ax, c.ay), b(c.bx, c.by);
        const b2Vec2 corners[4] = {origin, origin + a, origin + a + b, origin + b};
        b2PolygonShape direct;
        // A refusal says that the shortcut doesn't apply, not that the corners are invalid, so
        // nothing is compared with the library in that case.
        ASSERT_EQ(c.direct, SetParallelogram(direct, corners)) << c.ax << " " << c.by;
        if (!c.direct)
            continue;
        b2PolygonShape library;
        ASSERT_TRUE(SetPolygon(library, corners, 4));
        ASSERT_EQ(library.m_count, direct.m_count);
        EXPECT_NEAR(library.m_centroid.x, direct.m_centroid.x, 1e-5f);
        EXPECT_NEAR(library.m_centroid.y, direct.m_centroid.y, 1e-5f);
        EXPECT_EQ(library.m_radius, direct.m_radius);
        // The same counter-clockwise cycle, from whichever vertex each starts.
        int shift = 0;
        // The limit is on the squared distance: 1e-10 means the vertices match within 1e-5, far
        // less than the smallest side of 0.003.
        while (shift < 4 && b2DistanceSquared(library.m_vertices[0], direct.m_vertices[shift]) > 1e-10f)
            ++shift;
        // A shift of 4 means that no vertex matched, and the comparison below would then pair
        // unrelated corners.
        ASSERT_LT(shift, 4);
        for (int i = 0; i < 4; ++i)
        {
            // The index wraps round: with a shift of 2, library vertex 3 is compared with direct
            // vertex 1.
            EXPECT_NEAR(library.m_vertices[i].x, direct.m_vertices[(i + shift) % 4].x, 1e-5f);
            EXPECT_NEAR(library.m_normals[i].x, direct.m_normals[(i + shift) % 4].x, 1e-5f);
            EXPECT_NEAR(library.m_normals[i].y, direct.m_normals[(i + shift) % 4].y, 1e-5f);
        }
    }
}

namespace
{
// A prepared world without gravity: the adapter, not the library, decides who sleeps.
class Box2DSleepTest : public ::testing::Test
{
protected:
    Box2DSleepTest() { PrepareWorld(m_World); }
    ~Box2DSleepTest() override
    {
        // The island test sets no tunables and counts on the defaults, so the values of the other
        // sleep tests must not outlive them.
        SetSleepTunables(kDefaultTimeToSleep, kDefaultLinearSleepTolerance, kDefaultAngularSleepTolerance);
    }

    b2Body* MakeBody(b2BodyType type, b2Vec2 velocity, float spin)
    {
        b2BodyDef definition;
        definition.type = type;
        definition.position = b2Vec2(m_Next, 0.0f);
        // Bodies are placed 10 apart with a radius of 0.5, so they don't touch. A contact would
        // join them into one island and tie their sleep together.
        m_Next += 10.0f;
        definition.linearVelocity = velocity;
        definition.angularVelocity = spin;
        b2Body* body = m_World.CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        // This is the library's own call, which takes the mass from the density at once, so no
        // mass rules are needed here.
        body->CreateFixture(&fixture);
        return body;
    }

    // Steps of 0.02 s until `body` sleeps, at most `limit`; the count, or -1 when it stays awake.
    int StepsUntilAsleep(b2Body& body, int limit)
    {
        // Counting from 1 makes the result the number of steps taken, including the one in which
        // the body fell asleep.
        for (int step = 1; step <= limit; ++step)
        {
            Step(m_World, 0.02f, 8, 3);
            if (!body.IsAwake())
                return step;
        }
        return -1;
    }

    b2World m_World{b2Vec2(0.0f, 0.0f)};
    float m_Next = 0.0f;
};
}

TEST_F(Box2DSleepTest, AStillBodySleepsAfterTheTimeToSleep)
{
    EXPECT_FALSE(m_World.GetAllowSleeping()) << "the library's sleep with its compiled-in values is off";
    struct Case
    {
        float timeToSleep;
        // The time to sleep divided by the step: 0.5 / 0.02 = 25.
        int steps;   // of 0.02 s
    } const cases[] = {{0.5f, 25}, {0.1f, 5}, {2.0f, 100}};
    for (const Case& c : cases)
    {
        SetSleepTunables(c.timeToSleep, kDefaultLinearSleepTolerance, kDefaultAngularSleepTolerance);
        b2Body* body = MakeBody(b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.0f);
        // The float sum of the steps may land a step either side of the exact count.
        const int steps = StepsUntilAsleep(*body, 400);
        EXPECT_NEAR(c.steps, steps, 1) << c.timeToSleep;
        // Each case starts with a new body, and the old one is removed so that it isn't stepped
        // along with the next.
        m_World.DestroyBody(body);
    }
}

TEST_F(Box2DSleepTest, TheTolerancesDecideWhatCountsAsStill)
{
    struct Case
    {
        b2Vec2 velocity;
        float spin;                  // radians per second
        float linearTolerance;
        float angularToleranceDegrees;
        bool sleeps;
    } const cases[] = {
        {b2Vec2(0.05f, 0.0f), 0.0f, 0.01f, 2.0f, false},   // faster than the default tolerance
        {b2Vec2(0.05f, 0.0f), 0.0f, 0.1f, 2.0f, true},
        {b2Vec2(0.0f, 0.0f), 0.1f, 0.01f, 2.0f, false},    // 5.7 degrees a second
        {b2Vec2(0.0f, 0.0f), 0.1f, 0.01f, 10.0f, true},
    };
    for (const Case& c : cases)
    {
        // The table holds degrees while the adapter takes radians, hence the factor. A spin of 0.1
        // rad/s is about 5.7 degrees a second, above a tolerance of 2 and below one of 10.
        SetSleepTunables(0.5f, c.linearTolerance, c.angularToleranceDegrees * 0.0174533f);
        b2Body* body = MakeBody(b2_dynamicBody, c.velocity, c.spin);
        // 100 steps are 2 s, four times the time to sleep, so -1 means that the body really stays
        // awake.
        const int steps = StepsUntilAsleep(*body, 100);
        if (c.sleeps)
        {
            EXPECT_NEAR(25, steps, 1) << c.linearTolerance << " " << c.angularToleranceDegrees;
            // The drifting body still had 0.05 m/s, under its tolerance. Box2D clears the
            // velocities of a body put to sleep, so the comparison with zero can be exact.
            EXPECT_EQ(0.0f, body->GetLinearVelocity().Length()) << "a sleeping body stops";
        }
        else
            EXPECT_EQ(-1, steps) << c.linearTolerance << " " << c.angularToleranceDegrees;
        m_World.DestroyBody(body);
    }
}

TEST_F(Box2DSleepTest, AnIslandSleepsWholeOrNotAtAllAndAWokenBodyCountsAgain)
{
    // A still body pinned by a hinge to a kinematic one that turns in place: the turning body
    // keeps both awake, though the pinned one alone would sleep.
    b2Body* turning = MakeBody(b2_kinematicBody, b2Vec2(0.0f, 0.0f), 1.0f);
    b2Body* pinned = MakeBody(b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.0f);
    // MakeBody put this body 10 to the side. It must move before the hinge is initialized, because
    // Initialize derives both local anchors from the present poses. With the anchor at both
    // centres, the turning body doesn't drag the pinned one.
    pinned->SetTransform(turning->GetPosition(), 0.0f);
    b2RevoluteJointDef hinge;
    hinge.Initialize(turning, pinned, turning->GetPosition());
    m_World.CreateJoint(&hinge);
    b2Body* alone = MakeBody(b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.0f);
    // 60 steps are 1.2 s, more than twice the 25 steps that a still body needs with the default
    // tunables.
    EXPECT_EQ(-1, StepsUntilAsleep(*pinned, 60));
    EXPECT_FALSE(alone->IsAwake()) << "a body on its own sleeps by itself";
    turning->SetAngularVelocity(0.0f);
    // Still about 25 steps, although the pinned body has been at rest all along: stillness counts
    // for the island from the moment the turning body stops.
    EXPECT_NEAR(25, StepsUntilAsleep(*pinned, 60), 1);
    // The kinematic body belongs to the island too and goes to sleep with it.
    EXPECT_FALSE(turning->IsAwake());
    // Woken, a body starts its count again.
    alone->SetAwake(true);
    EXPECT_NEAR(25, StepsUntilAsleep(*alone, 60), 1);
}
