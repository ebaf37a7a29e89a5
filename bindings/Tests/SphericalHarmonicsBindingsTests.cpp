// The script VuzerAroved.Rendering.SphericalHarmonicsL2 through the started runtime: the light
// operations against their formulas (written out here from the constants, independently of the
// engine's basis code), the arithmetic, equality, the hash and the flat-index rule.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;

namespace
{
std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return value_probe::Run("HarmonicsProbe", op, inputs);
}

// The 27 floats are three channels of nine, with coefficient k of channel c at c * 9 + k. The
// defaults give all zeros; a nonzero step makes every place distinct, so a mixed-up index shows.
std::vector<float> Coefficients(float first = 0.0f, float step = 0.0f)
{
    std::vector<float> c(27);
    for (int i = 0; i < 27; ++i)
        c[i] = first + step * (float)i;
    return c;
}

// The first vector is taken by value, so the caller's copy stays as it was and can be reused for
// the expected result.
std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Coefficient k of each channel gains ((v * K) * Y_k) * N_k, with Y_0 the constant basis value.
std::vector<float> DirectionalLight(std::vector<float> sh, float x, float y, float z, const float color[3])
{
    const float K = 2.956793f;
    const float A1 = 0.48860252f, A2 = 1.0925485f, A3 = 0.9461747f, A4 = 0.54627424f, T = -0.33333334f;
    // The order of the nine entries is the storage order of the coefficients. The direction is
    // used as given, so the squared terms grow with its length.
    const float Y[9] = {0.2820948f, -A1 * y, A1 * z, -A1 * x, A2 * (x * y), -A2 * (y * z), A3 * (z * z + T), -A2 * (x * z),
        A4 * (x * x - y * y)};
    const float N[9] = {0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f, -0.2731371f, 0.07884789f, -0.2731371f,
        0.13656855f};
    for (int c = 0; c < 3; ++c)
    {
        // The grouping of the products matters: the callers compare with tolerance 0, and
        // multiplying in another order can round differently.
        for (int k = 0; k < 9; ++k)
            sh[c * 9 + k] += ((color[c] * K) * Y[k]) * N[k];
    }
    return sh;
}

TEST(ScriptSphericalHarmonics, AmbientLightAddsToTheFirstCoefficientOfEachChannel)
{
    // Starting from nonzero values tells adding from overwriting: places 0, 9 and 18 go from 1, 10
    // and 19 to 1.5, 10.25 and 21. The fourth colour value, 100, must show up nowhere.
    std::vector<float> expected = Coefficients(1, 1);
    expected[0] += 0.5f;
    expected[9] += 0.25f;
    expected[18] += 2;
    ExpectFloats(expected, Probe("AddAmbientLight", Concat(Coefficients(1, 1), {0.5f, 0.25f, 2, 100})), 0, "ambient");
}

TEST(ScriptSphericalHarmonics, DirectionalLightFollowsTheBasisWithTheColourScaledByTwiceTheIntensity)
{
    struct Case
    {
        float x, y, z, r, g, b, a, intensity;
    };
    for (Case c : {Case{0, 1, 0, 1, 1, 1, 1, 0.5f}, Case{0.6f, 0, 0.8f, 1, 0.5f, 0.25f, 0, 1}, Case{-0.48f, 0.6f, 0.64f, 0.3f, 0.2f, 0.9f, 1, 2.5f},
             // Not a unit vector: used as given.
             Case{2, 0, 0, 1, 1, 1, 1, 0.5f}})
    {
        // An intensity of 0.5 leaves the colour unchanged and 2.5 multiplies it by 5. Alpha takes
        // no part: the second case has alpha 0 and still expects its full light.
        const float scaled[3] = {c.r * (2 * c.intensity), c.g * (2 * c.intensity), c.b * (2 * c.intensity)};
        const std::vector<float> start = Coefficients(-1, 0.125f);
        const std::vector<float> expected = DirectionalLight(start, c.x, c.y, c.z, scaled);
        ExpectFloats(expected, Probe("AddDirectionalLight", Concat(start, {c.x, c.y, c.z, c.r, c.g, c.b, c.a, c.intensity})), 0, "directional");
    }
    // Light straight from above, intensity 0.5: coefficient 0 is ((1 * K) * B0) * N0.
    const std::vector<float> up = Probe("AddDirectionalLight", Concat(Coefficients(), {0, 1, 0, 1, 1, 1, 1, 0.5f}));
    ASSERT_EQ(27u, up.size());
    EXPECT_EQ(((1.0f * 2.956793f) * 0.2820948f) * 0.28209478f, up[0]);
    EXPECT_EQ(up[0], up[9]);
    // Coefficient 3 is proportional to x, which is 0 for this direction.
    EXPECT_EQ(0.0f, up[3]);
}

TEST(ScriptSphericalHarmonics, ArithmeticAndClear)
{
    ExpectFloats(Coefficients(), Probe("Clear", Coefficients(3, 1)), 0, "Clear");
    // Small whole numbers are exact in floats, hence tolerance 0: (1 + 2i) * 2 = 2 + 4i, and for
    // the sum (1 + i) + (2 + 2i) = 3 + 3i.
    ExpectFloats(Coefficients(2, 4), Probe("*", Concat(Coefficients(1, 2), {2})), 0, "*");
    ExpectFloats(Coefficients(2, 4), Probe("*left", Concat(Coefficients(1, 2), {2})), 0, "* left");
    ExpectFloats(Coefficients(3, 3), Probe("+", Concat(Coefficients(1, 1), Coefficients(2, 2))), 0, "+");
}

TEST(ScriptSphericalHarmonics, EqualityComparesEveryCoefficient)
{
    // == != Equals(boxed) Equals(other type) Equals(null) self ==
    ExpectFloats({1, 0, 1, 0, 0, 1}, Probe("==", Concat(Coefficients(1, 1), Coefficients(1, 1))), 0, "equal");
    std::vector<float> last = Coefficients(1, 1);
    // Only the very last coefficient differs, which a comparison stopping one short would miss.
    last[26] += 1;
    ExpectFloats({0, 1, 0, 0, 0, 1}, Probe("==", Concat(Coefficients(1, 1), last)), 0, "last differs");
    std::vector<float> withNaN = Coefficients(1, 1);
    // One NaN, in the middle of the second channel, is enough to make the value unequal even to
    // itself, so the last result turns to 0 as well.
    withNaN[13] = std::numeric_limits<float>::quiet_NaN();
    ExpectFloats({0, 1, 0, 0, 0, 0}, Probe("==", Concat(withNaN, withNaN)), 0, "NaN");
}

TEST(ScriptSphericalHarmonics, HashFoldsTheCoefficientBitsInStorageOrder)
{
    // With all bits zero each step only multiplies by 23, so the result is 17 * 23^27 wrapped to
    // 32 bits and read as signed.
    EXPECT_EQ("-196692169", value_probe::Text("HarmonicsProbe", "hash", Coefficients()));
    const std::vector<float> c = Coefficients(0.5f, -0.75f);
    int32_t hash = 17;
    for (float v : c)
    {
        uint32_t bits;
        // Copying the bytes gets the bits without reading a float through an integer pointer,
        // which the language leaves undefined.
        std::memcpy(&bits, &v, sizeof(bits));
        // The product is taken unsigned because it overflows: unsigned arithmetic wraps, while
        // signed overflow would be undefined.
        hash = (int32_t)((uint32_t)hash * 23u + bits);
    }
    EXPECT_EQ(std::to_string(hash), value_probe::Text("HarmonicsProbe", "hash", c));
}

TEST(ScriptSphericalHarmonics, OnlyTheFlatIndexIsChecked)
{
    const std::vector<float> c = Coefficients(0, 1);
    auto get = [&](float rgb, float coefficient) { return value_probe::Text("HarmonicsProbe", "get", Concat(c, {rgb, coefficient})); };
    // The index is rgb * 9 + coefficient, and only that sum has to lie in 0 to 26. Coefficient 9
    // of channel 0 therefore reads place 9, the start of channel 1, and (1, -1) reads 9 - 1 = 8.
    EXPECT_EQ("9", get(0, 9));
    EXPECT_EQ("8", get(1, -1));
    EXPECT_EQ("26", get(2, 8));
    // Here 2 * 9 + 9 = 27 is one past the end, as is 3 * 9 + 0 below.
    EXPECT_EQ("IndexOutOfRangeException", get(2, 9));
    EXPECT_EQ("IndexOutOfRangeException", get(0, -1));
    EXPECT_EQ("IndexOutOfRangeException", get(3, 0));
    EXPECT_EQ("IndexOutOfRangeException", value_probe::Text("HarmonicsProbe", "set", {-1, 0}));
    const std::string set = value_probe::Text("HarmonicsProbe", "set", {1, 2});
    // The write to (1, 2) lands at 1 * 9 + 2 = 11. The 25 characters cover the first 13 numbers,
    // so both neighbours of that place are seen to stay 0.
    EXPECT_EQ("0 0 0 0 0 0 0 0 0 0 0 5 0", set.substr(0, 25));
}

TEST(ScriptSphericalHarmonics, IsTwentySevenFloatsAndEveryMemberHasABody)
{
    ScriptingClass* sh = value_probe::EngineClass("VuzerAroved.Rendering", "SphericalHarmonicsL2");
    ASSERT_NE(nullptr, sh);
    // The size as an array element is that of the bare value, 108 bytes; an added field or padding
    // in the script type would change it.
    EXPECT_EQ(27 * (int)sizeof(float), scripting_class_array_element_size(sh));
    for (const char* member : {"INTERNAL_CALL_ClearInternal", "INTERNAL_CALL_AddAmbientLightInternal", "INTERNAL_CALL_AddDirectionalLightInternal"})
        EXPECT_TRUE(IsInternalCallRegistered((std::string("VuzerAroved.Rendering.SphericalHarmonicsL2::") + member).c_str())) << member;
}
}
