// Box, circle and edge colliders on the ground body: shapes built in world coordinates from the
// fields and the transform, rebuilt by moves and field changes (and not by moves within the
// epsilon), the error state of shapes that cannot be built, enabling and activation, materials,
// bounds and the point test, the readers' repair of damaged values, and the body a search for
// the attached body finds.

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Geometry/GameObjectSpriteOutline.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace physics2dtest;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

class Collider2DTest : public Physics2DWorldTest
{
protected:
    // The cast is unchecked: the collider must have a fixture at this index, and its shape must be
    // a polygon.
    static const b2PolygonShape& PolygonOf(const Collider2D& collider, int index = 0)
    {
        return *static_cast<const b2PolygonShape*>(collider.GetFixtures()[index]->GetShape());
    }

    // The polygon's vertices sorted, so the library's hull order does not matter.
    static std::vector<std::pair<float, float>> SortedVertices(const b2PolygonShape& shape)
    {
        std::vector<std::pair<float, float>> v;
        for (int i = 0; i < shape.m_count; ++i)
            v.emplace_back(shape.m_vertices[i].x, shape.m_vertices[i].y);
        // Pairs compare by x and then by y, so an upright box comes out as lower left, upper left,
        // lower right, upper right. Expected lists must be written in that order.
        std::sort(v.begin(), v.end());
        return v;
    }
};
}

// A new box is 1 by 1, so at (3, 4) its corners lie at 3 ± 0.5 and 4 ± 0.5. These numbers are
// exact in binary, which is why the lists can be compared without a tolerance.
TEST_F(Collider2DTest, AStaticBoxIsBuiltInWorldCoordinatesOnTheGroundBody)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D", Vector3f(3.0f, 4.0f, 0.0f));
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_EQ(Ground(), box.GetAttachedBody());
    EXPECT_EQ(&box, GetColliderOfFixture(*box.GetFixtures()[0]));
    const b2PolygonShape& shape = PolygonOf(box);
    const std::vector<std::pair<float, float>> expected = {{2.5f, 3.5f}, {2.5f, 4.5f}, {3.5f, 3.5f}, {3.5f, 4.5f}};
    EXPECT_EQ(expected, SortedVertices(shape));
    EXPECT_FLOAT_EQ(0.01f, shape.m_radius) << "the skin is the settings' minimum penetration";
    EXPECT_EQ(0, box.GetErrorState());

    // A move builds the box again at the new place.
    TransformOf(box).SetPosition(Vector3f(-1.0f, 0.0f, 7.0f));
    // The shape reference taken above belongs to the fixture from before the move, so the fixture
    // is fetched afresh. The depth of 7 plays no part in the corners.
    ASSERT_EQ(1, box.GetShapeCount());
    const std::vector<std::pair<float, float>> moved = {{-1.5f, -0.5f}, {-1.5f, 0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}};
    EXPECT_EQ(moved, SortedVertices(PolygonOf(box)));
}

TEST_F(Collider2DTest, RotationScaleAndOffsetReachTheStaticCorners)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
    box.SetSize(Vector2f(2.0f, 1.0f));
    box.SetOffset(Vector2f(1.0f, 0.0f));
    TransformOf(box).SetLocalScale(Vector3f(-2.0f, 1.0f, 1.0f));
    // A quaternion holds the sine and cosine of half the angle, so the 45 degrees here make a
    // quarter turn about z.
    TransformOf(box).SetRotation(Quaternionf(0.0f, 0.0f, std::sin(0.25f * float(M_PI)), std::cos(0.25f * float(M_PI))));
    // Local corners (0..2, -0.5..0.5), x mirrored and doubled, then a quarter turn: x' = -y, y' = x.
    const std::vector<std::pair<float, float>> v = SortedVertices(PolygonOf(box));
    // For example, the local corner (2, 0.5) is scaled to (-4, 0.5) and then turned to (-0.5, -4),
    // the first entry.
    const std::vector<std::pair<float, float>> expected = {{-0.5f, -4.0f}, {-0.5f, 0.0f}, {0.5f, -4.0f}, {0.5f, 0.0f}};
    ASSERT_EQ(expected.size(), v.size());
    // The sine and cosine bring rounding, so these corners are compared with a tolerance.
    for (size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_NEAR(expected[i].first, v[i].first, 1e-5f) << i;
        EXPECT_NEAR(expected[i].second, v[i].second, 1e-5f) << i;
    }
}

TEST_F(Collider2DTest, AFlattenedBoxHasNoShapeUntilItsScaleIsRestored)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
    TransformOf(box).SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    EXPECT_EQ(0, box.GetShapeCount());
    EXPECT_EQ(Collider2D::kErrorNoShape, box.GetErrorState());
    // The failed build must also have taken the earlier fixture off the ground body, or the
    // flattened box would still collide at its old size.
    EXPECT_EQ(nullptr, Ground()->GetFixtureList());

    // Nothing but the transform changes here. The collider stayed enabled all along, so the scale
    // alone has to bring the shape back and clear the error.
    TransformOf(box).SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(1, box.GetShapeCount());
    EXPECT_EQ(Collider2D::kErrorNone, box.GetErrorState());
}

// A box whose area overflows a float has no shape, however finite its corners; one just within
// the range still builds.
TEST_F(Collider2DTest, ABoxWhoseAreaAFloatCannotHoldHasNoShape)
{
    // The square of 1e20 is 1e40, beyond the largest float of about 3.4e38, while 1e18 squared is
    // 1e36 and fits. The corners, at half the size, are finite in both cases.
    const struct
    {
        float size;
        int shapes;
        int errorState;
    } cases[] = {{1e20f, 0, Collider2D::kErrorNoShape}, {1e18f, 1, Collider2D::kErrorNone}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
        box.SetSize(Vector2f(c.size, c.size));
        // The size is stored as given even when no shape comes of it, so the getter alone does not
        // tell whether the box can collide.
        EXPECT_EQ(c.size, box.GetSize().x);
        EXPECT_EQ(c.shapes, box.GetShapeCount());
        EXPECT_EQ(c.errorState, box.GetErrorState());
    }
}

TEST_F(Collider2DTest, MovesWithinTheEpsilonAndRepeatedValuesRebuildNothing)
{
    Derud::GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D", Vector3f(1.0f, 1.0f, 0.0f));
    TransformOf(box).SetParent(parent.QueryComponent<::Transform>());
    // The fixture from before the changes. Each tiny change below must leave this very object in
    // place, since a rebuild would cost its contacts.
    const b2Fixture* fixture = box.GetFixtures()[0];

    parent.QueryComponent<::Transform>()->SetPosition(Vector3f(0.000001f, 0.0f, 0.0f));
    EXPECT_EQ(fixture, box.GetFixtures()[0]) << "a parent's tiny move keeps the fixture";
    box.SetOffset(Vector2f(0.000001f, 0.0f));
    EXPECT_EQ(fixture, box.GetFixtures()[0]) << "an offset change within the epsilon is none";
    box.SetSize(Vector2f(1.0f, 1.000001f));
    EXPECT_EQ(fixture, box.GetFixtures()[0]);

    parent.QueryComponent<::Transform>()->SetPosition(Vector3f(0.5f, 0.0f, 0.0f));
    ASSERT_EQ(1, box.GetShapeCount());
    // The child stands at 1 + 0.5 = 1.5 and is half a unit wide to each side, so its right side is
    // at 2.
    EXPECT_NEAR(2.0f, box.GetBounds().GetMax().x, 1e-5f) << "a real move of the parent rebuilds the child";
}

TEST_F(Collider2DTest, SizesAndRadiiAreRaisedToTheirMinimum)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
    box.SetSize(Vector2f(0.0f, 5.0f));
    // The sides are limited one by one: raising x leaves the 5 in y as it was.
    EXPECT_EQ(0.0001f, box.GetSize().x);
    EXPECT_EQ(5.0f, box.GetSize().y);
    // NaN fails each ordered comparison, so a limit written carelessly would let it through. Here
    // it has to end at the minimum, just as zero does.
    box.SetSize(Vector2f(kNaN, 2.0f));
    EXPECT_EQ(0.0001f, box.GetSize().x);

    CircleCollider2D& circle = Make<CircleCollider2D>("CircleCollider2D");
    struct Case { float in, out; };
    // The four cases are below the range, not a number, above the upper limit of one million, and
    // within the range, where the value must pass unchanged.
    const Case cases[] = {{-1.0f, 0.0001f}, {kNaN, 0.0001f}, {2e6f, 1e6f}, {3.0f, 3.0f}};
    for (const Case& c : cases)
    {
        circle.SetRadius(c.in);
        EXPECT_EQ(c.out, circle.GetRadius()) << c.in;
    }
}

TEST_F(Collider2DTest, ACircleTakesTheLargerScaleOfItsTransform)
{
    CircleCollider2D& circle = Make<CircleCollider2D>("CircleCollider2D", Vector3f(1.0f, 2.0f, 0.0f));
    // The factor is the larger of the absolute x and y scales, here 3 from the mirrored y, so the
    // default radius of 0.5 becomes 1.5. A circle cannot become an ellipse under uneven scaling.
    TransformOf(circle).SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    ASSERT_EQ(1, circle.GetShapeCount());
    const b2CircleShape& shape = *static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(1.5f, shape.m_radius);
    // The circle's centre is in world coordinates too. With no offset it is the position of the
    // transform.
    EXPECT_FLOAT_EQ(1.0f, shape.m_p.x);
    EXPECT_FLOAT_EQ(2.0f, shape.m_p.y);
    EXPECT_EQ(0, circle.GetErrorState());
}

TEST_F(Collider2DTest, ADisabledCircleKeepsItsRadiusForItsNextBuild)
{
    CircleCollider2D& circle = Make<CircleCollider2D>("CircleCollider2D");
    circle.SetEnabled(false);
    EXPECT_EQ(0, circle.GetShapeCount());
    // With no fixture to change, the new radius is only stored. Enabling builds the circle from
    // the stored field, so the change is not lost.
    circle.SetRadius(2.0f);
    EXPECT_EQ(0, circle.GetShapeCount());
    // The origin is the circle's centre, yet the test finds nothing, because it asks the shapes
    // and a disabled collider has none.
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(0.0f, 0.0f)));
    circle.SetEnabled(true);
    ASSERT_EQ(1, circle.GetShapeCount());
    EXPECT_FLOAT_EQ(2.0f, circle.GetFixtures()[0]->GetShape()->m_radius);
    // The two points lie just inside and just outside the radius of 2 set while the circle was
    // disabled.
    EXPECT_TRUE(circle.OverlapPoint(Vector2f(1.9f, 0.0f)));
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(2.1f, 0.0f)));
}

TEST_F(Collider2DTest, AnEdgeDropsNearDuplicatePointsAndNeedsTwoThatStayApart)
{
    EdgeCollider2D& edge = Make<EdgeCollider2D>("EdgeCollider2D");
    EXPECT_EQ(1, edge.GetShapeCount()) << "the default line from (-0.5, 0) to (0.5, 0)";

    // The middle point is too close to the first to make a segment, so a single one is built from
    // x = 0 to x = 1.
    const Vector2f nearDuplicate[] = {Vector2f(0.0f, 0.0f), Vector2f(0.001f, 0.0f), Vector2f(1.0f, 0.0f)};
    ASSERT_TRUE(edge.SetPoints(nearDuplicate, 3));
    ASSERT_EQ(1, edge.GetShapeCount());
    const b2EdgeShape& shape = *static_cast<const b2EdgeShape*>(edge.GetFixtures()[0]->GetShape());
    EXPECT_EQ(0.0f, shape.m_vertex1.x);
    EXPECT_EQ(1.0f, shape.m_vertex2.x);
    EXPECT_TRUE(shape.m_oneSided == false) << "edges collide from both sides";

    const Vector2f onePoint[] = {Vector2f(5.0f, 5.0f)};
    EXPECT_FALSE(edge.SetPoints(onePoint, 1));
    // The count is that of the stored points, including the near duplicate that took no part in
    // the shape.
    EXPECT_EQ(3, edge.GetPointCount()) << "a rejected list leaves the old points";

    const Vector2f coincident[] = {Vector2f(2.0f, 2.0f), Vector2f(2.0f, 2.0f)};
    // Two points are enough for the list to be accepted, even though they coincide. The failure
    // shows only in the build, as a missing shape and an error state, so a true result does not
    // promise a shape.
    ASSERT_TRUE(edge.SetPoints(coincident, 2));
    EXPECT_EQ(0, edge.GetShapeCount());
    EXPECT_EQ(Collider2D::kErrorNoShape, edge.GetErrorState());

    // Non-finite and far points are left out; the rest still makes a line.
    const Vector2f damaged[] = {Vector2f(kNaN, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(2e6f, 0.0f), Vector2f(0.0f, 1.0f),
                                Vector2f(kInfinity, 1.0f), Vector2f(1.0f, 1.0f)};
    // The NaN, the infinite and the 2e6 point drop out. What remains is (0, 0), (0, 1) and (1, 1),
    // which makes two segments and leaves no error.
    ASSERT_TRUE(edge.SetPoints(damaged, 6));
    EXPECT_EQ(2, edge.GetShapeCount());
    EXPECT_EQ(0, edge.GetErrorState());
}

TEST_F(Collider2DTest, CollidersOnInactiveObjectsHaveNoShapesUntilActivated)
{
    Derud::GameObject& go = CreateGameObject("Widget", "Transform", nullptr);
    // The object is made inactive before the collider is added, so the collider first wakes on an
    // inactive object and must wait for the activation to build.
    go.Deactivate();
    std::string error;
    AddComponent(go, "BoxCollider2D", &error);
    BoxCollider2D& box = *go.QueryComponent<BoxCollider2D>();
    EXPECT_EQ(0, box.GetShapeCount());
    go.Activate();
    EXPECT_EQ(1, box.GetShapeCount());
    go.Deactivate();
    EXPECT_EQ(0, box.GetShapeCount());
    EXPECT_EQ(nullptr, Ground()->GetFixtureList());
}

TEST_F(Collider2DTest, DestroyingAColliderRemovesItsFixtures)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
    Make<CircleCollider2D>("CircleCollider2D");
    // Box2D keeps one broad-phase proxy for a box or circle fixture, so the world's proxy count
    // tells how many of these fixtures exist. Destroying the box's object must leave the circle's
    // proxy alone.
    ASSERT_EQ(2, Ground()->GetWorld()->GetProxyCount());
    DestroyObjectHighLevel(&box.GetGameObject());
    EXPECT_EQ(1, Ground()->GetWorld()->GetProxyCount());
}

TEST_F(Collider2DTest, TriggerOffsetAndMaterialReachTheFixtures)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
    // No material has been assigned yet, so the friction is the default one.
    EXPECT_FLOAT_EQ(PhysicsMaterial2D::kDefaultFriction, box.GetFixtures()[0]->GetFriction());
    box.SetIsTrigger(true);
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_TRUE(box.GetFixtures()[0]->IsSensor());

    PhysicsMaterial2D* material = CreateObjectFromCode<PhysicsMaterial2D>(kDefaultAwakeFromLoad);
    material->SetFriction(0.9f);
    material->SetBounciness(0.5f);
    // Taken after the trigger change and before the material is set. The checks below read through
    // this same pointer, so they show friction and bounciness being written into the living
    // fixture.
    const b2Fixture* fixture = box.GetFixtures()[0];
    box.SetMaterial(PPtr<PhysicsMaterial2D>(material));
    EXPECT_EQ(fixture, box.GetFixtures()[0]) << "a material change rebuilds nothing";
    EXPECT_FLOAT_EQ(0.9f, fixture->GetFriction());
    EXPECT_FLOAT_EQ(0.5f, fixture->GetRestitution());

    // The box now covers 9.5 to 10.5 in x, so 10.2 is inside and the origin, which it covered
    // before, is outside. It is still a trigger, and the point test finds it all the same.
    box.SetOffset(Vector2f(10.0f, 0.0f));
    EXPECT_TRUE(box.OverlapPoint(Vector2f(10.2f, 0.2f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(0.0f, 0.0f)));
}

TEST_F(Collider2DTest, BoundsAreTheTightShapesAtTheTransformsDepth)
{
    BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D", Vector3f(3.0f, 4.0f, 2.0f));
    const AABB bounds = box.GetBounds();
    EXPECT_NEAR(3.0f, bounds.GetCenter().x, 1e-6f);
    EXPECT_NEAR(4.0f, bounds.GetCenter().y, 1e-6f);
    // The shapes are flat, so the depth comes from the transform and the extent along z is zero.
    EXPECT_EQ(2.0f, bounds.GetCenter().z);
    EXPECT_NEAR(0.5f, bounds.GetExtent().x, 1e-6f) << "the skin is left out";
    EXPECT_EQ(0.0f, bounds.GetExtent().z);

    CircleCollider2D& circle = Make<CircleCollider2D>("CircleCollider2D", Vector3f(-2.0f, 0.0f, 0.0f));
    EXPECT_NEAR(0.5f, circle.GetBounds().GetExtent().x, 1e-6f);
    circle.SetEnabled(false);
    // Without shapes the bounds shrink to a point at the transform's position instead of keeping
    // the last size.
    EXPECT_EQ(Vector3f(-2.0f, 0.0f, 0.0f), circle.GetBounds().GetCenter());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), circle.GetBounds().GetExtent());
}

namespace
{
// A stored box as an older or damaged file may hold it: only the fields the box reads by name.
struct StoredBox2D
{
    int version = 2;
    float density = 1.0f;
    Vector2f offset = Vector2f(0.0f, 0.0f);
    Vector2f size = Vector2f(1.0f, 1.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(density, "m_Density");
        // Data of version 1 hold the offset under the older name. The field must be written under
        // the name that fits the version, or the reader would not find it and the offset would
        // stay at its default.
        transfer.Transfer(offset, version >= 2 ? "m_Offset" : "m_Center");
        transfer.Transfer(size, "m_Size");
    }
};
}

TEST_F(Collider2DTest, DamagedStoredValuesLoadAsDefaultsOrClamped)
{
    // The stored values come first and the expected ones after them. One bad component discards a
    // whole vector: the offset (1, NaN) loads as (0, 0) and the size (NaN, 1) as (1, 1), whereas
    // SetSize raises just the bad side. Finite sizes that are too small are raised side by side,
    // and the density ends between 0 and one million, with NaN giving 0.
    struct Case { int version; float density; Vector2f offset, size; float densityOut; Vector2f offsetOut, sizeOut; };
    const Case cases[] = {
        {2, -1.0f, Vector2f(kInfinity, 0.0f), Vector2f(kNaN, 1.0f), 0.0f, Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f)},
        {2, 2e6f, Vector2f(1.0f, kNaN), Vector2f(0.0f, -3.0f), 1e6f, Vector2f(0.0f, 0.0f), Vector2f(0.0001f, 0.0001f)},
        {2, kNaN, Vector2f(1.0f, 2.0f), Vector2f(2.0f, 3.0f), 0.0f, Vector2f(1.0f, 2.0f), Vector2f(2.0f, 3.0f)},
        {1, 3.0f, Vector2f(4.0f, 5.0f), Vector2f(2.0f, 3.0f), 3.0f, Vector2f(4.0f, 5.0f), Vector2f(2.0f, 3.0f)},
        {1, 3.0f, Vector2f(kNaN, 5.0f), Vector2f(2.0f, 3.0f), 3.0f, Vector2f(0.0f, 0.0f), Vector2f(2.0f, 3.0f)},
    };
    for (const Case& c : cases)
    {
        StoredBox2D stored;
        stored.version = c.version;
        stored.density = c.density;
        stored.offset = c.offset;
        stored.size = c.size;
        BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D");
        // The values are read into a collider that already has a shape. Waking it after the
        // consistency check must rebuild that shape from the repaired fields, or the tiny box
        // would keep its old one.
        settingstest::ReadTolerant(settingstest::Store(stored, "BoxCollider2D"), box);
        box.CheckConsistency();
        box.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.densityOut, box.GetDensity()) << c.version << " " << c.density;
        EXPECT_EQ(c.offsetOut, box.GetOffset()) << c.version;
        EXPECT_EQ(c.sizeOut, box.GetSize()) << c.version;
        // A box raised to the minimum size is too small for the library: no shape, error state 1.
        const bool tiny = c.sizeOut.x < 0.01f;
        EXPECT_EQ(tiny ? 0 : 1, box.GetShapeCount()) << c.version;
        EXPECT_EQ(tiny ? 1 : 0, box.GetErrorState()) << c.version;
    }
}

namespace
{
// The bounds the renderer class would answer, installed for the test's own object only.
AABB gFakeBounds;
bool gHasFakeBounds = false;
// Fills in the result even when it answers false, so a caller that ignores the answer would show
// up by taking these bounds.
bool FakeLocalBounds(Derud::GameObject&, AABB& result)
{
    result = gFakeBounds;
    return gHasFakeBounds;
}

// Installs the fake for one scope and takes it out again at its end, also when a failed assertion
// leaves the test early. Colliders have to be added within the scope, because the bounds are asked
// for when a component is added. The values are set first, so the function does not answer with
// those of an earlier scope.
struct ScopedFakeBounds
{
    ScopedFakeBounds(bool has, const AABB& bounds)
    {
        gHasFakeBounds = has;
        gFakeBounds = bounds;
        SetGameObjectLocalBoundsFunction(&FakeLocalBounds);
    }
    ~ScopedFakeBounds() { SetGameObjectLocalBoundsFunction(nullptr); }
};

// The class name must be that of T, since the cast is unchecked, and the component must be one
// that can be added, since the result is dereferenced at once.
template<class T>
T& AddTo(Derud::GameObject& go, const char* className)
{
    std::string error;
    return *static_cast<T*>(AddComponent(go, className, &error));
}
}

// A collider added to a drawn object fits the object's local bounds; without bounds it keeps its
// defaults (the pentagon of a polygon then stands at the origin with size 1).
TEST_F(Collider2DTest, AnAddedColliderFitsTheLocalBoundsOfItsGameObject)
{
    // The box is given as centre and half sizes: (0.5, 2) makes a collider of 1 by 4. The half
    // depth of 7 is larger than both and must not find its way into a radius.
    const AABB drawn(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 2.0f, 7.0f));
    {
        ScopedFakeBounds bounds(true, drawn);
        Derud::GameObject& go = CreateGameObject("Drawn", "Transform", nullptr);
        BoxCollider2D& box = AddTo<BoxCollider2D>(go, "BoxCollider2D");
        EXPECT_EQ(Vector2f(1.0f, 4.0f), box.GetSize());
        EXPECT_EQ(Vector2f(1.0f, 2.0f), box.GetOffset());
        CircleCollider2D& circle = AddTo<CircleCollider2D>(go, "CircleCollider2D");
        EXPECT_EQ(2.0f, circle.GetRadius()) << "the larger of the x and y extents";
        EXPECT_EQ(Vector2f(1.0f, 2.0f), circle.GetOffset());
        EdgeCollider2D& edge = AddTo<EdgeCollider2D>(go, "EdgeCollider2D");
        ASSERT_EQ(2, edge.GetPointCount());
        // The line runs level through the centre of the bounds, from 1 - 0.5 to 1 + 0.5 at height
        // 2.
        EXPECT_EQ(Vector2f(0.5f, 2.0f), edge.GetPoints()[0]);
        EXPECT_EQ(Vector2f(1.5f, 2.0f), edge.GetPoints()[1]);
        PolygonCollider2D& polygon = AddTo<PolygonCollider2D>(go, "PolygonCollider2D");
        ASSERT_EQ(1, polygon.GetPoly().GetPathCount());
        EXPECT_EQ(5u, polygon.GetPoly().GetPath(0).size());
        for (const Vector2f& corner : polygon.GetPoly().GetPath(0))
            EXPECT_NEAR(2.0f, Magnitude(corner - Vector2f(1.0f, 2.0f)), 1e-4f) << "a pentagon of radius 2 about the centre";
    }
    {
        // The bounds are only 0.00002 wide. The edge falls back to its default line about the
        // origin, not about the bounds' centre at x = 4, while the circle can still use the height
        // of 3.
        ScopedFakeBounds bounds(true, AABB(Vector3f(4.0f, 0.0f, 0.0f), Vector3f(0.00001f, 3.0f, 0.0f)));
        Derud::GameObject& go = CreateGameObject("Thin", "Transform", nullptr);
        EdgeCollider2D& edge = AddTo<EdgeCollider2D>(go, "EdgeCollider2D");
        ASSERT_EQ(2, edge.GetPointCount()) << "too narrow for a segment: the default one";
        EXPECT_EQ(Vector2f(-0.5f, 0.0f), edge.GetPoints()[0]);
        CircleCollider2D& circle = AddTo<CircleCollider2D>(go, "CircleCollider2D");
        EXPECT_EQ(3.0f, circle.GetRadius());
    }
    {
        // The same bounds as in the first block, but reported as not available, so the colliders
        // must not use them.
        ScopedFakeBounds bounds(false, drawn);
        Derud::GameObject& go = CreateGameObject("Undrawn", "Transform", nullptr);
        EXPECT_EQ(Vector2f(1.0f, 1.0f), AddTo<BoxCollider2D>(go, "BoxCollider2D").GetSize());
        EXPECT_EQ(0.5f, AddTo<CircleCollider2D>(go, "CircleCollider2D").GetRadius());
        PolygonCollider2D& polygon = AddTo<PolygonCollider2D>(go, "PolygonCollider2D");
        ASSERT_EQ(1, polygon.GetPoly().GetPathCount());
        for (const Vector2f& corner : polygon.GetPoly().GetPath(0))
            EXPECT_NEAR(1.0f, Magnitude(corner), 1e-4f);
    }
}

namespace
{
// A sprite outline of one triangle, or none, as the sprite renderer class would answer.
int gOutlinePaths = 1;
// Keeps the detail argument of the latest call. It starts at zero, so a later non-zero value also
// shows that the function was called.
float gOutlineDetail = 0.0f;
// Answers true even when it gives no paths, so the caller has to look at the outline itself and
// not only at the result.
bool TriangleOutline(Derud::GameObject&, float detail, unsigned char, bool, Polygon2D& polygon)
{
    gOutlineDetail = detail;
    polygon.SetPathCount(gOutlinePaths);
    if (gOutlinePaths > 0)
    {
        Polygon2D::Path path;
        path.push_back(Vector2f(0, 0));
        path.push_back(Vector2f(1, 0));
        path.push_back(Vector2f(0, 1));
        polygon.SetPath(0, path);
    }
    return true;
}
}

// A polygon collider added to a sprite takes the sprite's outline; an outline without paths
// leaves it the pentagon.
TEST_F(Collider2DTest, AnAddedPolygonTakesTheOutlineOfTheSpriteItsObjectDraws)
{
    SetGameObjectSpriteOutlineFunction(&TriangleOutline);
    for (const int paths : {1, 0})
    {
        gOutlinePaths = paths;
        Derud::GameObject& go = CreateGameObject("Sprite", "Transform", nullptr);
        PolygonCollider2D& polygon = AddTo<PolygonCollider2D>(go, "PolygonCollider2D");
        ASSERT_EQ(1, polygon.GetPoly().GetPathCount()) << paths;
        // Three corners mean the triangle was taken, five mean the default pentagon stayed.
        EXPECT_EQ(paths == 1 ? 3u : 5u, polygon.GetPoly().GetPath(0).size()) << paths;
        EXPECT_GT(polygon.GetShapeCount(), 0) << paths;
    }
    EXPECT_EQ(0.25f, gOutlineDetail);
    SetGameObjectSpriteOutlineFunction(nullptr);
}

// "OnUpdateCollider2D" hands an edge its first path as points and a polygon its first path as
// path 0, both rebuilt at once; a message without a path changes neither.
TEST_F(Collider2DTest, TheUpdateColliderMessageGivesEdgesAndPolygonsTheirFirstPath)
{
    EdgeCollider2D& edge = Make<EdgeCollider2D>("EdgeCollider2D");
    PolygonCollider2D& polygon = Make<PolygonCollider2D>("PolygonCollider2D", Vector3f(10.0f, 0.0f, 0.0f));
    // Starting from a triangle makes the change visible: four corners afterwards can only come
    // from the message.
    polygon.CreatePrimitive(3, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), true);

    Polygon2D update;
    const Vector2f square[] = {Vector2f(0.0f, 0.0f), Vector2f(2.0f, 0.0f), Vector2f(2.0f, 2.0f), Vector2f(0.0f, 2.0f)};
    update.SetPoints(square, 4);
    const Vector2f ignored[] = {Vector2f(5.0f, 5.0f), Vector2f(6.0f, 6.0f), Vector2f(5.0f, 6.0f)};
    // Adds a second path behind the square. Neither collider may pick it up, so its points lie
    // well away from the square.
    update.SetPathCount(2);
    Polygon2D::Path second;
    second.assign(ignored, ignored + 3);
    update.SetPath(1, second);

    MessageData data;
    // The message carries the address of the polygon, which still belongs to the test and has to
    // live until both messages have been sent.
    data.SetPointer(&update, kMessageParameterCollider2DUpdate);
    edge.GetGameObject().SendMessageAny(kUpdateCollider2D, data);
    polygon.GetGameObject().SendMessageAny(kUpdateCollider2D, data);

    ASSERT_EQ(4, edge.GetPointCount());
    EXPECT_EQ(3, edge.GetShapeCount()) << "the open line through the square's four corners";
    // The third and last segment ends at (0, 2). A closed outline would have a fourth one leading
    // back to (0, 0).
    const b2EdgeShape& last = *static_cast<const b2EdgeShape*>(edge.GetFixtures()[2]->GetShape());
    EXPECT_EQ(0.0f, last.m_vertex2.x);
    EXPECT_EQ(2.0f, last.m_vertex2.y);

    ASSERT_EQ(1, polygon.GetPoly().GetPathCount()) << "path 0 replaced, no path added";
    ASSERT_EQ(4u, polygon.GetPoly().GetPath(0).size());
    ASSERT_EQ(1, polygon.GetShapeCount());
    // The path is local to the polygon's object at x = 10, so the square's 0 to 2 becomes 10 to
    // 12.
    const std::vector<std::pair<float, float>> corners = {{10.0f, 0.0f}, {10.0f, 2.0f}, {12.0f, 0.0f}, {12.0f, 2.0f}};
    EXPECT_EQ(corners, SortedVertices(PolygonOf(polygon))) << "the square rebuilt in world coordinates";

    // A polygon without paths has no first path to hand over, so both colliders must keep the
    // square they were just given.
    Polygon2D empty;
    MessageData nothing;
    nothing.SetPointer(&empty, kMessageParameterCollider2DUpdate);
    edge.GetGameObject().SendMessageAny(kUpdateCollider2D, nothing);
    polygon.GetGameObject().SendMessageAny(kUpdateCollider2D, nothing);
    EXPECT_EQ(4, edge.GetPointCount());
    EXPECT_EQ(4u, polygon.GetPoly().GetPath(0).size());
}

// The edge count script code reads is the stored line's: one less than its points (-1 without
// any), whatever the shapes that could be built from them.
TEST_F(Collider2DTest, AnEdgeCountsTheSegmentsOfItsStoredPoints)
{
    EdgeCollider2D& edge = Make<EdgeCollider2D>("EdgeCollider2D");
    struct Case
    {
        std::vector<Vector2f> points;
        int edges;
        int shapes;
    };
    // Each case lists the points, the edges counted and the shapes built. In the first, three
    // points count as two edges, but the near duplicate leaves one shape; in the second,
    // coinciding points count as one edge with no shape at all.
    const Case cases[] = {
        {{Vector2f(0.0f, 0.0f), Vector2f(0.001f, 0.0f), Vector2f(1.0f, 0.0f)}, 2, 1},
        {{Vector2f(2.0f, 2.0f), Vector2f(2.0f, 2.0f)}, 1, 0},
        {{Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 1.0f)}, 3, 3},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(edge.SetPoints(c.points.data(), int(c.points.size())));
        EXPECT_EQ(c.edges, edge.GetEdgeCount()) << c.points.size();
        EXPECT_EQ(c.shapes, edge.GetShapeCount()) << c.points.size();
    }
    // The four points of the last case are still set here, which gives the three edges expected
    // below.
    edge.SetEnabled(false);
    EXPECT_EQ(0, edge.GetShapeCount());
    EXPECT_EQ(3, edge.GetEdgeCount()) << "a disabled edge keeps its line";
}

// Without shapes, the attached body a search finds is the body on the collider's own object, else
// the first one up its parents, whether their objects are active or not.
TEST_F(Collider2DTest, ASearchForTheAttachedBodyIgnoresWhetherObjectsAreActive)
{
    struct Case
    {
        const char* name;
        bool ownBody;
        bool parentActive;
        bool childActive;
        bool expectOwn;   // else the parent's
    } const cases[] = {
        {"its own body, its object inactive", true, true, false, true},
        {"its own body under an inactive parent", true, false, true, true},
        {"the parent's body, the parent inactive", false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        Derud::GameObject& parent = CreateGameObject("Parent", "Transform", "Rigidbody2D", nullptr);
        Derud::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
        child.QueryComponent<::Transform>()->SetParent(parent.QueryComponent<::Transform>());
        // Stays null when the child is to have no body of its own. The parent has one in each
        // case, so the first two rows also show that the nearer body wins.
        Rigidbody2D* own = c.ownBody ? static_cast<Rigidbody2D*>(AddComponent(child, "Rigidbody2D", &error)) : nullptr;
        BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(child, "BoxCollider2D", &error));
        // Deactivation comes after both components are in place, so the collider loses shapes it
        // already had. An inactive parent makes the child inactive as well.
        if (!c.childActive)
            child.Deactivate();
        if (!c.parentActive)
            parent.Deactivate();
        // The search matters only without shapes. If one were left, its fixture would name the
        // body and the checks below would prove nothing about the walk up the parents.
        ASSERT_EQ(0, box.GetShapeCount());
        EXPECT_EQ(c.expectOwn ? own : parent.QueryComponent<Rigidbody2D>(), box.GetAttachedRigidbody(true));
        EXPECT_EQ(nullptr, box.GetAttachedRigidbody(false)) << "without a search only the shapes' body counts";
        DestroyObjectHighLevel(&parent);
    }
}
