using System;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;

namespace LightingNUnitTests
{
    // The script side of the 27 coefficients: the flat indexer, the arithmetic, equality and hash,
    // and the two operations that add light through the engine.
    [TestFixture]
    public class SphericalHarmonicsTests
    {
        static SphericalHarmonicsL2 Counting()
        {
            SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
            for (int i = 0; i < 27; i++)
                sh[i / 9, i % 9] = i + 1;
            return sh;
        }

        // (rgb, coefficient, the flat position read): only rgb * 9 + coefficient is checked.
        [TestCase(2, 8, 26)]
        [TestCase(0, 9, 9)]
        [TestCase(1, -1, 8)]
        [TestCase(0, 0, 0)]
        public void TheIndexerAddressesTheFlatPosition(int rgb, int coefficient, int flat)
        {
            SphericalHarmonicsL2 sh = Counting();
            NAssert.AreEqual(flat + 1, sh[rgb, coefficient]);
            sh[rgb, coefficient] = -1f;
            NAssert.AreEqual(-1f, sh[flat / 9, flat % 9]);
        }

        [TestCase(2, 9)]
        [TestCase(-1, 0)]
        [TestCase(0, -1)]
        [TestCase(3, 0)]
        public void FlatPositionsOutsideTheCoefficientsRaiseAndChangeNothing(int rgb, int coefficient)
        {
            SphericalHarmonicsL2 sh = Counting();
            NAssert.Throws<IndexOutOfRangeException>(() => { float unused = sh[rgb, coefficient]; });
            NAssert.Throws<IndexOutOfRangeException>(() => sh[rgb, coefficient] = 5f);
            NAssert.IsTrue(sh == Counting());
        }

        [Test]
        public void ScalingEitherWayEqualsAddingToItself()
        {
            SphericalHarmonicsL2 sh = Counting();
            NAssert.IsTrue(sh * 2f == 2f * sh);
            NAssert.IsTrue(sh * 2f == sh + sh);
            NAssert.AreEqual(54f, (sh * 2f)[2, 8]);
        }

        [Test]
        public void ANaNCoefficientIsNeverEqual()
        {
            SphericalHarmonicsL2 sh = Counting();
            sh[1, 3] = float.NaN;
            SphericalHarmonicsL2 same = sh;
            NAssert.IsFalse(sh == same);
            NAssert.IsTrue(sh != same);
            NAssert.IsFalse(sh.Equals(same));
        }

        [Test]
        public void EqualsTakesOnlyTheExactType()
        {
            SphericalHarmonicsL2 sh = Counting();
            NAssert.IsTrue(sh.Equals((object)Counting()));
            NAssert.IsFalse(sh.Equals(null));
            NAssert.IsFalse(sh.Equals(1f));
        }

        [Test]
        public void TheHashOfZeroIsTheConstantPart()
        {
            NAssert.AreEqual(-196692169, new SphericalHarmonicsL2().GetHashCode());
            SphericalHarmonicsL2 last = new SphericalHarmonicsL2();
            last[2, 8] = 1f; // bits 0x3F800000, weight 23^0
            NAssert.AreEqual(unchecked(-196692169 + 0x3F800000), last.GetHashCode());
        }

        [Test]
        public void ClearZeroesEveryCoefficient()
        {
            SphericalHarmonicsL2 sh = Counting();
            sh.Clear();
            NAssert.IsTrue(sh == new SphericalHarmonicsL2());
        }

        [Test]
        public void AmbientLightGoesToCoefficientZeroUnscaled()
        {
            SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
            sh.AddAmbientLight(new Color(1f, 2f, 3f, 4f));
            for (int i = 0; i < 27; i++)
            {
                float expected = i == 0 ? 1f : i == 9 ? 2f : i == 18 ? 3f : 0f;
                NAssert.AreEqual(expected, sh[i / 9, i % 9], "flat position " + i);
            }
        }

        [Test]
        public void ADirectionalLightOfIntensityZeroAddsNothing()
        {
            SphericalHarmonicsL2 sh = Counting();
            sh.AddDirectionalLight(new Vector3(0.6f, 0f, 0.8f), Color.white, 0f);
            NAssert.IsTrue(sh == Counting());
        }

        // Intensity 0.5 scales by 2 * 0.5 = 1: the engine's contribution of the colour as given,
        // evaluated here in the same single-precision order.
        [Test]
        public void HalfIntensityAddsTheUnscaledContribution()
        {
            Vector3 d = new Vector3(0.48f, 0.6f, 0.64f);
            Color c = new Color(0.5f, 0.25f, 1f, 1f);
            SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
            sh.AddDirectionalLight(d, c, 0.5f);

            const float K = 2.956793f, B0 = 0.2820948f, A1 = 0.48860252f, A2 = 1.0925485f, A3 = 0.9461747f, A4 = 0.54627424f;
            const float T = -0.33333334f;
            float[] basis = {
                B0, -A1 * d.y, A1 * d.z, -A1 * d.x, A2 * (d.x * d.y), -A2 * (d.y * d.z), A3 * (d.z * d.z + T), -A2 * (d.x * d.z),
                A4 * (d.x * d.x - d.y * d.y)
            };
            float[] n = { 0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f, -0.2731371f, 0.07884789f, -0.2731371f, 0.13656855f };
            float[] v = { c.r, c.g, c.b };
            for (int rgb = 0; rgb < 3; rgb++)
            {
                for (int k = 0; k < 9; k++)
                {
                    float expected = ((v[rgb] * K) * basis[k]) * n[k];
                    NAssert.AreEqual(expected, sh[rgb, k], Math.Abs(expected) * 1e-6f + 1e-9f, "channel " + rgb + ", coefficient " + k);
                }
            }
        }
    }
}
