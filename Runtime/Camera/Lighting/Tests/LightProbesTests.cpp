// Baked light probes: the cell walk (shared faces, moves between cells, back-and-forth stops),
// outer cells, interpolation that reproduces lighting linear in position exactly, combined and
// realtime probes, and the check that drops cells a damaged file would walk out of; renderers'
// probe lighting and the light probe groups' list.
#include <gtest/gtest.h>

#include <random>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/Tests/TestRenderer.h"
#include "Runtime/Camera/Lighting/LightProbeGroup.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
// An inner cell over four probe positions: the inverse of (c0 - c3, c1 - c3, c2 - c3).
Tetrahedron InnerCell(const dynamic_array<Vector3f>& p, int a, int b, int c, int d, std::initializer_list<int> neighbors)
{
    // The corners' order matters: d is the origin of the stored matrix, and neighbors[i] belongs
    // to the face opposite corner i. The matrix times (point - d) gives the weights of a, b and c,
    // and d's weight is one minus their sum.
    Tetrahedron t;
    t.indices[0] = a, t.indices[1] = b, t.indices[2] = c, t.indices[3] = d;
    int i = 0;
    // No bound is checked here, so a caller passes exactly one neighbour per corner.
    for (int n : neighbors)
        t.neighbors[i++] = n;
    const Vector3f col[3] = {p[(size_t)a] - p[(size_t)d], p[(size_t)b] - p[(size_t)d], p[(size_t)c] - p[(size_t)d]};
    // m(r, c) = col[c][r]; inverse by cofactors.
    auto m = [&](int r, int c) { return col[c][r]; };
    // The determinant is zero when the four corners lie in one plane, and the division below then
    // has no meaning, so the corners must span a volume. For the corners p0, p1, p2, p3 of
    // TwoCells it is -1, for p4, p1, p2, p3 it is 2; the sign does not matter.
    const float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                      m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Taking the next two rows and columns cyclically builds the cofactor's sign into the
            // order of the products, so no separate sign is needed. The row indices come from c
            // and the column indices from r because the inverse is the transposed cofactor matrix
            // over the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            // Stored column by column: entry (r, c) of the inverse is at 3 * c + r. In the second
            // cell of TwoCells, entry (2, 1) is at 5 and holds 1 / 2 = 0.5.
            t.matrix[3 * c + r] = (m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1)) / det;
        }
    return t;
}

// Lighting linear in position, per coefficient: f_k(p) = k + (k + 1) p.x - p.y + 0.5 k p.z.
SphericalHarmonicsL2 Linear(const Vector3f& p)
{
    // Weights that sum to one reproduce such a field at any point, not only at the probes, so
    // tests can compute the expected lighting directly. Each coefficient has its own constant and
    // slopes, so swapped coefficients show up. At (0.1, 0.2, 0.3), coefficient 5 is 5 + 0.6 - 0.2
    // + 0.75 = 6.15.
    SphericalHarmonicsL2 sh;
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        sh.sh[k] = (float)k + (float)(k + 1) * p.x - p.y + 0.5f * (float)k * p.z;
    return sh;
}

// Each test gets its own object model, which as a member exists before the test body creates
// objects and lasts until the body is done.
class LightProbesTest : public ::testing::Test
{
protected:
    // Two inner cells sharing the face (p1, p2, p3): A = (p0, p1, p2, p3), B = (p4, p1, p2, p3).
    LightProbes& TwoCells()
    {
        // Every call makes a new object, so a test can damage or extend one without touching the
        // next.
        LightProbes& probes = *CreateObjectFromCode<LightProbes>();
        dynamic_array<Vector3f>& p = probes.m_Data.m_Positions;
        p.push_back(Vector3f(0, 0, 0));
        p.push_back(Vector3f(1, 0, 0));
        p.push_back(Vector3f(0, 1, 0));
        p.push_back(Vector3f(0, 0, 1));
        p.push_back(Vector3f(1, 1, 1));
        // Only the face opposite corner 0 is shared, so neighbors[0] names the other cell. The
        // three hull faces name the cell itself, which keeps every neighbour a valid cell index
        // although there are no outer cells.
        probes.m_Data.m_Tetrahedralization.m_Tetrahedra.push_back(InnerCell(p, 0, 1, 2, 3, {1, 0, 0, 0}));
        probes.m_Data.m_Tetrahedralization.m_Tetrahedra.push_back(InnerCell(p, 4, 1, 2, 3, {0, 1, 1, 1}));
        // The baked records run parallel to the positions: record i is the lighting at position i.
        for (const Vector3f& position : p)
            probes.m_BakedCoefficients.push_back(BakedProbe{Linear(position)});
        return probes;
    }

    ScopedObjectModel m_Model;
};

// The points cover both cells: the shared face lies in the plane x + y + z = 1, so the first and
// third points (sums 0.6 and 0.75) are in the first cell and the second (sum 1.8) is in the other.
TEST_F(LightProbesTest, InterpolationReproducesLinearLightingExactly)
{
    LightProbes& probes = TwoCells();
    const Vector3f points[] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.6f, 0.6f, 0.6f), Vector3f(0.25f, 0.25f, 0.25f)};
    for (const Vector3f& p : points)
    {
        // Reset for each point, so no look-up starts from the cell the previous one ended in.
        int cell = -1;
        Vector4f weights;
        float t = 0;
        SphericalHarmonicsL2 out;
        probes.GetInterpolatedLightProbe(p, 1.0f, cell, weights, t, out);
        const SphericalHarmonicsL2 want = Linear(p);
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
            EXPECT_NEAR(want.sh[k], out.sh[k], 1e-4f) << k;
        // Without this sum the constant part of the linear field would be scaled and the
        // comparison above could not hold.
        EXPECT_NEAR(1.0f, weights.x + weights.y + weights.z + weights.w, 1e-5f);
    }
}

TEST_F(LightProbesTest, TheWalkAcceptsSharedFacesMovesAndStops)
{
    LightProbes& probes = TwoCells();
    const LightProbes::LightProbeData& data = probes.m_Data;
    int cell = 0, moves = 0;
    Vector4f w;
    float t = 0;
    // The coordinates add up to 1, so the point is on the shared face and the weight of p0, the
    // corner opposite it, is zero. Both cells contain it; the starting cell must win without a
    // move.
    data.GetLightProbeInterpolationWeights(Vector3f(0.3f, 0.3f, 0.4f), cell, w, t, moves);
    EXPECT_EQ(0, cell) << "on the shared face: accepted in the first cell reached";
    EXPECT_NEAR(0.0f, w.x, 1e-6f);
    EXPECT_EQ(0, moves);

    cell = 0;
    // In the first cell p0's weight is 1 - 1.8 = -0.8 and the others are 0.6, so the only way out
    // is the shared face. In the second cell the weights are 0.4, 0.2, 0.2, 0.2 and the walk ends
    // after one move.
    data.GetLightProbeInterpolationWeights(Vector3f(0.6f, 0.6f, 0.6f), cell, w, t, moves);
    EXPECT_EQ(1, cell);
    EXPECT_EQ(1, moves);

    cell = 7;  // outside the cells: start at 0
    data.GetLightProbeInterpolationWeights(Vector3f(0.1f, 0.1f, 0.1f), cell, w, t, moves);
    EXPECT_EQ(0, cell);

    // Far outside with no outer cells the walk goes back and forth and stops in the cell it
    // returns to, or when its budget of one move per cell is spent.
    cell = 0;
    // In the second cell p4's weight is 7 and the other three are -2, and the faces opposite those
    // three lead back to the same cell. No cell contains the point, so only the number of moves is
    // checked.
    data.GetLightProbeInterpolationWeights(Vector3f(5, 5, 5), cell, w, t, moves);
    EXPECT_LE(moves, 2);
}

TEST_F(LightProbesTest, OuterCellsOpenFromTheHull)
{
    LightProbes& probes = *CreateObjectFromCode<LightProbes>();
    dynamic_array<Vector3f>& p = probes.m_Data.m_Positions;
    p.push_back(Vector3f(0, 0, 0));
    p.push_back(Vector3f(1, 0, 0));
    p.push_back(Vector3f(0, 1, 0));
    // One ray per hull corner, at the same index as its position. All three are parallel, so the
    // triangle keeps its shape as it moves along them.
    for (int i = 0; i < 3; ++i)
        probes.m_Data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0, 0, 1));
    Tetrahedron outer;
    // A negative fourth index marks an outer cell; the first three are the corners of its hull
    // face.
    outer.indices[0] = 0, outer.indices[1] = 1, outer.indices[2] = 2, outer.indices[3] = -2;  // quadratic, all zero: t = 0
    probes.m_Data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    ASSERT_TRUE(probes.ValidateTetrahedralization());

    // These point into the position array, so nothing may be added to it while they are in use.
    const Vector3f* face[3] = {&p[0], &p[1], &p[2]};
    Vector4f w;
    // Starts away from zero, so the zero expected further down has to be written by a call.
    float t = 5;
    // N = (h2 - h0) x (h1 - h0) = (0, 0, -1): the outer side is -z.
    GetBarycentricCoordinatesForOuterCell(face, probes.m_Data.m_Tetrahedralization.m_HullRays, Vector3f(0.2f, 0.2f, 1), outer, w, t);
    // A negative fourth weight is the answer for a point on the wrong side of the hull face; the
    // other three carry no position then.
    EXPECT_EQ(Vector4f(0, 0, 0, -1), w) << "the inner side";
    GetBarycentricCoordinatesForOuterCell(face, probes.m_Data.m_Tetrahedralization.m_HullRays, Vector3f(0.2f, 0.3f, -2), outer, w, t);
    EXPECT_EQ(0.0f, t) << "both leading coefficients zero: the hull face itself";
    // With t = 0 the point is projected along the rays onto the face: x = 0.2 is the weight of (1,
    // 0, 0), y = 0.3 that of (0, 1, 0), and the corner at the origin takes the remaining 0.5.
    EXPECT_NEAR(0.5f, w.x, 1e-5f);
    EXPECT_NEAR(0.2f, w.y, 1e-5f);
    EXPECT_NEAR(0.3f, w.z, 1e-5f);
    EXPECT_EQ(0.0f, w.w);

    const Vector3f tri[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    // The legs are 2 long, so 0.5 along each gives 0.5 / 2 = 0.25, which leaves 0.5 for the first
    // corner.
    EXPECT_EQ(Vector3f(0.5f, 0.25f, 0.25f), LightProbeUtils::BarycentricCoordinates3DTriangle(tri, Vector3f(0.5f, 0.5f, 0)));
}

TEST_F(LightProbesTest, CombinedAndRealtimeProbes)
{
    LightProbes& probes = TwoCells();
    // Five positions stay while only records 0 to 2 are left, so probe 4 is a valid probe with no
    // baked record.
    probes.m_BakedCoefficients.resize_initialized(3);  // two probes without baked lighting
    SphericalHarmonicsL2 out;
    // A value the call must overwrite; an untouched result would still be 9.
    out.sh[0] = 9;
    EXPECT_TRUE(probes.GetCombinedProbe(4, 1.0f, out));
    EXPECT_EQ(0.0f, out.sh[0]) << "beyond the baked records: zero";

    dynamic_array<SphericalHarmonicsL1> shortArray(kMemTempAlloc);
    // One entry fewer than the five probes.
    shortArray.resize_initialized(4);
    probes.SetRealtimeCoefficients(&shortArray);
    dynamic_array<SphericalHarmonicsL1> realtime(kMemTempAlloc);
    realtime.resize_initialized(5);
    // Probe 4 has no baked part, so a nonzero result below can come only from this entry.
    realtime[4].sh[0] = 2.0f;
    probes.GetCombinedProbe(4, 0.5f, out);
    EXPECT_EQ(0.0f, out.sh[0]) << "an array of the wrong length is not attached";
    probes.SetRealtimeCoefficients(&realtime);
    probes.GetCombinedProbe(4, 0.5f, out);
    EXPECT_NE(0.0f, out.sh[0]);
    // Null detaches the array, and probe 4 falls back to zero.
    probes.SetRealtimeCoefficients(nullptr);
    probes.GetCombinedProbe(4, 0.5f, out);
    EXPECT_EQ(0.0f, out.sh[0]);

    // An unknown hash gives offset -1 and size 0.
    EXPECT_EQ(std::make_pair(-1, 0), probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(Hash128(1, 2)));
    ProbeSetIndex trees;
    trees.m_Hash.hash = Hash128(1, 2);
    trees.m_Offset = 3;
    trees.m_Size = 2;
    probes.m_Data.m_ProbeSets.push_back(trees);
    // The map's value is an index into m_ProbeSets, not a probe offset, so the set has to be at
    // that index. Here entry 0 leads to offset 3 and size 2.
    probes.m_Data.m_NonTetrahedralizedProbeSetIndexMap[StoredHash128(Hash128(1, 2))] = 0;
    EXPECT_EQ(std::make_pair(3, 2), probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(Hash128(1, 2)));
}

TEST_F(LightProbesTest, CellsThatCannotBeWalkedAreDroppedWithOneError)
{
    // Each case breaks one rule of the two-cell set: corners must be 0 to 4, neighbours 0 or 1,
    // and a negative fourth index needs hull rays, which TwoCells does not provide.
    const struct
    {
        const char* what;
        void (*damage)(LightProbes::LightProbeData&);
    } cases[] = {
        {"a corner past the probes", [](LightProbes::LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[2] = 5; }},
        {"a negative inner corner", [](LightProbes::LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].indices[0] = -7; }},
        {"a neighbour past the cells", [](LightProbes::LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].neighbors[0] = 2; }},
        {"a negative neighbour", [](LightProbes::LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].neighbors[3] = -1; }},
        {"an outer cell without hull rays", [](LightProbes::LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].indices[3] = -1; }},
    };
    for (const auto& c : cases)
    {
        LightProbes& source = TwoCells();
        source.SetName("Scene Probes");
        c.damage(source.m_Data);
        // The damage is made in memory and then stored, so it reaches the other object the way a
        // damaged file would, through the read.
        const sertest::Stored stored = sertest::StoreNative(source, "LightProbes");
        LightProbes& read = *CreateObjectFromCode<LightProbes>();
        // Opened after the source is built and stored, so the count covers the read alone.
        ScopedLogCapture log;
        sertest::ReadFromBytes(stored.bytes, read);
        EXPECT_EQ(1, log.Count("The light probes \"Scene Probes\" hold cells that cannot be used")) << c.what;
        // One bad cell drops them all, since the remaining cells may name it as a neighbour.
        EXPECT_TRUE(read.m_Data.m_Tetrahedralization.m_Tetrahedra.empty()) << c.what;
        EXPECT_EQ(5, read.m_Data.GetNumProbes()) << c.what << ": the probes stay";
        // The cell, the weights and the expected -1 all differ at the start, so the look-up has to
        // report the missing cells itself.
        int cell = 3;
        Vector4f w(1, 1, 1, 1);
        float t = 0;
        SphericalHarmonicsL2 out;
        read.GetInterpolatedLightProbe(Vector3f(0.1f, 0.1f, 0.1f), 1.0f, cell, w, t, out);
        EXPECT_EQ(-1, cell) << c.what;
        EXPECT_EQ(0.0f, out.sh[0]) << c.what << ": zero lighting";
    }
}

TEST_F(LightProbesTest, TheStoredFormRoundTripsAndDamagedFormsStayWalkable)
{
    LightProbes& source = TwoCells();
    // No cell here needs a ray; it is added so that this array is not empty in the round trip.
    source.m_Data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0, 0, -1));
    const sertest::Stored stored = sertest::StoreNative(source, "LightProbes");
    // The same bytes are read twice, first directly and then with the stored type tree.
    for (int reader = 0; reader < 2; ++reader)
    {
        LightProbes& copy = *CreateObjectFromCode<LightProbes>();
        if (reader == 0)
            sertest::ReadFromBytes(stored.bytes, copy);
        else
            sertest::ReadSafe(stored.tree, stored.bytes, copy, "LightProbes");
        ASSERT_EQ(2u, copy.m_Data.m_Tetrahedralization.m_Tetrahedra.size());
        // This entry is 0.5 in the source, so a field left at zero would be noticed.
        EXPECT_EQ(source.m_Data.m_Tetrahedralization.m_Tetrahedra[1].matrix[5], copy.m_Data.m_Tetrahedralization.m_Tetrahedra[1].matrix[5]);
        EXPECT_EQ(5u, copy.m_BakedCoefficients.size());
        // The value is 26 + 27 - 1 + 13 = 65, from the last probe at (1, 1, 1).
        EXPECT_EQ(source.m_BakedCoefficients[4].sh.sh[26], copy.m_BakedCoefficients[4].sh.sh[26]);
        EXPECT_EQ(1u, copy.m_Data.m_Tetrahedralization.m_HullRays.size());
    }

    const std::vector<uint8_t> seed(stored.bytes.begin(), stored.bytes.end());
    // A fixed seed gives the same random sequence in each run. The generator is carried from round
    // to round, so a later round depends on the earlier ones having run.
    std::mt19937 random(151);
    ScopedLogCapture quiet;
    for (int round = 0; round < 400; ++round)
    {
        const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(seed, random, round);
        // All three readers get the same damaged bytes, because each has its own path to the
        // cells.
        for (int reader = 0; reader < 3; ++reader)
        {
            LightProbes& probes = *CreateObjectFromCode<LightProbes>();
            if (reader == 0)
                transferfuzz::ReadStreamed<false>(bytes.data(), bytes.size(), probes);
            else if (reader == 1)
                transferfuzz::ReadStreamed<true>(bytes.data(), bytes.size(), probes);
            else
                transferfuzz::ReadTolerant(stored.tree, bytes.data(), bytes.size(), probes, "LightProbes");
            // The rule under test: whatever the bytes were, a finished read leaves no fault in the
            // data. It is asserted before the look-up because the walk follows these indices.
            ASSERT_EQ(nullptr, probes.m_Data.FindFault()) << "round " << round << " reader " << reader;
            int cell = 0;
            Vector4f w;
            float t = 0;
            SphericalHarmonicsL2 out;
            // The result is not compared, as damaged lighting may hold any values; the call only
            // has to return.
            probes.GetInterpolatedLightProbe(Vector3f(0.2f, 0.2f, 0.2f), 1.0f, cell, w, t, out);
            // The loop makes 1200 objects, so each is destroyed as soon as it is done with.
            DestroySingleObject(&probes);
        }
    }
}
}

// A renderer's probe lighting through the scene's lightmap settings: whether it uses probes at
// all, the interpolation at its bounds or its anchor, the cell it keeps, one given probe.
namespace
{
// Adds the scene's side to the two cells: lightmap settings that refer to them and are registered
// in the manager context, where the renderer functions called without any probes argument can find
// them.
class RendererProbesTest : public LightProbesTest
{
protected:
    // The base class is complete by now, so the object model exists before the settings and the
    // probes are created.
    RendererProbesTest()
    {
        m_Settings = CreateObjectFromCode<LightmapSettings>();
        m_Settings->m_LightProbes = PPtr<LightProbes>(&TwoCells());
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
    }
    // Runs before the base class destroys the object model, so the context does not keep a pointer
    // to settings that are gone.
    ~RendererProbesTest() override { SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr); }

    LightmapSettings* m_Settings = nullptr;
};
}

TEST(RendererProbes, WhoUsesLightProbes)
{
    const struct
    {
        // Usage 0 is never lit by probes, usage 1 needs canInterpolate and usage 2 needs baked. A
        // lightmap index of 3 or a dynamic one of 0 turns probes off, while -1 and 0xFFFE leave
        // them on.
        int usage, lightmap, dynamicLightmap;
        bool canInterpolate, baked, expected;
    } cases[] = {
        {1, -1, -1, true, true, true},      {1, -1, -1, false, true, false}, {2, -1, -1, false, true, true},
        {2, -1, -1, true, false, false},    {0, -1, -1, true, true, false},  {1, 3, -1, true, true, false},
        {1, -1, 0, true, true, false},      {1, 0xFFFE, 0xFFFE, true, true, true},
    };
    for (const auto& c : cases)
    {
        camera_test::TestRenderer renderer;
        renderer.SetLightProbeUsage(c.usage);
        renderer.SetLightmapIndexIntNoDirty(c.lightmap, kStaticLightmap);
        renderer.SetLightmapIndexIntNoDirty(c.dynamicLightmap, kDynamicLightmap);
        EXPECT_EQ(c.expected, IsUsingLightProbesForRendering(&renderer, c.canInterpolate, c.baked))
            << c.usage << " " << c.lightmap << " " << c.dynamicLightmap << " " << c.canInterpolate << " " << c.baked;
    }
    EXPECT_FALSE(IsUsingLightProbesForRendering(nullptr, true, true));
}

TEST_F(RendererProbesTest, BlendedAtTheBoundsOrTheAnchorKeepingTheCell)
{
    EXPECT_TRUE(m_Settings->HasLightProbeTetrahedra());
    camera_test::TestRenderer renderer(AABB(Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.05f, 0.05f, 0.05f)));
    renderer.SetLightProbeUsage(1);
    SphericalHarmonicsL2 out;
    ASSERT_TRUE(GetLightProbeCoefficients(&renderer, AABB(Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.05f, 0.05f, 0.05f)), out));
    // The expected value is 6.15, the linear field at the centre of the bounds.
    EXPECT_NEAR(Linear(Vector3f(0.1f, 0.2f, 0.3f)).sh[5], out.sh[5], 1e-4f);
    // With usage 1 the renderer's probe index holds the cell the walk ended in, ready as the next
    // start.
    EXPECT_EQ(0, renderer.GetLightProbeIndex());

    // Moved into the other cell: the walk ends there and the renderer keeps it.
    ASSERT_TRUE(GetLightProbeCoefficients(&renderer, AABB(Vector3f(0.6f, 0.6f, 0.6f), Vector3f(0.05f, 0.05f, 0.05f)), out));
    // The renderer's own bounds have not changed, so this result (13.3) shows that the bounds
    // passed in are the ones used.
    EXPECT_NEAR(Linear(Vector3f(0.6f, 0.6f, 0.6f)).sh[7], out.sh[7], 1e-4f);
    EXPECT_EQ(1, renderer.GetLightProbeIndex());

    // An anchor's position replaces the bounds' centre; a destroyed anchor gives the centre back.
    Derud::GameObject& anchor = CreateGameObject("Anchor", "Transform", nullptr);
    anchor.QueryComponent<Transform>()->SetPosition(Vector3f(0.1f, 0.1f, 0.1f));
    renderer.SetProbeAnchor(PPtr<Transform>(anchor.QueryComponent<Transform>()));
    ASSERT_TRUE(GetLightProbeCoefficients(&renderer, AABB(Vector3f(0.6f, 0.6f, 0.6f), Vector3f(0.05f, 0.05f, 0.05f)), out));
    // Coefficient 3 is 3.45 at the anchor and 5.7 at the centre of the bounds, far enough apart to
    // tell which position was used.
    EXPECT_NEAR(Linear(Vector3f(0.1f, 0.1f, 0.1f)).sh[3], out.sh[3], 1e-4f);
    // The renderer's anchor is not reset, so the next look-up meets a reference to a destroyed
    // object.
    DestroyObjectHighLevel(&anchor);
    ASSERT_TRUE(GetLightProbeCoefficients(&renderer, AABB(Vector3f(0.6f, 0.6f, 0.6f), Vector3f(0.05f, 0.05f, 0.05f)), out));
    EXPECT_NEAR(Linear(Vector3f(0.6f, 0.6f, 0.6f)).sh[3], out.sh[3], 1e-4f);
}

TEST_F(RendererProbesTest, OneGivenProbeAndNoProbesAtAll)
{
    camera_test::TestRenderer renderer;
    renderer.SetLightProbeUsage(2);
    // With usage 2 the same index names a probe instead of a cell; 4 would be no valid cell here.
    renderer.SetLightProbeIndex(4);
    SphericalHarmonicsL2 out;
    // Empty bounds are enough, since a given probe needs no position.
    ASSERT_TRUE(GetLightProbeCoefficients(&renderer, AABB(), out));
    // Compared exactly, because one probe's record is returned with no blending.
    EXPECT_EQ(Linear(Vector3f(1, 1, 1)), out);

    // Usage 0 leaves the result alone and the node takes the ambient.
    renderer.SetLightProbeUsage(0);
    SphericalHarmonicsL2 untouched;
    // A marker that shows whether the refused call wrote to its result.
    untouched.sh[0] = 9.0f;
    EXPECT_FALSE(GetLightProbeCoefficients(&renderer, AABB(), untouched));
    EXPECT_EQ(9.0f, untouched.sh[0]);
    VisibleNode node;
    node.renderer = &renderer;
    SphericalHarmonicsL2 ambient, result;
    ambient.sh[0] = 0.25f;
    GetAmbientAndLightProbeSHConstants(node, ambient, true, result);
    EXPECT_EQ(ambient, result);
}

TEST_F(RendererProbesTest, EnabledGroupsAreListed)
{
    Derud::GameObject& go = CreateGameObject("Probes", "Transform", "LightProbeGroup", nullptr);
    LightProbeGroup& group = *go.QueryComponent<LightProbeGroup>();
    EXPECT_TRUE(group.IsInGroupList());
    // Counted with this group included; the later checks are relative to it, so other listed
    // groups do not disturb them.
    const size_t listed = LightProbeGroup::GetAllGroups().size_slow();
    group.SetEnabled(false);
    EXPECT_FALSE(group.IsInGroupList());
    EXPECT_EQ(listed - 1, LightProbeGroup::GetAllGroups().size_slow());
    group.SetEnabled(true);
    // Enabling again appends the group at the end of the list.
    EXPECT_EQ(&group, LightProbeGroup::GetAllGroups().back().GetData());
    // The group goes with its game object and must leave the list; neither reference may be used
    // after this.
    DestroyObjectHighLevel(&go);
    EXPECT_EQ(listed - 1, LightProbeGroup::GetAllGroups().size_slow());
}
namespace
{
// A script's look-up walks from the renderer's last cell, and leaves the renderer's cell alone.
// Outside the cells the walk stops where it turns back, so the start shows: with the far probe
// lit off the linear field, the two cells extrapolate differently.
TEST_F(LightProbesTest, AScriptsLookUpStartsAtTheRenderersLastCell)
{
    LightProbes& probes = TwoCells();
    // At p4 coefficient 0 of the linear field is 1 - 1 = 0, so it becomes 10 there. Only the
    // second cell has p4 as a corner.
    probes.m_BakedCoefficients[4].sh.sh[0] += 10.0f;
    // Extended to this point, the first cell gives 2 - (-1) = 3. In the second p4's weight is (1.5
    // - 1) / 2 = 0.25, which adds 2.5 and gives 5.5.
    const Vector3f outside(2, -1, 0.5f);
    auto walkedFrom = [&](int start) {
        // A copy, because the look-up writes the cell it ended in.
        int cell = start;
        Vector4f weights;
        float t = 0;
        SphericalHarmonicsL2 out;
        probes.GetInterpolatedLightProbe(outside, 1.0f, cell, weights, t, out);
        return out.sh[0];
    };
    // If both starts gave the same lighting, the comparisons below could not tell which cell was
    // used, so the test stops here.
    ASSERT_GT(std::fabs(walkedFrom(0) - walkedFrom(1)), 1e-3f);
    for (int last : {-1, 0, 1})
    {
        camera_test::TestRenderer renderer;
        renderer.SetLightProbeIndex(last);
        SphericalHarmonicsL2 out;
        probes.GetInterpolatedLightProbe(outside, &renderer, out);
        EXPECT_NEAR(walkedFrom(last), out.sh[0], 1e-5f) << last;
        // Unlike GetLightProbeCoefficients, which stores the new cell in the renderer.
        EXPECT_EQ(last, renderer.GetLightProbeIndex());
    }
    SphericalHarmonicsL2 none;
    // A null renderer is allowed and counts as having no last cell, the same as a start of -1.
    probes.GetInterpolatedLightProbe(outside, nullptr, none);
    EXPECT_NEAR(walkedFrom(-1), none.sh[0], 1e-5f);
}

// The realtime GI runtime's map of the loaded probe sets: ordered by hash, a repeated hash kept
// with the first given found.
TEST_F(LightProbesTest, PendingProbeSetsFindTheFirstOfARepeatedHash)
{
    LightProbes& probes = TwoCells();
    // Only the first byte is set, so sets made with equal first bytes have equal hashes; the other
    // two values play no part in that.
    auto set = [](uint8_t first, int offset, int size) {
        ProbeSetIndex index;
        index.m_Hash.hash.hashData.bytes[0] = first;
        index.m_Offset = offset;
        index.m_Size = size;
        return index;
    };
    // The sets split the five probes into 0 to 1, 2, and 3 to 4. The hashes are given out of order
    // and 9 comes twice, so both the sorting and the handling of repeats are exercised.
    probes.m_Data.m_ProbeSets.push_back(set(9, 0, 2));
    probes.m_Data.m_ProbeSets.push_back(set(3, 2, 1));
    probes.m_Data.m_ProbeSets.push_back(set(9, 3, 2));
    EXPECT_TRUE(probes.GetPendingProbeSets().empty()) << "nothing until the scene load is applied";
    probes.ApplyFromSceneLoad();
    const LightProbes::PendingProbeSets& pending = probes.GetPendingProbeSets();
    // The repeated hash keeps both its entries; it is not merged.
    ASSERT_EQ(3u, pending.size());
    EXPECT_EQ(2, LightProbes::GetPendingCoefficientsOffset(pending, set(3, 0, 0).m_Hash.hash));
    // Offsets 0 and 3 both belong to this hash. The set given first wins, so the ordering must
    // keep equal hashes in their given order.
    EXPECT_EQ(0, LightProbes::GetPendingCoefficientsOffset(pending, set(9, 0, 0).m_Hash.hash));
    // -1 means not found, which is distinct from the valid offset 0 above.
    EXPECT_EQ(-1, LightProbes::GetPendingCoefficientsOffset(pending, set(4, 0, 0).m_Hash.hash));
}
}
