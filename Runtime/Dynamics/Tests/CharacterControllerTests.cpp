// The character controller component: its scaled capsule, moves and simple moves under gravity,
// the hits it records and what its filter ignores, and its setters' rules.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "External/PhysicsSDK/CharacterController.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
std::vector<std::string>& HitJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

void RecordHit(CharacterController&, const RecordedControllerColliderHit& hit)
{
    HitJournal().push_back(hit.collider->GetGameObject().GetName());
}

class CharacterControllerTest : public BodyTest
{
protected:
    void SetUp() override
    {
        BodyTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        m_Time->SetCaptureFramerate(50);   // a delta of 0.02 s per frame
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->ResetTime(true);
        m_Time->Update();
        HitJournal().clear();
        SetControllerHitMessageFunction(&RecordHit);
        Derud::GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
        TransformOf(floor).SetLocalScale(Vector3f(100, 1, 100));
    }
    void TearDown() override
    {
        SetControllerHitMessageFunction(nullptr);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        BodyTest::TearDown();
    }
    static CharacterController& Controller(const char* name, const Vector3f& position, const char* extra = nullptr)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "CharacterController", extra, nullptr);
        TransformOf(go).SetPosition(position);
        return *go.QueryComponent<CharacterController>();
    }
    TimeManager* m_Time = nullptr;
};

TEST_F(CharacterControllerTest, TheCapsuleTakesTheLargerHorizontalScale)
{
    CharacterController& c = Controller("Scaled", Vector3f(0, 3, 0));
    c.SetRadius(0.3f);
    TransformOf(c.GetGameObject()).SetLocalScale(Vector3f(2, 1, 3));
    float radius = 0, height = 0;
    c.GetGlobalExtents(radius, height);
    EXPECT_FLOAT_EQ(radius, 0.3f * 3);
    EXPECT_NEAR(height, 2 - 2 * 0.9f, 1e-5f);
    ASSERT_NE(c.GetController(), nullptr);
    EXPECT_FLOAT_EQ(c.GetController()->getRadius(), 0.9f) << "the scale change reached the capsule";
    c.SetRadius(0.5f);
    c.GetGlobalExtents(radius, height);
    EXPECT_FLOAT_EQ(height, 0.00001f) << "shorter than twice its radius: the smallest cylinder";
    EXPECT_FLOAT_EQ(c.GetController()->getHeight(), 0.00001f);
}

TEST_F(CharacterControllerTest, ASecondOfSimpleMoveFallsAtGravityAndLandingResetsIt)
{
    CharacterController& c = Controller("Falling", Vector3f(0, 200, 0));
    bool grounded = true;
    for (int i = 0; i < 50; ++i)
        grounded = c.SimpleMove(Vector3f(0, 100, 0));   // y of the speed plays no part
    EXPECT_FALSE(grounded);
    EXPECT_NEAR(c.GetVerticalSpeed(), -9.81f, 0.01f);
    EXPECT_NEAR(c.GetVelocity().y, -9.81f, 0.05f);
    for (int i = 0; i < 2000 && !c.IsGrounded(); ++i)
        c.SimpleMove(Vector3f(0, 0, 0));
    EXPECT_TRUE(c.IsGrounded());
    EXPECT_EQ(c.GetVerticalSpeed(), 0.0f);
    EXPECT_NEAR(TransformOf(c.GetGameObject()).GetPosition().y, 1.08f, 2e-3f) << "half height plus the skin width";
    // On the ground the horizontal speed is taken.
    c.SimpleMove(Vector3f(5, 0, 0));
    EXPECT_NEAR(TransformOf(c.GetGameObject()).GetPosition().x, 0.1f, 1e-3f);
}

TEST_F(CharacterControllerTest, HitsArriveInOrderAndChildColliderAreIgnored)
{
    CharacterController& c = Controller("Walker", Vector3f(0, 1.08f, 0), "ReportRecorder");
    Derud::GameObject& child = Make("Child", Vector3f(1, 1, 0), "BoxCollider");
    TransformOf(child).SetParent(&TransformOf(c.GetGameObject()));
    Make("Wall", Vector3f(3, 1, 0), "BoxCollider");
    c.Move(Vector3f(0, -0.1f, 0));
    c.Move(Vector3f(5, 0, 0));
    EXPECT_TRUE(c.GetCollisionFlags() & CharacterController::kCollidedSides);
    ASSERT_FALSE(HitJournal().empty());
    // The first move lands on the floor; the second meets the wall sideways, then lands again.
    const std::vector<std::string> expected = {"Floor", "Wall", "Floor"};
    EXPECT_EQ(HitJournal(), expected);
    for (const std::string& name : HitJournal())
        EXPECT_NE(name, "Child");
    // The wall at x = 2.5; radius 0.5 and skin 0.08 before it (the child moved with the walker).
    EXPECT_NEAR(TransformOf(c.GetGameObject()).GetPosition().x, 2.5f - 0.5f - 0.08f, 1e-2f);
}

// The physics manager's layer rules hold for the capsule: a wall of a layer it ignores against
// the walker's is walked through, and two controllers meet only where the layer collision
// matrix lets their layers meet.
TEST_F(CharacterControllerTest, IgnoredLayersAreWalkedThroughByAWalkerAndByAnotherController)
{
    PhysicsManager& physics = *GetPhysicsManagerPtr();
    struct Case
    {
        const char* name;
        bool wallIsAController;
        bool ignored;
    };
    const Case cases[] = {
        {"a wall on a layer met", false, false},
        {"a wall on an ignored layer", false, true},
        {"a controller on a layer met", true, false},
        {"a controller on an ignored layer", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HitJournal().clear();
        physics.IgnoreCollision(8, 9, c.ignored);
        CharacterController& walker = Controller("Walker", Vector3f(0, 1.08f, 0), "ReportRecorder");
        walker.GetGameObject().SetLayer(8);
        Derud::GameObject& wall = c.wallIsAController ? Controller("Wall", Vector3f(3, 1.08f, 0)).GetGameObject()
                                                      : Make("Wall", Vector3f(3, 1, 0), "BoxCollider");
        wall.SetLayer(9);
        walker.Move(Vector3f(5, 0, 0));
        const float x = TransformOf(walker.GetGameObject()).GetPosition().x;
        if (c.ignored)
        {
            EXPECT_NEAR(x, 5.0f, 1e-3f);
            EXPECT_TRUE(std::find(HitJournal().begin(), HitJournal().end(), "Wall") == HitJournal().end());
        }
        else
        {
            // A controller is met at its whole size (both radii and the skin width), a wall at
            // its face (x = 2.5).
            EXPECT_NEAR(x, c.wallIsAController ? 3.0f - 0.5f - 0.5f - 0.08f : 2.5f - 0.5f - 0.08f, 1e-2f);
            EXPECT_TRUE(std::find(HitJournal().begin(), HitJournal().end(), "Wall") != HitJournal().end());
        }
        DestroyObjectHighLevel(&walker.GetGameObject());
        DestroyObjectHighLevel(&wall);
    }
    physics.IgnoreCollision(8, 9, false);
}

// The scene holds the capsule as a kinematic body of 0.8 of its size: a ray that passes the
// axis at 0.7 of the radius hits it, one at 0.9 of the radius does not.
TEST_F(CharacterControllerTest, TheSceneHoldsTheCapsuleAtFourFifthsOfItsSize)
{
    CharacterController& c = Controller("Body", Vector3f(0, 3, 0));
    c.SetRadius(1.0f);
    c.SetHeight(4.0f);
    ASSERT_NE(nullptr, c.GetShape());
    struct Case
    {
        float offset;
        bool hits;
    };
    for (const Case& row : {Case{0.7f, true}, Case{0.9f, false}})
    {
        ::RaycastHit hit;
        const bool any = m_Manager->GetQuery().Raycast(Ray(Vector3f(row.offset, 3, -10), Vector3f(0, 0, 1)), 100, hit, -1, 0);
        EXPECT_EQ(row.hits, any && hit.collider == &c) << row.offset;
    }
    // Above the scaled cylinder (half of 0.8 of the height 4 minus two radii, plus 0.8 of the
    // radius, above the centre) nothing is hit either.
    ::RaycastHit over;
    const bool above = m_Manager->GetQuery().Raycast(Ray(Vector3f(0, 3 + 1.8f, -10), Vector3f(0, 0, 1)), 100, over, -1, 0);
    EXPECT_FALSE(above && over.collider == &c);
}

TEST_F(CharacterControllerTest, SettersKeepTheirRulesAndBadMovesAreRefused)
{
    CharacterController& c = Controller("Rules", Vector3f(0, 3, 0));
    ScopedLogCapture log;
    c.SetStepOffset(5);
    EXPECT_EQ(c.GetStepOffset(), 2.0f);
    EXPECT_EQ(log.Count("Step offset can't be greater than the height of the character controller"), 1u);
    c.SetStepOffset(-1);
    EXPECT_EQ(c.GetStepOffset(), 0.0f);
    c.SetIsTrigger(true);
    EXPECT_FALSE(c.GetIsTrigger());
    EXPECT_EQ(log.Count("A Character Controller cannot be a trigger."), 1u);
    const Vector3f before = TransformOf(c.GetGameObject()).GetPosition();
    EXPECT_EQ(c.Move(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0)), 0);
    EXPECT_EQ(TransformOf(c.GetGameObject()).GetPosition(), before);
    c.SetStepOffset(0.3f);
    c.SetSkinWidth(0);
    c.SetCenter(Vector3f(0, 0.5f, 0));   // made again, now with settings the capsule refuses
    EXPECT_EQ(c.GetController(), nullptr);
    EXPECT_EQ(c.GetShape(), nullptr);
    EXPECT_EQ(log.Count("Skin Width must be positive."), 1u);
    EXPECT_EQ(c.Move(Vector3f(1, 0, 0)), 0);
}

// The capsule refuses a motion that is not finite with its own error: the character stays where
// it was, with no speed and no contacts from that move.
TEST_F(CharacterControllerTest, ANonFiniteMoveLeavesTheCharacterStillAndUntouched)
{
    CharacterController& c = Controller("Walker", Vector3f(0, 1.1f, 0));
    c.Move(Vector3f(0.5f, -0.2f, 0));
    ASSERT_GT(c.GetVelocity().x, 1.0f);
    ASSERT_NE(0, c.GetCollisionFlags());
    const Vector3f before = TransformOf(c.GetGameObject()).GetPosition();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Vector3f& motion : {Vector3f(nan, 0, 0), Vector3f(0, -inf, 0)})
    {
        ScopedLogCapture log;
        EXPECT_EQ(0, c.Move(motion));
        EXPECT_EQ(before, TransformOf(c.GetGameObject()).GetPosition());
        EXPECT_EQ(Vector3f::zero, c.GetVelocity());
        EXPECT_EQ(0, c.GetCollisionFlags());
        EXPECT_EQ(1, log.Count("CapsuleController::move: displacement is not valid."));
        EXPECT_EQ(1, log.Count(""));
    }
}

// The controller's own fields as a given version stored them; version 1 allowed steeper slope
// limits.
struct OldController
{
    int version = 1;
    float m_Height = 2, m_Radius = 0.3f, m_SlopeLimit = 60, m_StepOffset = 0.3f, m_SkinWidth = 0.08f,
          m_MinMoveDistance = 0;
    Vector3f m_Center;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
        transfer.Transfer(m_StepOffset, "m_StepOffset");
        transfer.Transfer(m_SkinWidth, "m_SkinWidth");
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center");
    }
};

TEST_F(CharacterControllerTest, VersionOneSlopeLimitsLoadAtMost45)
{
    OldController old;
    const sertest::Stored stored = sertest::Store(old, "CharacterController");
    CharacterController& c = Controller("Old", Vector3f(0, 3, 0));
    sertest::ReadSafe(stored.tree, stored.bytes, c, "CharacterController");
    EXPECT_EQ(c.GetSlopeLimit(), 45.0f);
}

TEST_F(CharacterControllerTest, ALiveControllerTakesReloadedFieldsAtAwake)
{
    CharacterController& c = Controller("Reloaded", Vector3f(0, 3, 0));
    ASSERT_NE(c.GetController(), nullptr);
    EXPECT_NEAR(c.GetController()->getSlopeLimit(), std::cos(45 * 3.14159265f / 180), 1e-6f);

    OldController stored;
    stored.version = 2;
    stored.m_SlopeLimit = 30;
    stored.m_Center = Vector3f(0, 1, 0);
    stored.m_Radius = 0.4f;
    const sertest::Stored bytes = sertest::Store(stored, "CharacterController");
    sertest::ReadSafe(bytes.tree, bytes.bytes, c, "CharacterController");
    c.AwakeFromLoad(kDefaultAwakeFromLoad);

    ASSERT_NE(c.GetController(), nullptr);
    EXPECT_NEAR(c.GetController()->getSlopeLimit(), std::cos(30 * 3.14159265f / 180), 1e-6f)
        << "the reloaded slope limit reached the capsule";
    EXPECT_FLOAT_EQ(c.GetController()->getRadius(), 0.4f);
    const PhysicsSDK::ExtendedVec3 centre = c.GetController()->getPosition();
    EXPECT_NEAR(centre.y, 4.0, 1e-5) << "the capsule stands on the reloaded centre";
    EXPECT_EQ(c.GetShape(), c.GetController()->getShape());
}
}
