using NUnit.Framework;
using TolvarEngine.MovieClip;

namespace TolvarEngineMovieClipTests
{
    [TestFixture]
    public class SkeletonAnimTests
    {
        SkeletonAnim anim;
        Timeline[] timelines;
        Joint[] joints;
        BoneFlag[] boneFlags;
        Slot[] slots;
        SkeletonFlag flags;
        RecordingHost host;
        AnimData[] anims;

        void Start(short playTimes, float timeScale, float fade, params int[] events)
        {
            AnimFrameData[] frameEvents = new AnimFrameData[events.Length];
            for (int i = 0; i < events.Length; i++)
                frameEvents[i] = new AnimFrameData { position = events[i], events = new[] { "e" + events[i], "" } };
            FrameData frame = new FrameData { duration = 1000, tweenEasing = float.NaN, transform = Transform2D.identity,
                                              colorTransform = ColorTransform.identity, displayIndex = -1 };
            anims = new[]
            {
                new AnimData
                {
                    duration = 1000, frameEvents = frameEvents, tweenEasing = float.NaN,
                    timelines = new[] { new TimeData { bone = 0, scale = 1, frames = new[] { frame, frame } } },
                },
            };
            anims[0].timelines[0].frames[1].position = 500;
            anims[0].timelines[0].frames[0].duration = 500;
            anims[0].timelines[0].frames[1].duration = 500;
            timelines = new Timeline[1];
            joints = new Joint[1];
            Joint.Init(ref joints[0], 0, 0);
            Timeline.Init(ref timelines[0]);
            boneFlags = new BoneFlag[1];
            slots = new[] { Slot.Empty };
            flags = 0;
            host = new RecordingHost();
            anim = new SkeletonAnim();
            SkeletonAnim.Init(ref anim);
            SkeletonAnim.FadeIn(ref anim, timelines, joints, boneFlags, slots, anims, ref flags, 0, playTimes, timeScale, fade, host);
        }

        void Run(float dt, int times = 1)
        {
            for (int i = 0; i < times; i++)
                SkeletonAnim.Update(ref anim, 0, anims[0].frameEvents, timelines, joints, boneFlags, dt, ref flags, host);
        }

        int Count(string entry) { return host.log.FindAll(e => e == entry).Count; }

        [Test]
        public void OnePlayCompletesOnce()
        {
            Start(1, 1, 0);
            Run(0.1f, 12);
            Assert.AreEqual(1f, anim.progress);
            Assert.IsTrue((flags & SkeletonFlag.Completed) != 0);
            Assert.AreEqual(1000, anim.currentTimeMilSec);
            Assert.AreEqual(1, Count("completed"));
            Assert.AreEqual(1, Count("started"));
        }

        [Test]
        public void EndlessPlayCountsPlays()
        {
            Start(0, 1, 0);
            Run(0.5f, 5);
            Assert.AreEqual(500, anim.currentTimeMilSec);
            Assert.AreEqual(3, anim.playTimes);
            Assert.AreEqual(2.5f, anim.progress, 1e-6);
            Assert.AreEqual(2, Count("loop"));
            Assert.IsTrue((flags & SkeletonFlag.Completed) == 0);
        }

        [Test]
        public void AFadeRunsOnTheScaledClockAndRaisesNoEvents()
        {
            Start(0, 2, 0.3f, 0);
            Assert.AreEqual(0.6f, anim.fadeDuration, 1e-6);
            Run(0.1f, 2);
            Assert.IsTrue((flags & SkeletonFlag.FadingIn) != 0);
            Assert.AreEqual(0, host.log.FindAll(e => !e.StartsWith("arrive")).Count);
            Run(0.1f, 2);
            Assert.IsTrue((flags & SkeletonFlag.FadingIn) == 0);
            Assert.AreEqual(1, Count("started"));
        }

        [Test]
        public void AWrapRaisesTheLastEventsThenTheLoopThenTheFirst()
        {
            Start(0, 1, 0, 0, 500, 900);
            Run(0.8f);
            CollectionAssert.AreEqual(new[] { "started", "event e0", "event e500" }, host.log.FindAll(e => !e.StartsWith("arrive")));
            host.log.Clear();
            Run(0.3f);
            Assert.AreEqual(100, anim.currentTimeMilSec);
            CollectionAssert.AreEqual(new[] { "event e900", "loop", "event e0" }, host.log.FindAll(e => !e.StartsWith("arrive")));
        }

        [Test]
        public void PlayingBackwardStartsAtTheEndAndWalksTheEventsFromTheLast()
        {
            Start(0, -1, 0, 0, 500, 900);
            Run(0.1f);
            CollectionAssert.AreEqual(new[] { "started" }, host.log.FindAll(e => !e.StartsWith("arrive")));
            Assert.AreEqual(999, anim.currentTimeMilSec);
            Assert.AreEqual(2, anim.eventIndex);
            host.log.Clear();
            Run(0.1f);
            CollectionAssert.AreEqual(new[] { "event e900" }, host.log.FindAll(e => !e.StartsWith("arrive")));
        }

        [TestCase(-7, 3, 2)]
        [TestCase(7, 3, 1)]
        [TestCase(-3, 3, 0)]
        public void ModuloIsNeverNegative(int a, int n, int expected)
        {
            Assert.AreEqual(expected, SkeletonAnim.Modulo(a, n));
        }
    }
}
