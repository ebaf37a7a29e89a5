/*
 * Checks that the 2D physics module publishes its manager, fills the player loop slots and steps
 * the world from the fixed slot. The fixture starts the module on top of the settings object
 * model, and the tests then call the slots the way the player loop does. A step needs three
 * things: the world, the settings for gravity and iteration counts, and a time manager for the
 * step length. The manager, world and slot table are global state, so each test tears down and
 * rebuilds only what the fixture's destructor can still clean up.
 */
#include <gtest/gtest.h>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DState.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
// The object model (which initialises the settings class and with it the world) and the module
// initialised as the player initialises it.
class Physics2DManagerTest : public SettingsTest
{
protected:
    // The base fixture is constructed first, so the object model exists before the module starts.
    // Destruction runs the other way round.
    Physics2DManagerTest() { InitializeModule_Physics2D(); }
    ~Physics2DManagerTest() override { CleanupModule_Physics2D(); }

    // The body has no fixture, so it can touch nothing and gravity alone changes its velocity.
    b2Body* FallingBody()
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        b2Body* body = GetPhysicsWorld2D()->CreateBody(&definition);
        box2d_adapter::Box2DMassRules rules;
        box2d_adapter::ResetMassData(*body, rules);
        return body;
    }
};
}

TEST_F(Physics2DManagerTest, TheModuleServesTheEngineInterfaceUntilItsCleanup)
{
    Physics2DManager* manager = GetPhysicsManager2D();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, GetIPhysics2D());
    InitializeModule_Physics2D();   // a second initialisation keeps the manager
    EXPECT_EQ(manager, GetPhysicsManager2D());
    // The fixture's destructor cleans up once more, so a second cleanup has to be harmless.
    CleanupModule_Physics2D();
    EXPECT_EQ(nullptr, GetIPhysics2D());
    EXPECT_EQ(nullptr, GetPhysicsManager2D());
    // Without a manager the slots do nothing.
    Physics2DFixedUpdate();
    Physics2DUpdate();
}

TEST_F(Physics2DManagerTest, TheWorldFillsThe2DSlotsOfThePlayerLoopWhileItExists)
{
    EXPECT_EQ(&Physics2DUpdate, gPlayerLoopCallbacks.Physics2DUpdate);
    EXPECT_EQ(&Physics2DFixedUpdate, gPlayerLoopCallbacks.Physics2DFixedUpdate);
    CleanupPhysicsManager2D();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.Physics2DUpdate);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.Physics2DFixedUpdate);
    EXPECT_EQ(nullptr, GetPhysicsWorld2D());
    // Brings the world back before the fixture's own cleanup runs.
    InitializePhysicsManager2D();
    EXPECT_EQ(&Physics2DFixedUpdate, gPlayerLoopCallbacks.Physics2DFixedUpdate);
    EXPECT_NE(nullptr, GetPhysicsWorld2D());
}

TEST_F(Physics2DManagerTest, TheFixedSlotStepsTheWorldByTheFixedStepWithTheSettingsGravity)
{
    Physics2DSettings& settings = MakeManager<Physics2DSettings>(ManagerContext::kPhysics2DSettings);
    settings.SetGravity(Vector2f(0.0f, -10.0f));
    b2Body* body = FallingBody();
    // No time manager: no step.
    CallPlayerLoopSlot(gPlayerLoopCallbacks.Physics2DFixedUpdate);
    EXPECT_EQ(0.0f, body->GetLinearVelocity().y);

    TimeManager& time = MakeManager<TimeManager>(ManagerContext::kTimeManager);
    ASSERT_FLOAT_EQ(0.02f, time.GetFixedDeltaTime());
    CallPlayerLoopSlot(gPlayerLoopCallbacks.Physics2DFixedUpdate);
    // One step adds -10 * 0.02 = -0.2 to the velocity. The position then moves by the new
    // velocity, -0.2 * 0.02 = -0.004.
    EXPECT_FLOAT_EQ(-0.2f, body->GetLinearVelocity().y);
    EXPECT_FLOAT_EQ(-0.004f, body->GetPosition().y);

    // Iteration counts below 1 step with 1; the dynamic slot leaves the body alone.
    settings.SetVelocityIterations(0);
    settings.SetPositionIterations(0);
    CallPlayerLoopSlot(gPlayerLoopCallbacks.Physics2DFixedUpdate);
    // A second step of -0.2 on top of the first shows that the world still steps after the counts
    // were set to 0.
    EXPECT_FLOAT_EQ(-0.4f, body->GetLinearVelocity().y);
    const b2Vec2 before = body->GetPosition();
    CallPlayerLoopSlot(gPlayerLoopCallbacks.Physics2DUpdate);
    EXPECT_EQ(before.y, body->GetPosition().y);
}
