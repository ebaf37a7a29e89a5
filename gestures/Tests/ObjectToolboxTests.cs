using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The twist-to-rotate and pinch-to-scale behaviours, fed their gestures as the recognizers'
    // messages reach the object they are on. At 326 dpi 1 cm is 128.34646 px.
    [TestFixture]
    public class ObjectToolboxTests : GestureFixture
    {
        const float OneCentimetre = 128.34646f;

        static TwistGesture Twist(float degrees)
        {
            TwistGesture gesture = new TwistGesture();
            gesture.DeltaRotation = degrees;
            return gesture;
        }

        static PinchGesture Pinch(float pixels)
        {
            PinchGesture gesture = new PinchGesture();
            gesture.Delta = pixels;
            return gesture;
        }

        static void AssertNear(Vector3 expected, Vector3 actual, string message)
        {
            Assert.Less(Vector3.Distance(expected, actual), 1e-4f, message + ": " + actual);
        }

        TBTwistToRotate MakeTurner(RotationAxis axis)
        {
            GameObject turned = Make("Turned");
            turned.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
            TBTwistToRotate turner = Add<TBTwistToRotate>(turned);
            turner.rotationAxis = axis;
            return turner;
        }

        // The object is turned 90 degrees about world up, so its right is world back; the
        // camera is turned 90 degrees about world forward, so its right is world up.
        [TestCase(RotationAxis.WorldX, 1f, 0f, 0f)]
        [TestCase(RotationAxis.WorldY, 0f, 1f, 0f)]
        [TestCase(RotationAxis.WorldZ, 0f, 0f, 1f)]
        [TestCase(RotationAxis.ObjectX, 0f, 0f, -1f)]
        [TestCase(RotationAxis.ObjectY, 0f, 1f, 0f)]
        [TestCase(RotationAxis.ObjectZ, 1f, 0f, 0f)]
        [TestCase(RotationAxis.CameraX, 0f, 1f, 0f)]
        [TestCase(RotationAxis.CameraY, -1f, 0f, 0f)]
        [TestCase(RotationAxis.CameraZ, 0f, 0f, 1f)]
        [TestCase((RotationAxis)9, 0f, 0f, 1f)]
        [TestCase((RotationAxis)(-1), 0f, 0f, 1f)]
        public void EachAxisValueGivesItsAxis(RotationAxis axis, float x, float y, float z)
        {
            TBTwistToRotate turner = MakeTurner(axis);
            GameObject lens = Make("Reference Camera");
            lens.transform.rotation = Quaternion.Euler(0f, 0f, 90f);
            turner.referenceCamera = lens.AddComponent<Camera>();
            AssertNear(new Vector3(x, y, z), turner.GetRotationAxis(), axis.ToString());
        }

        [Test]
        public void ATwistTurnsAboutWorldUpWhateverTheOrientation()
        {
            TBTwistToRotate turner = MakeTurner(RotationAxis.WorldY);
            turner.transform.rotation = Quaternion.Euler(30f, 0f, 20f);
            Quaternion before = turner.transform.rotation;
            turner.gameObject.SendMessage("OnTwist", Twist(10f));
            Quaternion expected = Quaternion.AngleAxis(10f, Vector3.up) * before;
            Assert.Less(Quaternion.Angle(expected, turner.transform.rotation), 0.01f);
            turner.sensitivity = 2f;
            turner.gameObject.SendMessage("OnTwist", Twist(-5f));
            Assert.Less(Quaternion.Angle(before, turner.transform.rotation), 0.01f, "twice -5 degrees undoes it");
        }

        TBPinchToScale MakeScaler(Vector3 startScale)
        {
            GameObject scaled = Make("Scaled");
            scaled.transform.localScale = startScale;
            TBPinchToScale scaler = Add<TBPinchToScale>(scaled);
            Frame();
            return scaler;
        }

        [Test]
        public void APinchOfOneCentimetreRaisesTheIdealBySensitivity()
        {
            TBPinchToScale scaler = MakeScaler(new Vector3(2f, 3f, 4f));
            AssertNear(new Vector3(2f, 3f, 4f), scaler.baseScale, "the start scale is the base");
            scaler.sensitivity = 0.5f;
            scaler.gameObject.SendMessage("OnPinch", Pinch(OneCentimetre));
            Assert.AreEqual(1.5f, scaler.IdealScaleAmount, 1e-4f);
            scaler.smoothingSpeed = 0f;
            Frame();
            Assert.AreEqual(1.5f, scaler.ScaleAmount, 1e-4f, "applied at once without smoothing");
            AssertNear(new Vector3(3f, 4.5f, 6f), scaler.transform.localScale, "the base times the amount");
        }

        [TestCase(10f, 2f)]
        [TestCase(-10f, 0.5f)]
        public void TheAmountsStayWithinTheDefaultBounds(float centimetres, float bound)
        {
            TBPinchToScale scaler = MakeScaler(Vector3.one);
            scaler.gameObject.SendMessage("OnPinch", Pinch(centimetres * OneCentimetre));
            Assert.AreEqual(bound, scaler.IdealScaleAmount);
            scaler.ScaleAmount = centimetres;
            Assert.AreEqual(bound, scaler.ScaleAmount);
        }

        [Test]
        public void SmoothingApproachesTheIdealFromBelow()
        {
            TBPinchToScale scaler = MakeScaler(Vector3.one);
            scaler.IdealScaleAmount = 2f;
            Frame();
            Assert.Greater(scaler.ScaleAmount, 1f);
            Assert.Less(scaler.ScaleAmount, 2f);
        }

        [Test]
        public void AZeroAxisFactorCollapsesThatAxis()
        {
            TBPinchToScale scaler = MakeScaler(Vector3.one);
            scaler.axisFactors = new Vector3(1f, 0f, 1f);
            scaler.ScaleAmount = 1.5f;
            AssertNear(new Vector3(1.5f, 0f, 1.5f), scaler.transform.localScale, "y collapsed");
        }
    }
}
