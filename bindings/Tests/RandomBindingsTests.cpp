// The script Random through the started runtime. The expectations come from outside the
// bindings: the generator is anchored to its author's published reference sequence, the unit
// float to its stated contract (23 bits over [0, 1], both ends), and every other member to
// properties that hold whatever its formula (ranges, ends, translation, uniformity, lengths,
// polar and spherical coordinates, Shoemake's published uniform rotation) and to relations
// between members drawing from one seed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Misc/ScriptingRand.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/RandomBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;

namespace
{
// One float ulp at 1: the unit float of a draw is the ratio below rounded to float.
constexpr float kUnitTolerance = 1.2e-7f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Marsaglia's xorshift128 ("Xorshift RNGs", J. Stat. Software 8(14), 2003), seeded as the
// script API seeds it (each word from the one before, Knuth's multiplier 1812433253).
struct Xorshift128
{
    uint32_t x, y, z, w;

    explicit Xorshift128(int32_t seed)
    {
        x = (uint32_t)seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    Xorshift128(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : x(a), y(b), z(c), w(d) {}

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The contract of Random.value: the low 23 bits of a draw spread over [0, 1], so that a draw
    // of all ones gives 1 and a draw of zeros 0. In double; callers compare within one ulp.
    double Unit() { return (double)(Next() & 0x7FFFFFu) / 8388607.0; }
};

// RandomProbe.Seeded(op, inputs, seed): seeds, then inputs[0] draws of op.
std::vector<float> Seeded(const char* op, int32_t seed, const std::vector<float>& inputs)
{
    ScriptingInvocation call(value_probe::Method("RandomProbe", "Seeded", 3));
    call.arguments.AddString(op);
    call.arguments.AddArray(bindings_test::FloatArray(inputs));
    call.arguments.AddString(std::to_string(seed).c_str());
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception) << op;
    return bindings_test::Floats(result);
}

std::string Text(const char* op, const std::vector<float>& inputs, const std::string& text)
{
    return value_probe::Text("RandomProbe", op, inputs, text.c_str());
}

// A seed in [0, 2^27) whose first draw has the given low 23 bits.
int32_t SeedWithFirstDrawBits(uint32_t bits)
{
    for (int32_t seed = 0; seed < (1 << 27); ++seed)
    {
        Xorshift128 g(seed);
        if ((g.Next() & 0x7FFFFFu) == bits)
            return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// The angle of (x, y) in [0, 2 pi).
double Longitude(double x, double y)
{
    const double a = std::atan2(y, x);
    return a < 0.0 ? a + kTwoPi : a;
}

// The distance of two angles on the circle.
double AngleDistance(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), kTwoPi);
    return std::min(d, kTwoPi - d);
}

// Pearson's chi-square statistic of the counts against a uniform spread.
double ChiSquare(const std::vector<int>& counts, int total)
{
    const double expected = (double)total / (double)counts.size();
    double sum = 0.0;
    for (int count : counts)
        sum += (count - expected) * (count - expected) / expected;
    return sum;
}

TEST(ScriptRandom, TheGeneratorIsXorshift128AsPublished)
{
    // The reference sequence of the paper's start state.
    Xorshift128 model(123456789u, 362436069u, 521288629u, 88675123u);
    for (uint32_t published : {3701687786u, 458299110u, 2500872618u, 3633119408u, 516391518u})
        EXPECT_EQ(published, model.Next());

    // The engine's own state from that start gives the same draws, as unit floats.
    ScriptingRandState& state = GetScriptingRand();
    const ScriptingRandState saved = state;
    state.x = 123456789u;
    state.y = 362436069u;
    state.z = 521288629u;
    state.w = 88675123u;
    for (uint32_t published : {3701687786u, 458299110u, 2500872618u, 3633119408u, 516391518u})
        EXPECT_NEAR((double)(published & 0x7FFFFFu) / 8388607.0, Random_Get_Custom_PropValue(), kUnitTolerance);
    state = saved;
}

TEST(ScriptRandom, ValuesFollowTheGeneratorForEverySeed)
{
    for (int32_t seed : {0, 1, 42, -1, 123456789, INT32_MIN})
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 32; ++i)
            expected.push_back((float)g.Unit());
        ExpectFloats(expected, Seeded("value", seed, {32}), kUnitTolerance, "value");
        // The same seed gives the same sequence again, bit for bit.
        EXPECT_EQ(Seeded("value", seed, {32}), Seeded("value", seed, {32})) << seed;
    }
}

TEST(ScriptRandom, SeedReadsBackUntilTheFirstDraw)
{
    for (int32_t seed : {42, 0, -7, INT32_MAX})
    {
        // After one draw the first word is what was the second: the seeding rule's next word.
        Xorshift128 g(seed);
        const int32_t next = (int32_t)g.y;
        EXPECT_EQ(std::to_string(seed) + " " + std::to_string(next) + " drawn", Text("seed", {}, std::to_string(seed)));
    }
}

TEST(ScriptRandom, FloatRangeIsInclusiveAtBothEndsInEitherOrder)
{
    struct Bounds
    {
        float min, max;
    };
    const int n = 2000;
    for (Bounds b : {Bounds{0, 1}, Bounds{1, 0}, Bounds{-3, 5}, Bounds{2.5f, 2.5f}, Bounds{-1e6f, 1e6f}})
    {
        const std::vector<float> values = Seeded("RangeF", 99, {(float)n, b.min, b.max});
        ASSERT_EQ((size_t)n, values.size());
        EXPECT_EQ(values, Seeded("RandomRangeF", 99, {(float)n, b.min, b.max})) << "the two names are one function";
        const double low = std::min(b.min, b.max);
        const double high = std::max(b.min, b.max);
        const double slack = 1e-6 * std::max(1.0, high - low);
        double mean = 0.0;
        for (float v : values)
        {
            EXPECT_GE(v, low - slack);
            EXPECT_LE(v, high + slack);
            mean += v / (double)n;
        }
        // The midpoint within four standard errors of a uniform spread.
        const double standardError = (high - low) / std::sqrt(12.0 * n);
        EXPECT_NEAR((low + high) / 2.0, mean, 4.0 * standardError + slack) << b.min << " " << b.max;
    }
    EXPECT_EQ(std::vector<float>(8, 1.0f), Seeded("RangeF", 5, {8, 1, 1}));

    // A draw of all ones gives u = 1 exactly, and min; a draw of zeros gives u = 0, and max.
    const int32_t ones = SeedWithFirstDrawBits(0x7FFFFFu);
    const int32_t zeros = SeedWithFirstDrawBits(0);
    EXPECT_EQ(std::vector<float>{1.0f}, Seeded("value", ones, {1}));
    EXPECT_EQ(std::vector<float>{0.0f}, Seeded("value", zeros, {1}));
    EXPECT_EQ(std::vector<float>{0.0f}, Seeded("RangeF", ones, {1, 0, 1}));
    EXPECT_EQ(std::vector<float>{1.0f}, Seeded("RangeF", zeros, {1, 0, 1}));
    EXPECT_EQ(std::vector<float>{-3.0f}, Seeded("RangeF", ones, {1, -3, 5}));
    EXPECT_EQ(std::vector<float>{5.0f}, Seeded("RangeF", zeros, {1, -3, 5}));
}

TEST(ScriptRandom, IntRangeExcludesMaxAndSwappedBoundsExcludeTheSmallerOne)
{
    struct Case
    {
        int min, max;
    };
    const int n = 4000;
    for (Case c : {Case{0, 10}, Case{10, 0}, Case{-5, 5}, Case{3, -3}, Case{0, 1}, Case{100, 1000}})
    {
        const std::vector<float> values = Seeded("RangeI", 7, {(float)n, (float)c.min, (float)c.max});
        ASSERT_EQ((size_t)n, values.size());
        EXPECT_EQ(values, Seeded("RandomRangeI", 7, {(float)n, (float)c.min, (float)c.max}));
        // [min, max) upwards, (max, min] downwards: every one of the span's values, evenly.
        const int span = std::abs(c.max - c.min);
        const int first = c.min < c.max ? c.min : c.max + 1;
        std::vector<int> counts(span, 0);
        for (float v : values)
        {
            const int i = (int)v - first;
            ASSERT_TRUE(i >= 0 && i < span) << v << " outside " << c.min << ", " << c.max;
            ++counts[i];
        }
        if (span > 1)
        {
            // Chi-square below its 0.1 % quantile (Wilson-Hilferty for span - 1 degrees of freedom).
            const double k = span - 1;
            const double q = k * std::pow(1.0 - 2.0 / (9.0 * k) + 3.09 * std::sqrt(2.0 / (9.0 * k)), 3.0);
            EXPECT_LT(ChiSquare(counts, n), q) << c.min << " " << c.max;
        }
        // One draw per value, moved with the bounds: the same seed gives the same offsets.
        const std::vector<float> moved = Seeded("RangeI", 7, {(float)n, (float)c.min + 1000, (float)c.max + 1000});
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(values[i] + 1000, moved[i]) << i;
    }

    // (0, 1) is always 0; (10, 0) covers 1 to 10 and never 0.
    EXPECT_EQ(std::vector<float>(200, 0.0f), Seeded("RangeI", 3, {200, 0, 1}));
    const std::vector<float> down = Seeded("RangeI", 3, {2000, 10, 0});
    float lowest = 100, highest = -100;
    for (float v : down)
    {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(1, lowest);
    EXPECT_EQ(10, highest);
}

TEST(ScriptRandom, AnEmptyIntRangeDrawsNothing)
{
    // The value after the empty range is the seed's first draw.
    const std::vector<float> first = Seeded("value", 11, {1});
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ((std::vector<float>{5, first[0]}), Seeded("EmptyRangeThenValue", 11, {1, 5}));
}

TEST(ScriptRandom, TheWholeIntRangeWrapsWithoutOverflow)
{
    // The span from INT_MIN to INT_MAX is 2^32 - 1, counted in 64 bits here.
    Xorshift128 g(21);
    std::string expected;
    for (int i = 0; i < 4; ++i)
    {
        const int64_t offset = (int64_t)(g.Next() % 4294967295ull);
        expected += (i ? " " : "") + std::to_string((int64_t)INT32_MIN + offset);
    }
    EXPECT_EQ(expected, Text("RangeI", {4}, "21 -2147483648 2147483647"));
}

TEST(ScriptRandom, ShapesFollowTheirFormulasDrawByDraw)
{
    const int32_t seed = 2024;
    const int n = 8;
    // The unit draws of the seed, in order, for the shapes' coordinates.
    std::vector<double> u;
    {
        Xorshift128 g(seed);
        for (int i = 0; i < 4 * n; ++i)
            u.push_back(g.Unit());
    }
    {
        // On the sphere: height 1 - 2 u uniform (Archimedes), longitude 2 pi (1 - u') from the
        // next draw; two draws a point.
        const std::vector<float> p = Seeded("onUnitSphere", seed, {(float)n});
        ASSERT_EQ(3u * n, p.size());
        for (int i = 0; i < n; ++i)
        {
            const float* v = &p[3 * i];
            EXPECT_NEAR(1.0, std::sqrt((double)v[0] * v[0] + (double)v[1] * v[1] + (double)v[2] * v[2]), 1e-6) << i;
            EXPECT_NEAR(1.0 - 2.0 * u[2 * i], v[2], 1e-6) << i;
            if (std::fabs(v[2]) < 0.999f)
            {
                EXPECT_LT(AngleDistance(kTwoPi * (1.0 - u[2 * i + 1]), Longitude(v[0], v[1])), 1e-4) << i;
            }
        }
    }
    {
        // In the ball: the direction of the sphere's point of the same two draws, at the radius
        // cube root of the third (uniform by volume); three draws a point.
        const std::vector<float> in = Seeded("insideUnitSphere", seed, {(float)n});
        ASSERT_EQ(3u * n, in.size());
        Xorshift128 g(seed);
        for (int i = 0; i < n; ++i)
        {
            const double height = 1.0 - 2.0 * g.Unit();
            const double longitude = kTwoPi * (1.0 - g.Unit());
            const double radius = std::cbrt(g.Unit());
            const double ring = std::sqrt(1.0 - height * height);
            const double expected[3] = {radius * ring * std::cos(longitude), radius * ring * std::sin(longitude), radius * height};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(expected[k], in[3 * i + k], 2e-5) << i << " " << k;
        }
    }
    {
        // In the disc: polar angle 2 pi (1 - u), radius sqrt(1 - u') (uniform by area).
        const std::vector<float> c = Seeded("insideUnitCircle", seed, {(float)n});
        ASSERT_EQ(2u * n, c.size());
        for (int i = 0; i < n; ++i)
        {
            const double r = std::hypot((double)c[2 * i], (double)c[2 * i + 1]);
            EXPECT_NEAR(std::sqrt(1.0 - u[2 * i + 1]), r, 1e-6) << i;
            if (r > 1e-3)
            {
                EXPECT_LT(AngleDistance(kTwoPi * (1.0 - u[2 * i]), Longitude(c[2 * i], c[2 * i + 1])), 1e-4) << i;
            }
        }
    }
    {
        // Four components uniform in [-1, 1] (2 u - 1 mirrored), normalised, w made non-negative:
        // the result points along the sample, with w >= 0; four draws a rotation.
        const std::vector<float> q = Seeded("rotation", seed, {(float)n});
        ASSERT_EQ(4u * n, q.size());
        for (int i = 0; i < n; ++i)
        {
            double a[4], length = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                a[k] = 1.0 - 2.0 * u[4 * i + k];
                length += a[k] * a[k];
            }
            length = std::sqrt(length);
            const double sign = a[3] < 0.0 ? -1.0 : 1.0;
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(sign * a[k] / length, q[4 * i + k], 1e-5) << i << " " << k;
        }
    }
    {
        // Shoemake's uniform rotation (Graphics Gems III, 1992) from three uniform numbers
        // s = 1 - u, and angles 2 pi (1 - u'), 2 pi (1 - u''): (sqrt(1 - s) sin a1,
        // sqrt(1 - s) cos a1, sqrt(s) sin a2, sqrt(s) cos a2), w made non-negative.
        const std::vector<float> q = Seeded("rotationUniform", seed, {(float)n});
        ASSERT_EQ(4u * n, q.size());
        Xorshift128 g(seed);
        for (int i = 0; i < n; ++i)
        {
            const double s = 1.0 - g.Unit();
            const double a1 = kTwoPi * (1.0 - g.Unit());
            const double a2 = kTwoPi * (1.0 - g.Unit());
            double expected[4] = {std::sqrt(1.0 - s) * std::sin(a1), std::sqrt(1.0 - s) * std::cos(a1), std::sqrt(s) * std::sin(a2),
                std::sqrt(s) * std::cos(a2)};
            const double sign = expected[3] < 0.0 ? -1.0 : 1.0;
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(sign * expected[k], q[4 * i + k], 2e-5) << i << " " << k;
        }
    }
}
// Loose statistics over many draws: the shapes stay where they belong and fill it evenly.
TEST(ScriptRandom, ShapesHaveTheExpectedSpread)
{
    const int n = 4000;
    const std::vector<float> on = Seeded("onUnitSphere", 5, {(float)n});
    const std::vector<float> in = Seeded("insideUnitSphere", 6, {(float)n});
    const std::vector<float> circle = Seeded("insideUnitCircle", 7, {(float)n});
    ASSERT_EQ(3u * n, on.size());
    double mean[3] = {0, 0, 0};
    double cubes = 0, squares = 0;
    for (int i = 0; i < n; ++i)
    {
        const float* p = &on[3 * i];
        EXPECT_NEAR(1.0, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1e-5) << i;
        for (int k = 0; k < 3; ++k)
            mean[k] += p[k] / n;
        const float* q = &in[3 * i];
        const double r = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        EXPECT_LE(r, 1.0 + 1e-6) << i;
        cubes += r * r * r / n;
        const float* c = &circle[2 * i];
        const double s = c[0] * c[0] + c[1] * c[1];
        EXPECT_LE(s, 1.0 + 1e-6) << i;
        squares += s / n;
    }
    for (double m : mean)
        EXPECT_NEAR(0.0, m, 0.05);
    // Uniform in the ball: r^3 is uniform on [0, 1]; in the disc, r^2 is.
    EXPECT_NEAR(0.5, cubes, 0.03);
    EXPECT_NEAR(0.5, squares, 0.03);

    for (const char* op : {"rotation", "rotationUniform"})
    {
        const std::vector<float> q = Seeded(op, 8, {(float)n});
        ASSERT_EQ(4u * n, q.size());
        double meanW = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const float* r = &q[4 * i];
            EXPECT_NEAR(1.0, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]), 1e-5) << op << i;
            EXPECT_GE(r[3], 0.0f) << op << i;
            meanW += r[3] / (double)n;
        }
        // Uniform over the rotations, one coordinate of the unit 3-sphere has density
        // (2 / pi) sqrt(1 - w^2); its mean magnitude is 4 / (3 pi).
        if (std::string(op) == "rotationUniform")
        {
            EXPECT_NEAR(4.0 / (3.0 * std::numbers::pi), meanW, 0.02);
        }
    }
}

TEST(ScriptRandom, ColorHSVDrawsHueSaturationValueAlphaInThisOrder)
{
    // The default form: four draws, alpha 1; the fifth draw is the next value.
    {
        const std::vector<float> values = Seeded("value", 77, {5});
        const std::vector<float> c = Seeded("ColorHSV", 77, {1});
        ASSERT_EQ(5u, c.size());
        ASSERT_EQ(5u, values.size());
        EXPECT_EQ(1.0f, c[3]);
        EXPECT_EQ(values[4], c[4]);
    }
    // No hue and no saturation: a grey of the third draw, alpha from the fourth.
    {
        const std::vector<float> draws = Seeded("value", 78, {4});
        ASSERT_EQ(4u, draws.size());
        const float value = draws[2];
        const float alpha = draws[3];
        ExpectFloats({value, value, value, alpha}, Seeded("ColorHSV8", 78, {1, 0, 0, 0, 0, 0, 1, 0, 1}), 1e-6f, "grey");
    }
}

TEST(ScriptRandomRegistration, EveryRandomMemberHasABody)
{
    for (const char* member : {"get_seed", "set_seed", "Range", "RandomRangeInt", "get_value", "INTERNAL_get_insideUnitSphere",
             "GetRandomUnitCircle", "INTERNAL_get_onUnitSphere", "INTERNAL_get_rotation", "INTERNAL_get_rotationUniform"})
        EXPECT_TRUE(IsInternalCallRegistered((std::string("VuzerAroved.Random::") + member).c_str())) << member;
}
}
