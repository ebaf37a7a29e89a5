#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/Interfaces/ITerrainManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A square of two triangles at height y spanning [x0, x1] x [z0, z1].
HeightMesh Square(float x0, float z0, float x1, float z1, float y)
{
    HeightMesh m;
    m.vertices = {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.boundsCenter = Vector3f((x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f);
    m.boundsExtents = Vector3f((x1 - x0) * 0.5f, 0, (z1 - z0) * 0.5f);
    return m;
}

// Answers a terrain's height as its position's height wherever the point is, for any data.
struct FlatTerrains : ITerrainManager
{
    bool GetInterpolatedHeight(Object*, const Vector3f& terrainPosition, const Vector3f&, float& height) override
    {
        ++calls;
        height = terrainPosition.y;
        return true;
    }
    int calls = 0;
};

struct TerrainSlot
{
    explicit TerrainSlot(ITerrainManager* m) { SetITerrainManager(m); }
    ~TerrainSlot() { SetITerrainManager(nullptr); }
};

TEST(HeightMeshQuery, TheNearestSurfaceBelowTheProbeWins)
{
    HeightMeshQuery q(0.0f, 0.5f);
    float pos[3] = {1, 5, 1};
    EXPECT_FALSE(q.SetPositionHeight(pos)) << "no height data";
    EXPECT_EQ(5.0f, pos[1]);

    std::vector<HeightMesh> meshes = {Square(0, 0, 4, 4, 0.0f), Square(0, 0, 4, 4, 2.0f)};
    q.SetTileHeightData(7, meshes, {});
    EXPECT_EQ(2, q.GetCount());
    struct Case
    {
        const char* name;
        float y;
        bool found;
        float height;
    } cases[] = {
        {"above both", 3.0f, true, 2.0f},
        {"between them", 1.5f, true, 0.0f},
        {"exactly on the upper one: strictly below only", 2.0f, true, 0.0f},
        {"exactly on the lower one", 0.0f, false, 0.0f},
        {"below both", -1.0f, false, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float p[3] = {1, c.y, 1};
        EXPECT_EQ(c.found, q.SetPositionHeight(p));
        EXPECT_EQ(c.found ? c.height : c.y, p[1]);
    }

    // The probe is raised by the vertical offset.
    HeightMeshQuery raised(0.5f, 0.5f);
    raised.SetTileHeightData(1, {Square(0, 0, 4, 4, 0.3f)}, {});
    float p[3] = {1, 0, 1};
    EXPECT_TRUE(raised.SetPositionHeight(p));
    EXPECT_FLOAT_EQ(0.3f, p[1]);

    q.RemoveTileHeightData(7);
    EXPECT_EQ(0, q.GetCount());
}

TEST(HeightMeshQuery, TrianglesAreClippedToTheSearchSquare)
{
    // A slope rising along x: inside the square around x = 1 (r = 0.5) its highest point is at 1.5.
    const float a[3] = {0, 0, -5}, b[3] = {10, 10, 0}, c[3] = {0, 0, 5};
    const float probe[3] = {1, 100, 0};
    float h = 0;
    ASSERT_TRUE(ClosestHeightPointTriangle(probe, 0.5f, a, b, c, &h));
    EXPECT_NEAR(1.5f, h, 1e-5f);
    // Touching the square only at a vertex gives no candidate; far away neither.
    const float t0[3] = {1.5f, 0, 0}, t1[3] = {3, 0, -1}, t2[3] = {3, 0, 1};
    EXPECT_FALSE(ClosestHeightPointTriangle(probe, 0.5f, t0, t1, t2, &h));
    const float f0[3] = {5, 0, 0}, f1[3] = {6, 0, 0}, f2[3] = {5, 0, 1};
    EXPECT_FALSE(ClosestHeightPointTriangle(probe, 0.5f, f0, f1, f2, &h));
}

TEST(HeightMeshQuery, TheTreeSkipsNodesOutsideTheSearchBox)
{
    // Two squares as separate leaves; the second leaf's stored box lies far away, so the tree
    // never tests its (higher) triangles although the triangles themselves are under the probe.
    HeightMesh m = Square(0, 0, 4, 4, 0.0f);
    const HeightMesh upper = Square(0, 0, 4, 4, 1.0f);
    for (float v : upper.vertices)
        m.vertices.push_back(v);
    for (int i : upper.indices)
        m.indices.push_back(i + 4);
    m.boundsExtents.y = 1.0f;
    m.boundsCenter.y = 0.5f;
    m.nodes = {
        {{-1, -1, -1}, {5, 2, 5}, -3, 0},     // root: escapes past both leaves
        {{0, 0, 0}, {4, 0, 4}, 0, 2},         // the lower square
        {{50, 50, 50}, {60, 60, 60}, 2, 2},  // the upper square, boxed elsewhere
    };
    HeightMeshQuery q(0.0f, 0.5f);
    q.SetTileHeightData(1, {m}, {});
    float p[3] = {2, 5, 2};
    ASSERT_TRUE(q.SetPositionHeight(p));
    EXPECT_EQ(0.0f, p[1]);
    // Without the tree every triangle is tested.
    m.nodes.clear();
    q.SetTileHeightData(1, {m}, {});
    float p2[3] = {2, 5, 2};
    ASSERT_TRUE(q.SetPositionHeight(p2));
    EXPECT_EQ(1.0f, p2[1]);
    // A root that does not overlap skips the whole tree.
    m.nodes = {{{50, 50, 50}, {60, 60, 60}, -3, 0}, {{0, 0, 0}, {4, 0, 4}, 0, 2}, {{0, 1, 0}, {4, 1, 4}, 2, 2}};
    q.SetTileHeightData(1, {m}, {});
    float p3[3] = {2, 5, 2};
    EXPECT_FALSE(q.SetPositionHeight(p3));
}

TEST(HeightMeshQuery, TerrainsAndMeshesCompeteByDistance)
{
    FlatTerrains terrains;
    HeightMeshQuery q(0.0f, 0.5f);
    float y[3] = {1, 1, 1};
    q.SetTileHeightData(1, {}, {{Vector3f(0, 0.5f, 0), 12345}});
    EXPECT_FALSE(q.SetPositionHeight(y)) << "no terrain manager";
    TerrainSlot slot(&terrains);
    struct Case
    {
        const char* name;
        float terrainY, meshY, expected;
    } cases[] = {
        {"terrain 0.2 below, mesh 0.5 below", 0.8f, 0.5f, 0.8f},
        {"mesh nearer", 0.2f, 0.7f, 0.7f},
        {"equal distances: the terrain", 0.6f, 0.6f, 0.6f},
        {"terrain above the probe is ignored", 1.5f, 0.4f, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        q.SetTileHeightData(1, {Square(0, 0, 2, 2, c.meshY)}, {{Vector3f(0, c.terrainY, 0), 12345}});
        float p[3] = {1, 1, 1};
        ASSERT_TRUE(q.SetPositionHeight(p));
        EXPECT_FLOAT_EQ(c.expected, p[1]);
    }
    EXPECT_GT(terrains.calls, 0);
}
} // namespace
