using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    [TestFixture]
    public class TimelineTests
    {
        // Frames at 0, 100 and 200 ms of a 300 ms animation; x moves 0, 10, 20.
        static TimeData ThreeFrames(float easing)
        {
            FrameData[] frames = new FrameData[3];
            for (int i = 0; i < 3; i++)
                frames[i] = new FrameData
                {
                    position = 100 * i, duration = 100, tweenEasing = easing, displayIndex = -1,
                    transform = new Transform2D(10 * i, 0, 0, 0, 1, 1), colorTransform = ColorTransform.identity,
                };
            return new TimeData { frames = frames, scale = 1, offset = 0 };
        }

        Timeline timeline;
        Joint joint;
        BoneFlag flags;
        RecordingHost host;

        void Load(TimeData td, BoneFlag initial = 0)
        {
            timeline = new Timeline();
            Timeline.Init(ref timeline);
            joint = new Joint();
            Joint.Init(ref joint, 0, 0);
            flags = initial;
            host = new RecordingHost();
            Timeline.FadeIn(ref timeline, ref joint, ref flags, td, 300, 0, float.NaN);
        }

        bool Advance(float progress, short playTimes = 0, int loop = 1)
        {
            return Timeline.AdvanceTime(ref timeline, ref joint, ref flags, progress, playTimes, loop, host);
        }

        [Test]
        public void HalfwayThroughTweensFromTheMiddleFrame()
        {
            Load(ThreeFrames(0));
            Advance(0.5f);
            Assert.AreEqual(1, timeline.currentFrame);
            Assert.AreEqual(150, timeline.time);
            Assert.AreEqual(15f, joint.transform.x, 1e-5);
            Assert.IsTrue((flags & BoneFlag.TweenTransform) != 0);
        }

        [Test]
        public void AJumpArrivesAtEveryFrameCrossedInOrder()
        {
            Load(ThreeFrames(0));
            Advance(50 / 300f);
            CollectionAssert.AreEqual(new[] { "arrive 0" }, host.log);
            host.log.Clear();
            Advance(250 / 300f);
            CollectionAssert.AreEqual(new[] { "arrive 100", "arrive 200" }, host.log);
            Assert.AreEqual(2, timeline.currentFrame);
        }

        [TestCase(2.5f, 300)]
        [TestCase(-2.5f, 0)]
        public void BeyondThePlayCountTheTimelineRestsAtAnEnd(float progress, int time)
        {
            Load(ThreeFrames(0));
            Assert.IsTrue(Advance(progress, 2, 2));
            Assert.AreEqual(time, timeline.time);
            Assert.IsTrue((flags & BoneFlag.Finished) != 0);
            Assert.IsFalse(Advance(0.5f, 2, 1));
            Assert.IsTrue((flags & BoneFlag.Finished) == 0);
        }

        [TestCase(0, 15f)]
        [TestCase((int)BoneFlag.AutoTween, 15f)]
        public void EasingTenHoldsUnlessTheBoneAutoTweens(int initial, float tweened)
        {
            Load(ThreeFrames(10), (BoneFlag)initial);
            Advance(0.5f);
            bool auto = initial != 0;
            Assert.AreEqual(auto, (flags & BoneFlag.TweenTransform) != 0);
            Assert.AreEqual(auto ? tweened : 10f, joint.transform.x, 1e-5);
        }

        [TestCase(0.5f, 1f, 0.75f)]
        [TestCase(0.5f, -1f, 0.25f)]
        [TestCase(0.5f, 2f, 0.5f)]
        [TestCase(0.25f, 0f, 0.25f)]
        [TestCase(0.25f, 0.5f, 0.34375f)]
        public void EaseValues(float t, float easing, float expected)
        {
            Assert.AreEqual(expected, Timeline.GetEaseValue(t, easing), 1e-6);
        }

        [Test]
        public void EqualFramesStillTweenBecauseScaleDeltasAreComparedWithOne()
        {
            TimeData td = ThreeFrames(0);
            for (int i = 0; i < 3; i++)
                td.frames[i].transform = Transform2D.identity;
            Load(td);
            Advance(0.1f);
            Assert.IsTrue((flags & BoneFlag.TweenTransform) != 0);
        }

        [Test]
        public void AOneFrameTimelineAppliesOnceThenRests()
        {
            TimeData td = ThreeFrames(0);
            td.frames = new[] { td.frames[2] };
            td.pivot = new Vector2(1, 2);
            td.frames[0].pivot = new Vector2(3, 4);
            Load(td);
            Assert.IsTrue(Advance(0.3f));
            Assert.AreEqual(20f, joint.transform.x);
            Assert.AreEqual(new Vector2(4, 6), joint.pivot);
            Assert.AreEqual(0, timeline.frames.Length);
            host.log.Clear();
            Assert.IsTrue(Advance(0.6f));
            Assert.AreEqual(0, host.log.Count);
        }

        [Test]
        public void ColourTweenReachesTheNextFrame()
        {
            TimeData td = ThreeFrames(0);
            td.frames[1].flags = FrameDataFlag.HasColor;
            td.frames[1].colorTransform.offset = new Color(0.4f, 0, 0, 0);
            Load(td);
            Advance(50 / 300f);
            Assert.IsTrue((flags & BoneFlag.TweenColor) != 0);
            Assert.AreEqual(0.2f, joint.color.offset.r, 1e-5);
            Assert.AreEqual(1f, joint.color.multiplier.x, 1e-5);
        }

        [Test]
        public void FadeBlendsFromTheStartPoseAsAPlainRotation()
        {
            Load(ThreeFrames(0));
            joint.transform = new Transform2D(100, 0, 1, 2, 2, 2);
            TimeData td = ThreeFrames(0);
            Timeline.FadeIn(ref timeline, ref joint, ref flags, td, 300, 0.5f, float.NaN);
            Timeline.UpdateFade(ref timeline, ref joint, 0.5f);
            Assert.AreEqual(50f, joint.transform.x, 1e-5);
            Assert.AreEqual(0.5f, joint.transform.skewX, 1e-5);
            Assert.AreEqual(0.5f, joint.transform.skewY, 1e-5);
            Assert.AreEqual(1.5f, joint.transform.scaleX, 1e-5);
        }
    }
}
