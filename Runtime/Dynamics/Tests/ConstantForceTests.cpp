// Constant forces: the four vectors each fixed step through the fixed behaviour manager, only
// while enabled and active, and the error without a body of the game object's own.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{

class ConstantForceTest : public BodyTest
{
protected:
    // The player loop's order within a fixed step: behaviours, then the physics step.
    static void FixedStep(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            GetFixedBehaviourManager().Update();
            Step();
        }
    }
    static ConstantForce& PushedBody(const char* name)
    {
        Derud::GameObject& go = Make(name, Vector3f(0, 0, 0), "Rigidbody", "BoxCollider", "ConstantForce");
        Rigidbody& body = BodyOf(go);
        body.SetUseGravity(false);
        body.SetAngularDrag(0);
        return *go.QueryComponent<ConstantForce>();
    }
};

TEST_F(ConstantForceTest, TheFourVectorsPushEachFixedStepAndARelativeForceFollowsTheBodysTurn)
{
    ConstantForce& force = PushedBody("Pushed");
    Rigidbody& body = BodyOf(force.GetGameObject());
    // A quarter turn about y: the body's +z is world +x.
    body.SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    force.m_RelativeForce = Vector3f(0, 0, 1);
    force.m_Force = Vector3f(0, 2, 0);
    FixedStep(5);
    EXPECT_NEAR(body.GetVelocity().x, 5 * kStep, 1e-4f) << "the relative force pushes along world +x";
    EXPECT_NEAR(body.GetVelocity().y, 10 * kStep, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().z, 0, 1e-5f);

    force.SetEnabled(false);
    const Vector3f before = body.GetVelocity();
    FixedStep(3);
    EXPECT_EQ(body.GetVelocity(), before) << "a disabled constant force does nothing";
}

TEST_F(ConstantForceTest, ZeroVectorsNeverWakeTheBody)
{
    ConstantForce& force = PushedBody("Still");
    Rigidbody& body = BodyOf(force.GetGameObject());
    body.Sleep();
    FixedStep(3);
    EXPECT_TRUE(body.IsSleeping());
}

TEST_F(ConstantForceTest, WithoutItsOwnBodyItLogsAtEveryStep)
{
    Derud::GameObject& parent = Make("Parent", Vector3f(0, 0, 0), "Rigidbody");
    // Added without its requirement, as damaged or old data can hold it.
    Derud::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
    TransformOf(child).SetParent(&TransformOf(parent));
    std::string error;
    ASSERT_NE(AddComponentUnchecked(child, CLASS_ConstantForce, static_cast<ScriptingClass*>(nullptr), &error), nullptr) << error;
    ASSERT_EQ(child.QueryComponent<Rigidbody>(), nullptr);
    child.QueryComponent<ConstantForce>()->m_Force = Vector3f(0, 1, 0);
    ScopedLogCapture log;
    FixedStep(3);
    EXPECT_EQ(log.Count("ConstantForce requires a Rigidbody component, but non is present."), 3u);
}

} // namespace
