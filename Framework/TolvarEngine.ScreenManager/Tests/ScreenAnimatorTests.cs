using System;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenManagerTests
{
    // Screen intros over animator states: the wait follows the animator's update mode.
    [TestFixture]
    public class ScreenAnimatorTests : ScreenFixture
    {
        [SetUp]
        public void KnowTheComponent()
        {
            Engine.EnsureScriptAsset(typeof(UIScreenAnimator));
            Engine.EnsureApplicationManagers();
        }

        static AnimationClip Clip(string name, float seconds)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, seconds, 1f));
            clip.legacy = false;
            return clip;
        }

        // A screen whose animator plays "Intro" (0.5 s) from "Idle".
        TestScreen AnimatedScreen(string name, bool withController, out UIScreenAnimator animation)
        {
            GameObject gameObject = Make(name);
            TestScreen screen = Add<TestScreen>(gameObject);
            Animator animator = gameObject.AddComponent<Animator>();
            if (withController)
                animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                    name, new[] { "Idle", "Intro" }, new[] { Clip("Idle", 1f), Clip("Intro", 0.5f) });
            animation = Add<UIScreenAnimator>(gameObject);
            animation.m_Animator = animator;
            animation.m_IntroState = "Intro";
            return screen;
        }

        [Test]
        public void InNormalModeTheIntroWaitsTheClipsGameTime()
        {
            UIScreenAnimator animation;
            TestScreen screen = AnimatedScreen("normal", true, out animation);
            Assert.AreEqual(0.5f, animation.GetCurrentClipDuration("Intro"), 1e-6f);
            Assert.AreEqual(0f, animation.GetCurrentClipDuration("Missing"));
            Assert.IsNotNull(screen.StartIntro());
            animation.m_Animator.Update(0f);
            Assert.AreEqual(Animator.StringToHash("Intro"), animation.m_Animator.GetCurrentAnimatorStateInfo(0).shortNameHash,
                            "the intro plays its state");
            int frames = FramesUntil(() => TestScreen.Done.Count > 0);
            Assert.That(frames, Is.InRange(5, 6), "0.5 s of game time in frames of 0.1 s");
        }

        [Test]
        public void WhenAnimatingPhysicsTheIntroCountsFixedSteps()
        {
            float step = Time.fixedDeltaTime;
            Time.fixedDeltaTime = 0.05f;
            try
            {
                UIScreenAnimator animation;
                TestScreen screen = AnimatedScreen("physics", true, out animation);
                animation.m_Animator.updateMode = AnimatorUpdateMode.AnimatePhysics;
                Assert.IsNotNull(screen.StartIntro());
                int frames = FramesUntil(() => TestScreen.Done.Count > 0);
                Assert.That(frames, Is.InRange(10, 11), "one fixed step of 0.05 s per frame: ten of them");
            }
            finally
            {
                Time.fixedDeltaTime = step;
            }
        }

        [Test]
        public void InUnscaledTimeTheIntroFollowsTheRealClock()
        {
            UIScreenAnimator animation;
            TestScreen screen = AnimatedScreen("unscaled", true, out animation);
            animation.m_Animator.updateMode = AnimatorUpdateMode.UnscaledTime;
            Assert.IsNotNull(screen.StartIntro());
            int frames = 0;
            for (; frames < 100 && TestScreen.Done.Count == 0; frames++)
            {
                Engine.StepTimeFrames(1, 0.1);
                Engine.RunScriptFrames(1, 0.001f);
            }
            Assert.That(frames, Is.InRange(5, 7), "0.5 s of the real clock, however little game time passes");
        }

        [Test]
        public void AnAnimatorWithoutControllerEndsAtOnceWithAWarning()
        {
            UIScreenAnimator animation;
            TestScreen screen = AnimatedScreen("bare", false, out animation);
            string[] warnings = Logged(LogType.Warning, () =>
            {
                Assert.IsNotNull(screen.StartIntro());
                FramesUntil(() => TestScreen.Done.Count > 0, 3);
            });
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("the animator has no controller", warnings[0]);
        }
    }
}
