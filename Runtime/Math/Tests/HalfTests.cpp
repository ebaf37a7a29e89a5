/*
 * Checks the table-driven conversion from 32-bit floats to 16-bit halves: exact bit patterns,
 * truncation towards zero, NaN payloads, the array form and the filling of the tables on first
 * use, from one thread and from several. Most tests go through the shared global converter, while
 * those about filling create their own, because the global one may already be filled. Converting
 * back with HalfToFloat gives an independent check on all 65536 patterns. The last test covers the
 * floating-point environment.
 */
#include "Runtime/Math/FloatExceptions.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
    std::uint16_t Convert(float f)
    {
        std::uint16_t h = 0;
        g_FloatToHalf.Convert(f, h);
        return h;
    }
}

TEST(FloatToHalf, ExactBitPatterns)
{
    struct Case { float value; std::uint16_t bits; const char* what; };
    // A half has one sign bit, five exponent bits with bias 15 and ten mantissa bits. 65535 has
    // exponent 15 and a mantissa whose top ten bits are all ones, so cutting the rest gives
    // 0x7BFF; 65536 needs exponent 16, which is past the finite range, and becomes infinity.
    const Case cases[] = {
        {1.0f, 0x3C00, "one"},
        {-1.0f, 0xBC00, "minus one"},
        {0.0f, 0x0000, "zero"},
        {-0.0f, 0x8000, "negative zero keeps its sign"},
        {0.5f, 0x3800, "half"},
        {0.99999994f, 0x3BFF, "truncated, not rounded up to one"},
        {65504.0f, 0x7BFF, "largest half"},
        {65535.0f, 0x7BFF, "truncated below infinity"},
        {65536.0f, 0x7C00, "overflow"},
        {1e10f, 0x7C00, "far overflow"},
        {-1e10f, 0xFC00, "negative overflow"},
        {std::numeric_limits<float>::max(), 0x7C00, "largest float"},
        {std::numeric_limits<float>::infinity(), 0x7C00, "infinity"},
        {-std::numeric_limits<float>::infinity(), 0xFC00, "negative infinity"},
        {std::ldexp(1.0f, -14), 0x0400, "smallest normal half"},
        {std::ldexp(1.0f, -15), 0x0200, "half subnormal"},
        {std::ldexp(1023.0f, -24), 0x03FF, "largest half subnormal"},
        {std::ldexp(1.0f, -24), 0x0001, "smallest half subnormal"},
        {std::ldexp(1.5f, -24), 0x0001, "subnormal truncated"},
        {-std::ldexp(1.0f, -24), 0x8001, "negative subnormal"},
        {std::ldexp(1.0f, -25), 0x0000, "below the smallest subnormal"},
        {-std::ldexp(1.0f, -25), 0x8000, "below the smallest subnormal, negative"},
        {std::numeric_limits<float>::min(), 0x0000, "smallest normal float"},
        {std::numeric_limits<float>::denorm_min(), 0x0000, "float subnormal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bits, Convert(c.value)) << c.what << " (" << c.value << ")";
}

TEST(FloatToHalf, NaNsKeepTheirTopPayloadBits)
{
    // The 23-bit payload is shifted right by 13: 0x400000 becomes 0x200, which with the exponent
    // bits 0x7C00 gives 0x7E00.
    EXPECT_EQ(0x7E00, Convert(BitsAsFloat(0x7FC00000)));
    EXPECT_EQ(0xFE00, Convert(BitsAsFloat(0xFFC00000)));
    EXPECT_EQ(0x7C01, Convert(BitsAsFloat(0x7F802000)));
    // A payload only in the low 13 bits is shifted out, leaving infinity.
    EXPECT_EQ(0x7C00, Convert(BitsAsFloat(0x7F800001)));
    EXPECT_EQ(0x7C00, Convert(BitsAsFloat(0x7F801FFF)));
    EXPECT_EQ(0xFC00, Convert(BitsAsFloat(0xFF800001)));
}

TEST(FloatToHalf, EveryHalfSurvivesARoundTripThroughFloat)
{
    // Each half is exactly representable as a float, so the truncating conversion must give
    // it back; this also checks every table entry against the independent half-to-float path.
    for (std::uint32_t bits = 0; bits <= 0xFFFF; ++bits)
    {
        // The loop counts in 32 bits because a 16-bit counter would wrap from 0xFFFF to 0 and
        // never end.
        const std::uint16_t h = static_cast<std::uint16_t>(bits);
        const float f = HalfToFloat(h);
        const bool isNaN = (h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0;
        if (isNaN)
        {
            ASSERT_TRUE(std::isnan(f)) << std::hex << bits;
            ASSERT_EQ(h, Convert(f)) << "NaN payload " << std::hex << bits;
        }
        else
        {
            ASSERT_EQ(h, Convert(f)) << std::hex << bits;
        }
    }
}

TEST(FloatToHalf, ValuesBetweenHalvesTruncateTowardsZero)
{
    // Halves near 1 are 1/1024 apart, so the first value lies three quarters of a step above 1.
    // Rounding to nearest would go up; truncation must give 1.
    for (float f : {1.0f + 1.0f / 2048.0f * 1.5f, 3.14159f, 1000.7f, -2.71828f, 0.0001f})
    {
        const float back = HalfToFloat(Convert(f));
        EXPECT_LE(std::fabs(back), std::fabs(f)) << f;
        EXPECT_EQ(std::signbit(back), std::signbit(f));
        // The next half away from zero is beyond f.
        const std::uint16_t next = static_cast<std::uint16_t>(Convert(f) + 1);
        // Adding 1 to the bits moves one step away from zero for either sign, since the sign is
        // the top bit and a mantissa carry runs into the exponent.
        EXPECT_GT(std::fabs(HalfToFloat(next)), std::fabs(f)) << f;
    }
}

TEST(FloatToHalf, ArrayFormMatchesTheSingleForm)
{
    const float input[] = {1.0f, -65535.0f, 0.333f, std::ldexp(1.0f, -20), -0.0f};
    std::uint16_t output[5] = {};
    g_FloatToHalf.Convert(5, input, output);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Convert(input[i]), output[i]) << i;

    // A count of zero must not write to the output, so the marker value has to survive.
    std::uint16_t untouched = 0xABCD;
    g_FloatToHalf.Convert(0, input, &untouched);
    EXPECT_EQ(0xABCD, untouched);
}

TEST(FloatToHalfConverter, FillsItsTablesOnFirstUse)
{
    FloatToHalfConverter converter;
    EXPECT_FALSE(converter.IsInitialized());
    std::uint16_t h = 0;
    converter.Convert(2.0f, h);
    EXPECT_TRUE(converter.IsInitialized());
    // 2.0 has exponent 1, stored as 1 + 15 = 16, and 16 << 10 is 0x4000.
    EXPECT_EQ(0x4000, h);

    FloatToHalfConverter explicitlyFilled;
    explicitlyFilled.InitializePrecomputeTables();
    EXPECT_TRUE(explicitlyFilled.IsInitialized());
}

TEST(FloatToHalfConverter, ConcurrentFirstUsesAgree)
{
    // A new converter with unfilled tables, so that the threads may race to fill them.
    FloatToHalfConverter converter;
    const float input[4] = {1.0f, 65535.0f, -0.125f, std::ldexp(1.0f, -24)};
    // Sized before the threads start: each one writes its own four elements, and no reallocation
    // can move them.
    std::vector<std::uint16_t> results(8 * 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&converter, &input, &results, t] { converter.Convert(4, input, &results[t * 4]); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ(0x3C00, results[t * 4 + 0]);
        EXPECT_EQ(0x7BFF, results[t * 4 + 1]);
        // -0.125 is -2^-3: the stored exponent is 12, 12 << 10 is 0x3000, and the sign bit makes
        // it 0xB000.
        EXPECT_EQ(0xB000, results[t * 4 + 2]);
        EXPECT_EQ(0x0001, results[t * 4 + 3]);
    }
}

TEST(InitFloatExceptions, LeavesTheDefaultEnvironmentWithoutTraps)
{
    InitFloatExceptions();
    // Without traps, an invalid operation quietly yields NaN.
    volatile float zero = 0.0f;
    // The volatile operand keeps the division at run time; folded by the compiler, it would say
    // nothing about traps.
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_EQ(FE_TONEAREST, std::fegetround());
}
