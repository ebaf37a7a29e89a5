// The constant force: what it pushes each fixed step, and what it leaves alone.

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <limits>

using namespace physics2dtest;

namespace
{
// Measures the velocity a constant force gives a Box2D body, and checks how damaged values are
// cleared. One pushed step is made by hand: the fixed behaviours run first and load the force onto
// the body, then the library's world is stepped to turn it into velocity. Gravity is set to zero
// in the stepping test, so velocity found there comes from the force component.
class ConstantForce2DTest : public Physics2DWorldTest
{
protected:
    template<class T>
    static T& Add(Derud::GameObject& go, const char* className)
    {
        std::string error;
        return *static_cast<T*>(AddComponent(go, className, &error));
    }
    // Has to run before the world is stepped: the library turns the forces gathered so far into
    // velocity during its step.
    static void FixedBehaviours() { GetFixedBehaviourManager().Update(); }
};
}

TEST_F(ConstantForce2DTest, ItPushesOnlyItsOwnDynamicBodyWhileEnabled)
{
    Settings().SetGravity(Vector2f(0.0f, 0.0f));
    const float dt = 0.02f;
    Derud::GameObject& go = CreateGameObject("Pushed", "Transform", nullptr);
    Rigidbody2D& body = Add<Rigidbody2D>(go, "Rigidbody2D");
    body.SetAngularDrag(0.0f);
    ConstantForce2D& push = Add<ConstantForce2D>(go, "ConstantForce2D");
    push.SetForce(Vector2f(3.0f, -2.0f));
    // 57.2958 degrees are one radian, so the library's body should receive a torque of 1, the 1.0f
    // in the expected value below.
    push.SetTorque(57.2958f);
    // What one pushed step gives: the force over unit mass, the torque of 1 over the inertia.
    const auto StepPushed = [&]() {
        FixedBehaviours();
        GetPhysicsWorld2D()->Step(dt, 8, 3);
    };
    StepPushed();
    EXPECT_NEAR(3.0f * dt, body.GetVelocity().x, 1e-5f);
    EXPECT_NEAR(1.0f * dt / body.GetBody()->GetInertia(), body.GetBody()->GetAngularVelocity(), 1e-4f)
        << "degrees become the library's radians";

    body.SetVelocity(Vector2f(0.0f, 0.0f));
    body.SetAngularVelocity(0.0f);
    push.SetEnabled(false);
    StepPushed();
    EXPECT_EQ(0.0f, body.GetVelocity().x) << "a disabled force pushes nothing";

    push.SetEnabled(true);
    body.SetIsKinematic(true);
    StepPushed();
    EXPECT_EQ(0.0f, body.GetVelocity().x) << "a kinematic body is not pushed";

    Derud::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
    child.QueryComponent<::Transform>()->SetParent(go.QueryComponent<::Transform>());
    ConstantForce2D& childPush = Add<ConstantForce2D>(child, "ConstantForce2D");
    childPush.SetForce(Vector2f(1.0f, 0.0f));
    // The body can be pushed again and its own component is off, so velocity could come from
    // nothing but the child's force.
    body.SetIsKinematic(false);
    push.SetEnabled(false);
    StepPushed();
    EXPECT_EQ(0.0f, body.GetVelocity().x) << "a parent's body is not its own";
}

TEST_F(ConstantForce2DTest, DamagedValuesBecomeZero)
{
    Derud::GameObject& go = CreateGameObject("Pushed", "Transform", nullptr);
    ConstantForce2D& push = Add<ConstantForce2D>(go, "ConstantForce2D");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One damaged component clears the whole vector: (NaN, 1) is expected as (0, 0), not (0, 1).
    push.SetForce(Vector2f(nan, 1.0f));
    push.SetRelativeForce(Vector2f(1.0f, std::numeric_limits<float>::infinity()));
    push.SetTorque(nan);
    push.CheckConsistency();
    EXPECT_EQ(Vector2f(0.0f, 0.0f), push.GetForce());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), push.GetRelativeForce());
    EXPECT_EQ(0.0f, push.GetTorque());
}
