// The ignored pairs of colliders and the world's contact filter over them and the layer matrix.

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

using namespace physics2dtest;

namespace
{
// Asks the contact filter directly whether two fixtures may meet, without stepping the world. The
// ignored pairs and the layer matrix are set through the physics manager, while the answers come
// from a filter object held by the test fixture, so a changed answer shows that the filter
// consults the manager's state at the time of the call. The boxes get no rigid body here and count
// as static.
class ContactFilter2DTest : public Physics2DWorldTest
{
protected:
    Physics2DManager& Manager() { return *GetPhysicsManager2D(); }
    // Takes the first fixture unchecked, so the collider must have built at least one shape.
    static b2Fixture* FixtureOf(const Collider2D& collider) { return collider.GetFixtures()[0]; }
    bool Filter(const Collider2D& a, const Collider2D& b) { return m_Filter.ShouldCollide(FixtureOf(a), FixtureOf(b)); }

    ContactFilter2D m_Filter;
};
}

TEST_F(ContactFilter2DTest, IgnoredPairsAreUnorderedAndForgottenWhenAColliderLeaves)
{
    BoxCollider2D& a = Make<BoxCollider2D>("BoxCollider2D");
    BoxCollider2D& b = Make<BoxCollider2D>("BoxCollider2D");
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b));
    Manager().IgnoreCollision(&a, &b, true);
    EXPECT_TRUE(Manager().GetIgnoreCollision(&b, &a));
    Manager().IgnoreCollision(&a, &a, true);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &a)) << "a collider with itself is never a pair";
    Manager().IgnoreCollision(&a, nullptr, true);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, nullptr));

    // The pair is still ignored here, so the false below is the work of the deactivation and not
    // of an earlier clear.
    b.GetGameObject().Deactivate();
    b.GetGameObject().Activate();
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b)) << "deactivation leaves the pair; it must be set again";
    // Set as (b, a) and cleared as (a, b): both orders have to reach the same entry.
    Manager().IgnoreCollision(&b, &a, true);
    Manager().IgnoreCollision(&a, &b, false);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b));
}

TEST_F(ContactFilter2DTest, StaticShapesMeetOnlyThroughTriggersOfCollidingLayersAndUnignoredPairs)
{
    BoxCollider2D& trigger = Make<BoxCollider2D>("BoxCollider2D");
    trigger.SetIsTrigger(true);
    BoxCollider2D& solid = Make<BoxCollider2D>("BoxCollider2D");
    BoxCollider2D& other = Make<BoxCollider2D>("BoxCollider2D");
    EXPECT_FALSE(Filter(solid, other)) << "two static solids never touch";
    EXPECT_TRUE(Filter(trigger, solid));

    trigger.GetGameObject().SetLayer(3);
    solid.GetGameObject().SetLayer(5);
    Manager().IgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(Manager().GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(Filter(trigger, solid));
    EXPECT_FALSE(Filter(solid, trigger));
    Manager().IgnoreLayerCollision(5, 3, false);
    EXPECT_TRUE(Filter(trigger, solid));

    // The layers collide again at this point, so a refusal can come from the ignored pair alone.
    Manager().IgnoreCollision(&solid, &trigger, true);
    EXPECT_FALSE(Filter(trigger, solid));
    Manager().IgnoreCollision(&solid, &trigger, false);
    EXPECT_TRUE(Filter(trigger, solid));
}

TEST_F(ContactFilter2DTest, TouchTestsAnswerFalseForMissingOrSameColliders)
{
    BoxCollider2D& a = Make<BoxCollider2D>("BoxCollider2D");
    EXPECT_FALSE(a.IsTouching(&a));
    EXPECT_FALSE(a.IsTouching(nullptr));
    EXPECT_FALSE(Manager().IsTouchingLayers(nullptr, -1));
    EXPECT_FALSE(a.IsTouchingLayers(-1)) << "nothing touches a lone static box";
}
