#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
typedef SpriteMeshGenerator::vertex Vertex;

// w x h pixels, opaque (alpha 255) where inside(x, y) holds.
template<typename F>
std::vector<ColorRGBA32> MakeImage(int w, int h, F inside)
{
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[y * w + x] = inside(x, y) ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
    return pixels;
}

std::vector<ColorRGBA32> Opaque(int w, int h)
{
    return MakeImage(w, h, [](int, int) { return true; });
}

// An opaque square with a transparent square hole of side holeSide in its middle.
std::vector<ColorRGBA32> Ring(int side, int holeSide)
{
    const int lo = (side - holeSide) / 2, hi = lo + holeSide;
    return MakeImage(side, side, [=](int x, int y) { return !(x >= lo && x < hi && y >= lo && y < hi); });
}

double SignedArea(const std::vector<Vertex>& v)
{
    double sum = 0.0;
    for (size_t i = 0; i < v.size(); ++i)
    {
        const Vector2f& a = v[i].p;
        const Vector2f& b = v[(i + 1) % v.size()].p;
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum * 0.5;
}

std::vector<Vertex> Points(std::initializer_list<Vector2f> points)
{
    std::vector<Vertex> v;
    for (const Vector2f& p : points)
        v.push_back(Vertex(p));
    return v;
}
}

TEST(SpriteMeshTracing, OpaqueImageKeepsItsFourCornersPushedOutDiagonally)
{
    const int w = 8, h = 6;
    std::vector<ColorRGBA32> image = Opaque(w, h);
    SpriteMeshGenerator gen;
    float area = gen.TracePaths(image.data(), w, h, false, 0, true, 0, 1.0f);
    EXPECT_FLOAT_EQ(area, float(w * h));
    ASSERT_EQ(gen.GetPaths().size(), 1u);
    const SpriteMeshGenerator::path& path = gen.GetPaths()[0];
    EXPECT_EQ(path.sign(), '+');
    EXPECT_FLOAT_EQ(path.area(), float(w * h));
    const float d = 0.70710677f;
    const Vector2f expected[4] = {Vector2f(w + d, -d), Vector2f(w + d, h + d), Vector2f(-d, h + d), Vector2f(-d, -d)};
    ASSERT_EQ(path.vertices().size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(path.vertices()[i].p.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(path.vertices()[i].p.y, expected[i].y, 1e-5f) << i;
    }
    EXPECT_EQ(path.boundsMin(), Vector2f(0, 0));
    EXPECT_EQ(path.boundsMax(), Vector2f(float(w), float(h)));
}

TEST(SpriteMeshTracing, RingsHolesAndTheAutomaticModeTable)
{
    struct Case
    {
        const char* name;
        int side, hole;
        bool automatic, holeDetection;
        int outer, holes;
    };
    const Case cases[] = {
        // A hole of n transparent pixels traces around its (n - 1)^2 inner corners: area (n - 2)^2.
        {"hole kept", 16, 8, false, true, 1, 1},
        {"hole detection off", 16, 8, false, false, 1, 0},
        {"automatic keeps a hole of a quarter of the image", 16, 10, true, true, 1, 1},
        {"automatic drops a smaller hole", 16, 9, true, true, 1, 0},
        {"a small hole with a fixed level stays", 16, 4, false, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ColorRGBA32> image = Ring(c.side, c.hole);
        SpriteMeshGenerator gen;
        float net = gen.TracePaths(image.data(), c.side, c.side, c.automatic, 0, c.holeDetection, 0, 1.0f);
        int outer = 0, holes = 0;
        for (const SpriteMeshGenerator::path& p : gen.GetPaths())
        {
            // Outer boundaries counter-clockwise, holes clockwise, whatever the tracing order.
            if (p.sign() == '+')
            {
                ++outer;
                EXPECT_GT(SignedArea(p.vertices()), 0.0);
            }
            else
            {
                ++holes;
                EXPECT_LT(SignedArea(p.vertices()), 0.0);
            }
        }
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(holes, c.holes);
        const float expectedNet = float(c.side * c.side) - (holes ? float((c.hole - 2) * (c.hole - 2)) : 0.0f);
        EXPECT_FLOAT_EQ(net, expectedNet);
    }
}

TEST(SpriteMeshTracing, AlphaToleranceAndTinyContoursTable)
{
    struct Case { const char* name; int w, h; std::uint8_t alpha, tolerance; int paths; };
    const Case cases[] = {
        {"alpha equal to the tolerance is transparent", 4, 4, 100, 100, 0},
        {"one above it is opaque", 4, 4, 101, 100, 1},
        {"fully transparent", 4, 4, 0, 0, 0},
        {"a single pixel has area 1 and is dropped", 1, 1, 255, 0, 0},
        {"two by two has area 4 and is kept", 2, 2, 255, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ColorRGBA32> image(size_t(c.w * c.h), ColorRGBA32(9, 9, 9, c.alpha));
        SpriteMeshGenerator gen;
        gen.TracePaths(image.data(), c.w, c.h, false, c.tolerance, true, 0, 1.0f);
        EXPECT_EQ(int(gen.GetPaths().size()), c.paths);
    }
}

TEST(SpriteMeshTracing, ExtrudeTwoGrowsAnIsolatedPixelIntoADiamond)
{
    const int w = 9, h = 9, cx = 4, cy = 4;
    std::vector<ColorRGBA32> image = MakeImage(w, h, [](int x, int y) { return x == cx && y == cy; });
    SpriteMeshGenerator::mask m(image.data(), w, h, 0, 2);
    auto opaque = [](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && std::abs(x - cx) + std::abs(y - cy) <= 2;
    };
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
        {
            // A corner is set when any of the four pixels around it is opaque.
            bool expected = opaque(x, y) || opaque(x - 1, y) || opaque(x, y - 1) || opaque(x - 1, y - 1);
            EXPECT_EQ(m.tst(x, y), expected) << x << "," << y;
        }
    EXPECT_FALSE(m.tst(-1, 0));
    EXPECT_FALSE(m.tst(w + 1, 0));
}

// The corner mask of random images at each reach 0 to 7 (the small reaches grown step by step,
// the larger through the distance transform) against a brute-force reference: a pixel is opaque
// within an L1 distance of the reach of an opaque pixel, or everywhere when the reach is at least
// the distance cap w + h; a corner is set when a pixel around it is opaque. An empty image at a
// reach past the cap is wholly opaque too.
TEST(SpriteMeshTracing, TheCornerMaskMatchesABruteForceDilationAtEveryReach)
{
    std::mt19937 random(7);
    // Widths on both sides of the 64-corner words the mask keeps its rows in.
    const int sizes[][2] = {{1, 1}, {2, 3}, {5, 4}, {17, 9}, {32, 32}, {63, 4}, {64, 3}, {65, 5}, {130, 2}};
    for (const auto& size : sizes)
        for (int density : {0, 3, 40})
            for (std::uint32_t reach = 0; reach < 8; ++reach)
            {
                const int w = size[0], h = size[1];
                std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(w) * h);
                for (ColorRGBA32& p : pixels)
                    p = ColorRGBA32(0, 0, 0, int(random() % 100) < density ? 255 : 0);
                std::vector<std::uint8_t> grown(pixels.size(), 0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                    {
                        bool near = reach >= std::uint32_t(w + h);
                        for (int v = 0; v < h && !near; ++v)
                            for (int u = 0; u < w && !near; ++u)
                                near = pixels[v * w + u].a > 0 && std::uint32_t(std::abs(u - x) + std::abs(v - y)) <= reach;
                        grown[y * w + x] = near ? 1 : 0;
                    }
                SpriteMeshGenerator::mask work(pixels.data(), w, h, 0, reach);
                ASSERT_EQ(w + 1, work.width());
                ASSERT_EQ(h + 1, work.height());
                for (int cy = 0; cy <= h; ++cy)
                    for (int cx = 0; cx <= w; ++cx)
                    {
                        bool set = false;
                        for (int y = cy - 1; y <= cy; ++y)
                            for (int x = cx - 1; x <= cx; ++x)
                                set = set || (x >= 0 && y >= 0 && x < w && y < h && grown[y * w + x]);
                        ASSERT_EQ(set, work.tst(cx, cy)) << w << "x" << h << " density " << density << " reach " << reach
                                                         << " corner " << cx << "," << cy;
                    }
            }
}

TEST(SpriteMeshTracing, SeparateBlobsGiveOnePathEach)
{
    std::vector<ColorRGBA32> image = MakeImage(20, 10, [](int x, int y) { return y >= 2 && y < 8 && (x < 6 || x >= 12); });
    SpriteMeshGenerator gen;
    gen.TracePaths(image.data(), 20, 10, false, 0, true, 0, 1.0f);
    ASSERT_EQ(gen.GetPaths().size(), 2u);
    EXPECT_FLOAT_EQ(gen.GetPaths()[0].area(), 36.0f);
    EXPECT_FLOAT_EQ(gen.GetPaths()[1].area(), 48.0f);
}

// ---------------------------------------------------------------- simplification

TEST(SpriteMeshSimplify, LevelZeroRemovesOneVertexAndLevelOneLeavesFour)
{
    // A round hole: holes are not clipped afterwards, so the counts are the simplification's.
    const int side = 40;
    std::vector<ColorRGBA32> image = MakeImage(side, side, [](int x, int y) {
        float dx = x + 0.5f - 20.0f, dy = y + 0.5f - 20.0f;
        return dx * dx + dy * dy > 12.0f * 12.0f;
    });
    SpriteMeshGenerator gen;
    gen.TracePaths(image.data(), side, side, false, 0, true, 0, 1.0f);
    const SpriteMeshGenerator::path* hole = nullptr;
    for (const SpriteMeshGenerator::path& p : gen.GetPaths())
        if (p.sign() == '-')
            hole = &p;
    ASSERT_NE(hole, nullptr);
    SpriteMeshGenerator::path path = *hole;
    const size_t n = path.vertices().size();
    ASSERT_GT(n, 8u);

    path.simplify(0.0f);
    EXPECT_EQ(path.vertices().size(), n - 1);
    path.simplify(1.0f);
    EXPECT_EQ(path.vertices().size(), 4u);
    // Every simplification starts again from the traced path.
    path.simplify(-3.0f);
    EXPECT_EQ(path.vertices().size(), n - 1);
}

// simplify against its steps run one at a time through the public operations (normals and
// convexity, then costs, of the queued vertices; one removal by select, which scans every vertex
// for the cheapest; the queue refilled from what was removed), over the paths of random blob
// images at several levels: every field of every vertex comes out the same.
TEST(SpriteMeshSimplify, SimplifyIsItsStepsOneRemovalAtATime)
{
    std::mt19937 random(17);
    int compared = 0;
    for (int image = 0; image < 24; ++image)
    {
        const int w = 20 + int(random() % 60), h = 20 + int(random() % 60);
        std::vector<std::array<int, 3>> blobs;
        for (int b = 0; b < 2 + int(random() % 5); ++b)
            blobs.push_back({int(random() % w), int(random() % h), 3 + int(random() % 14)});
        std::vector<ColorRGBA32> pixels = MakeImage(w, h, [&](int x, int y) {
            bool inside = false;
            for (const auto& b : blobs)
                inside = inside != ((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) < b[2] * b[2]);
            return inside;
        });
        SpriteMeshGenerator gen;
        gen.TracePaths(pixels.data(), w, h, false, 0, true, 1, 1.0f);
        for (const SpriteMeshGenerator::path& traced : gen.GetPaths())
            for (float level : {0.2f, 0.7f, 1.0f})
            {
                SpriteMeshGenerator::path fast = traced;
                fast.simplify(level);

                SpriteMeshGenerator::path plain = traced;
                std::vector<Vertex>& v = plain.vertices();
                const int n = int(v.size());
                const int target = std::max(int(float(n) * (1.0f - level)), 5);
                if (n >= 5)
                {
                    std::vector<int> queue;
                    for (int i = 0; i < n; ++i)
                        queue.push_back(i);
                    for (;;)
                    {
                        const int m = int(v.size());
                        for (int q : queue)
                        {
                            v[q].n = plain.dec(q);
                            v[q].s = plain.inf(q);
                        }
                        for (int q : queue)
                        {
                            if (v[q].s == 1)
                                plain.cve_cost(q);
                            else
                                plain.cvx_cost(q);
                        }
                        queue.clear();
                        const std::vector<Vertex> before = v;
                        const bool removed = plain.select();
                        if (removed)
                        {
                            // Which vertex went: select changes no normal, convexity or move
                            // distance and no position but the two neighbours', so the list
                            // after is the list before less one vertex on those fields.
                            auto wrap = [&](int i) { return ((i % m) + m) % m; };
                            auto same = [](const Vertex& a, const Vertex& b, bool position) {
                                return a.n == b.n && a.s == b.s && a.t == b.t && (!position || a.p == b.p);
                            };
                            auto erased = [&](int d) {
                                for (int i = 0; i + 1 < m; ++i)
                                {
                                    const int j = i < d ? i : i + 1;
                                    if (!same(v[i], before[j], j != wrap(d - 1) && j != wrap(d + 1)))
                                        return false;
                                }
                                return true;
                            };
                            int d = 0;
                            while (d < m && !erased(d))
                                ++d;
                            ASSERT_LT(d, m) << "image " << image << ": no single vertex was removed";
                            std::vector<int> around = before[d].s == 1 ? std::vector<int>{wrap(d - 1), wrap(d + 1)}
                                                                       : std::vector<int>{wrap(d - 2), wrap(d - 1), wrap(d + 1), wrap(d + 2)};
                            for (int q : around)
                                queue.push_back(q > d ? q - 1 : q);
                        }
                        if (m <= target || !removed)
                            break;
                    }
                }
                if (plain.sign() == '+')
                    plain.clip();
                ASSERT_EQ(fast.vertices().size(), plain.vertices().size()) << "image " << image << " level " << level;
                for (size_t i = 0; i < plain.vertices().size(); ++i)
                    ASSERT_EQ(0, std::memcmp(&fast.vertices()[i], &plain.vertices()[i], sizeof(Vertex)))
                        << "image " << image << " level " << level << " vertex " << i;
                ++compared;
            }
    }
    EXPECT_GT(compared, 100);
}

TEST(SpriteMeshSimplify, OuterPathsNeverLeaveTheirBounds)
{
    const int side = 32;
    std::vector<ColorRGBA32> disc = MakeImage(side, side, [](int x, int y) {
        float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
        return dx * dx + dy * dy <= 14.0f * 14.0f;
    });
    SpriteMeshGenerator gen;
    gen.TracePaths(disc.data(), side, side, false, 0, true, 0, 1.0f);
    ASSERT_EQ(gen.GetPaths().size(), 1u);
    for (float level : {0.0f, 0.5f, 1.0f})
    {
        SpriteMeshGenerator::path path = gen.GetPaths()[0];
        path.simplify(level);
        for (const Vertex& v : path.vertices())
        {
            EXPECT_GE(v.p.x, path.boundsMin().x);
            EXPECT_LE(v.p.x, path.boundsMax().x);
            EXPECT_GE(v.p.y, path.boundsMin().y);
            EXPECT_LE(v.p.y, path.boundsMax().y);
        }
    }
}

TEST(SpriteMeshSimplify, FourVerticesAreNeverReducedButAnOuterPathIsClippedToItsBounds)
{
    std::vector<ColorRGBA32> image = Opaque(8, 6);
    SpriteMeshGenerator gen;
    gen.TracePaths(image.data(), 8, 6, false, 0, true, 0, 1.0f);
    SpriteMeshGenerator::path path = gen.GetPaths()[0];
    path.simplify(1.0f);
    ASSERT_GE(path.vertices().size(), 4u);
    for (const Vertex& v : path.vertices())
    {
        EXPECT_TRUE(v.p.x >= 0.0f && v.p.x <= 8.0f) << v.p.x;
        EXPECT_TRUE(v.p.y >= 0.0f && v.p.y <= 6.0f) << v.p.y;
    }
    EXPECT_NEAR(SignedArea(path.vertices()), 48.0, 1e-3);
}

TEST(SpriteMeshSimplify, ConvexityAndNotchCostTable)
{
    // A counter-clockwise outline: (2, 1) is a notch between (0, 0) and (4, 0)? No: it lies
    // above their chord, inside the region, so it is a notch (+1); (2, -1) lies outside (-1).
    struct Case { Vector2f prev, v, next; int convexity; float notchCost; };
    const Case cases[] = {
        {Vector2f(0, 0), Vector2f(2, 1), Vector2f(4, 0), 1, 4.0f},
        {Vector2f(0, 0), Vector2f(2, -1), Vector2f(4, 0), -1, -1.0f},
        // On the chord: the tie rule decides by the chord's direction.
        {Vector2f(0, 0), Vector2f(2, 0), Vector2f(4, 0), -1, 0.0f},
        {Vector2f(4, 0), Vector2f(2, 0), Vector2f(0, 0), 1, 0.0f},
        {Vector2f(0, 4), Vector2f(0, 2), Vector2f(0, 0), -1, 0.0f},
        {Vector2f(0, 0), Vector2f(0, 2), Vector2f(0, 4), 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        std::vector<Vertex> v = Points({c.prev, c.v, c.next});
        SpriteMeshGenerator::path path(v, 8, 8, '+', 0.0f, 0.0f);
        // Construction may refit a three-point list; put the points back as given.
        path.vertices() = v;
        EXPECT_EQ(path.inf(1), c.convexity) << c.v.x << "," << c.v.y;
        path.cve_cost(1);
        EXPECT_FLOAT_EQ(path.vertices()[1].cost, c.notchCost);
    }
}

// Neighbour normals at right angles give no move, whichever sign their dot product's zero has:
// a negative zero once counted as the float farthest from zero, and the corner was removed.
TEST(SpriteMeshSimplify, NormalsAtRightAnglesRefuseTheCornerForEitherZero)
{
    const std::vector<Vertex> v = Points({Vector2f(0, 0), Vector2f(4, 0), Vector2f(8, 0), Vector2f(8, 8), Vector2f(4, 8),
                                          Vector2f(0, 8)});
    struct Case { Vector2f previousNormal, nextNormal; };
    const Case cases[] = {
        {Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f)},    // dot product +0
        {Vector2f(1.0f, -0.0f), Vector2f(-0.0f, 1.0f)},  // dot product -0
    };
    for (const Case& c : cases)
    {
        SpriteMeshGenerator::path path(v, 8, 8, '+', 0.0f, 0.0f);
        path.vertices() = v;
        path.vertices()[1].n = c.previousNormal;
        path.vertices()[3].n = c.nextNormal;
        path.cvx_cost(2);
        EXPECT_EQ(-1.0f, path.vertices()[2].cost) << std::signbit(c.nextNormal.x);
        EXPECT_EQ(0.0f, path.vertices()[2].t) << std::signbit(c.nextNormal.x);
    }
}

TEST(SpriteMeshSimplify, CheapestFirstTiesToTheLowerIndexAndNeighboursPayTheCost)
{
    std::vector<Vertex> v = Points({Vector2f(0, 0), Vector2f(4, 0), Vector2f(8, 0), Vector2f(8, 8), Vector2f(4, 8),
                                    Vector2f(0, 8)});
    SpriteMeshGenerator::path path(v, 8, 8, '+', 64.0f, 0.0f);
    path.vertices() = v;
    for (Vertex& x : path.vertices())
    {
        x.s = 1;
        x.cost = -1.0f;
    }
    path.vertices()[1].cost = 2.0f;
    path.vertices()[4].cost = 2.0f;
    EXPECT_EQ(path.min_cost(), 1);
    path.vertices()[1].c_acc = 0.5f;
    EXPECT_EQ(path.min_cost(), 4);

    ASSERT_TRUE(path.select());
    ASSERT_EQ(path.vertices().size(), 5u);
    EXPECT_EQ(path.vertices()[3].p, Vector2f(8, 8));   // the neighbour before the removed one
    EXPECT_FLOAT_EQ(path.vertices()[3].c_acc, 2.0f);
    EXPECT_FLOAT_EQ(path.vertices()[4].c_acc, 2.0f);   // and the one after
    EXPECT_EQ(path.vertices()[4].p, Vector2f(0, 8));
}

TEST(SpriteMeshSimplify, ARemovalThatWouldCrossTheOutlineIsRefused)
{
    // Removing vertex 1 would join (0, 0) to (6, 0) straight through the spike at (3, 1)..(3, -2)?
    // The spike (vertices 4..6) pokes down across the chord from vertex 0 to vertex 2.
    std::vector<Vertex> v = Points({Vector2f(0, 0), Vector2f(3, -3), Vector2f(6, 0), Vector2f(6, 6),
                                    Vector2f(3.5f, 6), Vector2f(3, -1), Vector2f(2.5f, 6), Vector2f(0, 6)});
    SpriteMeshGenerator::path path(v, 8, 8, '+', 0.0f, 0.0f);
    path.vertices() = v;
    for (Vertex& x : path.vertices())
    {
        x.s = 1;
        x.cost = -1.0f;
    }
    ASSERT_TRUE(path.self_intersect(Vector2f(0, 0), Vector2f(6, 0)));
    path.vertices()[1].cost = 1.0f;   // cheapest, but its chord crosses the spike
    path.vertices()[3].cost = 5.0f;
    ASSERT_TRUE(path.select());
    EXPECT_EQ(path.vertices().size(), 7u);
    EXPECT_EQ(path.vertices()[1].p, Vector2f(3, -3));    // kept
    EXPECT_FLOAT_EQ(path.vertices()[1].cost, -1.0f);     // and marked as not removable
    EXPECT_EQ(path.vertices()[3].p, Vector2f(3.5f, 6));  // (6, 6) went instead
    // Nothing removable is left: the refusal ends the search.
    path.vertices()[3].cost = -1.0f;
    EXPECT_FALSE(path.select());
}

// The cheapest removable vertex against one plain running minimum, over costs and accumulated
// costs from a few values, so that ties (and ties of sums) are everywhere.
TEST(SpriteMeshSimplify, TheCheapestVertexIsTheFirstOfTheSmallestTotal)
{
    std::mt19937 random(3);
    const float costs[] = {-1.0f, 0.0f, 1.0f, 2.0f, 2.5f, 0.5f};
    const float accumulated[] = {0.0f, 0.5f, 1.0f, 2.0f};
    for (int round = 0; round < 2000; ++round)
    {
        const int n = 1 + int(random() % 40);
        std::vector<Vertex> v(static_cast<size_t>(n));
        for (Vertex& x : v)
        {
            x.cost = costs[random() % 6];
            x.c_acc = accumulated[random() % 4];
        }
        int expected = -1;
        float expectedTotal = 0.0f;
        for (int i = 0; i < n; ++i)
            if (v[i].cost >= 0.0f && (expected < 0 || v[i].cost + v[i].c_acc < expectedTotal))
            {
                expected = i;
                expectedTotal = v[i].cost + v[i].c_acc;
            }
        SpriteMeshGenerator::path path(std::vector<Vertex>(3), 1, 1, '+', 0.0f, 0.0f);
        path.vertices() = v;
        ASSERT_EQ(expected, path.min_cost()) << "round " << round;
    }
}

// The crossing test against the plain form (two divisions per edge) over many outlines long
// enough for the eight-edge blocks: points on a coarse grid plus small offsets, so that shared
// end points, collinear and parallel edges and near-zero denominators are common; the query
// segments often start or end on outline points.
TEST(SpriteMeshSimplify, TheCrossingTestAgreesWithThePlainDivisions)
{
    auto plain = [](const std::vector<Vertex>& path, const Vector2f& a, const Vector2f& b) {
        const int n = int(path.size());
        for (int i = 1; i <= n; ++i)
        {
            const Vector2f& C = path[i - 1].p;
            const Vector2f& D = path[i % n].p;
            if (C == a || D == b || C == b || D == a)
                continue;
            const float den = (D.y - C.y) * (b.x - a.x) - (D.x - C.x) * (b.y - a.y);
            if (std::fabs(den) < 0.00001f)
                continue;
            const double ua = (double(D.x - C.x) * double(a.y - C.y) - double(D.y - C.y) * double(a.x - C.x)) / double(den);
            const double ub = (double(b.x - a.x) * double(a.y - C.y) - double(b.y - a.y) * double(a.x - C.x)) / double(den);
            if (ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0)
                return true;
        }
        return false;
    };
    std::mt19937 random(11);
    const float offsets[] = {0.0f, 0.0f, 0.70710677f, -0.70710677f, 0.5f, 1e-6f, 0.3333333f};
    auto coordinate = [&](int range) {
        return float(int(random() % unsigned(range))) + offsets[random() % 7];
    };
    int crossings = 0, misses = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const int n = 5 + int(random() % 40), range = 2 + int(random() % 30);
        std::vector<Vertex> v;
        for (int i = 0; i < n; ++i)
            v.push_back(Vertex(Vector2f(coordinate(range), coordinate(range))));
        SpriteMeshGenerator::path path(v, range, range, '+', 0.0f, 0.0f);
        path.vertices() = v;
        for (int q = 0; q < 8; ++q)
        {
            Vector2f a(coordinate(range), coordinate(range)), b(coordinate(range), coordinate(range));
            if (random() % 2)
                a = v[random() % n].p;
            if (random() % 2)
                b = v[random() % n].p;
            const bool expected = plain(v, a, b);
            ASSERT_EQ(expected, path.self_intersect(a, b)) << "round " << round << " query " << q;
            ++(expected ? crossings : misses);
        }
    }
    // Both answers are well represented.
    EXPECT_GT(crossings, 1000);
    EXPECT_GT(misses, 1000);
}

// ---------------------------------------------------------------- read-back

TEST(SpriteMeshDecompose, OpaqueSquareGivesTwoCounterClockwiseTrianglesOverFourPoints)
{
    std::vector<ColorRGBA32> image = Opaque(64, 64);
    SpriteMeshGenerator gen;
    gen.MakeShape(image.data(), 64, 64, -1.0f, 0, true, 1, 1.0f);
    dynamic_array<Vector2f> points;
    dynamic_array<std::uint16_t> indices;
    gen.Decompose(&points, &indices, true);
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(indices.size(), 6u);
    for (const Vector2f& p : points)
    {
        EXPECT_TRUE(p.x == 0.0f || p.x == 64.0f) << p.x;
        EXPECT_TRUE(p.y == 0.0f || p.y == 64.0f) << p.y;
    }
    for (size_t t = 0; t < 2; ++t)
    {
        const Vector2f a = points[indices[t * 3]], b = points[indices[t * 3 + 1]], c = points[indices[t * 3 + 2]];
        EXPECT_GT(Cross(b - a, c - a), 0.0f);
    }
    Rectf bounds;
    ASSERT_TRUE(gen.FindBounds(bounds));
    EXPECT_EQ(bounds, Rectf(0, 0, 64, 64));
}

TEST(SpriteMeshDecompose, NoPathLeavesTheOutputsAsTheyWere)
{
    SpriteMeshGenerator gen;
    std::vector<ColorRGBA32> image(16, ColorRGBA32(0, 0, 0, 0));
    gen.MakeShape(image.data(), 4, 4, -1.0f, 0, true, 1, 1.0f);
    dynamic_array<Vector2f> points(3, Vector2f(1, 2));
    dynamic_array<std::uint16_t> indices(3, std::uint16_t(7));
    gen.Decompose(&points, &indices, true);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(indices.size(), 3u);
    Rectf bounds;
    EXPECT_FALSE(gen.FindBounds(bounds));
}

TEST(SpriteMeshDecompose, StraightPointsAreRemovedWrappingAroundTheEnds)
{
    struct Case { const char* name; std::vector<Vertex> in; size_t kept; };
    const Case cases[] = {
        {"midpoints of a square", Points({Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2),
                                          Vector2f(0, 1)}), 4},
        {"first point on the closing edge", Points({Vector2f(1, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2),
                                                    Vector2f(0, 0)}), 4},
        {"within 0.0001 counts as straight", Points({Vector2f(0, 0), Vector2f(1, 0.00009f), Vector2f(2, 0),
                                                     Vector2f(2, 2)}), 3},
        {"a real corner stays", Points({Vector2f(0, 0), Vector2f(1, 0.01f), Vector2f(2, 0), Vector2f(2, 2)}), 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> v = c.in;
        SpriteMeshGenerator::ProcessVertices(v);
        EXPECT_EQ(v.size(), c.kept);
    }
    // The projection beyond a segment's end measures to that end.
    EXPECT_FALSE(SpriteMeshGenerator::IsStraightLine(Vector2f(3, 0), Vector2f(0, 0), Vector2f(2, 0)));
}
