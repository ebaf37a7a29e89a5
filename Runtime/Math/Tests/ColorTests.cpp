/*
 * Checks the conversion of colours between float and byte form, the sRGB curves in both
 * directions, and the lookup of the active colour space with its cached copy. The conversion tests
 * use exact values at limits and branch points and tolerances where a power is computed. The last
 * test steers the lookup through two globals read by a query function it registers, and its steps
 * depend on their order.
 */
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(ColorTest, FloatToByteRoundsToNearestAndClamps)
{
    struct Case
    {
        float value;
        int byte;
    };
    // The rule is value * 255 + 0.5 with the fraction cut off, after clamping: 0.998 gives 254.49
    // and so 254, 0.002 gives 0.51 and so 1, 0.0019 gives 0.4845 and so 0. NaN has to come out as
    // 0.
    const Case cases[] = {
        {1.2f, 255}, {-0.3f, 0}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {-0.0f, 0}, {kNaN, 0}, {kInf, 255},
        {-kInf, 0}, {0.998f, 254}, {0.002f, 1}, {0.0019f, 0}, {1.0000001f, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.byte, NormalizedToByte(c.value)) << c.value;
}

TEST(ColorTest, EveryByteSurvivesTheRoundTripThroughFloat)
{
    for (int b = 0; b < 256; ++b)
    {
        EXPECT_EQ(b, NormalizedToByte(ByteToNormalized((std::uint8_t)b))) << b;
        EXPECT_EQ((float)b / 255.0f, ByteToNormalized((std::uint8_t)b));
    }
}

TEST(ColorTest, NormalizedTimesUseTheSameRuleOnSixteenBits)
{
    EXPECT_EQ(13107, NormalizedToWord(0.2f));
    // 0.5 * 65535 is 32767.5, and the half rounds up, as 0.5 does to 128 on eight bits.
    EXPECT_EQ(32768, NormalizedToWord(0.5f));
    EXPECT_EQ(65535, NormalizedToWord(1.0f));
    EXPECT_EQ(65535, NormalizedToWord(3.0f));
    EXPECT_EQ(0, NormalizedToWord(-1.0f));
    EXPECT_EQ(0, NormalizedToWord(kNaN));
    // ASSERT_EQ ends the test at the first mismatch, where EXPECT_EQ could report up to 65536 of
    // them.
    for (int w = 0; w < 65536; ++w)
        ASSERT_EQ(w, NormalizedToWord(std::max((float)w / 65535.0f, 0.0f))) << w;
}

TEST(ColorTest, Color32HoldsBytesInRGBAOrder)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c);
    EXPECT_EQ(0x11, bytes[0]);
    EXPECT_EQ(0x44, bytes[3]);
    // On this little-endian machine the packed value has r in the low byte.
    EXPECT_EQ(0x44332211u, c.GetUInt32());
    EXPECT_EQ(c, ColorRGBA32::FromUInt32(0x44332211u));
    EXPECT_EQ(0x22, c[1]);
}

TEST(ColorTest, ConversionsBetweenFloatAndByteForms)
{
    const ColorRGBA32 fromFloat(ColorRGBAf(1.2f, -0.3f, 0.5f, 0.25f));
    // Alpha is converted like the colour channels: 0.25 * 255 = 63.75 gives 64.
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 64), fromFloat);

    ColorRGBA32 set;
    set.Set(ColorRGBAf(0.0f, 1.0f, 0.2f, 1.0f));
    EXPECT_EQ(ColorRGBA32(0, 255, 51, 255), set);

    const ColorRGBAf back = ColorRGBA32(255, 0, 51, 128).ToColorRGBAf();
    EXPECT_EQ(1.0f, back.r);
    EXPECT_EQ(0.0f, back.g);
    EXPECT_EQ(51.0f / 255.0f, back.b);
    EXPECT_EQ(128.0f / 255.0f, back.a);
    EXPECT_EQ(back, (ColorRGBAf)ColorRGBA32(255, 0, 51, 128));
}

TEST(ColorTest, FloatColorArithmeticIsPerChannel)
{
    const ColorRGBAf a(0.1f, 0.2f, 0.3f, 0.4f);
    const ColorRGBAf b(1.0f, 2.0f, 3.0f, 4.0f);
    const ColorRGBAf sum = a + b;
    EXPECT_FLOAT_EQ(1.1f, sum.r);
    EXPECT_FLOAT_EQ(4.4f, sum.a);
    const ColorRGBAf product = a * b;
    EXPECT_FLOAT_EQ(0.1f, product.r);
    EXPECT_FLOAT_EQ(0.9f, product.b);
    EXPECT_EQ(ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f), a * 2.0f);
    EXPECT_EQ(a, Lerp(a, b, 0.0f));
    EXPECT_EQ(b, Lerp(a, b, 1.0f));
    // Four floats without padding, so the colour can be treated as a plain array of four floats.
    EXPECT_EQ(4u * sizeof(float), sizeof(ColorRGBAf));
}

TEST(ColorSpaceTest, GammaToLinearFollowsTheSRGBCurve)
{
    // Exact branches: the linear toe, exactly 1, and the plain power above 1.
    EXPECT_EQ(0.04045f / 12.92f, GammaToLinearSpace(0.04045f));
    EXPECT_EQ(0.0f, GammaToLinearSpace(0.0f));
    // Negative input stays on the linear toe and keeps its sign, whereas LinearToGammaSpace
    // returns 0 for it.
    EXPECT_EQ(-0.5f / 12.92f, GammaToLinearSpace(-0.5f));
    EXPECT_EQ(1.0f, GammaToLinearSpace(1.0f));
    EXPECT_NEAR(4.594794f, GammaToLinearSpace(2.0f), 2e-6f);
    EXPECT_TRUE(std::isnan(GammaToLinearSpace(kNaN)));
    // The power branch, against the formula in double precision.
    for (int i = 1; i < 100; ++i)
    {
        // The samples start at 0.0595, above the end of the toe at 0.04045, and stay below 1, so
        // they all fall in the power branch.
        const float v = 0.05f + 0.0095f * i;
        if (v >= 1.0f)
            break;
        const double expected = std::pow((v + 0.055) / 1.055, 2.4);
        EXPECT_NEAR(expected, GammaToLinearSpace(v), 1e-6) << v;
    }
    EXPECT_NEAR(0.21404114f, GammaToLinearSpace(0.5f), 1e-6f);
}

TEST(ColorSpaceTest, LinearToGammaFollowsTheSRGBCurve)
{
    EXPECT_EQ(0.0f, LinearToGammaSpace(-1.0f));
    EXPECT_EQ(0.0f, LinearToGammaSpace(0.0f));
    EXPECT_EQ(0.0031308f * 12.92f, LinearToGammaSpace(0.0031308f));
    EXPECT_EQ(1.0f, LinearToGammaSpace(1.0f));
    // Above 1 the curve is a plain power of 1 / 2.2 without the sRGB offset, the counterpart of
    // the 2.2 power that gives 4.594794 for 2 in the other direction.
    EXPECT_NEAR(std::pow(2.0, 1.0 / 2.2), LinearToGammaSpace(2.0f), 2e-6);
    for (int i = 1; i < 100; ++i)
    {
        const float v = 0.004f + 0.0099f * i;
        if (v >= 1.0f)
            break;
        const double expected = 1.055 * std::pow((double)v, 1.0 / 2.4) - 0.055;
        EXPECT_NEAR(expected, LinearToGammaSpace(v), 2e-6) << v;
    }
}

TEST(ColorSpaceTest, GammaAndLinearAreInverse)
{
    for (int i = 0; i <= 200; ++i)
    {
        const float v = i / 200.0f;
        // Both orders are tested because the two functions choose their branch by different
        // thresholds, and the branches have to meet.
        EXPECT_NEAR(v, LinearToGammaSpace(GammaToLinearSpace(v)), 2e-6f) << v;
        EXPECT_NEAR(v, GammaToLinearSpace(LinearToGammaSpace(v)), 2e-6f) << v;
    }
}

TEST(ColorSpaceTest, ColorConversionsLeaveAlphaAlone)
{
    const ColorRGBAf gamma(0.5f, 1.0f, 0.0f, 0.5f);
    const ColorRGBAf linear = GammaToLinearSpace(gamma);
    EXPECT_EQ(GammaToLinearSpace(0.5f), linear.r);
    EXPECT_EQ(1.0f, linear.g);
    EXPECT_EQ(0.0f, linear.b);
    // Alpha is coverage, not light: 0.5 must stay 0.5 while red at the same value drops to about
    // 0.214.
    EXPECT_EQ(0.5f, linear.a);
    const ColorRGBAf back = LinearToGammaSpace(linear);
    EXPECT_EQ(0.5f, back.a);
    EXPECT_NEAR(0.5f, back.r, 2e-6f);
}

// The query is registered as a plain function pointer, which can carry no state, so the test
// passes its settings through these globals.
bool gQueryHasSettings = false;
int gQueryColorSpace = 0;

bool TestColorSpaceQuery(int& colorSpace)
{
    // False means that there are no settings yet; colorSpace is then left as the caller had it.
    if (!gQueryHasSettings)
        return false;
    colorSpace = gQueryColorSpace;
    return true;
}

TEST(ColorSpaceTest, ActiveColorSpaceIsCachedWhenSettingsExist)
{
    // Before any player settings: -1, and nothing cached.
    SetValidatedColorSpaceQuery(nullptr);
    EXPECT_EQ(-1, GetActiveColorSpace());
    EXPECT_EQ(-1, GetCachedActiveColorSpace());

    SetValidatedColorSpaceQuery(&TestColorSpaceQuery);
    gQueryHasSettings = false;
    EXPECT_EQ(-1, GetActiveColorSpace());
    EXPECT_EQ(-1, GetCachedActiveColorSpace());

    gQueryHasSettings = true;
    gQueryColorSpace = kLinearColorSpace;
    // This call is what fills the cache; the cached getter only reads it back.
    EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
    EXPECT_EQ(kLinearColorSpace, GetCachedActiveColorSpace());

    // The cached value is not refreshed by itself, and a query without settings leaves it.
    gQueryColorSpace = kGammaColorSpace;
    EXPECT_EQ(kLinearColorSpace, GetCachedActiveColorSpace());
    gQueryHasSettings = false;
    // The direct lookup reports the missing settings with -1, while the cached value from the last
    // successful query stays in place.
    EXPECT_EQ(-1, GetActiveColorSpace());
    EXPECT_EQ(kLinearColorSpace, GetCachedActiveColorSpace());

    gQueryHasSettings = true;
    // Only a new successful lookup replaces the cached linear value with gamma.
    EXPECT_EQ(kGammaColorSpace, GetActiveColorSpace());
    EXPECT_EQ(kGammaColorSpace, GetCachedActiveColorSpace());
    // Unregisters the query so that code running later in the process does not call this test's
    // function.
    SetValidatedColorSpaceQuery(nullptr);
}
}
