using System.Collections.Generic;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Two-finger pinch and twist over finger tracks at 326 dpi.
    [TestFixture]
    public class PinchTwistTests : GestureFixture
    {
        static readonly Vector2 Centre = new Vector2(150f, 100f);

        T MakeRecognizer<T>(out GestureReceiver receiver) where T : GestureRecognizer
        {
            MakeKit();
            GameObject host = Make(typeof(T).Name);
            T recognizer = AddRecognizer<T>(host);
            receiver = Add<GestureReceiver>(host);
            return recognizer;
        }

        // Fingers 0 and 1 on a horizontal line through the centre, `gap` apart.
        void PlaceApart(float gap, bool first)
        {
            float half = gap * 0.5f;
            if (first)
            {
                Down(0, Centre.x - half, Centre.y);
                Down(1, Centre.x + half, Centre.y);
                return;
            }
            Move(0, Centre.x - half, Centre.y);
            Move(1, Centre.x + half, Centre.y);
        }

        // Finger 0 on the right, finger 1 on the left, the line turned `degrees` about the centre.
        void PlaceTurned(float degrees, bool first)
        {
            float r = degrees * Mathf.Deg2Rad;
            Vector2 arm = 50f * new Vector2(Mathf.Cos(r), Mathf.Sin(r));
            if (first)
            {
                Down(0, Centre.x + arm.x, Centre.y + arm.y);
                Down(1, Centre.x - arm.x, Centre.y - arm.y);
                return;
            }
            Move(0, Centre.x + arm.x, Centre.y + arm.y);
            Move(1, Centre.x - arm.x, Centre.y - arm.y);
        }

        // A pinch begun by two fingers spreading from 100 px to 140 px apart.
        PinchRecognizer StartPinch(out GestureReceiver receiver)
        {
            PinchRecognizer pinch = MakeRecognizer<PinchRecognizer>(out receiver);
            PlaceApart(100f, true);
            Frame();
            PlaceApart(140f, false);
            Frame();
            return pinch;
        }

        // The start gap is 100 px; 0.25 cm is 32.1 px, and the squared gaps are compared.
        [TestCase(105.0f, false)]
        [TestCase(105.1f, true)]
        [TestCase(94.8f, false)]
        [TestCase(94.7f, true)]
        public void APinchBeginsPastTheSquaredGapChange(float gap, bool begins)
        {
            GestureReceiver receiver;
            PinchRecognizer pinch = MakeRecognizer<PinchRecognizer>(out receiver);
            PlaceApart(100f, true);
            Frame();
            PlaceApart(gap, false);
            Frame();
            Assert.AreEqual(begins, pinch.Gestures[0].State != GestureRecognitionState.Idle);
            if (!begins)
                return;
            PinchGesture gesture = pinch.Gestures[0];
            Assert.AreEqual(gap, gesture.Gap, 1e-3f);
            Assert.AreEqual(Centre, gesture.StartPosition);
            CollectionAssert.AreEqual(new[] { "OnPinch Started" }, receiver.received);
            Assert.AreEqual(gap - 100f, receiver.pinchDelta, 1e-3f, "the start event carries the first frame's change");
        }

        // (finger 0's step, finger 1's step): one still finger, or both the same way.
        [TestCase(-20f, 0f)]
        [TestCase(10f, 30f)]
        public void StillOrSameWayFingersNeverBegin(float step0, float step1)
        {
            GestureReceiver receiver;
            PinchRecognizer pinch = MakeRecognizer<PinchRecognizer>(out receiver);
            PlaceApart(100f, true);
            Frame();
            for (int i = 1; i <= 4; ++i)
            {
                Move(0, 100f + step0 * i, 100f);
                if (step1 != 0f)
                    Move(1, 200f + step1 * i, 100f);
                Frame();
            }
            Assert.AreEqual(GestureRecognitionState.Idle, pinch.Gestures[0].State);
            Assert.AreEqual(0, receiver.received.Count);
        }

        [Test]
        public void ASameWayFrameUpdatesTheGapSilently()
        {
            GestureReceiver receiver;
            PinchRecognizer pinch = StartPinch(out receiver);
            PinchGesture gesture = pinch.Gestures[0];
            Move(0, 81f, 100f);
            Move(1, 225f, 100f);
            Frame();
            Assert.AreEqual(144f, gesture.Gap, 1e-3f);
            Assert.AreEqual(1, receiver.received.Count, "no event for the same-way frame");
            Move(0, 79f, 100f);
            Move(1, 227f, 100f);
            Frame();
            Assert.AreEqual(4f, gesture.Delta, 1e-3f, "measured from the updated gap");
            CollectionAssert.AreEqual(new[] { "OnPinch Started", "OnPinch Updated" }, receiver.received);
        }

        // (each finger's outward step in pixels, raises an update)
        [TestCase(0.0004f, false)]
        [TestCase(0.002f, true)]
        public void TinyGapChangesRaiseNothing(float step, bool raises)
        {
            GestureReceiver receiver;
            PinchRecognizer pinch = StartPinch(out receiver);
            Move(0, 80f - step, 100f);
            Move(1, 220f + step, 100f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.InProgress, pinch.Gestures[0].State);
            Assert.AreEqual(raises ? 2 : 1, receiver.received.Count);
        }

        [Test]
        public void LiftingEndsAndAThirdFingerFails()
        {
            GestureReceiver receiver;
            PinchRecognizer pinch = StartPinch(out receiver);
            Down(2, 600f, 600f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, pinch.Gestures[0].State);
            Assert.AreEqual(0f, pinch.Gestures[0].Delta);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Idle, pinch.Gestures[0].State, "an immediate reset");
            CollectionAssert.AreEqual(new[] { "OnPinch Started", "OnPinch Ended" }, receiver.received);
        }

        // Turned from the start line: 1 degree begins a twist.
        [TestCase(0.9f, false)]
        [TestCase(1.1f, true)]
        public void ATwistNeedsOneDegree(float degrees, bool begins)
        {
            GestureReceiver receiver;
            TwistRecognizer twist = MakeRecognizer<TwistRecognizer>(out receiver);
            PlaceTurned(0f, true);
            Frame();
            PlaceTurned(degrees, false);
            Frame();
            Assert.AreEqual(begins, twist.Gestures[0].State != GestureRecognitionState.Idle);
            if (!begins)
                return;
            Assert.AreEqual("OnTwist Started", receiver.received[0]);
            Assert.AreEqual(0f, receiver.firstTwistDelta, "the start event carries no rotation");
            Assert.AreEqual(degrees, receiver.twistDelta, 1e-3f, "the start frame's own step reports its turn");
            PlaceTurned(3f, false);
            Frame();
            TwistGesture gesture = twist.Gestures[0];
            Assert.AreEqual(3f - degrees, gesture.DeltaRotation, 1e-3f, "the last frame's rotation only");
            Assert.AreEqual(Centre.x, gesture.StartPosition.x, 1e-3f);
        }

        [Test]
        public void TotalRotationSumsTheInProgressEvents()
        {
            GestureReceiver receiver;
            TwistRecognizer twist = MakeRecognizer<TwistRecognizer>(out receiver);
            PlaceTurned(0f, true);
            Frame();
            float[] angles = { 2f, 5f, 4f, 9f, 20f };
            foreach (float angle in angles)
            {
                PlaceTurned(angle, false);
                Frame();
            }
            TwistGesture gesture = twist.Gestures[0];
            Assert.AreEqual(20f, gesture.TotalRotation, 1e-3f, "the start frame's step counts; the start event adds nothing");
            Assert.AreEqual(gesture.TotalRotation, receiver.twistDelta, 1e-4f);
            Up(1);
            Frame();
            Assert.AreEqual(20f, gesture.TotalRotation, 1e-3f, "the end event adds nothing");
            Assert.AreEqual("OnTwist Ended", receiver.received[receiver.received.Count - 1]);
        }

        // The pivot went down alone at (100, 100) and drifted `drift` px up before the other
        // finger touched and turned; 0.5 cm is about 64 px.
        [TestCase(10f, true)]
        [TestCase(70f, false)]
        public void APivotThatDrifts(float drift, bool begins)
        {
            GestureReceiver receiver;
            TwistRecognizer twist = MakeRecognizer<TwistRecognizer>(out receiver);
            twist.method = TwistMethod.Pivot;
            Down(1, 100f, 100f);
            Frame();
            Move(1, 100f, 100f + drift);
            Frame();
            Frames(4);
            Down(0, 300f, 100f + drift);
            Frames(2);
            Move(0, 300f, 140f + drift);
            Frame();
            Assert.AreEqual(begins, twist.Gestures[0].State != GestureRecognitionState.Idle);
            if (!begins)
                return;
            TwistGesture gesture = twist.Gestures[0];
            Assert.AreSame(GestureKit.GetFinger(1), gesture.Pivot);
            Assert.AreEqual(new Vector2(100f, 100f), gesture.StartPosition, "where the pivot went down");
            Assert.AreEqual(new Vector2(100f, 100f + drift), gesture.Position);
        }

        [Test]
        public void InPivotModeTwoMovingFingersNeverBegin()
        {
            GestureReceiver receiver;
            TwistRecognizer twist = MakeRecognizer<TwistRecognizer>(out receiver);
            twist.method = TwistMethod.Pivot;
            PlaceTurned(0f, true);
            Frame();
            PlaceTurned(10f, false);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Idle, twist.Gestures[0].State);
        }

        [Test]
        public void TheFingerCountStaysTwo()
        {
            GestureReceiver receiver;
            PinchRecognizer pinch = MakeRecognizer<PinchRecognizer>(out receiver);
            pinch.RequiredFingerCount = 3;
            Assert.AreEqual(2, pinch.RequiredFingerCount);
        }
    }
}
