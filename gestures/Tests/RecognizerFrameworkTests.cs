using System.Linq;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Modes of choosing fingers, the state machine, resets and the delivery of events.
    [TestFixture]
    public class RecognizerFrameworkTests : GestureFixture
    {
        ProbeRecognizer MakeProbe(int fingers, int pool)
        {
            MakeKit();
            GameObject host = Make("Probe");
            Engine.ActivateGameObject(host, false);
            ProbeRecognizer probe = AddRecognizer<ProbeRecognizer>(host);
            probe.RequiredFingerCount = fingers;
            probe.maxSimultaneousGestures = pool;
            Engine.ActivateGameObject(host, true);
            return probe;
        }

        [Test]
        public void AOneFingerPoolOfTwoTracksTwoSlots()
        {
            ProbeRecognizer probe = MakeProbe(1, 2);
            Down(0, 10f, 10f);
            Down(1, 500f, 10f);
            Down(2, 900f, 10f);
            Frame();
            Assert.AreEqual(2, probe.Gestures.Count);
            Assert.AreSame(GestureKit.GetFinger(0), probe.Gestures[0].Fingers[0]);
            Assert.AreSame(GestureKit.GetFinger(1), probe.Gestures[1].Fingers[0]);
            Assert.AreEqual(0, GestureKit.GetFinger(2).GestureRecognizers.Count, "the third finger is ignored");
            Assert.Contains(probe, GestureKit.GetFinger(0).GestureRecognizers);
        }

        [Test]
        public void TwoFingerClustersNearAndFar()
        {
            ProbeRecognizer probe = MakeProbe(2, 2);
            Down(0, 100f, 100f);
            Down(1, 800f, 100f);
            Frame();
            Assert.IsTrue(probe.Gestures.All(g => g.State == GestureRecognitionState.Idle), "two clusters of one never begin");
            Down(2, 120f, 100f);
            Down(3, 820f, 100f);
            Frame();
            Assert.IsTrue(probe.Gestures.All(g => g.State == GestureRecognitionState.InProgress));
            Assert.AreNotEqual(probe.Gestures[0].ClusterId, probe.Gestures[1].ClusterId);
        }

        [TestCase(false, GestureRecognitionState.InProgress)]
        [TestCase(true, GestureRecognitionState.Idle)]
        public void ExclusiveWithThreeFingers(bool exclusive, GestureRecognitionState expected)
        {
            ProbeRecognizer probe = MakeProbe(2, 1);
            probe.isExclusive = exclusive;
            Down(0, 100f, 100f);
            Down(1, 120f, 100f);
            Down(2, 900f, 100f);
            Frame();
            Assert.AreEqual(expected, probe.Gestures[0].State);
        }

        [Test]
        public void FailingFromIdleIsSilentAndAfterAStartRaisesOnce()
        {
            ProbeRecognizer probe = MakeProbe(1, 1);
            Frame();
            probe.Gestures[0].State = GestureRecognitionState.Failed;
            Assert.AreEqual(0, probe.events.Count);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Idle, probe.Gestures[0].State, "the failed gesture resets with no touch");
            Down(0, 10f, 10f);
            Frame();
            CollectionAssert.AreEqual(new[] { "Started/Started" }, probe.events);
            probe.answer = GestureRecognitionState.Failed;
            Frame();
            CollectionAssert.AreEqual(new[] { "Started/Started", "Failed/Ended" }, probe.events);
        }

        // (reset mode, state after the frame following the end while the finger stays down)
        [TestCase(GestureResetMode.OnTouchesLifted, GestureRecognitionState.Ended)]
        [TestCase(GestureResetMode.Immediate, GestureRecognitionState.Idle)]
        public void ResetModes(GestureResetMode mode, GestureRecognitionState whileDown)
        {
            MakeKit();
            GameObject host = Make("Tap");
            Engine.ActivateGameObject(host, false);
            ProbeTapRecognizer tap = AddRecognizer<ProbeTapRecognizer>(host);
            tap.resetMode = mode;
            Engine.ActivateGameObject(host, true);
            Down(0, 10f, 10f);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Ended, tap.Gestures[0].State);
            Assert.AreEqual(1, tap.ended);
            Frame();
            Assert.AreEqual(whileDown, tap.Gestures[0].State);
            Assert.AreEqual(0, GestureKit.GetFinger(0).GestureRecognizers.Count, "a finished gesture lets go of its finger");
            if (mode == GestureResetMode.Immediate)
            {
                Frame();
                Assert.AreEqual(2, tap.ended, "reset at once, it starts again on the finger still down");
                return;
            }
            Up(0);
            Frame();
            Assert.AreEqual(GestureRecognitionState.Idle, tap.Gestures[0].State);
            Assert.AreEqual(1, tap.ended);
        }

        [Test]
        public void FailAndRetryBeginsAgainInTheSameFrame()
        {
            ProbeRecognizer probe = MakeProbe(2, 1);
            Down(0, 100f, 100f);
            Down(1, 120f, 100f);
            Frame();
            ProbeGesture gesture = probe.Gestures[0];
            int clusterId = gesture.ClusterId;
            float startTime = gesture.StartTime;
            Move(0, 90f, 100f);
            probe.answer = GestureRecognitionState.FailAndRetry;
            Frame();
            Assert.AreEqual(GestureRecognitionState.Started, gesture.State);
            Assert.AreEqual(clusterId, gesture.ClusterId);
            Assert.Greater(gesture.StartTime, startTime);
            Assert.AreEqual(new Vector2(105f, 100f), gesture.StartPosition);
            CollectionAssert.AreEqual(new[] { "Started/Started", "Failed/Ended", "Started/Started" }, probe.events);
        }

        [TestCase(true, 1)]
        [TestCase(false, 2)]
        public void ATargetThatIsAlsoTheSelectionGetsOneMessage(bool same, int expected)
        {
            ProbeRecognizer probe = MakeProbe(1, 1);
            GestureReceiver target = Add<GestureReceiver>(Make("Target"));
            GestureReceiver other = Add<GestureReceiver>(Make("Other"));
            probe.eventMessageTarget = target.gameObject;
            probe.defaultSelection = same ? target.gameObject : other.gameObject;
            Down(0, 10f, 10f);
            Frame();
            Assert.AreEqual(expected, target.received.Count + other.received.Count);
            Assert.AreEqual(1, target.received.Count);
        }

        [Test]
        public void AStoredStateOutsideTheTableFails()
        {
            ProbeRecognizer probe = MakeProbe(1, 1);
            Frame();
            probe.Gestures[0].State = (GestureRecognitionState)42;
            Frame();
            Assert.AreEqual(GestureRecognitionState.Failed, probe.Gestures[0].State);
        }

        [Test]
        public void EventsReachSubscribersThenTheKitThenMessages()
        {
            ProbeRecognizer probe = MakeProbe(1, 1);
            System.Collections.Generic.List<string> order = new System.Collections.Generic.List<string>();
            probe.OnGesture += g => order.Add("own");
            GestureEventHandler kitWide = g => order.Add("kit");
            GestureKit.OnGestureEvent += kitWide;
            try
            {
                GestureReceiver target = Add<GestureReceiver>(Make("Target"));
                probe.eventMessageTarget = target.gameObject;
                Down(0, 10f, 10f);
                Frame();
                CollectionAssert.AreEqual(new[] { "own", "kit" }, order);
                Assert.AreEqual(1, target.received.Count);
            }
            finally
            {
                GestureKit.OnGestureEvent -= kitWide;
            }
        }
    }
}
