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
}
