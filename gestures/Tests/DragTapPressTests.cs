using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Drag, tap and long press over finger tracks at 326 dpi (0.25 cm is 32.1 px, 0.5 cm 64.2 px),
    // in frames of 1/64 s.
    [TestFixture]
    public class DragTapPressTests : GestureFixture
    {
        GestureReceiver receiver;

        T Make<T>(int fingers = 1) where T : GestureRecognizer
        {
            MakeKit();
            GameObject host = Make(typeof(T).Name);
            Engine.ActivateGameObject(host, false);
            T recognizer = AddRecognizer<T>(host);
            recognizer.RequiredFingerCount = fingers;
            receiver = Add<GestureReceiver>(host);
            Engine.ActivateGameObject(host, true);
            return recognizer;
        }

        [TestCase(20f, false)]
        [TestCase(33f, true)]
        public void ADragStartsPastItsTolerance(float distance, bool starts)
        {
            DragRecognizer drag = Make<DragRecognizer>();
            Down(0, 100f, 100f);
            Frame();
            Move(0, 100f + distance, 100f);
            Frame();
            Assert.AreEqual(starts, drag.Gestures[0].State != GestureRecognitionState.Idle);
            if (starts)
                Assert.AreEqual("OnDrag Started 33", receiver.received[0], "the start carries the whole movement");
        }

        [Test]
        public void AFingerStandingStillPastTheToleranceWaitsForMovement()
        {
            DragRecognizer drag = Make<DragRecognizer>();
            drag.enabled = false;
            Down(0, 100f, 100f);
            Frame();
            Move(0, 150f, 100f);
            Frame();
            Frames(4);
            drag.enabled = true;
            Frame();
            Assert.AreEqual(GestureRecognitionState.Idle, drag.Gestures[0].State);
            Move(0, 151f, 100f);
            Frame();
            Assert.AreNotEqual(GestureRecognitionState.Idle, drag.Gestures[0].State);
        }

        [Test]
        public void ADragRaisesEveryFrameThenEndsAndResets()
        {
            DragRecognizer drag = Make<DragRecognizer>();
            Down(0, 100f, 100f);
            Frame();
            Move(0, 140f, 100f);
            Frame();
            Move(0, 150f, 100f);
            Frame();
            Frame();
            Up(0);
            Frame();
            CollectionAssert.AreEqual(new[] { "OnDrag Started 40", "OnDrag Updated 0", "OnDrag Updated 10", "OnDrag Updated 0", "OnDrag Ended 0" }, receiver.received);
            Assert.AreEqual(new Vector2(50f, 0f), drag.Gestures[0].TotalMove);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Idle, drag.Gestures[0].State);
        }

        [Test]
        public void AnExclusiveDragFailsOnASecondFinger()
        {
            DragRecognizer drag = Make<DragRecognizer>();
            drag.isExclusive = true;
            Down(0, 100f, 100f);
            Frame();
            Move(0, 140f, 100f);
            Frame();
            Down(1, 500f, 500f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, drag.Gestures[0].State);
        }

        // (finger 1's step per frame; starts, then fails when it turns back)
        [TestCase(-20f, false)]
        [TestCase(20f, true)]
        public void ATwoFingerDragMovingTogether(float step1, bool starts)
        {
            DragRecognizer drag = Make<DragRecognizer>(2);
            drag.requireSameDirection = true;
            Down(0, 300f, 100f);
            Down(1, 340f, 100f);
            Frame();
            for (int i = 1; i <= 3; ++i)
            {
                Move(0, 300f + 20f * i, 100f);
                Move(1, 340f + step1 * i, 100f);
                Frame();
            }
            Assert.AreEqual(starts, drag.Gestures[0].State != GestureRecognitionState.Idle);
            if (!starts)
                return;
            Move(0, 400f, 100f);
            Move(1, 200f, 100f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, drag.Gestures[0].State);
        }

        // (frames held, maxDuration, recognised)
        [TestCase(96, 0f, true)]
        [TestCase(96, 0.5f, false)]
        [TestCase(16, 0.5f, true)]
        public void ASingleTapIsRecognisedOnRelease(int held, float maxDuration, bool recognised)
        {
            TapRecognizer tap = Make<TapRecognizer>();
            tap.maxDuration = maxDuration;
            Down(0, 100f, 100f);
            Frame();
            Frames(held);
            Up(0);
            Frame();
            CollectionAssert.AreEqual(recognised ? new[] { "OnTap 0" } : new string[0], receiver.received);
        }

        [Test]
        public void ATapMovedTooFarFails()
        {
            TapRecognizer tap = Make<TapRecognizer>();
            Down(0, 100f, 100f);
            Frame();
            Move(0, 170f, 100f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, tap.Gestures[0].State);
        }

        // The second tap pressed 26 frames (0.41 s) after the first release and held `held`
        // frames: released at 0.45 s it counts, at 0.55 s the gesture has already failed.
        [TestCase(2, true)]
        [TestCase(9, false)]
        public void ADoubleTapMustFollowWithinTheDelay(int held, bool recognised)
        {
            TapRecognizer tap = Make<TapRecognizer>();
            tap.requiredTaps = 2;
            Down(0, 100f, 100f);
            Frame();
            Up(0);
            Frame();
            Assert.AreEqual(1, tap.Gestures[0].Taps);
            Frames(25);
            Down(0, 102f, 100f);
            Frame();
            Frames(held);
            Up(0);
            Frame();
            CollectionAssert.AreEqual(recognised ? new[] { "OnTap 2" } : new string[0], receiver.received);
        }

        [Test]
        public void MovingDuringAMultiTapRestartsAtOnce()
        {
            TapRecognizer tap = Make<TapRecognizer>();
            tap.requiredTaps = 2;
            Down(0, 100f, 100f);
            Frame();
            float start = tap.Gestures[0].StartTime;
            Move(0, 200f, 100f);
            Frame();
            TapGesture gesture = tap.Gestures[0];
            Assert.AreEqual(GestureRecognitionState.Started, gesture.State);
            Assert.Greater(gesture.StartTime, start);
            Assert.AreEqual(new Vector2(200f, 100f), gesture.StartPosition);
        }

        // (frames between the two fingers' lifts, recognised): up to 0.25 s apart.
        [TestCase(8, true)]
        [TestCase(20, false)]
        public void TheFingersOfATwoFingerDoubleTapMayLiftApart(int apart, bool counted)
        {
            TapRecognizer tap = Make<TapRecognizer>(2);
            tap.requiredTaps = 2;
            tap.maxDelayBetweenTaps = 0f;
            Down(0, 100f, 100f);
            Down(1, 140f, 100f);
            Frame();
            Up(1);
            Frame();
            Frames(apart - 1);
            Up(0);
            Frame();
            Assert.AreEqual(counted ? 1 : 0, tap.Gestures[0].Taps);
        }

        // A long press of 0.5 s (32 frames) is recognised at exactly its duration.
        [TestCase(31, GestureRecognitionState.InProgress)]
        [TestCase(32, GestureRecognitionState.Ended)]
        public void ALongPressAtExactlyItsDuration(int frames, GestureRecognitionState expected)
        {
            LongPressRecognizer press = Make<LongPressRecognizer>();
            press.duration = 0.5f;
            Down(0, 100f, 100f);
            Frame();
            Frames(frames);
            Assert.AreEqual(expected, press.Gestures[0].State);
            Assert.IsTrue(GestureKit.GetFinger(0).IsDown);
        }

        // (distance moved from where the finger touched down, fails)
        [TestCase(60f, false)]
        [TestCase(70f, true)]
        public void ALongPressMovedTooFarFails(float distance, bool fails)
        {
            LongPressRecognizer press = Make<LongPressRecognizer>();
            Down(0, 100f, 100f);
            Frame();
            Move(0, 100f + distance, 100f);
            Frame();
            Assert.AreEqual(fails, press.Gestures[0].State == GestureRecognitionState.Failed);
        }
    }
}
