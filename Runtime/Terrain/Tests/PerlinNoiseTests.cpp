#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Terrain/PerlinNoise.h"

namespace
{
TEST(PerlinNoise, LatticeMirrorAndPeriod)
{
    for (float x : {0.0f, 3.0f, 17.0f, 255.0f})
        for (float y : {0.0f, 7.0f, 100.0f})
            EXPECT_EQ(0.0f, PerlinNoise::Noise(x, y)) << x << ", " << y;
    EXPECT_EQ(PerlinNoise::Noise(1.3f, 2.6f), PerlinNoise::Noise(-1.3f, 2.6f));
    EXPECT_EQ(PerlinNoise::Noise(1.3f, 2.6f), PerlinNoise::Noise(1.3f, -2.6f));
    for (float x : {0.25f, 1.3f, 10.75f})
        EXPECT_NEAR(PerlinNoise::Noise(x, 0.4f), PerlinNoise::Noise(x + 256.0f, 0.4f), 1e-4f) << x;
    EXPECT_NE(0.0f, PerlinNoise::Noise(1.3f, 2.6f));
}

TEST(PerlinNoise, ValuesAreSmoothAndBounded)
{
    float previous = PerlinNoise::Noise(0.0f, 0.5f);
    for (int i = 1; i <= 2000; ++i)
    {
        const float v = PerlinNoise::Noise(i * 0.01f, 0.5f + i * 0.003f);
        EXPECT_LE(std::fabs(v), 1.0f);
        EXPECT_LT(std::fabs(v - previous), 0.1f);
        previous = v;
    }
    for (float huge : {1e20f, INFINITY, NAN})
        EXPECT_TRUE(std::isfinite(PerlinNoise::Noise(huge, 0.5f)));
}

// From 2^24 on every float is a whole number, so such a coordinate lies on a lattice line whose
// cell is its integer part modulo 256, as for a small one; from 2^31 on every float is a multiple
// of 256.
TEST(PerlinNoise, LargeCoordinatesKeepTheirCellModulo256)
{
    struct Case
    {
        float large;
        float small;
    };
    const Case cases[] = {
        {16777218.0f, 2.0f},            // 2^24 + 2
        {33554436.0f, 4.0f},            // 2^25 + 4
        {1073741952.0f, 128.0f},        // 2^30 + 128
        {2147483520.0f, 128.0f},        // 2^31 - 128
        {2147483392.0f, 0.0f},          // 2^31 - 256
        {4294967296.0f, 0.0f},          // 2^32
        {1099511627776.0f, 0.0f},       // 2^40
        {9.2233720e18f, 0.0f},          // 2^63: past every integer type, cell 0
    };
    for (const Case& c : cases)
        for (float other : {0.5f, 0.25f, 3.7f})
        {
            EXPECT_EQ(PerlinNoise::Noise(c.small, other), PerlinNoise::Noise(c.large, other)) << c.large << ", " << other;
            EXPECT_EQ(PerlinNoise::Noise(other, c.small), PerlinNoise::Noise(other, c.large)) << other << ", " << c.large;
        }
    EXPECT_EQ(0.0f, PerlinNoise::Noise(16777218.0f, 0.5f));
}
}
