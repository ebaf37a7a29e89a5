using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Finger slots over touch tracks: phases, times, positions and the touch filter.
    [TestFixture]
    public class FingerTests : GestureFixture
    {
        [Test]
        public void AStillTouchBeginsThenStaysStationaryWithGrowingTime()
        {
            MakeKit();
            Down(0, 10f, 20f);
            Frame();
            Finger finger = GestureKit.GetFinger(0);
            Assert.AreEqual(FingerPhase.Begin, finger.Phase);
            Assert.AreEqual(1, GestureKit.Touches.Count);
            Frame();
            Assert.AreEqual(FingerPhase.Stationary, finger.Phase);
            Assert.AreEqual(0f, finger.TimeStationary);
            Frame();
            Assert.AreEqual(FingerPhase.Stationary, finger.Phase);
            Assert.AreEqual(FrameTime, finger.TimeStationary, 1e-6f);
            Frame();
            Assert.AreEqual(2 * FrameTime, finger.TimeStationary, 1e-6f);
            Assert.IsFalse(finger.Moved);
        }

        // Frames of 1/64 s after the last movement: Moving while at most 0.05 s has passed.
        [TestCase(1, FingerPhase.Moving)]
        [TestCase(3, FingerPhase.Moving)]
        [TestCase(4, FingerPhase.Stationary)]
        public void AFingerThatStopsStaysMovingForAGrace(int stillFrames, FingerPhase expected)
        {
            MakeKit();
            Down(0, 10f, 20f);
            Frame();
            Move(0, 15f, 20f);
            Frame();
            Finger finger = GestureKit.GetFinger(0);
            Assert.AreEqual(FingerPhase.Moving, finger.Phase);
            Assert.AreEqual(new Vector2(5f, 0f), finger.DeltaPosition);
            Frames(stillFrames);
            Assert.AreEqual(expected, finger.Phase);
            Assert.IsTrue(finger.Moved);
        }

        [Test]
        public void LiftingKeepsThePositionsAndTheNextTouchStartsAfresh()
        {
            MakeKit();
            Down(2, 10f, 20f);
            Frame();
            Move(2, 30f, 20f);
            Frame();
            Up(2);
            Frame();
            Finger finger = GestureKit.GetFinger(2);
            Assert.AreEqual(FingerPhase.None, finger.Phase);
            Assert.IsTrue(finger.WasMoving);
            Assert.AreEqual(new Vector2(30f, 20f), finger.Position);
            Assert.AreEqual(new Vector2(10f, 20f), finger.StartPosition);
            Assert.AreEqual(20f, finger.DistanceFromStart);
            Assert.AreEqual(0, GestureKit.Touches.Count);
            float liftedStart = finger.StarTime;
            Frame();
            Down(2, 50f, 60f);
            Frame();
            Assert.AreEqual(FingerPhase.Begin, finger.Phase);
            Assert.AreEqual(new Vector2(50f, 60f), finger.StartPosition);
            Assert.Greater(finger.StarTime, liftedStart);
            Assert.AreEqual(0f, finger.DistanceFromStart);
        }

        [Test]
        public void AFilteredTouchBeginsWhereTheFilterFirstAcceptsIt()
        {
            MakeKit();
            GestureKit.GlobalTouchFilter = (index, position) => position.x >= 100f;
            Down(0, 50f, 10f);
            Frame();
            Finger finger = GestureKit.GetFinger(0);
            Assert.AreEqual(FingerPhase.None, finger.Phase);
            Assert.IsTrue(finger.IsFiltered);
            Assert.AreEqual(0, GestureKit.Touches.Count);
            Move(0, 80f, 10f);
            Frame();
            Assert.AreEqual(FingerPhase.None, finger.Phase);
            Move(0, 120f, 10f);
            Frame();
            Assert.AreEqual(FingerPhase.Begin, finger.Phase);
            Assert.AreEqual(new Vector2(120f, 10f), finger.StartPosition);
        }

        [Test]
        public void FingerListAveragesAndTests()
        {
            MakeKit();
            Assert.AreEqual(0f, new FingerList().GetAverageDistanceFromStart());
            Assert.IsNull(new FingerList().GetOldest());
            Assert.IsFalse(new FingerList().AllMoving());
            Down(0, 100f, 100f);
            Frame();
            Assert.IsTrue(GestureKit.Touches.MovingInSameDirection(0.35f), "one finger moves with itself");
            Down(1, 200f, 100f);
            Frame();
            Move(0, 90f, 100f);
            Move(1, 210f, 100f);
            Frame();
            IFingerList list = GestureKit.Touches;
            Assert.AreEqual(new Vector2(150f, 100f), list.GetAveragePosition());
            Assert.AreEqual(new Vector2(150f, 100f), list.GetAverageStartPosition());
            Assert.AreEqual(10f, list.GetAverageDistanceFromStart());
            Assert.AreSame(GestureKit.GetFinger(0), list.GetOldest());
            Assert.IsTrue(list.AllMoving());
            Assert.IsFalse(list.MovingInSameDirection(0.35f), "fingers moving apart");
        }
    }
}
