// The script Random through the started runtime, against an independent xorshift128 written
// from the generator's definition: seeding, draws, the float and int ranges with their
// inclusive and exclusive ends, the shapes (exact formulas and loose statistics) and ColorHSV.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;

namespace
{
// The generator as defined: seeding, one draw, the unit float of a draw.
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

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    float Unit()
    {
        // 1.19209304e-07 is the float with bits 0x34000001.
        return (float)(Next() & 0x7FFFFFu) * 1.19209304e-07f;
    }

    float Angle()
    {
        return (1.0f - Unit()) * 6.28318548f;
    }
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

TEST(ScriptRandom, ValuesFollowTheGeneratorForEverySeed)
{
    for (int32_t seed : {0, 1, 42, -1, 123456789, INT32_MIN})
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 32; ++i)
            expected.push_back(g.Unit());
        ExpectFloats(expected, Seeded("value", seed, {32}), 0, "value");
        // The same seed gives the same sequence again.
        ExpectFloats(expected, Seeded("value", seed, {32}), 0, "value again");
    }
}

TEST(ScriptRandom, SeedReadsBackUntilTheFirstDraw)
{
    for (int32_t seed : {42, 0, -7, INT32_MAX})
    {
        // After one draw the first word is the seeding rule's second word.
        const int32_t next = (int32_t)((uint32_t)seed * 1812433253u + 1u);
        EXPECT_EQ(std::to_string(seed) + " " + std::to_string(next) + " drawn", Text("seed", {}, std::to_string(seed)));
    }
}

TEST(ScriptRandom, FloatRangeIsInclusiveAtBothEndsInEitherOrder)
{
    // Range = u * min + (1 - u) * max.
    struct Bounds
    {
        float min, max;
    };
    for (Bounds b : {Bounds{0, 1}, Bounds{1, 0}, Bounds{-3, 5}, Bounds{2.5f, 2.5f}, Bounds{-1e6f, 1e6f}})
    {
        Xorshift128 g(99);
        std::vector<float> expected;
        for (int i = 0; i < 16; ++i)
        {
            const float u = g.Unit();
            expected.push_back(u * b.min + (1.0f - u) * b.max);
        }
        ExpectFloats(expected, Seeded("RangeF", 99, {16, b.min, b.max}), 0, "RangeF");
        ExpectFloats(expected, Seeded("RandomRangeF", 99, {16, b.min, b.max}), 0, "RandomRangeF");
    }
    EXPECT_EQ(std::vector<float>(8, 1.0f), Seeded("RangeF", 5, {8, 1, 1}));

    // A draw of all ones gives u = 1 exactly, and min; a draw of zeros gives u = 0, and max.
    const int32_t ones = SeedWithFirstDrawBits(0x7FFFFFu);
    const int32_t zeros = SeedWithFirstDrawBits(0);
    EXPECT_EQ(std::vector<float>{1.0f}, Seeded("value", ones, {1}));
    EXPECT_EQ(std::vector<float>{0.0f}, Seeded("value", zeros, {1}));
    EXPECT_EQ(std::vector<float>{0.0f}, Seeded("RangeF", ones, {1, 0, 1}));
    EXPECT_EQ(std::vector<float>{1.0f}, Seeded("RangeF", zeros, {1, 0, 1}));
}

TEST(ScriptRandom, IntRangeExcludesMaxAndSwappedBoundsExcludeTheSmallerOne)
{
    struct Case
    {
        int min, max;
    };
    for (Case c : {Case{0, 10}, Case{10, 0}, Case{-5, 5}, Case{3, -3}, Case{0, 1}, Case{100, 1000}})
    {
        Xorshift128 g(7);
        std::vector<float> expected;
        for (int i = 0; i < 64; ++i)
        {
            const uint32_t d = g.Next();
            const int value = c.min < c.max ? (int)((uint32_t)c.min + d % ((uint32_t)c.max - (uint32_t)c.min))
                                            : (int)((uint32_t)c.min - d % ((uint32_t)c.min - (uint32_t)c.max));
            expected.push_back((float)value);
        }
        ExpectFloats(expected, Seeded("RangeI", 7, {64, (float)c.min, (float)c.max}), 0, "RangeI");
        ExpectFloats(expected, Seeded("RandomRangeI", 7, {64, (float)c.min, (float)c.max}), 0, "RandomRangeI");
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
    Xorshift128 g(11);
    ExpectFloats({5, g.Unit()}, Seeded("EmptyRangeThenValue", 11, {1, 5}), 0, "empty range");
}

TEST(ScriptRandom, TheWholeIntRangeWrapsWithoutOverflow)
{
    Xorshift128 g(21);
    std::string expected;
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t d = g.Next();
        expected += (i ? " " : "") + std::to_string((int32_t)(0x80000000u + d % 0xFFFFFFFFu));
    }
    EXPECT_EQ(expected, Text("RangeI", {4}, "21 -2147483648 2147483647"));
}

TEST(ScriptRandom, ShapesFollowTheirFormulasDrawByDraw)
{
    const int32_t seed = 2024;
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 8; ++i)
        {
            const float u = g.Unit();
            const float z = (1.0f - u) - u;
            const float angle = g.Angle();
            const float r = std::sqrt(1.0f - z * z);
            expected.insert(expected.end(), {r * std::cos(angle), r * std::sin(angle), z});
        }
        ExpectFloats(expected, Seeded("onUnitSphere", seed, {8}), 1e-6f, "onUnitSphere");
    }
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 8; ++i)
        {
            const float u = g.Unit();
            const float z = (1.0f - u) - u;
            const float angle = g.Angle();
            const float r = std::sqrt(1.0f - z * z);
            const float s = std::pow(g.Unit(), 0.333333343f);
            expected.insert(expected.end(), {s * r * std::cos(angle), s * r * std::sin(angle), s * z});
        }
        ExpectFloats(expected, Seeded("insideUnitSphere", seed, {8}), 1e-6f, "insideUnitSphere");
    }
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 8; ++i)
        {
            const float angle = g.Angle();
            const float r = std::sqrt(1.0f - g.Unit());
            expected.insert(expected.end(), {std::cos(angle) * r, std::sin(angle) * r});
        }
        ExpectFloats(expected, Seeded("insideUnitCircle", seed, {8}), 1e-6f, "insideUnitCircle");
    }
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 8; ++i)
        {
            float q[4];
            for (float& c : q)
                c = 1.0f - 2.0f * g.Unit();
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            const float sign = q[3] / length < 0 ? -1.0f : 1.0f;
            for (float c : q)
                expected.push_back(sign * c / length);
        }
        ExpectFloats(expected, Seeded("rotation", seed, {8}), 1e-6f, "rotation");
    }
    {
        Xorshift128 g(seed);
        std::vector<float> expected;
        for (int i = 0; i < 8; ++i)
        {
            const float v = 1.0f - g.Unit();
            const float a1 = g.Angle();
            const float a2 = g.Angle();
            const float q[4] = {std::sqrt(1 - v) * std::sin(a1), std::sqrt(1 - v) * std::cos(a1), std::sqrt(v) * std::sin(a2),
                std::sqrt(v) * std::cos(a2)};
            const float sign = q[3] < 0 ? -1.0f : 1.0f;
            for (float c : q)
                expected.push_back(sign * c);
        }
        ExpectFloats(expected, Seeded("rotationUniform", seed, {8}), 1e-6f, "rotationUniform");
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
        for (int i = 0; i < n; ++i)
        {
            const float* r = &q[4 * i];
            EXPECT_NEAR(1.0, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]), 1e-5) << op << i;
            EXPECT_GE(r[3], 0.0f) << op << i;
        }
    }
}

TEST(ScriptRandom, ColorHSVDrawsHueSaturationValueAlphaInThisOrder)
{
    // The default form: four draws, alpha 1; the fifth draw is the next value.
    {
        Xorshift128 g(77);
        for (int i = 0; i < 4; ++i)
            g.Unit();
        const std::vector<float> c = Seeded("ColorHSV", 77, {1});
        ASSERT_EQ(5u, c.size());
        EXPECT_EQ(1.0f, c[3]);
        EXPECT_EQ(g.Unit(), c[4]);
    }
    // No hue and no saturation: a grey of the third draw, alpha from the fourth.
    {
        Xorshift128 g(78);
        g.Unit();
        g.Unit();
        const float value = g.Unit();
        const float alpha = g.Unit();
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
