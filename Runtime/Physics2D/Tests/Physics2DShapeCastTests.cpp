// Circle and box casts against static colliders: the first touch along the path (centroid,
// point, normal, fraction), degenerate sizes, start-inside casts with the setting on and off, a
// turned box, infinite distances and the buffer forms.

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <limits>
#include <string>
#include <vector>

using namespace physics2dtest;

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const int kAllLayers = -1;

// Box2D's time of impact stops within its contact tolerance, a few hundredths of a unit early.
const float kImpactTolerance = 0.03f;

class Physics2DShapeCastTest : public Physics2DWorldTest
{
protected:
    Physics2DManager& Manager() { return *GetPhysicsManager2D(); }

    // A 2 x 2 box whose left face lies at x = 5.
    BoxCollider2D& Wall()
    {
        BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D", Vector3f(6.0f, 0.0f, 0.0f));
        box.SetSize(Vector2f(2.0f, 2.0f));
        return box;
    }

    std::vector<RaycastHit2D> CircleAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance)
    {
        std::vector<RaycastHit2D> hits;
        Manager().CircleCastAll(origin, radius, direction, distance, kAllLayers, -kInfinity, kInfinity, hits);
        return hits;
    }
};
}

TEST_F(Physics2DShapeCastTest, ACircleStopsAtItsFirstTouchOfAFace)
{
    BoxCollider2D& wall = Wall();
    const std::vector<RaycastHit2D> hits = CircleAll(Vector2f(0.0f, 0.0f), 1.0f, Vector2f(1.0f, 0.0f), 10.0f);
    ASSERT_EQ(1u, hits.size());
    const RaycastHit2D& hit = hits[0];
    EXPECT_EQ(&wall, hit.collider);
    EXPECT_NEAR(0.4f, hit.fraction, kImpactTolerance / 10.0f);
    EXPECT_NEAR(4.0f, hit.centroid.x, kImpactTolerance);
    EXPECT_NEAR(0.0f, hit.centroid.y, 1e-5f);
    EXPECT_NEAR(4.0f, hit.distance, kImpactTolerance);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-5f) << "from the collider towards the cast shape";
    EXPECT_NEAR(0.0f, hit.normal.y, 1e-5f);
    EXPECT_NEAR(5.0f, hit.point.x, kImpactTolerance);

    // At infinity the fraction measures the path.
    const std::vector<RaycastHit2D> far = CircleAll(Vector2f(0.0f, 0.0f), 1.0f, Vector2f(2.0f, 0.0f), kInfinity);
    ASSERT_EQ(1u, far.size());
    EXPECT_NEAR(4.0f, far[0].fraction, kImpactTolerance);
}

TEST_F(Physics2DShapeCastTest, TinyShapesAndEmptyBuffersFindNothing)
{
    Wall();
    EXPECT_TRUE(CircleAll(Vector2f(0.0f, 0.0f), 0.0001f, Vector2f(1.0f, 0.0f), 10.0f).empty());
    EXPECT_EQ(1u, CircleAll(Vector2f(0.0f, 0.0f), 0.00011f, Vector2f(1.0f, 0.0f), 10.0f).size());
    std::vector<RaycastHit2D> hits;
    EXPECT_EQ(0, Manager().BoxCastAll(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0001f), 0.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers,
                                      -kInfinity, kInfinity, hits));
    RaycastHit2D one;
    EXPECT_EQ(0, Manager().CircleCast(Vector2f(0.0f, 0.0f), 1.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, &one, 0));
    EXPECT_EQ(1, Manager().CircleCast(Vector2f(0.0f, 0.0f), 1.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, &one, 1));
    // Paths the library cannot measure find nothing rather than tripping it.
    EXPECT_TRUE(CircleAll(Vector2f(NAN, 0.0f), 1.0f, Vector2f(1.0f, 0.0f), 10.0f).empty());
    EXPECT_TRUE(CircleAll(Vector2f(0.0f, 0.0f), 1.0f, Vector2f(NAN, 0.0f), 10.0f).empty());
}

TEST_F(Physics2DShapeCastTest, ACastThatStartsOverlappingReportsItOnlyWhileTheSettingIsOn)
{
    BoxCollider2D& wall = Wall();
    std::vector<RaycastHit2D> hits = CircleAll(Vector2f(5.5f, 0.0f), 0.5f, Vector2f(-1.0f, 0.0f), 3.0f);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(&wall, hits[0].collider);
    EXPECT_EQ(0.0f, hits[0].fraction);

    Settings().SetQueriesStartInColliders(false);
    EXPECT_TRUE(CircleAll(Vector2f(5.5f, 0.0f), 0.5f, Vector2f(-1.0f, 0.0f), 3.0f).empty());
}

TEST_F(Physics2DShapeCastTest, ABoxIsTurnedByItsAngleBeforeItSweeps)
{
    Wall();
    std::vector<RaycastHit2D> hits;
    // A 4 x 1 box: lying it reaches the face 2 units before its origin, standing half a unit.
    Manager().BoxCastAll(Vector2f(0.0f, 0.0f), Vector2f(4.0f, 1.0f), 0.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity,
                         kInfinity, hits);
    ASSERT_EQ(1u, hits.size());
    EXPECT_NEAR(3.0f, hits[0].centroid.x, kImpactTolerance);
    Manager().BoxCastAll(Vector2f(0.0f, 0.0f), Vector2f(4.0f, 1.0f), 90.0f, Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity,
                         kInfinity, hits);
    ASSERT_EQ(1u, hits.size());
    EXPECT_NEAR(4.5f, hits[0].centroid.x, kImpactTolerance);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4f);
}

TEST_F(Physics2DShapeCastTest, CastsReportEachColliderOnceNearestFirstWhateverItsShape)
{
    Wall();
    CircleCollider2D& circle = Make<CircleCollider2D>("CircleCollider2D", Vector3f(2.0f, 0.0f, 0.0f));
    EdgeCollider2D& edge = Make<EdgeCollider2D>("EdgeCollider2D", Vector3f(3.5f, 0.0f, 0.0f));
    const Vector2f points[] = {Vector2f(0.0f, -3.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 3.0f)};
    edge.SetPoints(points, 3);
    const std::vector<RaycastHit2D> hits = CircleAll(Vector2f(0.0f, 0.0f), 0.25f, Vector2f(1.0f, 0.0f), 10.0f);
    ASSERT_EQ(3u, hits.size()) << "the two segments of the edge are one collider";
    EXPECT_EQ(&circle, hits[0].collider);
    EXPECT_NEAR(1.25f, hits[0].centroid.x, kImpactTolerance);
    EXPECT_NEAR(-1.0f, hits[0].normal.x, 1e-4f);
    EXPECT_EQ(&edge, hits[1].collider);
    EXPECT_NEAR(3.25f, hits[1].centroid.x, kImpactTolerance);
    EXPECT_NEAR(-1.0f, hits[1].normal.x, 1e-4f);
    EXPECT_LT(hits[1].fraction, hits[2].fraction);
}

// The batch other modules use (particles against the 2D world): one circle cast per ray, results
// packed in ray order with the ray's own index, never past the last position the caller gives.
TEST_F(Physics2DShapeCastTest, ABatchOfCastsWritesOneResultPerHitRayAndStopsAtTheLastIndex)
{
    BoxCollider2D& wall = Wall();
    Derud::GameObject& moving = CreateGameObject("Moving", "Transform", nullptr);
    moving.QueryComponent<::Transform>()->SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    std::string error;
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(moving, "Rigidbody2D", &error));
    BoxCollider2D& carried = *static_cast<BoxCollider2D*>(AddComponent(moving, "BoxCollider2D", &error));
    carried.SetSize(Vector2f(2.0f, 2.0f));

    const std::vector<BatchedRaycast> rays = {
        {11, Vector3f(0, 0, 3), Vector3f(10, 0, 3), 0.5f},       // at the wall's left face
        {12, Vector3f(0, 5, 3), Vector3f(10, 5, 3), 0.5f},       // above everything
        {13, Vector3f(0, 0, 0), Vector3f(10, 0, 0), 0.0001f},    // too thin to hit
        {14, Vector3f(0, 5, -2), Vector3f(0, 15, -2), 0.25f},    // up into the body's box
    };
    std::vector<BatchedRaycastResult> results(4);
    ASSERT_EQ(2, Manager().BatchIntersect(rays.data(), rays.size(), results.data(), results.size() - 1, kAllLayers));

    EXPECT_EQ(11u, results[0].index);
    EXPECT_EQ(wall.GetInstanceID(), results[0].colliderInstanceID);
    EXPECT_EQ(wall.GetInstanceID(), results[0].bodyInstanceID) << "a collider without a body stands for itself";
    EXPECT_NEAR(-1.0f, results[0].normal.x, 1e-5f);
    EXPECT_EQ(0.0f, results[0].normal.z);
    EXPECT_NEAR(4.5f - box2d_adapter::GetPolygonRadius(), results[0].point.x, kImpactTolerance) << "centroid moved along the normal by the skin";
    EXPECT_EQ(3.0f, results[0].point.z) << "the ray's end depth";

    EXPECT_EQ(14u, results[1].index);
    EXPECT_EQ(carried.GetInstanceID(), results[1].colliderInstanceID);
    EXPECT_EQ(body.GetInstanceID(), results[1].bodyInstanceID);
    EXPECT_EQ(-2.0f, results[1].point.z);

    // Position 0 is the last the caller has room for: the second hit is never written.
    std::vector<BatchedRaycastResult> guarded(2);
    guarded[1].index = 99;
    EXPECT_EQ(1, Manager().BatchIntersect(rays.data(), rays.size(), guarded.data(), 0, kAllLayers));
    EXPECT_EQ(11u, guarded[0].index);
    EXPECT_EQ(99u, guarded[1].index);
    EXPECT_EQ(0, Manager().BatchIntersect(nullptr, 4, guarded.data(), 1, kAllLayers));
}
