// Rebuilding a polygon collider's fixtures from its outline, beside its anchor in the same run:
//   outlines of 6 points (an L), two squares (a frame with its hole), a 64-point ring and a
//   300-point ring, each rebuilt on the ground body; the counter "allocations" is what one
//   rebuild asks the memory manager for, "tessellator" what the tessellator asks for the same
//   contours on its own, and "beyond_tessellator" the difference: the pieces' block and the
//   list of shapes handed to the body (2), the paths' work buffers adding none while a path
//   needs under 2,000 bytes (248 points) and one beyond (target: 2, 2, 2 and 3)
//     vs the same contours through the tessellator and the same pieces made into fixtures by
//     hand on a bare world's body                                             (time within 1.5x)

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "External/Tess2/Tess2.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Physics2D/Benchmarks/ScopedPhysics2DWorld.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"

namespace
{
Polygon2D::Path PathOf(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path;
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

Polygon2D::Path Ring(int points, float radius)
{
    Polygon2D::Path path;
    for (int i = 0; i < points; ++i)
    {
        const float a = 6.2831855f * (float)i / (float)points;
        path.push_back(Vector2f(radius * std::sin(a), radius * std::cos(a)));
    }
    return path;
}

std::vector<Polygon2D::Path> Outline(int which)
{
    switch (which)
    {
    case 0:
        return {PathOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}})};
    case 1:
        return {PathOf({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}), PathOf({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})};
    case 2:
        return {Ring(64, 3.0f)};
    default:
        return {Ring(300, 3.0f)};
    }
}

const char* OutlineName(int which)
{
    static const char* const names[] = {"L of 6 points", "frame of two squares", "ring of 64", "ring of 300"};
    return names[which];
}

// What the tessellator asks for on its own for these contours, and its polygons' corners.
uint64_t TessellatorAllocations(const std::vector<Polygon2D::Path>& outline, std::vector<std::vector<b2Vec2>>* pieces)
{
    const uint64_t before = MemoryManager::GetThreadAllocationCount();
    TESStesselator* tess = tessNewTess(nullptr);
    for (const Polygon2D::Path& path : outline)
        tessAddContour(tess, 2, path.data(), int(sizeof(Vector2f)), int(path.size()));
    if (tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, PolygonCollider2D::kMaximumPieceVertices, 2, nullptr) && pieces != nullptr)
    {
        const TESSindex* elements = tessGetElements(tess);
        const TESSreal* vertices = tessGetVertices(tess);
        for (int i = 0; i < tessGetElementCount(tess); ++i)
        {
            std::vector<b2Vec2> corners;
            for (int k = 0; k < PolygonCollider2D::kMaximumPieceVertices; ++k)
            {
                const TESSindex v = elements[i * PolygonCollider2D::kMaximumPieceVertices + k];
                if (v == TESS_UNDEF)
                    break;
                corners.push_back(b2Vec2(vertices[2 * v], vertices[2 * v + 1]));
            }
            pieces->push_back(corners);
        }
    }
    tessDeleteTess(tess);
    return pieces != nullptr ? 0 : MemoryManager::GetThreadAllocationCount() - before;
}

void BM_RebuildAPolygonColliderFromItsOutline(benchmark::State& state)
{
    const int which = (int)state.range(0);
    state.SetLabel(OutlineName(which));
    ScopedPhysics2DWorld world;
    {
        Derud::GameObject& go = CreateGameObject("Outline", "Transform", "PolygonCollider2D", nullptr);
        PolygonCollider2D& collider = *go.QueryComponent<PolygonCollider2D>();
        const std::vector<Polygon2D::Path> outline = Outline(which);
        collider.GetPoly().SetPathCount((int)outline.size());
        for (size_t i = 0; i < outline.size(); ++i)
            collider.GetPoly().SetPath((int)i, outline[i]);
        collider.RefreshPoly();
        uint64_t allocations = 0;
        for (auto _ : state)
        {
            const uint64_t before = MemoryManager::GetThreadAllocationCount();
            collider.RefreshPoly();
            allocations += MemoryManager::GetThreadAllocationCount() - before;
        }
        if (collider.GetShapeCount() == 0)
            state.SkipWithError("the outline built no fixture");
        const double perRebuild = (double)allocations / (double)state.iterations();
        const double tessellator = (double)TessellatorAllocations(outline, nullptr);
        state.counters["allocations"] = perRebuild;
        state.counters["tessellator"] = tessellator;
        state.counters["beyond_tessellator"] = perRebuild - tessellator;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RebuildAPolygonColliderFromItsOutline)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Anchor_TessellateAndMakeThePiecesByHand(benchmark::State& state)
{
    const int which = (int)state.range(0);
    state.SetLabel(OutlineName(which));
    const std::vector<Polygon2D::Path> outline = Outline(which);
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDefinition;
    b2Body* ground = world.CreateBody(&groundDefinition);
    std::vector<b2Fixture*> fixtures;
    for (auto _ : state)
    {
        for (b2Fixture* fixture : fixtures)
            ground->DestroyFixture(fixture);
        fixtures.clear();
        std::vector<std::vector<b2Vec2>> pieces;
        TessellatorAllocations(outline, &pieces);
        for (const std::vector<b2Vec2>& corners : pieces)
        {
            b2PolygonShape piece;
            if (!box2d_adapter::SetPolygon(piece, corners.data(), int(corners.size())))
                continue;
            b2FixtureDef definition;
            definition.shape = &piece;
            fixtures.push_back(ground->CreateFixture(&definition));
        }
    }
    if (fixtures.empty())
        state.SkipWithError("the outline built no fixture");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Anchor_TessellateAndMakeThePiecesByHand)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
}
