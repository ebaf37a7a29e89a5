using System.Collections;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // Runs an animation routine to its end and counts the frames it took.
    public class RoutineRunner : RezuZarozuzer
    {
        public bool done;
        public void Run(IEnumerator routine) { done = false; StartCoroutine(Wrap(routine)); }
        IEnumerator Wrap(IEnumerator routine) { yield return StartCoroutine(routine); done = true; }
    }

    [TestFixture]
    public class ScreenTweenTests
    {
        const float Frame = 0.1f;
        GameObject host;
        WidgetScreenTween screenTween;
        RoutineRunner runner;

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            foreach (System.Type type in new[] { typeof(WidgetScreenTween), typeof(RoutineRunner), typeof(TweenPosition) })
                Engine.EnsureScriptAsset(type);
        }

        [SetUp]
        public void Make()
        {
            host = Engine.CreateGameObject("screen");
            screenTween = (WidgetScreenTween)Engine.AddScriptComponent(host, typeof(WidgetScreenTween));
            runner = (RoutineRunner)Engine.AddScriptComponent(host, typeof(RoutineRunner));
        }

        [TearDown]
        public void Destroy() { Engine.DestroyImmediate(host.GetInstanceID()); }

        TweenPosition Tween(float duration, Vector3 to)
        {
            GameObject moved = new GameObject("moved");
            Engine.SetParentOfGameObject(moved, host);
            TweenPosition tween = (TweenPosition)Engine.AddScriptComponent(moved, typeof(TweenPosition));
            tween.from = Vector3.zero;
            tween.to = to;
            tween.duration = duration;
            tween.enabled = false;
            return tween;
        }

        int FramesToEnd()
        {
            int frames = 0;
            while (!runner.done)
            {
                Assert.Less(frames, 100, "the routine did not end");
                Engine.StepTimeFrames(1, Frame);
                Engine.RunScriptFrames(1, Frame);
                frames++;
            }
            return frames;
        }

        [Test]
        public void AnEmptyListEndsOnTheNextFrame()
        {
            runner.Run(screenTween.PlayIntro());
            Assert.That(FramesToEnd(), Is.InRange(1, 2));
        }

        // The wait is the longest set tweener, a record without one is skipped, and a reverse
        // record ends at its start.
        [Test]
        public void TheWaitIsTheLongestTweenerAndAllStartTogether()
        {
            TweenPosition shortTween = Tween(0.3f, new Vector3(10f, 0f, 0f));
            TweenPosition longTween = Tween(0.8f, new Vector3(0f, 10f, 0f));
            screenTween.introTweens.Add(new WidgetScreenTweenInfos { tweener = shortTween });
            screenTween.introTweens.Add(new WidgetScreenTweenInfos());
            screenTween.introTweens.Add(new WidgetScreenTweenInfos { tweener = longTween, playForward = false });
            Assert.AreEqual(0.8f, WidgetScreenTween.StartAll(screenTween.introTweens), 1e-6f);
            Assert.IsTrue(shortTween.enabled, "started in the call's frame");
            runner.Run(screenTween.PlayIntro());
            Assert.That(FramesToEnd(), Is.InRange(8, 10));
            Assert.AreEqual(new Vector3(10f, 0f, 0f), shortTween.transform.localPosition);
            Assert.AreEqual(Vector3.zero, longTween.transform.localPosition, "played back to its start");
        }

        // Where the widget stands a few frames into the routine, and where it ends.
        void PlayAndWatch(IEnumerator routine, Transform moved, out float midway, out float end)
        {
            runner.Run(routine);
            for (int frame = 0; frame < 4; ++frame)
            {
                Engine.StepTimeFrames(1, Frame);
                Engine.RunScriptFrames(1, Frame);
            }
            midway = moved.localPosition.y;
            FramesToEnd();
            end = moved.localPosition.y;
        }

        // One tweener serves both lists, the outro's record the other way round from the
        // intro's: each play starts from its own end whatever way the tweener ran before (a
        // reverse record rewinds to the end and plays back over the duration), passes between
        // the ends and stops at the other one.
        [TestCase(true, TestName = "IntroForwardThenOutroBack")]
        [TestCase(false, TestName = "IntroBackThenOutroForward")]
        public void EachRecordPlaysItsOwnWayOverTheDuration(bool introForward)
        {
            TweenPosition tween = Tween(0.8f, new Vector3(0f, 10f, 0f));
            screenTween.introTweens.Add(new WidgetScreenTweenInfos { tweener = tween, playForward = introForward });
            screenTween.outroTweens.Add(new WidgetScreenTweenInfos { tweener = tween, playForward = !introForward });
            float introStart = introForward ? 0f : 10f, introEnd = 10f - introStart;

            float midway, end;
            PlayAndWatch(screenTween.PlayIntro(), tween.transform, out midway, out end);
            Assert.That(midway, Is.GreaterThan(0f).And.LessThan(10f), "the intro mid-way");
            Assert.AreEqual(introEnd, end, 1e-4f, "the intro's end");

            PlayAndWatch(screenTween.PlayOutro(), tween.transform, out midway, out end);
            Assert.That(midway, Is.GreaterThan(0f).And.LessThan(10f), "the outro mid-way");
            Assert.AreEqual(introStart, end, 1e-4f, "the outro's end");
        }
    }
}
