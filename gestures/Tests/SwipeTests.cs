using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Swipes over finger tracks at 326 dpi: 5 cm/s is about 642 px/s, 3 cm about 385 px.
    [TestFixture]
    public class SwipeTests : GestureFixture
    {
        SwipeRecognizer swipe;
        GestureReceiver receiver;

        void MakeSwipe(int fingers = 1)
        {
            MakeKit();
            GameObject host = Make("Swipe");
            swipe = AddRecognizer<SwipeRecognizer>(host);
            swipe.RequiredFingerCount = fingers;
            receiver = Add<GestureReceiver>(host);
        }

        SwipeGesture Gesture { get { return swipe.Gestures[0]; } }

        // Finger 0 down at (100, 100), then through the points (relative to it) one frame each.
        void Stroke(params float[] points)
        {
            Down(0, 100f, 100f);
            Frame();
            for (int i = 0; i < points.Length; i += 2)
            {
                Move(0, 100f + points[i], 100f + points[i + 1]);
                Frame();
            }
        }

        [Test]
        public void SpeedIsCheckedFromTheFourthStep()
        {
            MakeSwipe();
            Stroke(2f, 0f, 4f, 0f, 6f, 0f);
            Assert.AreEqual(GestureRecognitionState.InProgress, Gesture.State, "three slow steps are exempt");
            Assert.AreEqual(3, Gesture.SampleCount);
            Move(0, 108f, 100f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, Gesture.State);
        }

        // A 45-degree wobble on the fourth step: ignored at 42 px, counted at 57 px.
        [TestCase(30f, true)]
        [TestCase(40f, false)]
        public void DeviationCountsOnlyPastFiftyPixels(float wobble, bool passes)
        {
            MakeSwipe();
            Stroke(5f, 0f, 10f, 0f, 15f, 0f, wobble, wobble, 2f * wobble, 2f * wobble);
            Up(0);
            Frame();
            Assert.AreEqual(passes, Gesture.State == GestureRecognitionState.Ended);
            CollectionAssert.AreEqual(passes ? new[] { "OnSwipe UpRight" } : new string[0], receiver.received);
        }

        // (end points of the bend; passes): signed, so a bend one way and back ends near zero.
        [TestCase(new float[] { 120f, 40f, 140f, 0f }, true)]
        [TestCase(new float[] { 120f, 70f, 140f, 80f }, false)]
        public void DeviationIsSigned(float[] bend, bool passes)
        {
            MakeSwipe();
            Stroke(20f, 0f, 40f, 0f, 60f, 0f, 80f, 0f, 100f, 0f, bend[0], bend[1], bend[2], bend[3]);
            Assert.AreEqual(passes, Gesture.State == GestureRecognitionState.InProgress);
            Up(0);
            Frame();
            if (passes)
            {
                Assert.AreEqual(SwipeDirection.Right, receiver.swipeDirection);
                Assert.AreEqual(0f, Gesture.Deviation, 1e-3f);
            }
        }

        [Test]
        public void AMaximumFailsWhileTheFingerIsDown()
        {
            MakeSwipe();
            swipe.maxDistance = 3f;
            Stroke(100f, 0f, 200f, 0f, 300f, 0f);
            Assert.AreEqual(GestureRecognitionState.InProgress, Gesture.State);
            Move(0, 500f, 100f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, Gesture.State);
            Assert.IsTrue(GestureKit.GetFinger(0).IsDown);
        }

        [Test]
        public void WithoutAMaximumNoSwipeIsTooLong()
        {
            MakeSwipe();
            Stroke(300f, 0f, 600f, 0f, 900f, 0f);
            Up(0);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Ended, Gesture.State);
            Assert.AreEqual(new Vector2(900f, 0f), Gesture.Move);
        }

        [Test]
        public void UnderOnePixelNeverPasses()
        {
            MakeSwipe();
            swipe.minDistance = 0f;
            Stroke(0.6f, 0f);
            Assert.AreEqual(GestureRecognitionState.InProgress, Gesture.State);
            Up(0);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, Gesture.State);
            Assert.AreEqual(0, receiver.received.Count);
        }

        [Test]
        public void ATwoFingerSwipeEndsWhenOneFingerLifts()
        {
            MakeSwipe(2);
            Down(0, 100f, 300f);
            Down(1, 140f, 300f);
            Frame();
            for (int i = 1; i <= 4; ++i)
            {
                Move(0, 100f, 300f - 40f * i);
                Move(1, 140f, 300f - 40f * i);
                Frame();
            }
            Up(1);
            Move(0, 100f, 0f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Ended, Gesture.State);
            Assert.AreEqual(new Vector2(0f, -160f), Gesture.Move, "the last step with both fingers down");
            CollectionAssert.AreEqual(new[] { "OnSwipe Down" }, receiver.received);
        }

        [TestCase(SwipeDirection.Any, SwipeDirection.UpLeft, true)]
        [TestCase(SwipeDirection.Left | SwipeDirection.Right, SwipeDirection.Left, true)]
        [TestCase(SwipeDirection.Left | SwipeDirection.Right, SwipeDirection.Up, false)]
        [TestCase(SwipeDirection.Any, SwipeDirection.None, false)]
        public void ValidDirectionsAreForReceivers(SwipeDirection valid, SwipeDirection direction, bool expected)
        {
            MakeSwipe();
            swipe.validDirections = valid;
            Assert.AreEqual(expected, swipe.IsValidDirection(direction));
        }
    }
}
