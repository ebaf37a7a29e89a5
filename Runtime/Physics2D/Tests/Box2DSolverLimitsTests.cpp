// The solver limits the 2D settings give the world, each seen acting in Box2D's solver. Every
// expected value is worked out by hand from 2.4.1's integration and position solver: one fixed
// step of 0.02 s, 8 velocity and 3 position iterations, no gravity, the linear slop 0.005.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
constexpr float kStep = 0.02f;
constexpr float kSlop = b2_linearSlop;
constexpr float kSkin = 0.01f;   // the default polygon radius of shapes built through the adapter

// The settings manager and its world, stepped through the adapter as the 2D step does, so the
// limits reach the world only through the settings.
class Box2DSolverLimitsTest : public physics2dtest::Physics2DWorldTest
{
protected:
    Box2DSolverLimitsTest() { m_World->SetGravity(b2Vec2(0.0f, 0.0f)); }

    b2Body* Dynamic(b2Vec2 position, float angle = 0.0f)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = position;
        definition.angle = angle;
        return m_World->CreateBody(&definition);
    }

    b2Body* Static(b2Vec2 position)
    {
        b2BodyDef definition;
        definition.position = position;
        return m_World->CreateBody(&definition);
    }

    static void AddCircle(b2Body& body, float radius)
    {
        b2CircleShape shape;
        shape.m_radius = radius;
        body.CreateFixture(&shape, 1.0f);
    }

    static void AddBox(b2Body& body, float halfWidth, float halfHeight)
    {
        b2PolygonShape shape;
        box2d_adapter::SetAsBox(shape, halfWidth, halfHeight, b2Vec2(0.0f, 0.0f), 0.0f);
        body.CreateFixture(&shape, 1.0f);
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            box2d_adapter::Step(*m_World, kStep, 8, 3);
    }

    b2World* m_World = GetPhysicsWorld2D();
};

TEST_F(Box2DSolverLimitsTest, EachSettingWritesItsTunableConvertedAndSquared)
{
    struct Case
    {
        const char* setting;
        void (Physics2DSettings::*set)(float);
        float value;
        float b2SolverTunables::*tunable;
        float expected;
        float b2SolverTunables::*squared;
    };
    const float radians = 0.0174533f;
    const Case cases[] = {
        {"max linear correction", &Physics2DSettings::SetMaxLinearCorrection, 0.35f, &b2SolverTunables::maxLinearCorrection, 0.35f, nullptr},
        {"max angular correction", &Physics2DSettings::SetMaxAngularCorrection, 12.0f, &b2SolverTunables::maxAngularCorrection, 12.0f * radians, nullptr},
        {"max translation", &Physics2DSettings::SetMaxTranslationSpeed, 7.5f, &b2SolverTunables::maxTranslation, 7.5f, &b2SolverTunables::maxTranslationSquared},
        {"max rotation", &Physics2DSettings::SetMaxRotationSpeed, 45.0f, &b2SolverTunables::maxRotation, 45.0f * radians, &b2SolverTunables::maxRotationSquared},
        {"baumgarte", &Physics2DSettings::SetBaumgarteScale, 0.45f, &b2SolverTunables::baumgarte, 0.45f, nullptr},
        {"time-of-impact baumgarte", &Physics2DSettings::SetBaumgarteTOIScale, 0.9f, &b2SolverTunables::toiBaumgarte, 0.9f, nullptr},
        // Clamped like every tunable before it is written.
        {"max translation clamped", &Physics2DSettings::SetMaxTranslationSpeed, -3.0f, &b2SolverTunables::maxTranslation, 0.0001f, &b2SolverTunables::maxTranslationSquared},
    };
    for (const Case& c : cases)
    {
        (Settings().*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.expected, box2d_adapter::GetSolverTunables().*c.tunable) << c.setting;
        if (c.squared != nullptr)
        {
            EXPECT_FLOAT_EQ(c.expected * c.expected, box2d_adapter::GetSolverTunables().*c.squared) << c.setting;
        }
        // The world gets them with its next step.
        Step();
        EXPECT_FLOAT_EQ(c.expected, m_World->GetSolverTunables().*c.tunable) << c.setting;
        Settings().Reset();
    }
}

TEST_F(Box2DSolverLimitsTest, TheDefaultsAreTheSettingsNotTheLibrarysConstants)
{
    const b2SolverTunables library;
    EXPECT_FLOAT_EQ(2.0f, library.maxTranslation);
    EXPECT_FLOAT_EQ(0.5f * b2_pi, library.maxRotation);
    Step();
    const b2SolverTunables& world = m_World->GetSolverTunables();
    EXPECT_FLOAT_EQ(0.2f, world.maxLinearCorrection);
    EXPECT_FLOAT_EQ(8.0f * 0.0174533f, world.maxAngularCorrection);
    EXPECT_FLOAT_EQ(100.0f, world.maxTranslation);
    EXPECT_FLOAT_EQ(10000.0f, world.maxTranslationSquared);
    EXPECT_FLOAT_EQ(360.0f * 0.0174533f, world.maxRotation);
    EXPECT_FLOAT_EQ(0.2f, world.baumgarte);
    EXPECT_FLOAT_EQ(0.75f, world.toiBaumgarte);
}

// A body at 500 units/s would move 10 units in the step; the limit cuts the move to itself and
// the velocity to limit / step, so every step moves it by the limit.
TEST_F(Box2DSolverLimitsTest, AFastBodyMovesAtMostTheMaxTranslationPerStep)
{
    const struct
    {
        float limit;
        float perStep;
    } cases[] = {{2.0f, 2.0f}, {5.0f, 5.0f}, {100.0f, 10.0f}};
    for (const auto& c : cases)
    {
        Settings().SetMaxTranslationSpeed(c.limit);
        b2Body* body = Dynamic(b2Vec2(0.0f, 0.0f));
        AddCircle(*body, 0.5f);
        body->SetLinearVelocity(b2Vec2(500.0f, 0.0f));
        Step(3);
        EXPECT_NEAR(3.0f * c.perStep, body->GetPosition().x, 1e-4f) << "limit " << c.limit;
        EXPECT_NEAR(c.perStep / kStep, body->GetLinearVelocity().x, 1e-2f) << "limit " << c.limit;
        m_World->DestroyBody(body);
    }
}

// 100 rad/s is 2 radians in the step: 90 degrees a step holds it to 1.5708, 45 to 0.7854, 360
// lets it turn the whole 2.
TEST_F(Box2DSolverLimitsTest, AFastSpinTurnsAtMostTheMaxRotationPerStep)
{
    const struct
    {
        float degrees;
        float perStep;
    } cases[] = {{45.0f, 0.785398f}, {90.0f, 1.570797f}, {360.0f, 2.0f}};
    for (const auto& c : cases)
    {
        Settings().SetMaxRotationSpeed(c.degrees);
        b2Body* body = Dynamic(b2Vec2(0.0f, 0.0f));
        AddCircle(*body, 0.5f);
        body->SetAngularVelocity(100.0f);
        Step();
        EXPECT_NEAR(c.perStep, body->GetAngle(), 1e-4f) << c.degrees << " degrees";
        EXPECT_NEAR(c.perStep / kStep, body->GetAngularVelocity(), 1e-2f) << c.degrees << " degrees";
        m_World->DestroyBody(body);
    }
}

// A ball of radius 0.5 whose centre lies 2 below the top of a static slab 8 thick: its
// separation is 2 + 0.5 + the slab's skin deep. Each position iteration would push it out by
// 0.2 x (depth - slop), more than any limit below for as long as these two steps last, so each
// of the 3 iterations of a step moves it out by the limit.
TEST_F(Box2DSolverLimitsTest, ADeepOverlapIsResolvedAtTheMaxLinearCorrectionPerIteration)
{
    const float depth = 2.0f + 0.5f + kSkin;
    for (const float limit : {0.05f, 0.1f, 0.2f})
    {
        Settings().SetMaxLinearCorrection(limit);
        b2Body* slab = Static(b2Vec2(0.0f, -4.0f));
        AddBox(*slab, 10.0f, 4.0f);
        b2Body* ball = Dynamic(b2Vec2(0.0f, -2.0f));
        AddCircle(*ball, 0.5f);
        for (int step = 1; step <= 2; ++step)
        {
            Step();
            const float separation = ball->GetPosition().y - 0.5f - kSkin;
            EXPECT_NEAR(-depth + 3.0f * step * limit, separation, 1e-5f) << "limit " << limit << ", step " << step;
        }
        EXPECT_NEAR(0.0f, ball->GetPosition().x, 1e-6f);
        m_World->DestroyBody(ball);
        m_World->DestroyBody(slab);
    }
}

// Two free balls of radius 0.5 overlapping by 0.105, 0.1 beyond the slop (two moving bodies:
// no time-of-impact step between them, which would take over a shallow overlap with a static
// body). Each position iteration removes the factor's share of what is beyond the slop, so after
// one step of 3 iterations (1 - factor)^3 of it is left, while it is still deeper than three
// slops.
TEST_F(Box2DSolverLimitsTest, TheBaumgarteFactorSetsHowMuchOfAnOverlapEachStepRemoves)
{
    const struct
    {
        float factor;
        float depthAfter;   // 0.1 x (1 - factor)^3 + the slop
    } cases[] = {
        {0.1f, 0.1f * 0.729f + kSlop},
        {0.2f, 0.1f * 0.512f + kSlop},
        {0.5f, 0.1f * 0.125f + kSlop},
    };
    for (const auto& c : cases)
    {
        Settings().SetBaumgarteScale(c.factor);
        b2Body* left = Dynamic(b2Vec2(0.0f, 0.0f));
        AddCircle(*left, 0.5f);
        b2Body* right = Dynamic(b2Vec2(1.0f - (0.1f + kSlop), 0.0f));
        AddCircle(*right, 0.5f);
        Step();
        const float separation = right->GetPosition().x - left->GetPosition().x - 1.0f;
        EXPECT_NEAR(-c.depthAfter, separation, 1e-5f) << "factor " << c.factor;
        // Equal masses: each ball moved by half of it.
        EXPECT_NEAR(-left->GetPosition().x, right->GetPosition().x - (1.0f - (0.1f + kSlop)), 1e-5f) << "factor " << c.factor;
        m_World->DestroyBody(left);
        m_World->DestroyBody(right);
    }
}

// A ball at 50 units/s would cross 1 unit of a thick static wall in the step: the time of impact
// puts it back to three slops inside the wall (within a quarter slop) and the impact's own
// position iterations push it out with the time-of-impact factor until it is within 1.5 slops.
// A factor of 1 leaves exactly the slop; 0.75 leaves a little more (worked out from either end of
// the impact's tolerance); a factor near 0 leaves the impact's three slops.
TEST_F(Box2DSolverLimitsTest, TheTimeOfImpactBaumgarteFactorSetsTheOverlapLeftByAnImpact)
{
    const struct
    {
        float factor;
        float depthAfter;
        float within;
    } cases[] = {
        {1.0f, kSlop, 1e-4f},
        {0.75f, 0.0054f, 0.0004f},
        {0.0001f, 3.0f * kSlop, 0.25f * kSlop + 1e-4f},
    };
    for (const auto& c : cases)
    {
        Settings().SetBaumgarteTOIScale(c.factor);
        b2Body* wall = Static(b2Vec2(2.0f, 0.0f));
        AddBox(*wall, 2.0f, 5.0f);
        b2Body* ball = Dynamic(b2Vec2(-1.0f, 0.0f));
        AddCircle(*ball, 0.5f);
        ball->SetLinearVelocity(b2Vec2(50.0f, 0.0f));
        Step();
        const float separation = (0.0f - kSkin) - (ball->GetPosition().x + 0.5f);
        EXPECT_NEAR(-c.depthAfter, separation, c.within) << "factor " << c.factor;
        m_World->DestroyBody(ball);
        m_World->DestroyBody(wall);
    }
}

// A wheel held by a hinge at its centre, limited to angle 0, let go at 0.5 radians: the hinge's
// position iterations turn it back by at most the max angular correction each (the limit's
// velocity part does nothing to a wheel at rest), 3 a step.
TEST_F(Box2DSolverLimitsTest, AHingeBeyondItsLimitTurnsBackAtMostTheMaxAngularCorrectionPerIteration)
{
    const float radians = 0.0174533f;
    const struct
    {
        float degrees;
        float angleAfter;
    } cases[] = {
        {2.0f, 0.5f - 3.0f * 2.0f * radians},
        {8.0f, 0.5f - 3.0f * 8.0f * radians},
        {20.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        Settings().SetMaxAngularCorrection(c.degrees);
        b2Body* ground = Static(b2Vec2(0.0f, 0.0f));
        b2Body* wheel = Dynamic(b2Vec2(0.0f, 0.0f), 0.5f);
        AddBox(*wheel, 0.5f, 0.5f);
        b2RevoluteJointDef definition;
        definition.bodyA = ground;
        definition.bodyB = wheel;
        definition.localAnchorA = b2Vec2(0.0f, 0.0f);
        definition.localAnchorB = b2Vec2(0.0f, 0.0f);
        definition.referenceAngle = 0.0f;
        definition.enableLimit = true;
        definition.lowerAngle = 0.0f;
        definition.upperAngle = 0.0f;
        m_World->CreateJoint(&definition);
        Step();
        EXPECT_NEAR(c.angleAfter, wheel->GetAngle(), 1e-5f) << c.degrees << " degrees";
        m_World->DestroyBody(wheel);
        m_World->DestroyBody(ground);
    }
}
}
