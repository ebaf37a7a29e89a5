using System;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class WidgetMathTests
    {
        // A field, not a constant, so the product is formed at run time in single precision.
        static readonly float ByteUnit = 1f / 255f;

        [TestCase(-1, 4, 3)]
        [TestCase(9, 4, 1)]
        [TestCase(5, 0, 0)]
        [TestCase(4, 4, 0)]
        [TestCase(-9, 4, 3)]
        public void RepeatIndexWrapsIntoTheRange(int value, int max, int expected)
        {
            Assert.AreEqual(expected, WidgetMath.RepeatIndex(value, max));
        }

        [TestCase(7, 5, 4)]
        [TestCase(-2, 5, 0)]
        [TestCase(3, 5, 3)]
        public void ClampIndexKeepsTheIndexInTheRange(int value, int max, int expected)
        {
            Assert.AreEqual(expected, WidgetMath.ClampIndex(value, max));
        }

        [TestCase(540f, 180f)]
        [TestCase(-190f, 170f)]
        [TestCase(181f, -179f)]
        [TestCase(-180f, -180f)]
        public void WrapAngleBringsTheAngleIntoPlusMinus180(float angle, float expected)
        {
            Assert.AreEqual(expected, WidgetMath.WrapAngle(angle));
        }

        [TestCase(10f, 350f, 5f, 5f)]
        [TestCase(10f, 12f, 5f, 12f)]
        [TestCase(350f, 10f, 5f, 355f)]
        public void RotateTowardsTakesTheShortWayLimitedByTheMaximum(float from, float to, float max, float expected)
        {
            Assert.AreEqual(expected, WidgetMath.RotateTowards(from, to, max), 1e-4f);
        }

        [Test]
        public void LerpAndWrap01AreNotClamped()
        {
            Assert.AreEqual(3f, WidgetMath.Lerp(1f, 2f, 2f));
            Assert.AreEqual(0.25f, WidgetMath.Wrap01(-1.75f));
            Assert.AreEqual(0.5f, WidgetMath.Wrap01(2.5f));
        }

        [TestCase('0', 0)]
        [TestCase('9', 9)]
        [TestCase('A', 10)]
        [TestCase('f', 15)]
        [TestCase('c', 12)]
        [TestCase('g', 15)]
        [TestCase(' ', 15)]
        public void HexToDecimalReadsOneDigit(char ch, int expected)
        {
            Assert.AreEqual(expected, WidgetMath.HexToDecimal(ch));
        }

        [TestCase(20, 'F')]
        [TestCase(15, 'F')]
        [TestCase(10, 'A')]
        [TestCase(7, '7')]
        public void DecimalToHexCharWritesOneDigit(int value, char expected)
        {
            Assert.AreEqual(expected, WidgetMath.DecimalToHexChar(value));
        }

        [Test]
        public void HexTextsAreZeroPaddedUpperCaseOfTheirWidth()
        {
            Assert.AreEqual("0A", WidgetMath.DecimalToHex8(0x10A));
            Assert.AreEqual("00ABCD", WidgetMath.DecimalToHex24(0x7700ABCD));
            Assert.AreEqual("FFFFFFFF", WidgetMath.DecimalToHex32(-1));
            Assert.AreEqual("0000000F", WidgetMath.DecimalToHex32(15));
        }

        [Test]
        public void ColoursPackIntoOneIntegerAndBack()
        {
            Assert.AreEqual(-1, WidgetMath.ColorToInt(Color.white), "opaque white sets every bit");
            Color white = WidgetMath.IntToColor(-1);
            Assert.AreEqual(new[] { 1f, 1f, 1f, 1f }, new[] { white.r, white.g, white.b, white.a });
            Assert.AreEqual(unchecked((int)0xFF000080), WidgetMath.ColorToInt(new Color(1f, 0f, 0f, 0.5f)),
                            "alpha 0.5 is 127.5, rounded to the even 128");
            Color back = WidgetMath.HexToColor(unchecked((int)0x336699CC));
            Assert.AreEqual(0x33 * ByteUnit, back.r, "bytes times 1/255");
            Assert.AreEqual(0x66 * ByteUnit, back.g, "bytes times 1/255");
            Assert.AreEqual(0x99 * ByteUnit, back.b, "bytes times 1/255");
            Assert.AreEqual(0xCC * ByteUnit, back.a, "bytes times 1/255");
            Assert.AreEqual(0x1FE, WidgetMath.ColorToInt(new Color(0f, 0f, 0f, 2f)),
                            "an alpha above 1 spills into the blue byte");
        }

        [Test]
        public void IntToBinaryWritesTheRequestedBitsWithSeparators()
        {
            string sep = WidgetCoreTexts.BinarySeparator;
            Assert.AreEqual(sep + "00000101", WidgetMath.IntToBinary(5, 8));
            Assert.AreEqual("0101", WidgetMath.IntToBinary(5, 4));
            Assert.AreEqual("", WidgetMath.IntToBinary(5, 0));
            Assert.AreEqual(sep + "00000001" + sep + "00000010", WidgetMath.IntToBinary(0x102, 16));
        }

        [Test]
        public void TextureRectanglesConvertBetweenPixelsAndCoordinates()
        {
            Rect pixels = new Rect(16f, 8f, 32f, 24f);
            Rect uv = WidgetMath.ConvertToTexCoords(pixels, 64, 128);
            Assert.AreEqual(0.25f, uv.xMin);
            Assert.AreEqual(0.75f, uv.xMax);
            Assert.AreEqual(1f - 32f / 128f, uv.yMin, "y flips: the pixel bottom edge is the top");
            Assert.AreEqual(1f - 8f / 128f, uv.yMax);
            Assert.AreEqual(pixels, WidgetMath.ConvertToPixels(uv, 64, 128, false));
            Assert.AreEqual(pixels, WidgetMath.ConvertToTexCoords(pixels, 0, 128), "a zero size leaves it");

            Rect rough = WidgetMath.ConvertToPixels(new Rect(0.1f, 0.1f, 0.5f, 0.5f), 10, 10, true);
            Assert.AreEqual(new Rect(1f, 4f, 5f, 5f), rough);
            Rect snapped = WidgetMath.MakePixelPerfect(new Rect(0.4f, 1.5f, 2.2f, 1f));
            Assert.AreEqual(new Rect(0f, 2f, 3f, 0f), snapped, "edges round, halves to even");
            Rect uvSnapped = WidgetMath.MakePixelPerfect(new Rect(0.26f, 0.26f, 0.5f, 0.5f), 10, 10);
            Assert.AreEqual(0.3f, uvSnapped.xMin, 1e-6f);
            Assert.AreEqual(0.8f, uvSnapped.xMax, 1e-6f);
        }

        [Test]
        public void SpringStepsAreWholeMillisecondsCappedAtOneSecond()
        {
            Assert.AreEqual(0, WidgetMath.SpringSteps(0.0005f), "0.5 ms rounds to the even 0");
            Assert.AreEqual(2, WidgetMath.SpringSteps(0.0015f), "1.5 ms rounds to the even 2");
            Assert.AreEqual(1000, WidgetMath.SpringSteps(2f));
            Assert.AreEqual(0f, WidgetMath.SpringLerp(8f, 0.0005f));
            Assert.AreEqual(WidgetMath.SpringLerp(8f, 1f), WidgetMath.SpringLerp(8f, 2f));
            float k = 0.008f;
            Assert.AreEqual(1f - (float)Math.Pow(1 - k, 1000), WidgetMath.SpringLerp(8f, 1f), 1e-4f);
            float twoSteps = Mathf.Lerp(Mathf.Lerp(0f, 1f, k), 1f, k);
            Assert.AreEqual(twoSteps, WidgetMath.SpringLerp(8f, 0.0015f));
            Assert.AreEqual(Mathf.Lerp(Mathf.Lerp(2f, 10f, k), 10f, k), WidgetMath.SpringLerp(2f, 10f, 8f, 0.0015f));
            Vector3 moved = WidgetMath.SpringLerp(Vector3.zero, new Vector3(10f, 0f, 0f), 8f, 0.0015f);
            Assert.AreEqual(twoSteps * 10f, moved.x, 1e-5f);
        }

        [Test]
        public void SpringDampenSlowsTheVelocityAndReturnsTheDistance()
        {
            Vector3 still = new Vector3(5f, 0f, 0f);
            Vector3 none = WidgetMath.SpringDampen(ref still, 9f, 0f);
            Assert.AreEqual(5f, still.x, "no time, no damping");
            Assert.AreEqual(0f, none.x);

            Vector2 velocity = new Vector2(100f, -50f);
            Vector2 distance = WidgetMath.SpringDampen(ref velocity, 9f, 0.01f);
            double d = 1 - 0.009;
            double total = Math.Pow(d, 10);
            Assert.AreEqual(100 * total, velocity.x, 1e-3);
            Assert.AreEqual(100 * (total - 1) / Math.Log(d) * 0.06, distance.x, 1e-2);
            Assert.AreEqual(-50 * (total - 1) / Math.Log(d) * 0.06, distance.y, 1e-2);
        }

        [Test]
        public void ConstrainRectMovesTheRectangleBackInside()
        {
            Assert.AreEqual(new Vector2(10f, -20f), WidgetMath.ConstrainRect(
                new Vector2(-10f, 30f), new Vector2(10f, 40f), Vector2.zero, new Vector2(100f, 20f)));
            // 25 high in a 20 high area: the area becomes -5..25, so 0..25 stays.
            Assert.AreEqual(Vector2.zero, WidgetMath.ConstrainRect(
                new Vector2(0f, 0f), new Vector2(10f, 25f), Vector2.zero, new Vector2(100f, 20f)));
            Assert.AreEqual(Vector2.zero, WidgetMath.ConstrainRect(
                new Vector2(5f, 5f), new Vector2(10f, 10f), Vector2.zero, new Vector2(100f, 20f)));
            // 150 wide in a 100 wide area: the area becomes -50..150, so -40..110 stays.
            Assert.AreEqual(Vector2.zero, WidgetMath.ConstrainRect(
                new Vector2(-40f, 0f), new Vector2(110f, 10f), Vector2.zero, new Vector2(100f, 20f)));
            Assert.AreEqual(new Vector2(-10f, 0f), WidgetMath.ConstrainRect(
                new Vector2(10f, 0f), new Vector2(160f, 10f), Vector2.zero, new Vector2(100f, 20f)));
        }

        [Test]
        public void DistancesToSegmentsAndRectangles()
        {
            Vector2 a = new Vector2(0f, 0f), b = new Vector2(10f, 0f);
            Assert.AreEqual(5f, WidgetMath.DistancePointToLineSegment(new Vector2(5f, 5f), a, b));
            Assert.AreEqual(5f, WidgetMath.DistancePointToLineSegment(new Vector2(-3f, 4f), a, b));
            Assert.AreEqual(5f, WidgetMath.DistancePointToLineSegment(new Vector2(13f, 4f), a, b));
            Assert.AreEqual(5f, WidgetMath.DistancePointToLineSegment(new Vector2(3f, 4f), a, a));

            Vector2[] corners = { new Vector2(0f, 0f), new Vector2(0f, 20f), new Vector2(40f, 20f), new Vector2(40f, 0f) };
            Assert.AreEqual(0f, WidgetMath.DistanceToRectangle(corners, new Vector2(12f, 7f)));
            Assert.AreEqual(10f, WidgetMath.DistanceToRectangle(corners, new Vector2(-10f, 10f)));
            Assert.AreEqual(5f, WidgetMath.DistanceToRectangle(corners, new Vector2(43f, 24f)));
        }

        [Test]
        public void AdjustByDPITakesThePhoneDensityWhenTheScreenReportsNone()
        {
            Assume.That(Screen.dpi, Is.EqualTo(0f), "the host's screen reports no density");
            Assume.That((int)Application.platform, Is.EqualTo(8));
            Assert.AreEqual(60, WidgetMath.AdjustByDPI(100f), "100 * 96 / 160 = 60");
            Assert.AreEqual(62, WidgetMath.AdjustByDPI(101f), "60.6 rounds to 61, made even");
        }
    }
}
