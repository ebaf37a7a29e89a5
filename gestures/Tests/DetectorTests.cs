using System.Collections.Generic;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // A detector that hands every finger the first slot's record, and notes the fingers it was
    // asked about: the detector's own processing goes through both lookups.
    public class SharedRecordDownDetector : FingerDownDetector
    {
        public readonly List<int> asked = new List<int>();

        public override FingerDownEvent GetEvent(Finger finger)
        {
            asked.Add(finger.Index);
            return base.GetEvent(finger);
        }

        public override FingerDownEvent GetEvent(int index) { return base.GetEvent(0); }
    }

    // Finger down, up and motion records over finger tracks, in frames of 1/64 s.
    [TestFixture]
    public class DetectorTests : GestureFixture
    {
        readonly List<string> log = new List<string>();
        FingerMotionDetector motion;

        [SetUp]
        public void ClearLog()
        {
            log.Clear();
        }

        void MakeDetectors(int filter = -1)
        {
            MakeKit();
            GameObject host = Make("Detectors");
            FingerDownDetector down = Add<FingerDownDetector>(host);
            FingerUpDetector up = Add<FingerUpDetector>(host);
            motion = Add<FingerMotionDetector>(host);
            down.fingerIndexFilter = filter;
            up.fingerIndexFilter = filter;
            motion.fingerIndexFilter = filter;
            down.OnFingerDown += e => log.Add("down " + e.Finger.Index);
            up.OnFingerUp += e => log.Add("up " + e.Finger.Index + " " + ((FingerUpEvent)e).TimeHeldDown);
            motion.OnFingerMove += e => log.Add("move " + ((FingerMotionEvent)e).Phase + " " + e.Position.x);
            motion.OnFingerStationary += e => log.Add("still " + ((FingerMotionEvent)e).Phase);
        }

        [Test]
        public void ATapWithoutMovement()
        {
            MakeDetectors();
            Down(0, 100f, 100f);
            Frame();
            CollectionAssert.AreEqual(new[] { "down 0" }, log, "the first frame gives no motion");
            Frame();
            Up(0);
            Frame();
            // Detectors are not ordered against each other within a frame.
            CollectionAssert.AreEqual(new[] { "down 0", "still Started", "still Updated", "still Ended" }, log.FindAll(line => !line.StartsWith("up")));
            CollectionAssert.AreEqual(new[] { "up 0 " + (2 * FrameTime) }, log.FindAll(line => line.StartsWith("up")));
        }

        [Test]
        public void ADragThatStops()
        {
            MakeDetectors();
            Down(0, 100f, 100f);
            Frame();
            Move(0, 110f, 100f);
            Frame();
            Move(0, 120f, 100f);
            Frame();
            Frames(4);
            CollectionAssert.AreEqual(new[]
            {
                "down 0", "move Started 100", "move Updated 110", "move Updated 120",
                "move Updated 120", "move Updated 120", "move Updated 120",
                "move Ended 120", "still Started", "still Updated",
            }, log);
        }

        // (track moves, track stillness, what stopping and starting again give)
        [TestCase(true, false, new[] { "move Ended 120" })]
        [TestCase(false, true, new[] { "still Started", "still Updated", "still Ended" })]
        public void UntrackedKindsAreLeftOut(bool trackMove, bool trackStationary, string[] expected)
        {
            MakeDetectors();
            motion.trackMove = trackMove;
            motion.trackStationary = trackStationary;
            Down(0, 100f, 120f);
            Frame();
            Move(0, 120f, 120f);
            Frame();
            Frames(3);
            log.Clear();
            Frame();
            Move(0, 130f, 120f);
            Frame();
            log.RemoveAll(line => line.StartsWith("move Started") || line.StartsWith("move Updated"));
            CollectionAssert.AreEqual(expected, log);
        }

        [Test]
        public void AFilterWatchesOneSlot()
        {
            MakeDetectors(1);
            Down(0, 100f, 100f);
            Down(1, 500f, 100f);
            Frame();
            CollectionAssert.AreEqual(new[] { "down 1" }, log);
        }

        [Test]
        public void ASubclassChoosesTheRecordEachFingerIsGiven()
        {
            MakeKit();
            SharedRecordDownDetector down = Add<SharedRecordDownDetector>(Make("Shared"));
            List<FingerEvent> records = new List<FingerEvent>();
            down.OnFingerDown += e => records.Add(e);
            Down(0, 100f, 100f);
            Down(1, 500f, 100f);
            Frame();
            CollectionAssert.AreEqual(new[] { 0, 1 }, down.asked);
            Assert.AreEqual(2, records.Count);
            Assert.AreSame(records[0], records[1], "both fingers got the one record");
            Assert.AreSame(GestureKit.GetFinger(0), records[1].Finger);
        }

        [Test]
        public void RecordsReachTheKitAndTheTarget()
        {
            MakeDetectors();
            List<string> kitWide = new List<string>();
            FingerEventHandler handler = e => kitWide.Add(e.Name);
            GestureKit.OnFingerEvent += handler;
            try
            {
                Down(2, 100f, 100f);
                Frame();
                CollectionAssert.AreEqual(new[] { "OnFingerDown" }, kitWide);
                FingerMotionEvent record = motion.GetEvent(GestureKit.GetFinger(2));
                Assert.AreSame(motion, record.Detector);
                Assert.AreSame(GestureKit.GetFinger(2), record.Finger);
            }
            finally
            {
                GestureKit.OnFingerEvent -= handler;
            }
        }
    }
}
