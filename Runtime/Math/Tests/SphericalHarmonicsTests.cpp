/*
 * Tests the 27-float and 12-float spherical harmonics values: element-wise sums, expansion of the
 * small form into the large one, and the ambient and directional light terms. The sum and
 * expansion tests start from numbered entries, so a value that lands in the wrong place shows up.
 * The test over many directions builds its expectation separately in double precision, as colour
 * times a constant times basis value times normalization factor. The last test needs no expected
 * coefficients and relies on a property that rotation cannot change.
 */
#include "Runtime/Math/SphericalHarmonics.h"

#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;

// Entry i holds scale * (i + 1), so for a non-zero scale all 27 entries differ and none is zero.
// The scales used here give values a float holds exactly, which lets the callers compare with
// EXPECT_EQ.
SphericalHarmonicsL2 MakeNumbered(float scale)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = scale * (float)(i + 1);
    return sh;
}

// The nine basis functions of the shader contract, in double precision.
void ReferenceBasis(double x, double y, double z, double out[9])
{
    // Index 0 is the constant band, 1 to 3 are linear in y, z, x in that order, and 4 to 8 are
    // quadratic.
    out[0] = 0.2820948;
    out[1] = -0.48860252 * y;
    out[2] = 0.48860252 * z;
    out[3] = -0.48860252 * x;
    out[4] = 1.0925485 * x * y;
    out[5] = -1.0925485 * y * z;
    out[6] = 0.9461747 * (z * z - 1.0 / 3.0);
    out[7] = -1.0925485 * x * z;
    out[8] = 0.5462742 * (x * x - y * y);
}

// Each factor has the same sign as the matching constant in ReferenceBasis, so the signs cancel in
// the product: for direction +y and a positive colour, coefficient 1 comes out positive.
const double kNormalization[9] = {0.28209478, -0.32573497, 0.32573497, -0.32573497, 0.2731371, -0.2731371,
    0.07884789, -0.2731371, 0.13656855};

Vector3f UnitDirection(int i)
{
    // Spread over the sphere without special symmetry.
    const float theta = 0.37f + 0.71f * (float)i;
    // 7 and 23 share no factor, so i = 0 to 22 gives 23 different heights between -0.95 and 0.95.
    // Staying off the poles keeps r above 0.3, so x and y never vanish together.
    const float z = -0.95f + 1.9f * (float)((i * 7) % 23) / 22.0f;
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(theta), r * std::sin(theta), z);
}

TEST(SphericalHarmonicsTest, NewAndZeroedValuesAreAllZero)
{
    // Starting from non-zero entries makes SetZero prove that it writes all of them.
    SphericalHarmonicsL2 sh = MakeNumbered(1.0f);
    sh.SetZero();
    for (float v : sh.sh)
        EXPECT_EQ(0.0f, v);
    const SphericalHarmonicsL2 fresh;
    EXPECT_EQ(fresh, sh);
    EXPECT_EQ(27u * sizeof(float), sizeof(SphericalHarmonicsL2));
    EXPECT_EQ(12u * sizeof(float), sizeof(SphericalHarmonicsL1));
}

TEST(SphericalHarmonicsTest, SumsAndWeightedSumsAreElementWise)
{
    SphericalHarmonicsL2 a = MakeNumbered(1.0f);
    const SphericalHarmonicsL2 b = MakeNumbered(0.5f);
    a += b;
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(1.5f * (float)(i + 1), a.sh[i]) << i;

    SphericalHarmonicsL2 c = MakeNumbered(1.0f);
    // b holds 0.5 * (i + 1), so a weight of -2 cancels c exactly.
    c.AddWeighted(b, -2.0f);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(0.0f, c.sh[i]) << i;

    SphericalHarmonicsL2 d;
    d.AddWeighted(MakeNumbered(1.0f), 0.25f);
    EXPECT_EQ(0.25f, d.sh[0]);
    EXPECT_EQ(6.75f, d.sh[26]);
}

TEST(SphericalHarmonicsTest, ExpandReordersAndDoublesTheFirstBand)
{
    SphericalHarmonicsL1 l1;
    // Red gets 1 to 4, green 11 to 14, blue 21 to 24, so the source of an expanded value can be
    // read off its number.
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j)
            l1.GetCoefficient(c, j) = (float)(j + 1) + 10.0f * (float)c;
    // The non-zero start shows that Expand overwrites: entries 4 to 8 of each channel must end as
    // zero, not keep their old values.
    SphericalHarmonicsL2 l2 = MakeNumbered(3.0f);
    l2.Expand(l1);
    // First-order coefficients 1, 2, 3 move to 3, 1, 2 and double: red (1, 2, 3, 4) becomes (1, 2
    // * 3, 2 * 4, 2 * 2).
    const float expected[9] = {1, 6, 8, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], l2.GetCoefficient(0, i)) << i;
    // Channel c at 9c: green holds (11, 12, 13, 14) -> (11, 26, 28, 24, 0...).
    EXPECT_EQ(11.0f, l2.sh[9]);
    EXPECT_EQ(26.0f, l2.sh[10]);
    EXPECT_EQ(28.0f, l2.sh[11]);
    EXPECT_EQ(24.0f, l2.sh[12]);
    EXPECT_EQ(0.0f, l2.sh[17]);
    EXPECT_EQ(21.0f, l2.sh[18]);
    EXPECT_EQ(0.0f, l2.sh[26]);
}

TEST(SphericalHarmonicsTest, AddWeightedFirstOrderExpandsFirst)
{
    SphericalHarmonicsL1 l1;
    l1.GetCoefficient(0, 0) = 1.0f;
    l1.GetCoefficient(0, 1) = 2.0f;
    l1.GetCoefficient(2, 3) = 3.0f;
    SphericalHarmonicsL2 sh = MakeNumbered(1.0f);
    sh.AddWeighted(l1, 0.5f);
    EXPECT_EQ(1.0f + 0.5f, sh.sh[0]);
    EXPECT_EQ(4.0f + 0.5f * 4.0f, sh.sh[3]);     // L1 coefficient 1 lands on 3, doubled
    EXPECT_EQ(21.0f + 0.5f * 6.0f, sh.sh[20]);   // blue coefficient 3 lands on 2
    // The expansion has zeros in the quadratic band, so entry 4 keeps its starting value.
    EXPECT_EQ(5.0f, sh.sh[4]);
}

TEST(SphericalHarmonicsTest, AmbientLightChangesOnlyTheConstantTerms)
{
    SphericalHarmonicsL2 sh;
    // Alpha is 0 and the colour still arrives in full, unscaled, at entries 0, 9 and 18.
    sh.AddAmbientLight(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.0f));
    for (int i = 0; i < 27; ++i)
    {
        float expected = 0.0f;
        if (i == 0)
            expected = 1.0f;
        else if (i == 9)
            expected = 0.5f;
        else if (i == 18)
            expected = 0.25f;
        EXPECT_EQ(expected, sh.sh[i]) << i;
    }
}

TEST(SphericalHarmonicsTest, DirectionalLightAlongZTouchesZonalTermsOnly)
{
    SphericalHarmonicsL2 sh;
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 0));
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_FLOAT_EQ(2.9567931f * 0.2820948f * 0.28209478f, sh.GetCoefficient(c, 0));
        EXPECT_FLOAT_EQ(2.9567931f * 0.48860252f * 0.32573497f, sh.GetCoefficient(c, 2));
        EXPECT_FLOAT_EQ(2.9567931f * 0.9461747f * (1.0f - 1.0f / 3.0f) * 0.07884789f, sh.GetCoefficient(c, 6));
        // Each of these basis functions has x or y as a factor, or is their difference of squares,
        // so it vanishes for (0, 0, 1).
        for (int i : {1, 3, 4, 5, 7, 8})
            EXPECT_EQ(0.0f, sh.GetCoefficient(c, i)) << c << " " << i;
    }
}

TEST(SphericalHarmonicsTest, DirectionalLightMatchesTheBasisFormulas)
{
    // The alphas differ while the expectation uses only r, g and b, so alpha must have no effect.
    const ColorRGBAf colors[] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.3f, 0.0f, 2.0f, 0.5f), ColorRGBAf(0.7f, 0.2f, 0.9f, 0.0f)};
    for (int d = 0; d < 16; ++d)
    {
        const Vector3f dir = UnitDirection(d);
        double basis[9];
        ReferenceBasis(dir.x, dir.y, dir.z, basis);
        float basisF[9];
        SphericalHarmonicsL2::EvaluateBasis(dir, basisF);
        // The basis is checked on its own first, so a failure here can be told apart from one in
        // the colour or normalization step.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(basis[i], basisF[i], 1e-6) << d << " " << i;

        for (const ColorRGBAf& color : colors)
        {
            SphericalHarmonicsL2 sh;
            sh.AddDirectionalLight(dir, color);
            const double k[3] = {color.r, color.g, color.b};
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 9; ++i)
                    EXPECT_NEAR(k[c] * 2.9567931 * basis[i] * kNormalization[i], sh.GetCoefficient(c, i), 2e-6)
                        << "direction " << d << " channel " << c << " coefficient " << i;
        }
    }
}

TEST(SphericalHarmonicsTest, DirectionalLightsAddUp)
{
    SphericalHarmonicsL2 both;
    // The second call must add to the first light's coefficients instead of replacing them.
    both.AddDirectionalLight(UnitDirection(1), ColorRGBAf(1, 0.5f, 0, 1));
    both.AddDirectionalLight(UnitDirection(2), ColorRGBAf(0, 0.5f, 1, 1));
    SphericalHarmonicsL2 a, b;
    a.AddDirectionalLight(UnitDirection(1), ColorRGBAf(1, 0.5f, 0, 1));
    b.AddDirectionalLight(UnitDirection(2), ColorRGBAf(0, 0.5f, 1, 1));
    a += b;
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(a.sh[i], both.sh[i], 1e-6f) << i;
}

// Rotating a light keeps the energy of each band: for unit directions the squared basis values
// of band l add up to (2l + 1) / 4pi whatever the direction. A wrong constant or a basis
// function of the wrong form breaks this for some direction.
TEST(SphericalHarmonicsTest, BandEnergyIsTheSameForRotatedLights)
{
    const Quaternionf rotations[] = {
        AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f),
        AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 2.1f),
        AxisAngleToQuaternion(Vector3f(1, 0, 0), -1.3f),
    };
    for (int d = 0; d < 12; ++d)
    {
        for (const Quaternionf& q : rotations)
        {
            const Vector3f dir = RotateVectorByQuat(q, UnitDirection(d));
            SphericalHarmonicsL2 sh;
            sh.AddDirectionalLight(dir, ColorRGBAf(1, 1, 1, 1));
            double band1 = 0.0, band2 = 0.0;
            for (int i = 1; i < 9; ++i)
            {
                // With a red value of 1, dividing out the constant and the normalization factor
                // leaves the bare basis value.
                const double basis = sh.GetCoefficient(0, i) / (2.9567931 * kNormalization[i]);
                (i < 4 ? band1 : band2) += basis * basis;
            }
            // For example, band 1 is 0.48860252 squared times (x * x + y * y + z * z), about
            // 0.2387, which is 3 / (4 * pi).
            EXPECT_NEAR(3.0 / (4.0 * kPi), band1, 2e-5) << d;
            EXPECT_NEAR(5.0 / (4.0 * kPi), band2, 2e-5) << d;
        }
    }
}
}
