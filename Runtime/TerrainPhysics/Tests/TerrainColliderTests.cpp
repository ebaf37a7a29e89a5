// The terrain collider over the physics scene: the height field where the heights are, following
// edits, moves and the data's destruction; the trees' colliders grouped in grid cells; the
// module that attaches colliders.

#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/RaycastHit.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/TerrainPhysics/TerrainPhysicsModule.h"
#include "Runtime/Terrain/TerrainManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The tests build a terrain from the helpers below and then probe it with real queries on the
// scene. Trees and heights are given as fractions of the terrain's size, while the probes are in
// world metres.
class TerrainColliderTest : public PhysicsSceneTest
{
protected:
    void TearDown() override
    {
        // The playing flag outlives a single test, so it goes back to the value read when the
        // fixture was constructed, even if the test body returned early on a failed assertion.
        SetIsWorldPlaying(m_WasPlaying);
        PhysicsSceneTest::TearDown();
    }

    // 33 x 33 samples over 32 x 10 x 32 metres: one sample a metre.
    TerrainData& MakeData()
    {
        TerrainData* data = CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
        // 33 samples bound 32 intervals, so 32 m / 32 = 1 m. With the terrain at the origin, a
        // sample's index is therefore also its world coordinate, which many probes below rely on.
        data->GetHeightmap().SetResolution(33);
        data->GetHeightmap().SetSize(Vector3f(32.0f, 10.0f, 32.0f));
        return *data;
    }
    TerrainCollider& MakeCollider(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Derud::GameObject& go = CreateGameObject("Terrain", "Transform", nullptr);
        // The position is set before the collider exists, so the shape is first built in its place
        // and a test of it does not depend on moves being followed.
        go.QueryComponent<Transform>()->SetPosition(position);
        TerrainCollider& collider = *static_cast<TerrainCollider*>(AddComponent(go, "TerrainCollider", nullptr));
        // Null data is allowed: it gives a collider without a shape, to be filled by a later
        // SetTerrainData or by reading stored data.
        collider.SetTerrainData(PPtr<TerrainData>(data));
        return collider;
    }
    // The height a ray straight down finds at world (x, z), or -1000 for no hit.
    float HitHeight(float x, float z, Collider** hitCollider = nullptr)
    {
        // The ray runs from y = 100 down to y = -900, so -1000 can never be a real hit height. On
        // a miss hitCollider is left untouched.
        RaycastHit hit;
        if (!m_Manager->GetQuery().Raycast(Ray(Vector3f(x, 100, z), Vector3f(0, -1, 0)), 1000, hit, -1, 0))
            return -1000;
        if (hitCollider != nullptr)
            *hitCollider = hit.collider;
        return hit.point.y;
    }
    // Heights of the whole grid, normalised, from a function of the sample (x, y).
    template<class Height>
    void FillHeights(TerrainData& data, Height height)
    {
        Heightmap& map = data.GetHeightmap();
        // Rows of x follow one another: on a 33-wide map sample (3, 2) is stored at 2 * 33 + 3 =
        // 69. A value is a fraction of the terrain's height, so 0.5 on a 10 m terrain stands 5 m
        // high.
        std::vector<float> values(size_t(map.GetWidth()) * map.GetHeight());
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x)
                values[size_t(y) * map.GetWidth() + x] = height(x, y);
        map.SetHeights(0, 0, map.GetWidth(), map.GetHeight(), values.data(), false);
    }
    // A tree prefab with a 1 x 2 x 1 box collider, centred 1 m up.
    Derud::GameObject& MakeTreePrefab(const char* colliderClass = "BoxCollider")
    {
        Derud::GameObject& prefab = CreateGameObject("Tree", "Transform", colliderClass, nullptr);
        // With another collider class this query finds nothing and the box settings are skipped.
        // The box reaches from y = 0 to y = 2, so its foot is at the prefab's origin and stays on
        // the ground when a tree is scaled.
        if (BoxCollider* box = prefab.QueryComponent<BoxCollider>())
        {
            box->SetSize(Vector3f(1, 2, 1));
            box->SetCenter(Vector3f(0, 1, 0));
        }
        // The prefab itself must not stand in the scene.
        if (Collider* c = prefab.QueryComponent<Collider>())
            c->Cleanup();
        return prefab;
    }
    void PlantTrees(TerrainData& data, Derud::GameObject& prefab, const std::vector<TreeInstance>& trees)
    {
        // There is a single prototype, and the instances keep their default prototype index. The
        // tests plant before they make the collider, so the trees are already there when it builds
        // its shapes.
        TreePrototype prototype;
        prototype.prefab = PPtr<Derud::GameObject>(&prefab);
        data.GetTreeDatabase().SetTreePrototypes({prototype});
        data.GetTreeDatabase().GetInstances() = trees;
    }
    static TreeInstance Tree(float x, float z, float width = 1, float height = 1)
    {
        TreeInstance t;
        // The position is a fraction of the terrain: x = 0.5 on a 32 m terrain is 16 m from its
        // corner.
        t.position = Vector3f(x, 0, z);
        t.widthScale = width;
        t.heightScale = height;
        return t;
    }
    void SetPlaying(bool playing) { SetIsWorldPlaying(playing); }

    bool m_WasPlaying = IsWorldPlaying();
};

TEST_F(TerrainColliderTest, ANewTerrainObjectGetsItsColliderOnlyFromTheTerrainPhysicsModule)
{
    TerrainData& data = MakeData();
    FillHeights(data, [](int, int) { return 0.5f; });
    TerrainManager manager;
    ITerrainPhysics* previous = GetITerrainPhysics();
    // With no interface set, the terrain object must come out without a collider. Clearing it
    // explicitly keeps the result independent of whether a module was initialised before the test.
    SetITerrainPhysics(nullptr);
    Derud::GameObject* bare = manager.CreateTerrainGameObject(&data);
    TerrainPhysicsModule module;
    SetITerrainPhysics(&module);
    Derud::GameObject* solid = manager.CreateTerrainGameObject(&data);
    // This must come before the assertions: ASSERT_NE can leave the test early, and the interface
    // would then keep pointing at the local module after its lifetime ends.
    SetITerrainPhysics(previous);

    EXPECT_EQ(nullptr, bare->QueryComponent<TerrainCollider>());
    TerrainCollider* collider = solid->QueryComponent<TerrainCollider>();
    ASSERT_NE(nullptr, collider);
    EXPECT_EQ(&data, collider->GetTerrainData());
    // 0.5 of 10 m. The bare terrain has no collider, so this hit can only come from the solid one.
    EXPECT_NEAR(5.0f, HitHeight(16, 16), 0.01f);
}

TEST_F(TerrainColliderTest, RaysHitTheHeightsWhereverTheTerrainStandsAndFollowEdits)
{
    TerrainData& data = MakeData();
    // A ramp along x: sample x at height x / 32 of 10 m.
    FillHeights(data, [](int x, int) { return float(x) / 32.0f; });
    // The terrain now covers x 100 to 132 and z -20 to 12, with its base at y = 5.
    TerrainCollider& collider = MakeCollider(&data, Vector3f(100, 5, -20));
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(data.GetHeightmap().GetAttachedColliderCount(), 1);
    EXPECT_FLOAT_EQ(collider.GetInverseTerrainSize().x, 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(collider.GetInverseTerrainSize().y, 0.1f);

    Collider* hit = nullptr;
    // x = 116 is 16 m from the corner, so the ramp is 16 / 32 * 10 = 5 m high there, on top of the
    // base at 5.
    EXPECT_NEAR(HitHeight(116, -10, &hit), 5 + 5, 1e-2f) << "half-way up the ramp";
    EXPECT_EQ(hit, &collider);
    EXPECT_NEAR(HitHeight(124.5f, -4, nullptr), 5 + 24.5f / 32.0f * 10.0f, 1e-2f) << "between samples";
    EXPECT_EQ(HitHeight(99, -10), -1000) << "beside the terrain";

    // Rotation and scale of the transform are ignored; a move is followed.
    Transform& transform = *collider.GetGameObject().QueryComponent<Transform>();
    // A quarter turn about y would swing the terrain to z below -20, so the ray at z = -10 would
    // miss it if the rotation counted.
    transform.SetRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_NEAR(HitHeight(116, -10), 10, 1e-2f);
    transform.SetPosition(Vector3f(0, 0, 0));
    EXPECT_NEAR(HitHeight(16, 10), 5, 1e-2f);
    // The old place has to be empty, which shows that the shape was moved and not added a second
    // time.
    EXPECT_EQ(HitHeight(116, -10), -1000);

    // An edit rebuilds the shape on the edited heights.
    const float raised[4] = {1, 1, 1, 1};
    // Samples 4 and 5 in both directions go to the full 10 m. The probe at (4.5, 4.5) lies in the
    // middle of these four; before the edit the ramp was only about 1.4 m high there.
    data.GetHeightmap().SetHeights(4, 4, 2, 2, raised, false);
    EXPECT_NEAR(HitHeight(4.5f, 4.5f), 10, 1e-2f);
    // A rebuild must not leave the collider attached to the height map twice.
    EXPECT_EQ(data.GetHeightmap().GetAttachedColliderCount(), 1);
    // The samples keep their fractions of the height, so the raised patch goes from 10 to 20 m
    // without new heights being set.
    data.GetHeightmap().SetSize(Vector3f(64, 20, 64));
    EXPECT_NEAR(HitHeight(9, 9), 20, 1e-2f) << "sample (4.5, 4.5) two metres a sample now";
}

TEST_F(TerrainColliderTest, SphereAndCapsuleQueriesMeetTheSurfaceAndNothingBesideIt)
{
    TerrainData& data = MakeData();
    // A plateau 5 m high over samples 14..18 in x and z, its walls falling to 0 a metre outside.
    FillHeights(data, [](int x, int y) { return x >= 14 && x <= 18 && y >= 14 && y <= 18 ? 0.5f : 0.0f; });
    TerrainCollider& collider = MakeCollider(&data);
    ASSERT_NE(collider.GetShape(), nullptr);
    PhysicsQuery& query = m_Manager->GetQuery();

    struct Sphere
    {
        const char* name;
        Vector3f centre;
        bool overlaps;
    };
    // The radius is 0.5, so each result follows from the sphere's lowest point. On the plateau 5.3
    // - 0.5 = 4.8 is below 5 m, while 5.6 - 0.5 = 5.1 is clear of it; on the flat -0.2 touches and
    // 0.3 does not. The sphere at y = -2 is 1.5 m away from the surface and still overlaps,
    // because the terrain is solid beneath it. At the same depth but past the edge, x reaches only
    // -2.5 and nothing is found.
    const Sphere spheres[] = {
        {"on the plateau", Vector3f(16, 5.3f, 16), true},
        {"over the plateau", Vector3f(16, 5.6f, 16), false},
        {"over flat ground", Vector3f(5, 0.8f, 5), false},
        {"on flat ground", Vector3f(5, 0.3f, 5), true},
        {"under the ground", Vector3f(5, -2, 5), true},
        {"beside the terrain", Vector3f(-3, -2, 5), false},
    };
    for (const Sphere& s : spheres)
    {
        EXPECT_EQ(query.SphereTest(s.centre, 0.5f, -1, 0), s.overlaps) << s.name;
        const std::vector<Collider*>& found = query.OverlapSphere(s.centre, 0.5f, -1, 0);
        // Asserting the size first keeps found[0] from being read out of an empty list. A size of
        // one also shows that the terrain is reported once, although a sphere can touch several of
        // its cells.
        ASSERT_EQ(found.size(), s.overlaps ? 1u : 0u) << s.name;
        if (s.overlaps)
        {
            EXPECT_EQ(found[0], &collider) << s.name;
        }
    }

    // A sphere cast down lands on the heights; a capsule cast along the ground is stopped by the
    // plateau's wall; past the edge nothing is hit.
    RaycastHit hit;
    // Equal end points turn the capsule into a sphere. It starts at y = 20 and touches when its
    // centre is at 0.5, hence the distance of 19.5.
    ASSERT_TRUE(query.CapsuleCast(Vector3f(5, 20, 5), Vector3f(5, 20, 5), 0.5f, Vector3f(0, -1, 0), 100, hit, -1, 0));
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    ASSERT_TRUE(query.CapsuleCast(Vector3f(16, 20, 16), Vector3f(16, 20, 16), 0.5f, Vector3f(0, -1, 0), 100, hit, -1, 0));
    EXPECT_NEAR(hit.point.y, 5, 1e-3f) << "the plateau";
    // The capsule spans y = 0.6 to 2.9, above the ground and below the plateau's top, so only the
    // wall can stop it. The wall climbs 5 m between samples 13 and 14; its normal has x near
    // -0.98, and the lower end touches first, at about x = 13.2.
    ASSERT_TRUE(query.CapsuleCast(Vector3f(5, 1, 16), Vector3f(5, 2.5f, 16), 0.4f, Vector3f(1, 0, 0), 30, hit, -1, 0));
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_GT(hit.point.x, 13);
    EXPECT_LT(hit.point.x, 14);
    EXPECT_LT(hit.normal.x, -0.5f) << "the wall faces back along the cast";
    EXPECT_FALSE(query.CapsuleCast(Vector3f(40, 20, 5), Vector3f(40, 20, 5), 0.5f, Vector3f(0, -1, 0), 100, hit, -1, 0))
        << "beside the terrain";
}

TEST_F(TerrainColliderTest, ACharacterWalksUpAGentleSlopeOfTheTerrainAndStopsAtASteepOne)
{
    TerrainData& data = MakeData();
    // Flat to x = 8, rising at 20 degrees to x = 20, then at 60 degrees to x = 23, flat on top.
    const float gentle = std::tan(20 * 3.14159265f / 180), steep = std::tan(60 * 3.14159265f / 180);
    // The top is 12 * 0.364 + 3 * 1.732, about 9.56 m. That stays below the terrain's 10 m, so the
    // fractions passed to FillHeights stay below 1. The bends at 8, 20 and 23 fall on samples, so
    // the height field follows this function without cutting corners.
    const auto heightAt = [&](float x) {
        if (x <= 8)
            return 0.0f;
        if (x <= 20)
            return (x - 8) * gentle;
        return 12 * gentle + (std::min(x, 23.0f) - 20) * steep;
    };
    FillHeights(data, [&](int x, int) { return heightAt(float(x)) / 10.0f; });
    MakeCollider(&data);
    Derud::GameObject& go = CreateGameObject("Walker", "Transform", "CharacterController", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(2, 5, 16));
    CharacterController& walker = *go.QueryComponent<CharacterController>();
    ASSERT_NE(walker.GetController(), nullptr);
    // From y = 5 a free move of 10 m down would end at -5, far under the flat ground, so the
    // walker has to be stopped by the terrain.
    walker.Move(Vector3f(0, -10, 0));
    EXPECT_TRUE(walker.IsGrounded()) << "landed on the terrain, not through it";
    // The resting height above flat ground is the reference for the steps below, which add it to
    // the ground's height at the walker's x.
    const float standing = go.QueryComponent<Transform>()->GetPosition().y;
    EXPECT_GT(standing, 0.9f);
    EXPECT_LT(standing, 1.2f);
    // 600 steps of 0.05 m would carry the walker from x = 2 to x = 32 if nothing stopped it, so an
    // end before 21.5 is the steep slope's doing and not a lack of steps. The downward part keeps
    // it on the ground.
    for (int i = 0; i < 600; ++i)
    {
        walker.Move(Vector3f(0.05f, -0.05f, 0));
        const Vector3f p = go.QueryComponent<Transform>()->GetPosition();
        // Checked at every step, so that sinking into the slope is caught where it happens. The
        // 0.1 m is slack; standing higher than this is fine, as a rounded foot does on a slope.
        ASSERT_GE(p.y, heightAt(p.x) + standing - 0.1f) << "step " << i << " at x " << p.x;
    }
    const Vector3f end = go.QueryComponent<Transform>()->GetPosition();
    EXPECT_GT(end.x, 19) << "up the gentle slope";
    EXPECT_GT(end.y, 12 * gentle);
    EXPECT_LT(end.x, 21.5f) << "stopped at the foot of the steep one";
    EXPECT_LT(end.y, 12 * gentle + standing + 1.0f);
}

TEST_F(TerrainColliderTest, NoShapeWithoutDataOrWhileDisabledAndNoneAfterTheDataIsDestroyed)
{
    TerrainCollider& empty = MakeCollider(nullptr);
    EXPECT_EQ(empty.GetShape(), nullptr);
    TerrainData& data = MakeData();
    FillHeights(data, [](int, int) { return 0.5f; });
    // Data given to a disabled collider must be remembered without a shape being made; enabling it
    // is then enough to build one.
    empty.SetEnabled(false);
    empty.SetTerrainData(PPtr<TerrainData>(&data));
    EXPECT_EQ(empty.GetShape(), nullptr) << "disabled";
    empty.SetEnabled(true);
    ASSERT_NE(empty.GetShape(), nullptr);
    EXPECT_NEAR(HitHeight(10, 10), 5, 1e-2f);

    {
        ScopedLogCapture log;
        empty.SetIsTrigger(true);
        EXPECT_EQ(log.Count("TerrainColliders can no longer act as triggers since Derud 5.0"), 1);
    }
    EXPECT_FALSE(empty.GetIsTrigger());

    // The game object is made a user of the data so that the notifications below reach its
    // collider.
    data.AddUser(empty.GetGameObjectPtr());
    // Both flags arrive in one value. A check of the destroyed bit by itself would drop the shape
    // here, so the collider has to compare the whole value.
    data.NotifyUsers(TerrainData::kDataDestroyed | TerrainData::kHeightsChanged);
    EXPECT_NE(empty.GetShape(), nullptr) << "only DataDestroyed alone releases";
    data.NotifyUsers(TerrainData::kDataDestroyed);
    EXPECT_EQ(empty.GetShape(), nullptr);
    // The collider must also have left the height map's list, not just dropped its shape.
    EXPECT_EQ(data.GetHeightmap().GetAttachedColliderCount(), 0);
    EXPECT_EQ(HitHeight(10, 10), -1000);
}

TEST_F(TerrainColliderTest, TreeCellsHoldAboutSixtyFourTreesAndEdgesStayInTheGrid)
{
    const struct
    {
        size_t trees;
        int grid;
    } sizes[] = {{0, 0}, {1, 1}, {64, 1}, {65, 2}, {256, 2}, {257, 3}, {10000, 13}};
    // The expected sizes follow the square root of trees / 64, rounded up: 65 / 64 has a root of
    // about 1.008 and gives 2, 256 / 64 gives exactly 2, and 10000 / 64 = 156.25 has the root 12.5
    // and gives 13.
    for (const auto& c : sizes)
        EXPECT_EQ(TerrainTreeColliderGridSize(c.trees), c.grid) << c.trees;
    // The expected cell is the row from z times the grid size, plus the column from x, held within
    // the grid as a whole and not for each axis. For (0.2, 0.7) in a grid of 2 that is 1 * 2 + 0 =
    // 2. For (1, 1) it is 2 * 2 + 2 = 6, clamped to 3, and negative places end up in cell 0.
    const struct
    {
        int grid;
        float x, z;
        int cell;
    } cells[] = {
        {2, 0, 0, 0}, {2, 0.7f, 0.2f, 1}, {2, 0.2f, 0.7f, 2},
        {2, 1, 0.2f, 2},   // x = 1 in row 0 spills into the first cell of row 1
        {2, 1, 1, 3},      // the far corner is clamped to the last cell
        {3, -0.5f, -0.5f, 0},
    };
    for (const auto& c : cells)
        EXPECT_EQ(TerrainTreeColliderCell(c.grid, c.x, c.z), c.cell) << c.grid << " " << c.x << " " << c.z;
}

TEST_F(TerrainColliderTest, TreesGetScaledCopiesOfThePrefabCollidersOnlyWhilePlaying)
{
    TerrainData& data = MakeData();
    Derud::GameObject& prefab = MakeTreePrefab();
    std::vector<TreeInstance> trees;
    for (int i = 0; i < 64; ++i)
        trees.push_back(Tree((i % 8 + 0.5f) / 8.0f, (i / 8 + 0.5f) / 8.0f));
    // The box is 2 m wide around x = 1.5, so it ends at 2.5; that is why the probes at 2.4 and 2.6
    // fall on either side. The nearest other tree in its row stands at x = 6 and cannot disturb
    // them.
    trees[0] = Tree(0.5f / 32.0f * 3, 0.5f / 32.0f * 3, 2, 3);   // at (1.5, 1.5) m: 2 wide, 3 high
    PlantTrees(data, prefab, trees);

    SetPlaying(false);
    TerrainCollider& collider = MakeCollider(&data);
    EXPECT_TRUE(collider.GetTreeActors().empty()) << "no tree colliders outside play";

    SetPlaying(true);
    // The playing flag is read when the colliders are built, so switching the collider off and on
    // again makes it build them with the new value.
    collider.SetEnabled(false);
    collider.SetEnabled(true);
    ASSERT_EQ(collider.GetTreeActors().size(), 1u) << "64 trees: one cell";
    ASSERT_NE(collider.GetTreeActors()[0], nullptr);
    EXPECT_EQ(collider.GetTreeActors()[0]->getNbShapes(), 64u);
    // The box of the first tree: 2 x 6 x 2, its centre 3 m up.
    Collider* hit = nullptr;
    EXPECT_NEAR(HitHeight(1.5f, 1.5f, &hit), 6, 1e-3f);
    EXPECT_EQ(hit, &collider) << "a tree reports its terrain";
    EXPECT_NEAR(HitHeight(2.4f, 1.5f), 6, 1e-3f) << "within its width";
    EXPECT_NEAR(HitHeight(2.6f, 1.5f), 0, 1e-3f) << "beside it, the ground";

    // One more tree: four cells.
    trees.push_back(Tree(0.9f, 0.9f));
    data.GetTreeDatabase().GetInstances() = trees;
    // The instances were replaced directly in the database. Changing the thickness makes the
    // height field rebuild, and the trees are regrouped along with it.
    data.GetHeightmap().SetThickness(2);
    ASSERT_EQ(collider.GetTreeActors().size(), 4u) << "65 trees, rebuilt with the height field";
    uint32_t shapes = 0;
    // The total is checked instead of the split between cells: a tree that was lost or put into
    // two cells would change it. Null entries count as holding no shapes.
    for (PhysicsSDK::RigidStatic* actor : collider.GetTreeActors())
        shapes += actor != nullptr ? actor->getNbShapes() : 0;
    EXPECT_EQ(shapes, 65u);

    // Moving the terrain moves the trees.
    collider.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(50, 0, 0));
    // The tree stood at x = 1.5 and the terrain moved by 50.
    EXPECT_NEAR(HitHeight(51.5f, 1.5f), 6, 1e-3f);

    collider.SetEnabled(false);
    EXPECT_TRUE(collider.GetTreeActors().empty());
    // A miss here means the height field is gone too; with only the trees removed, the ray would
    // find the ground at 0.
    EXPECT_EQ(HitHeight(51.5f, 1.5f), -1000);
}

TEST_F(TerrainColliderTest, UnsupportedPrefabCollidersAreSkippedWithAWarning)
{
    TerrainData& data = MakeData();
    Derud::GameObject& prefab = MakeTreePrefab("MeshCollider");
    PlantTrees(data, prefab, {Tree(0.5f, 0.5f)});
    SetPlaying(true);
    // The capture has to start before the collider is made, because the warning is logged while
    // the trees' colliders are built.
    ScopedLogCapture log;
    TerrainCollider& collider = MakeCollider(&data);
    EXPECT_EQ(log.Count("TerrainCollider: MeshCollider is not supported on terrain at the moment."), 1);
    EXPECT_NE(collider.GetShape(), nullptr);
    // The only tree yields no shape, so the list is expected to be empty and not to hold an empty
    // actor. The height field above is unaffected.
    EXPECT_TRUE(collider.GetTreeActors().empty());
}

// Data written before the field was renamed.
struct OldTerrainCollider
{
    // False is the opposite of the collider's own default, so a value that was not carried over
    // shows up.
    bool m_CreateTreeColliders = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
        transfer.Align();
    }
};

TEST_F(TerrainColliderTest, TheOldTreeCollidersFieldLoadsIntoTheNewOne)
{
    OldTerrainCollider old;
    const sertest::Stored stored = sertest::Store(old, "TerrainCollider");
    TerrainCollider& collider = MakeCollider(nullptr);
    // If the new field did not start out true, finding it false after the read would prove
    // nothing.
    ASSERT_TRUE(collider.GetEnableTreeColliders());
    sertest::ReadSafe(stored.tree, stored.bytes, collider, "TerrainCollider");
    EXPECT_FALSE(collider.GetEnableTreeColliders());
}

// A collider's stored trigger flag, as data written before terrains refused it holds it.
struct StoredTriggerFlag
{
    bool m_IsTrigger = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Align();
    }
};

TEST_F(TerrainColliderTest, StoredDataThatSaysTriggerStillMakesASolidTerrain)
{
    StoredTriggerFlag flag;
    const sertest::Stored stored = sertest::Store(flag, "TerrainCollider");
    TerrainCollider& collider = MakeCollider(nullptr);
    // The flag arrives with the stored data and not through SetIsTrigger, so the refusal in that
    // setter cannot be what keeps the terrain solid. The data is set afterwards, so the shape is
    // built with the loaded flag already in place.
    sertest::ReadSafe(stored.tree, stored.bytes, collider, "TerrainCollider");
    collider.SetTerrainData(PPtr<TerrainData>(&MakeData()));
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.GetShape()->isTrigger());
    EXPECT_FALSE(collider.GetIsTrigger());
}

TEST_F(TerrainColliderTest, TheModuleAttachesACollider)
{
    TerrainData& data = MakeData();
    // The module is called directly and never published as the interface, so this covers
    // AttachTerrainCollider alone.
    TerrainPhysicsModule module;
    Derud::GameObject& go = CreateGameObject("Terrain", "Transform", nullptr);
    module.AttachTerrainCollider(go, &data);
    TerrainCollider* collider = go.QueryComponent<TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetTerrainData(), &data);
    EXPECT_NE(collider->GetShape(), nullptr);
    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    // Null data still adds the component; it merely has no shape.
    module.AttachTerrainCollider(bare, nullptr);
    ASSERT_NE(bare.QueryComponent<TerrainCollider>(), nullptr);
    EXPECT_EQ(bare.QueryComponent<TerrainCollider>()->GetShape(), nullptr);
}

// The height map's coordinate is the point's place over the terrain from its corner: worked by
// hand for a 32 x 32 m terrain at (100, 5, -20), then at twice the size.
TEST_F(TerrainColliderTest, ARaycastOnTheTerrainAnswersTheHeightMapsCoordinate)
{
    TerrainData& data = MakeData();
    FillHeights(data, [](int x, int) { return float(x) / 32.0f; });
    TerrainCollider& collider = MakeCollider(&data, Vector3f(100, 5, -20));
    struct Case
    {
        float x, z;
        Vector2f expected;
    };
    // A failed ASSERT inside the lambda leaves only that call, so the remaining cases still run.
    auto check = [&](const Case& c) {
        RaycastHit hit;
        ASSERT_TRUE(m_Manager->GetQuery().Raycast(Ray(Vector3f(c.x, 100, c.z), Vector3f(0, -1, 0)), 1000, hit, -1, 0));
        ASSERT_EQ(&collider, hit.collider);
        // Both channels must give the same answer, since a terrain has just one coordinate.
        for (int channel : {0, 1})
        {
            const Vector2f got = CalculateRaycastTexcoord(hit.collider, hit.uv, hit.point, hit.faceID, channel);
            EXPECT_NEAR(c.expected.x, got.x, 1e-5f) << c.x << ", " << c.z << ", channel " << channel;
            EXPECT_NEAR(c.expected.y, got.y, 1e-5f) << c.x << ", " << c.z << ", channel " << channel;
        }
    };
    // For the first case (108 - 100) / 32 = 0.25 and (4 + 20) / 32 = 0.75; the height of the hit
    // plays no part.
    for (const Case& c : {Case{108, 4, {0.25f, 0.75f}}, Case{100.5f, -19, {0.5f / 32, 1.0f / 32}},
                          Case{131, 11, {31.0f / 32, 31.0f / 32}}})
        check(c);
    // The world point stays the same while the terrain doubles, so its fractions halve: 8 / 64 =
    // 0.125 and 24 / 64 = 0.375.
    data.GetHeightmap().SetSize(Vector3f(64, 20, 64));
    check(Case{108, 4, {0.125f, 0.375f}});
}

// With more shapes near a batch than its budget, the terrains keep their places: a particle
// stream over a crowd of boxes still lands on the ground.
TEST_F(TerrainColliderTest, TheBatchedIntersectionKeepsTheTerrainsWhenShapesCrowdTheBudget)
{
    TerrainData& data = MakeData();
    FillHeights(data, [](int, int) { return 0.2f; });
    // Six boxes inside the batch's box, made before the terrains so the scene reports them first.
    for (int i = 0; i < 6; ++i)
    {
        Derud::GameObject& go = CreateGameObject("Box", "Transform", "BoxCollider", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(3, 5, 5.0f + 5 * i));
    }
    TerrainCollider& first = MakeCollider(&data, Vector3f(0, 0, 0));
    TerrainCollider& second = MakeCollider(&data, Vector3f(0, 0, 40));
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    // Each ray is a segment between two points. The ground lies at 0.2 * 10 = 2 m, so the segments
    // from y = 3 to y = 1 cross it. Together the three span z = 2 to 42, which takes in all six
    // boxes as well as both terrains.
    const std::vector<BatchedRaycast> rays = {
        {0, Vector3f(2, 3, 2), Vector3f(2, 1, 2)},      // down onto the first terrain
        {0, Vector3f(3, 6, 5), Vector3f(3, 5, 5)},      // into a box
        {0, Vector3f(2, 3, 42), Vector3f(2, 1, 42)},    // down onto the second terrain
    };
    struct Case
    {
        int budget;
        std::vector<const Collider*> hits;
    };
    // Eight shapes compete for the budget. With 2 there is room for the terrains alone, with 4
    // some boxes fit in too; in both cases the two terrain rays must hit.
    const Case cases[] = {{2, {&first, &second}}, {4, {&first, &second}}};
    for (const Case& c : cases)
    {
        std::vector<BatchedRaycastResult> results(rays.size());
        const int written = raycast->BatchIntersect(rays.data(), rays.size(), results.data(), results.size(),
                                                    0xFFFFFFFFu, false, c.budget, 0, false);
        std::vector<int> ids;
        // The ray at the box is left out, because whether it hits depends on which boxes the
        // budget let in.
        for (int i = 0; i < written; ++i)
            if (results[i].index != 1)
                ids.push_back(results[i].colliderInstanceID);
        ASSERT_EQ(c.hits.size(), ids.size()) << "budget " << c.budget;
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(c.hits[i]->GetInstanceID(), ids[i]) << "budget " << c.budget;
        // The sizes were asserted above, so there are results to read, and the first one belongs
        // to the first terrain's ray.
        EXPECT_NEAR(2.0f, results[0].point.y, 1e-2f) << "budget " << c.budget;
    }
}

} // namespace
