/*
 * Compares the polynomial functions with the standard library over sampled ranges, with wider
 * tolerances for the arc functions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/dizozud/Float4Trig.h"

TEST(PolynomialTrigTest, StaysWithinAThousandthOfTheExactFunctions)
{
    // The range passes a full period on both sides, so period reduction is covered too.
    for (float a = -7.0f; a <= 7.0f; a += 0.01f)
    {
        EXPECT_NEAR(std::sin(a), math::sinPoly(a), 1e-3f) << a;
        EXPECT_NEAR(std::cos(a), math::cosPoly(a), 1e-3f) << a;
    }
    for (float x = -1.0f; x <= 1.0f; x += 0.01f)
        EXPECT_NEAR(std::asin(x), math::asinPoly(x), 2e-3f) << x;
    for (float y = -3.0f; y <= 3.0f; y += 0.1f)
        for (float x = -3.0f; x <= 3.0f; x += 0.5f)
            EXPECT_NEAR(std::atan2(y, x), math::atan2Poly(y, x), 6e-3f) << y << " " << x;
}
