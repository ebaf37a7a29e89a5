/*
 * Checks color evaluation first as plain functions on a gradient and a byte, then through the two
 * color modules, and last through storage. The module tests fill a particle set with
 * MakeParticles, run Update over an array of white colors and compare what is left there with
 * Evaluate or with known ends of the gradient. Evaluate takes normalized time while particles hold
 * their age in percent, so the tests convert between the two.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Opaque throughout, with red, green and blue rising together, so a channel at time t is about 255
// t and alpha stays 255.
GradientNEW BlackToWhite()
{
    GradientNEW g;
    const GradientNEW::ColorKey colors[] = {GradientNEW::ColorKey(ColorRGBAf(0, 0, 0, 1), 0.0f),
                                            GradientNEW::ColorKey(ColorRGBAf(1, 1, 1, 1), 1.0f)};
    const GradientNEW::AlphaKey alphas[] = {GradientNEW::AlphaKey(1.0f, 0.0f), GradientNEW::AlphaKey(1.0f, 1.0f)};
    g.SetKeys(colors, 2, alphas, 2);
    return g;
}

// Ages are in percent, so 50 is the middle of a life and 150 lies past its end. The animated
// velocity is zeroed because leftover values there could change the speed.
void MakeParticles(ParticleSystemParticles& p, std::initializer_list<float> ages)
{
    p.array_resize(ages.size());
    size_t i = 0;
    for (float age : ages)
    {
        p.ageInPercent[i] = age;
        p.velocity[i] = Vector3f(0.0f, age, 0.0f);  // speed = age, for the by-speed module
        p.animatedVelocity[i] = Vector3f::zero;
        p.randomSeed[i] = 1234u + (uint32_t)i;
        ++i;
    }
}
}

TEST(ParticleColors, GradientValues)
{
    MinMaxGradient g;
    EXPECT_EQ(kWhite, Evaluate(g, 0.3f, 17));  // the default is constant opaque white

    g.maxGradient = BlackToWhite();
    g.minMaxState = kMMGGradient;
    const ColorRGBA32 half = Evaluate(g, 0.5f, 0);
    // Half of 255 is 127.5, and the fraction is dropped, not rounded up.
    EXPECT_EQ(127, half.r);
    EXPECT_EQ(127, half.b);
    EXPECT_EQ(255, half.a);
    EXPECT_EQ(kWhite, Evaluate(g, 1.5f, 0));  // past the end holds the end

    g.minColor = kBlack;
    g.maxColor = kWhite;
    g.minMaxState = kMMGRandomBetweenTwoColors;
    const struct
    {
        uint32_t weight;
        uint8_t channel;
    } blends[] = {{0, 0}, {128, 127}, {255, 254}};
    // The weight counts in 256ths: 255 × 128 / 256 = 127.5 gives 127, and 255 × 255 / 256 gives
    // 254. The largest byte therefore stops one short of the maximum color.
    for (const auto& b : blends)
        EXPECT_EQ(b.channel, Evaluate(g, 0.0f, b.weight).g) << b.weight;
    // A falling blend stops short of its end as the rising one does.
    EXPECT_EQ(1, BlendColors(kWhite, kBlack, 255).r);
    // The step down is 127.5 cut to 127, which leaves 128. Rounding the negative step toward minus
    // infinity would take off 128 and leave 127, so falling and rising blends would no longer
    // mirror each other.
    EXPECT_EQ(128, BlendColors(kWhite, kBlack, 128).r);
    g.minColor = kWhite;
    g.maxColor = kBlack;
    EXPECT_EQ(1, Evaluate(g, 0.0f, 255).g);

    // White has to be an exact neutral factor. A plain 10 × 255 / 256 would lose one and give 9.
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), MultiplyColors(kWhite, ColorRGBA32(10, 20, 30, 40)));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 40), MultiplyColors(kBlack, ColorRGBA32(10, 20, 30, 40)));
}

// The count 77 is a marker written beforehand: where it survives, InitializeOptimized left that
// gradient alone. The maximum is filled even in the two-color mode, so only the minimum depends on
// the mode here.
TEST(ParticleColors, OptimizedFormFillsTheMinimumOnlyForTwoGradients)
{
    MinMaxGradient g;
    g.maxGradient = BlackToWhite();
    for (int16_t mode : {kMMGGradient, kMMGRandomBetweenTwoColors})
    {
        g.minMaxState = mode;
        OptimizedMinMaxGradient out;
        out.min.count = 77;
        g.InitializeOptimized(out);
        EXPECT_EQ(77u, out.min.count);
        EXPECT_NE(77u, out.max.count);
    }
    g.minMaxState = kMMGRandomBetweenTwoGradients;
    OptimizedMinMaxGradient out;
    out.min.count = 77;
    g.InitializeOptimized(out);
    EXPECT_NE(77u, out.min.count);
}

TEST(ParticleColors, ColorOverLifetimeInEveryMode)
{
    ParticleSystemParticles p;
    MakeParticles(p, {0.0f, 50.0f, 150.0f});
    for (int16_t mode : {kMMGColor, kMMGGradient, kMMGRandomBetweenTwoColors, kMMGRandomBetweenTwoGradients})
    {
        ColorModule module;
        MinMaxGradient& g = module.GetGradient();
        // Both gradients are the same, so in the two-gradient mode the random blend may change the
        // result by rounding alone. The two colors differ in red only, which keeps green at 0 in
        // the two-color mode.
        g.maxGradient = BlackToWhite();
        g.minGradient = BlackToWhite();
        g.minColor = kBlack;
        g.maxColor = ColorRGBA32(255, 0, 0, 255);
        g.minMaxState = mode;
        // White is neutral under multiplication, so the array ends up with the module's own color.
        ColorRGBA32 colors[3] = {kWhite, kWhite, kWhite};
        module.Update(p, colors, 0, 3);
        for (size_t q = 0; q < 3; ++q)
        {
            // The module has to reach this same byte from the particle's seed and its own offset;
            // another offset would blend by another weight.
            const uint32_t r = ParticleRandomByte(p.randomSeed[q], kColorModuleSeedOffset);
            // The optimized loops agree with the generic evaluation up to rounding.
            const ColorRGBA32 expected = Evaluate(g, p.ageInPercent[q] * 0.01f, r);
            EXPECT_NEAR(expected.r, colors[q].r, 1) << mode << " " << q;
            EXPECT_NEAR(expected.g, colors[q].g, 1) << mode << " " << q;
        }
    }
    // The same particle draws the same byte every time.
    EXPECT_EQ(ParticleRandomByte(99, kColorModuleSeedOffset), ParticleRandomByte(99, kColorModuleSeedOffset));
    // Separate offsets keep the two modules' random choices for one particle apart.
    EXPECT_NE(ParticleRandomByte(99, kColorModuleSeedOffset), ParticleRandomByte(99, kColorBySpeedModuleSeedOffset));
}

TEST(ParticleColors, ColorBySpeedRange)
{
    ColorBySpeedModule module;
    // A range of zero width cannot map speeds to gradient times, so CheckConsistency moves the
    // lower end down by 0.001.
    module.SetRange(Vector2f(5.0f, 5.0f));
    module.CheckConsistency();
    EXPECT_FLOAT_EQ(4.999f, module.GetRange().x);
    module.GetGradient().maxGradient = BlackToWhite();
    module.GetGradient().minMaxState = kMMGGradient;
    ParticleSystemParticles p;
    MakeParticles(p, {4.0f, 4.999f, 5.0f, 9.0f});
    ColorRGBA32 colors[4] = {kWhite, kWhite, kWhite, kWhite};
    module.Update(p, colors, 0, 4);
    // Speeds 4 and 4.999 lie at or below the lower end and take the gradient's start; 5 and 9 lie
    // at or above the upper end and take its end.
    EXPECT_EQ(0, colors[0].r);
    EXPECT_EQ(0, colors[1].r);
    EXPECT_EQ(255, colors[2].r);
    EXPECT_EQ(255, colors[3].r);
}

TEST(ParticleColors, StoredFormsRoundTrip)
{
    ColorBySpeedModule written;
    written.SetEnabled(true);
    written.SetRange(Vector2f(2.0f, 8.0f));
    MinMaxGradient& g = written.GetGradient();
    g.maxGradient = BlackToWhite();
    // Eight different bytes, so a channel stored in the wrong place or a minimum swapped with a
    // maximum breaks the comparison.
    g.minColor = ColorRGBA32(1, 2, 3, 4);
    g.maxColor = ColorRGBA32(5, 6, 7, 8);
    g.minMaxState = kMMGRandomBetweenTwoGradients;
    for (bool swapped : {false, true})
    {
        const sertest::Bytes bytes = swapped ? sertest::WriteToBytes<true>(written) : sertest::WriteToBytes<false>(written);
        ColorBySpeedModule read;
        const size_t end = swapped ? sertest::ReadFromBytes<true>(bytes, read) : sertest::ReadFromBytes<false>(bytes, read);
        // The reader has to stop exactly where the writer did; a field that only one side
        // transfers shows up here even if the values happen to match.
        EXPECT_EQ(bytes.size(), end);
        EXPECT_TRUE(read.GetEnabled());
        EXPECT_EQ(written.GetRange(), read.GetRange());
        EXPECT_TRUE(written.GetGradient() == read.GetGradient());
    }
}
