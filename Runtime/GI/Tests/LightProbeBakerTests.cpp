// Light probe cells made from positions, checked through the player's own walk: a field of
// lighting linear in position comes back exactly inside the probes' hull, a constant field
// everywhere (outer cells included), and every walk ends in a cell that holds its point. The
// bake of each probe from the ambient and the scene's lights.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/GI/LightProbeBaker.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
// A made-up lighting field: coefficient k of channel c is linear in position.
float Field(int c, int k, const Vector3f& p)
{
    return 0.1f * (float)(c + 1) + 0.05f * (float)k + (0.3f - 0.02f * (float)k) * p.x + 0.01f * (float)(k * c) * p.y -
           0.2f * (float)c * p.z;
}

struct Probes
{
    LightProbes::LightProbeData data;
    std::vector<SphericalHarmonicsL2> baked;

    explicit Probes(const std::vector<Vector3f>& positions)
    {
        for (const Vector3f& p : positions)
            data.m_Positions.push_back(p);
    }
    bool Build(std::string& error)
    {
        if (!TetrahedralizeLightProbes(data.m_Positions, data.m_Tetrahedralization, error))
            return false;
        baked.resize(data.m_Positions.size());
        for (size_t i = 0; i < baked.size(); ++i)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    baked[i].GetCoefficient(c, k) = Field(c, k, data.m_Positions[i]);
        return true;
    }
    // The walk from `cell`, then the weighted corners as the interpolation adds them.
    SphericalHarmonicsL2 At(const Vector3f& p, int& cell, Vector4f& weights) const
    {
        float t = 0.0f;
        int moves = 0;
        data.GetLightProbeInterpolationWeights(p, cell, weights, t, moves);
        SphericalHarmonicsL2 out;
        const Tetrahedron& c = data.m_Tetrahedralization.m_Tetrahedra[cell];
        const int corners = c.indices[3] < 0 ? 3 : 4;
        for (int i = 0; i < corners; ++i)
            out.AddWeighted(baked[c.indices[i]], weights[i]);
        return out;
    }
};

std::vector<Vector3f> Grid(int nx, int ny, int nz, float step)
{
    std::vector<Vector3f> points;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                points.push_back(Vector3f(x * step, y * step, z * step));
    return points;
}

std::vector<Vector3f> Scattered(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f);
    std::vector<Vector3f> points;
    for (int i = 0; i < count; ++i)
        points.push_back(Vector3f(coordinate(random), coordinate(random) * 0.5f, coordinate(random)));
    return points;
}

struct Layout
{
    const char* name;
    std::vector<Vector3f> points;
};
}

TEST(LightProbeCells, TheWalkReproducesALinearFieldInsideAndAConstantOneOutside)
{
    // Grids are the hard case: every face of the box has four probes in one plane and every
    // cube of the grid eight on one sphere.
    const Layout layouts[] = {
        {"a box's corners", Grid(2, 2, 2, 3.0f)},
        {"a 3 x 2 x 4 grid", Grid(3, 2, 4, 1.5f)},
        {"a 4 x 4 x 4 grid", Grid(4, 4, 4, 1.0f)},
        {"60 scattered probes", Scattered(60, 7)},
        {"a tetrahedron", {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2)}},
    };
    std::mt19937 random(11);
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        Probes probes(layout.points);
        std::string error;
        ASSERT_TRUE(probes.Build(error)) << error;
        EXPECT_EQ(nullptr, probes.data.FindFault());
        const dynamic_array<Tetrahedron>& cells = probes.data.m_Tetrahedralization.m_Tetrahedra;
        ASSERT_FALSE(cells.empty());
        // Nudged by far less than anything a scene would see.
        for (size_t i = 0; i < layout.points.size(); ++i)
            EXPECT_LT(Magnitude(probes.data.m_Positions[i] - layout.points[i]), 1e-4f);

        // Inside: points drawn as mixes of the probes pulled a little towards their centre (off
        // the hull, where rounding alone decides the side), walked from the last cell as a
        // moving object walks.
        Vector3f centre(0, 0, 0);
        for (const Vector3f& p : probes.data.m_Positions)
            centre += p / (float)layout.points.size();
        std::uniform_int_distribution<int> pick(0, (int)layout.points.size() - 1);
        std::uniform_real_distribution<float> share(0.0f, 1.0f);
        int cell = -1;
        for (int n = 0; n < 200; ++n)
        {
            Vector3f p(0, 0, 0);
            float total = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                const float s = share(random);
                p += probes.data.m_Positions[pick(random)] * s;
                total += s;
            }
            p = p / total * 0.95f + centre * 0.05f;
            Vector4f w;
            const SphericalHarmonicsL2 sh = probes.At(p, cell, w);
            ASSERT_GE(cell, 0);
            for (int k = 0; k < 4; ++k)
                EXPECT_GT(w[k], -1e-3f) << "the walk ends in the cell holding the point";
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    ASSERT_NEAR(Field(c, k, p), sh.GetCoefficient(c, k), 2e-3f) << "channel " << c << ", coefficient " << k;
        }

        // Anywhere: the walk settles in a cell (an outer one beyond the hull) whose weights add
        // up to one. A walk is allowed one move per cell; with few cells a far point takes the
        // next frames' walks from where the last one stopped, as a renderer keeps its cell.
        std::uniform_real_distribution<float> far(-12.0f, 12.0f);
        for (int n = 0; n < 100; ++n)
        {
            const Vector3f p(far(random), far(random), far(random));
            Vector4f w;
            cell = -1;
            bool settled = false;
            for (int frame = 0; frame < 8 && !settled; ++frame)
            {
                probes.At(p, cell, w);
                settled = w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f;
            }
            EXPECT_TRUE(settled) << p.x << ", " << p.y << ", " << p.z;
            const bool outer = cells[cell].indices[3] < 0;
            const float sum = outer ? w[0] + w[1] + w[2] : w[0] + w[1] + w[2] + w[3];
            EXPECT_NEAR(1.0f, sum, 1e-3f) << p.x << ", " << p.y << ", " << p.z;
        }
    }
}

TEST(LightProbeCells, PositionsThatEncloseNoVolumeAreRefused)
{
    const float nan = std::nanf("");
    const struct
    {
        const char* name;
        std::vector<Vector3f> points;
        const char* message;
    } cases[] = {
        {"none", {}, "at least four positions"},
        {"three", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, "at least four positions"},
        {"a flat grid", Grid(3, 3, 1, 1.0f), "all lie in one plane"},
        {"one spot", std::vector<Vector3f>(5, Vector3f(1, 2, 3)), "all lie in one plane"},
        {"not a number", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, nan)}, "not a finite number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<Vector3f> positions;
        for (const Vector3f& p : c.points)
            positions.push_back(p);
        ProbeSetTetrahedralization cells;
        std::string error;
        EXPECT_FALSE(TetrahedralizeLightProbes(positions, cells, error));
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
        EXPECT_TRUE(cells.m_Tetrahedra.empty());
        EXPECT_TRUE(cells.m_HullRays.empty());
    }
}

TEST(LightProbeBake, AmbientAndEveryLightThatReachesTheProbe)
{
    dynamic_array<Vector3f> positions;
    positions.push_back(Vector3f(0, 0, 0));
    positions.push_back(Vector3f(20, 0, 0));
    SphericalHarmonicsL2 ambient;
    ambient.AddAmbientLight(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    std::vector<LightProbeBakeLight> lights(3);
    lights[0].type = 1;  // directional, shining down
    lights[0].forward = Vector3f(0, -1, 0);
    lights[0].color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    lights[0].intensity = 2.0f;
    lights[1].type = 2;  // point, 5 above the first probe, range 10
    lights[1].position = Vector3f(0, 5, 0);
    lights[1].color = ColorRGBAf(1, 0, 0, 1);
    lights[2].type = 0;  // spot above the second probe, turned away from it
    lights[2].position = Vector3f(20, 3, 0);
    lights[2].forward = Vector3f(0, 1, 0);
    lights[2].spotAngle = 60.0f;
    dynamic_array<BakedProbe> baked;
    BakeLightProbeCoefficients(positions, ambient, lights, baked);
    ASSERT_EQ(2u, baked.size());

    SphericalHarmonicsL2 sun;
    const float grey = GammaToLinearSpace(0.5f) * 2.0f;
    sun.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(grey, grey, grey, 1));
    SphericalHarmonicsL2 first = ambient;
    first += sun;
    // Half the range away: 1 / (1 + 25 / 4).
    first.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1.0f / 7.25f, 0, 0, 1));
    SphericalHarmonicsL2 second = ambient;
    second += sun;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        EXPECT_NEAR(first.sh[i], baked[0].sh.sh[i], 1e-5f) << i;
        EXPECT_NEAR(second.sh[i], baked[1].sh.sh[i], 1e-5f) << i << ": the point light is out of range and the spot turned away";
    }
    // Turned towards the probe, the spot reaches it.
    lights[2].forward = Vector3f(0, -1, 0);
    BakeLightProbeCoefficients(positions, ambient, lights, baked);
    EXPECT_GT(baked[1].sh.GetCoefficient(0, 0), second.GetCoefficient(0, 0));
}
