using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The density rule, unit conversions, swipe directions and the angle helpers.
    [TestFixture]
    public class UnitsAndDirectionTests : GestureFixture
    {
        // (engine dpi, generation, width, height, expected)
        [TestCase(0f, 0, 1024, 768, 96f)]
        [TestCase(-1f, 0, 1024, 768, 96f)]
        [TestCase(260f, 0, 2048, 1536, 326f)]
        [TestCase(260f, 10001, 2048, 1536, 326f)]
        [TestCase(260f, 10002, 2048, 1536, 326f)]
        [TestCase(260f, 21, 2048, 1536, 260f)]
        [TestCase(260f, 0, 1536, 2048, 260f)]
        [TestCase(264f, 0, 2048, 1536, 264f)]
        public void TheDensityRule(float engineDpi, int generation, int width, int height, float expected)
        {
            Assert.AreEqual(expected, GestureKit.DetectScreenDPI(engineDpi, generation, width, height));
        }

        [Test]
        public void StoringZeroDetectsAgain()
        {
            GestureKit.ScreenDPI = 0f;
            float detected = GestureKit.ScreenDPI;
            Assert.Greater(detected, 0f, "the engine's density, or 96 without one");
            GestureKit.ScreenDPI = 200f;
            Assert.AreEqual(200f, GestureKit.ScreenDPI);
        }

        // (value, from, to, dpi, expected)
        [TestCase(1f, DistanceUnit.Inches, DistanceUnit.Centimeters, 326f, 2.54f)]
        [TestCase(1f, DistanceUnit.Inches, DistanceUnit.Centimeters, 96f, 2.54f)]
        [TestCase(2.54f, DistanceUnit.Centimeters, DistanceUnit.Pixels, 326f, 326f)]
        [TestCase(1f, DistanceUnit.Inches, DistanceUnit.Pixels, 326f, 326f)]
        [TestCase(326f, DistanceUnit.Pixels, DistanceUnit.Inches, 326f, 1f)]
        [TestCase(7f, DistanceUnit.Pixels, DistanceUnit.Pixels, 326f, 7f)]
        [TestCase(0.25f, DistanceUnit.Centimeters, DistanceUnit.Pixels, 96f, 9.448819f)]
        public void Conversions(float value, DistanceUnit from, DistanceUnit to, float dpi, float expected)
        {
            GestureKit.ScreenDPI = dpi;
            Assert.AreEqual(expected, GestureKit.Convert(value, from, to), 1e-3f);
        }

        [Test]
        public void ExtensionsConvertFromPixels()
        {
            Assert.AreEqual(2.54f, 326f.Centimeters(), 1e-4f);
            Assert.AreEqual(1f, 326f.Inches(), 1e-6f);
            Assert.AreEqual(new Vector2(1f, 2f), new Vector2(326f, 652f).In(DistanceUnit.Inches));
            Assert.AreEqual("cm", DistanceUnit.Centimeters.Abreviation());
            Assert.AreEqual("7", ((DistanceUnit)7).Abreviation());
        }

        // (x, y, forgiveness, expected)
        [TestCase(1f, 1f, 1f, SwipeDirection.UpRight)]
        [TestCase(-1f, 0f, 1f, SwipeDirection.Left)]
        [TestCase(1f, 0f, 1f, SwipeDirection.Right)]
        [TestCase(0f, 1f, 1f, SwipeDirection.Up)]
        [TestCase(0f, -1f, 1f, SwipeDirection.Down)]
        [TestCase(-1f, -1f, 1f, SwipeDirection.DownLeft)]
        [TestCase(1f, -1f, 1f, SwipeDirection.DownRight)]
        [TestCase(-1f, 1f, 1f, SwipeDirection.UpLeft)]
        [TestCase(1f, -0.3f, 1f, SwipeDirection.Right)]
        [TestCase(1f, 0.5f, 0.5f, SwipeDirection.None)]
        [TestCase(1f, 0.1f, 0.5f, SwipeDirection.Right)]
        [TestCase(1f, 0.5f, 0f, SwipeDirection.None)]
        [TestCase(float.NaN, 0f, 1f, SwipeDirection.None)]
        [TestCase(1f, float.NaN, 1f, SwipeDirection.None)]
        [TestCase(float.NaN, float.NaN, 0.5f, SwipeDirection.None)]
        public void SwipeDirections(float x, float y, float forgiveness, SwipeDirection expected)
        {
            Assert.AreEqual(expected, GestureKit.GetSwipeDirection(new Vector2(x, y), forgiveness));
        }

        [Test]
        public void AnglesAreSignedCounterClockwise()
        {
            Assert.AreEqual(90f, GestureKit.SignedAngle(Vector2.right, Vector2.up) * GestureKit.RadiansToDegrees, 1e-4f);
            Assert.AreEqual(-90f, GestureKit.SignedAngle(Vector2.up, Vector2.right) * GestureKit.RadiansToDegrees, 1e-4f);
            Assert.AreEqual(350f, GestureKit.NormalizeAngle360(-10f), 1e-4f);
            Assert.AreEqual(10f, GestureKit.NormalizeAngle360(730f), 1e-4f);
        }

        [TestCase(RuntimePlatform.IPhonePlayer, true)]
        [TestCase(RuntimePlatform.OSXPlayer, false)]
        public void TouchScreenPlatforms(RuntimePlatform platform, bool expected)
        {
            Assert.AreEqual(expected, GestureKit.IsTouchScreenPlatform(platform));
        }
    }
}
