/*
 * Checks a gradient of at most eight colour and eight alpha keys at three levels: the stored bytes
 * and 16-bit times, the fixed-point evaluation, and the merged lookup table built from it. Slot i
 * packs the rgb of colour key i with the alpha of alpha key i, though the two kinds have separate
 * times and counts, so several tests check that changing one kind leaves the other alone.
 * Evaluation is held against a double-precision reference, and the table against the gradient it
 * was built from. Tests that write raw counts or times call the validation functions themselves,
 * or evaluate the unrepaired data on purpose.
 */
#include "Runtime/Math/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
typedef GradientNEW::ColorKey ColorKey;
typedef GradientNEW::AlphaKey AlphaKey;

const ColorRGBA32 kWhite(255, 255, 255, 255);

// One channel of the 8.8 fixed-point interpolation written out with floor division in
// double precision, independently of the gradient's integer code.
int ReferenceChannel(int c0, int c1, double t, double t0, double t1)
{
    // Two keys at the same time would give a zero span; dividing by 1 instead yields fraction 0 at
    // t0, and so c0.
    const double span = t1 > t0 ? t1 - t0 : 1.0;
    // The inner floor gives a 16-bit fraction and the outer one cuts it to 8 bits, so f runs from
    // 0 to 256 inclusive. At t == t1 it is exactly 256, which makes the result c1 rather than one
    // step short of it.
    const double f = std::floor(std::floor((t - t0) * 65536.0 / span) / 256.0);
    return c0 + (int)std::floor((c1 - c0) * f / 256.0);
}

// Colour rises from 0 to 255 while alpha falls from 255 to 0, so one gradient exercises both signs
// of the channel difference.
GradientNEW MakeBlackToWhite()
{
    GradientNEW g;
    const ColorKey colors[] = {ColorKey(ColorRGBAf(0, 0, 0, 1), 0.0f), ColorKey(ColorRGBAf(1, 1, 1, 1), 1.0f)};
    const AlphaKey alphas[] = {AlphaKey(1.0f, 0.0f), AlphaKey(0.0f, 1.0f)};
    g.SetKeys(colors, 2, alphas, 2);
    return g;
}

TEST(GradientTest, NewGradientIsOpaqueWhite)
{
    GradientNEW g;
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    EXPECT_EQ(kWhite, g.GetKey(0));
    EXPECT_EQ(kWhite, g.GetKey(1));
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));
    EXPECT_EQ(65535, g.GetAlphaTime(1));
    for (int i = 2; i < GradientNEW::kMaxKeys; ++i)
    {
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), g.GetKey(i));
        EXPECT_EQ(0, g.GetColorTime(i));
    }
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(kWhite, g.Evaluate(t));
}

TEST(GradientTest, KeyValuesAndTimesUseTheRoundingRule)
{
    GradientNEW g;
    // Values are clamped to [0, 1] and then rounded to nearest with halves going up: 0.5 * 255 =
    // 127.5 becomes 128, and 0.5 * 65535 = 32767.5 becomes 32768. The time 0.2 gives 13107.
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1.2f, -0.3f, 0.5f, 0.0f), 0.2f), ColorKey(ColorRGBAf(0, 0, 0, 0), 0.5f)};
    g.SetColorKeys(colors, 2);
    EXPECT_EQ(255, g.GetKey(0).r);
    EXPECT_EQ(0, g.GetKey(0).g);
    EXPECT_EQ(128, g.GetKey(0).b);
    EXPECT_EQ(255, g.GetKey(0).a);   // a colour key's alpha is ignored
    EXPECT_EQ(13107, g.GetColorTime(0));
    EXPECT_EQ(32768, g.GetColorTime(1));
}

TEST(GradientTest, KeysAreSortedByTimeAndAlphaBytesStay)
{
    GradientNEW g;
    const AlphaKey alphas[] = {AlphaKey(0.2f, 0.0f), AlphaKey(0.4f, 0.1f), AlphaKey(0.6f, 0.9f)};
    g.SetAlphaKeys(alphas, 3);
    // Given out of order on purpose: sorting puts green (0.2) first, then red (0.5), then blue
    // (0.9). The alphas 51, 102 and 153 must stay in slots 0, 1 and 2, because they belong to the
    // alpha keys and not to the colours that move.
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0, 1), 0.5f), ColorKey(ColorRGBAf(0, 1, 0, 1), 0.2f),
        ColorKey(ColorRGBAf(0, 0, 1, 1), 0.9f)};
    g.SetColorKeys(colors, 3);
    EXPECT_EQ(13107, g.GetColorTime(0));
    EXPECT_EQ(32768, g.GetColorTime(1));
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 51), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 102), g.GetKey(1));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 153), g.GetKey(2));

    // Alpha keys sort the same way without touching the colours.
    const AlphaKey unsorted[] = {AlphaKey(1.0f, 1.0f), AlphaKey(0.0f, 0.0f)};
    g.SetAlphaKeys(unsorted, 2);
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(0, g.GetKey(0).a);
    EXPECT_EQ(255, g.GetKey(1).a);
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 0), g.GetKey(0));
}

TEST(GradientTest, EqualTimesKeepTheirOrder)
{
    GradientNEW g;
    // Blue at 0.1 moves to the front; red, green and white share 0.5 and must follow in the order
    // given, which needs a stable sort.
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0, 1), 0.5f), ColorKey(ColorRGBAf(0, 1, 0, 1), 0.5f),
        ColorKey(ColorRGBAf(0, 0, 1, 1), 0.1f), ColorKey(ColorRGBAf(1, 1, 1, 1), 0.5f)};
    g.SetColorKeys(colors, 4);
    EXPECT_EQ(255, g.GetKey(0).b);
    EXPECT_EQ(255, g.GetKey(1).r);
    EXPECT_EQ(255, g.GetKey(2).g);
    // Both alphas are set to 0 so that just the rgb of slot 3 is compared; this test never sets an
    // alpha key there.
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), ColorRGBA32(g.GetKey(3).r, g.GetKey(3).g, g.GetKey(3).b, 0));
}

TEST(GradientTest, OneKeyIsRepairedToTwoAndTenAreCutToEight)
{
    GradientNEW g;
    // A single key is spread over the whole range: its colour fills both slots and its own time,
    // 0.3, is replaced by 0 and 65535.
    const ColorKey one[] = {ColorKey(ColorRGBAf(0.2f, 0.4f, 0.6f, 1), 0.3f)};
    g.SetColorKeys(one, 1);
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));
    EXPECT_EQ(ColorRGBA32(51, 102, 153, 255), g.GetKey(0));
    EXPECT_EQ(ColorRGBA32(51, 102, 153, 255), g.GetKey(1));

    const AlphaKey noAlpha[] = {AlphaKey(0.5f, 0.5f)};
    // A count of zero with a valid array, and below a null array with a non-zero count, must both
    // still leave two usable alpha keys.
    g.SetAlphaKeys(noAlpha, 0);
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    EXPECT_EQ(0, g.GetAlphaTime(0));
    EXPECT_EQ(65535, g.GetAlphaTime(1));
    g.SetAlphaKeys(nullptr, 3);
    EXPECT_EQ(2, g.GetNumAlphaKeys());

    // The times i / 9 are already ascending, so the eight keys that remain are the first eight
    // given, and the last of them is number 7 with time 7/9 and red 0.7.
    ColorKey ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = ColorKey(ColorRGBAf(i / 10.0f, 0, 0, 1), i / 9.0f);
    g.SetColorKeys(ten, 10);
    EXPECT_EQ(8, g.GetNumColorKeys());
    EXPECT_EQ(NormalizedToWord(7 / 9.0f), g.GetColorTime(7));
    EXPECT_EQ(NormalizedToByte(0.7f), g.GetKey(7).r);
}

TEST(GradientTest, ValidationRepairsStoredCounts)
{
    GradientNEW g;
    // GetKey hands out a writable reference and the count and time setters store what they are
    // given, so the test can build a state that SetKeys would have repaired.
    g.GetKey(0) = ColorRGBA32(10, 20, 30, 40);
    g.GetKey(1) = ColorRGBA32(0, 0, 0, 0);
    g.SetNumColorKeys(1);
    g.SetNumAlphaKeys(0);
    g.SetColorTime(0, 500);
    g.ValidateColorKeys();
    g.ValidateAlphaKeys();
    EXPECT_EQ(2, g.GetNumColorKeys());
    EXPECT_EQ(2, g.GetNumAlphaKeys());
    // Slot 1 was cleared above, so its value can come only from slot 0. The alpha 40 is carried
    // over as well, once both validations have run.
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), g.GetKey(1));
    EXPECT_EQ(0, g.GetColorTime(0));
    EXPECT_EQ(65535, g.GetColorTime(1));

    // Corrupt counts past the storage are cut instead of reading beyond it.
    g.SetNumColorKeys(200);
    g.SetNumAlphaKeys(9);
    g.ValidateColorKeys();
    g.ValidateAlphaKeys();
    EXPECT_EQ(8, g.GetNumColorKeys());
    EXPECT_EQ(8, g.GetNumAlphaKeys());
}

TEST(GradientTest, EvaluationAtKeysGivesTheKeys)
{
    GradientNEW g;
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0, 1), 0.1f), ColorKey(ColorRGBAf(0, 1, 0, 1), 0.4f),
        ColorKey(ColorRGBAf(0.2f, 0.3f, 1, 1), 0.8f)};
    const AlphaKey alphas[] = {AlphaKey(0.2f, 0.0f), AlphaKey(1.0f, 0.6f)};
    g.SetKeys(colors, 3, alphas, 2);
    for (int i = 0; i < 3; ++i)
    {
        // Sampling exactly at a stored time must return that key without rounding loss, whichever
        // of the two neighbouring segments the evaluation picks. Alpha is left out here because
        // its keys lie at other times.
        const ColorRGBA32 c = g.EvaluateFixed(g.GetColorTime(i));
        EXPECT_EQ(g.GetKey(i).r, c.r) << i;
        EXPECT_EQ(g.GetKey(i).g, c.g) << i;
        EXPECT_EQ(g.GetKey(i).b, c.b) << i;
    }
    EXPECT_EQ(51, g.EvaluateFixed(0).a);
    EXPECT_EQ(255, g.EvaluateFixed(g.GetAlphaTime(1)).a);
    // Outside the key range the end keys hold.
    EXPECT_EQ(255, g.Evaluate(0.0f).r);
    EXPECT_EQ(255, g.Evaluate(1.0f).b);
    EXPECT_EQ(255, g.Evaluate(1.0f).a);
}

TEST(GradientTest, EvaluationBetweenKeysMatchesTheFixedPointFormula)
{
    GradientNEW g;
    // The keys at 0.3 and 0.31 form a segment of only about 655 time units, where an error in the
    // division by the span would show most.
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0.5f, 1), 0.0f), ColorKey(ColorRGBAf(0, 1, 0.1f, 1), 0.3f),
        ColorKey(ColorRGBAf(0.7f, 0.2f, 1, 1), 0.31f), ColorKey(ColorRGBAf(0.1f, 0.9f, 0, 1), 1.0f)};
    const AlphaKey alphas[] = {AlphaKey(0.0f, 0.2f), AlphaKey(1.0f, 0.7f), AlphaKey(0.3f, 0.9f)};
    g.SetKeys(colors, 4, alphas, 3);
    // A step of 7 samples both odd and even times and lands at varying offsets inside the
    // segments, while keeping the loop to a few thousand evaluations.
    for (int t = 0; t < 65536; t += 7)
    {
        const ColorRGBA32 c = g.EvaluateFixed((std::uint32_t)t);
        int k = 0;
        // Four keys make three segments, so k stops at 2. Since the test is a strict greater-than,
        // a time equal to a key stays in the earlier segment, whose end gives that key's value.
        while (k < 2 && t > g.GetColorTime(k + 1))
            ++k;
        const double t0 = g.GetColorTime(k), t1 = g.GetColorTime(k + 1);
        ASSERT_EQ(ReferenceChannel(g.GetKey(k).r, g.GetKey(k + 1).r, t, t0, t1), c.r) << t;
        ASSERT_EQ(ReferenceChannel(g.GetKey(k).g, g.GetKey(k + 1).g, t, t0, t1), c.g) << t;
        ASSERT_EQ(ReferenceChannel(g.GetKey(k).b, g.GetKey(k + 1).b, t, t0, t1), c.b) << t;

        // The colour keys cover the whole range, but the alpha keys run only from 0.2 to 0.9.
        // Clamping the time to them reproduces the held end values.
        const double ta = std::min(std::max((double)t, (double)g.GetAlphaTime(0)), (double)g.GetAlphaTime(2));
        int a = 0;
        while (a < 1 && ta > g.GetAlphaTime(a + 1))
            ++a;
        ASSERT_EQ(ReferenceChannel(g.GetKey(a).a, g.GetKey(a + 1).a, ta, g.GetAlphaTime(a), g.GetAlphaTime(a + 1)), c.a) << t;
    }
}

TEST(GradientTest, FallingChannelsRoundDownLikeRisingOnes)
{
    const GradientNEW up = MakeBlackToWhite();
    // Half way: f = (32768 * 65536 / 65535) >> 8 = 128; rising 0 + floor(255 * 0.5) = 127.
    EXPECT_EQ(127, up.EvaluateFixed(32768).r);
    // Falling alpha: 255 + floor(-255 * 0.5) = 127, not 128 as truncation would give.
    EXPECT_EQ(127, up.EvaluateFixed(32768).a);
    EXPECT_EQ(0, up.EvaluateFixed(0).r);
    EXPECT_EQ(255, up.EvaluateFixed(65535).r);
    EXPECT_EQ(0, up.EvaluateFixed(65535).a);
}

TEST(GradientTest, AlphaFollowsTheColourKeysWithoutAlphaKeysOfItsOwn)
{
    GradientNEW g;
    g.GetKey(0) = ColorRGBA32(0, 0, 0, 0);
    g.GetKey(1) = ColorRGBA32(200, 200, 200, 200);
    // With fewer than two alpha keys, alpha is interpolated along the colour keys' times instead:
    // the fraction is 128, and 200 * 128 / 256 = 100.
    g.SetNumAlphaKeys(1);   // stored data before validation
    EXPECT_EQ(100, g.EvaluateFixed(32768).a);
    // With no colour keys there is nothing to interpolate, and the result is opaque white whatever
    // the slots hold.
    g.SetNumColorKeys(0);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.EvaluateFixed(32768));
}

TEST(GradientTest, OptimizedTableMergesKeyTimes)
{
    GradientNEW g;
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0, 1), 0.0f), ColorKey(ColorRGBAf(0, 0, 1, 1), 1.0f)};
    const AlphaKey alphas[] = {AlphaKey(1.0f, 0.0f), AlphaKey(0.5f, 0.5f), AlphaKey(1.0f, 1.0f)};
    g.SetKeys(colors, 2, alphas, 3);
    OptimizedGradient og;
    g.InitializeOptimized(og);
    ASSERT_EQ(3u, og.count);
    EXPECT_EQ(0u, og.times[0]);
    EXPECT_EQ(32768u, og.times[1]);
    EXPECT_EQ(65535u, og.times[2]);
    // Each inverse span is stored with the later entry of its pair and is 2^24 / span + 1 in
    // integer division. Spans 32768 and 32767 both give 512 + 1 = 513.
    EXPECT_EQ((1u << 24) / 32768 + 1, og.inverseSpans[1]);
    EXPECT_EQ((1u << 24) / 32767 + 1, og.inverseSpans[2]);
    // Entry 1 exists only because of the alpha key at 0.5, so its rgb must be the interpolated
    // red-to-blue colour and not a copy of a key.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g.EvaluateFixed(og.times[i]), og.colors[i]) << i;
}

TEST(GradientTest, OptimizedTableSortsAndDropsDuplicates)
{
    GradientNEW g;
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0, 1), 0.75f), ColorKey(ColorRGBAf(0, 1, 0, 1), 0.25f),
        ColorKey(ColorRGBAf(0, 0, 1, 1), 0.5f), ColorKey(ColorRGBAf(1, 1, 0, 1), 0.25f)};
    // The eight keys share four distinct times: 0.1 occurs only among the alphas, 0.25 three
    // times, and 0.5 and 0.75 once in each list. The table must hold these four in ascending
    // order.
    const AlphaKey alphas[] = {AlphaKey(1.0f, 0.5f), AlphaKey(0.0f, 0.25f), AlphaKey(0.5f, 0.75f), AlphaKey(0.5f, 0.1f)};
    g.SetKeys(colors, 4, alphas, 4);
    OptimizedGradient og;
    g.InitializeOptimized(og);
    ASSERT_EQ(4u, og.count);
    const std::uint32_t expected[] = {NormalizedToWord(0.1f), NormalizedToWord(0.25f), NormalizedToWord(0.5f), NormalizedToWord(0.75f)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], og.times[i]) << i;
}

TEST(GradientTest, OptimizedTableAgreesWithTheGradient)
{
    GradientNEW g;
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0.5f, 1), 0.05f), ColorKey(ColorRGBAf(0, 1, 0.1f, 1), 0.3f),
        ColorKey(ColorRGBAf(0.7f, 0.2f, 1, 1), 0.6f), ColorKey(ColorRGBAf(0.1f, 0.9f, 0, 1), 0.95f)};
    const AlphaKey alphas[] = {AlphaKey(0.0f, 0.2f), AlphaKey(1.0f, 0.7f)};
    g.SetKeys(colors, 4, alphas, 2);
    OptimizedGradient og;
    g.InitializeOptimized(og);
    // Four colour times and two alpha times, none shared, make six entries.
    ASSERT_EQ(6u, og.count);

    // At the table's entries the two agree exactly; between them the colour is interpolated
    // linearly through the entries, which for a colour channel crossing an alpha-only entry can
    // differ from the direct value by the rounding of that entry.
    for (std::uint32_t i = 0; i < og.count; ++i)
        EXPECT_EQ(g.EvaluateFixed(og.times[i]), og.Evaluate((float)og.times[i] / 65535.0f)) << i;
    for (int i = 0; i <= 1000; ++i)
    {
        const float x = i / 1000.0f;
        const ColorRGBA32 direct = g.Evaluate(x);
        const ColorRGBA32 table = og.Evaluate(x);
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(std::abs((int)direct[c] - (int)table[c]), 2) << "x " << x << " channel " << c;
    }
    // Outside [0, 1] the ends hold.
    EXPECT_EQ(og.colors[0], og.Evaluate(-3.0f));
    EXPECT_EQ(og.colors[5], og.Evaluate(7.0f));
}

TEST(GradientTest, OptimizedTableOfOneTimeIsWhite)
{
    GradientNEW g;
    // All four keys share one time, so the table has a single entry and no span to interpolate
    // over. Red, blue and zero alpha are used so that a white result can only be the fallback.
    const ColorKey colors[] = {ColorKey(ColorRGBAf(1, 0, 0, 1), 0.5f), ColorKey(ColorRGBAf(0, 0, 1, 1), 0.5f)};
    const AlphaKey alphas[] = {AlphaKey(0.0f, 0.5f), AlphaKey(0.0f, 0.5f)};
    g.SetKeys(colors, 2, alphas, 2);
    OptimizedGradient og;
    g.InitializeOptimized(og);
    EXPECT_EQ(1u, og.count);
    EXPECT_EQ(kWhite, og.Evaluate(0.5f));
    EXPECT_EQ(kWhite, OptimizedGradient().Evaluate(0.5f));
}

TEST(GradientTest, KeysReadBackAsFloats)
{
    const GradientNEW g = MakeBlackToWhite();
    const ColorKey last = g.GetColorKey(1);
    EXPECT_EQ(1.0f, last.color.r);
    EXPECT_EQ(1.0f, last.time);
    EXPECT_EQ(0.0f, g.GetAlphaKey(1).alpha);
    // An index past the storage gives a key with time 0 rather than a read out of bounds.
    EXPECT_EQ(0.0f, g.GetColorKey(99).time);
    EXPECT_TRUE(g == MakeBlackToWhite());
    EXPECT_TRUE(g != GradientNEW());
}
}
