using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class ActiveAnimationTests : MotionFixture
    {
        GameObject puppet;
        Animation anim;
        AnimationClip clip;

        [SetUp]
        public void MakePuppet()
        {
            Engine.StartAnimation();
            puppet = Make("puppet");
            anim = puppet.AddComponent<Animation>();
            clip = new AnimationClip();
            clip.name = "slide";
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 10f));
            anim.AddClip(clip, "slide");
            anim.clip = clip;
        }

        [TearDown]
        public void StopAnimation()
        {
            Object.DestroyImmediate(clip);
            Engine.StopAnimation();
        }

        float x { get { return puppet.transform.localPosition.x; } }

        [Test]
        public void ReversePlayFromTheStartRunsBackOnRealTimeWhileTheGameIsPaused()
        {
            Time.timeScale = 0f;
            ActiveAnimation player = ActiveAnimation.Play(anim, "slide", Direction.Reverse);
            Assert.IsNotNull(player);
            Assert.AreEqual(10f, x, 1e-4f, "the first pose is the end");
            Assert.IsFalse(anim.enabled, "the player moves the animation by hand");
            Frames(5, 0.1f);
            Assert.AreEqual(5f, x, 1e-3f, "half a second back");
            FramesUntil(() => !player.enabled, 20, 0.1f, "the reverse end");
            Assert.AreEqual(0f, x, 1e-4f);
        }

        [Test]
        public void ToggleTwiceReturnsToTheFirstDirection()
        {
            ActiveAnimation player = ActiveAnimation.Play(anim, "slide", Direction.Toggle);
            FramesUntil(() => !player.enabled, 30, 0.1f, "the first toggle's end");
            Assert.AreEqual(10f, x, 1e-4f, "the first toggle plays forward");
            ActiveAnimation.Play(anim, "slide", Direction.Toggle);
            FramesUntil(() => !player.enabled, 30, 0.1f, "the second toggle's end");
            Assert.AreEqual(0f, x, 1e-4f, "the second plays back");
            ActiveAnimation.Play(anim, "slide", Direction.Toggle);
            Frames(2, 0.1f);
            Assert.Greater(x, 0f, "and the third forward again");
        }

        [Test]
        public void DisableAfterForwardDeactivatesOnlyAfterAForwardEnd()
        {
            int finishes = 0;
            ActiveAnimation player = ActiveAnimation.Play(anim, "slide", Direction.Forward, EnableCondition.DoNothing, DisableCondition.DisableAfterForward);
            EventDelegate.Add(player.onFinished, () => { ++finishes; Assert.AreSame(player, ActiveAnimation.current); });
            FramesUntil(() => !puppet.activeSelf, 30, 0.1f, "the deactivation after the forward end");
            Assert.AreEqual(1, finishes);

            Assert.IsNull(ActiveAnimation.Play(anim, "slide", Direction.Reverse), "an inactive object is not played without EnableThenPlay");
            player = ActiveAnimation.Play(anim, "slide", Direction.Reverse, EnableCondition.EnableThenPlay, DisableCondition.DisableAfterForward);
            Assert.IsTrue(puppet.activeSelf);
            FramesUntil(() => !player.enabled, 30, 0.1f, "the reverse end");
            Assert.IsTrue(puppet.activeSelf, "a reverse end keeps it");
        }

        [Test]
        public void AThrowingFinishDelegateLeavesNoCurrent()
        {
            ActiveAnimation player = ActiveAnimation.Play(anim, "slide", Direction.Forward);
            FinishCounter counter = new FinishCounter { throwNext = true };
            EventDelegate.Add(player.onFinished, counter.Heard);
            Errors(() => FramesUntil(() => !player.enabled, 30, 0.1f, "the forward end"));
            Assert.AreEqual(1, counter.calls);
            Assert.IsNull(ActiveAnimation.current);
            player = ActiveAnimation.Play(anim, "slide", Direction.Reverse);
            EventDelegate.Add(player.onFinished, counter.Heard);
            FramesUntil(() => !player.enabled, 30, 0.1f, "the reverse end");
            Assert.AreEqual(2, counter.calls, "a later finish is reported");
        }
    
        UIPlayAnimation MakeTrigger(GameObject button, Trigger trigger)
        {
            UIPlayAnimation play = Add<UIPlayAnimation>(button);
            play.target = anim;
            play.clipName = "slide";
            play.trigger = trigger;
            return play;
        }

        [Test]
        public void APressTriggerPlaysEachHalfOnce()
        {
            GameObject button = Make("button");
            MakeTrigger(button, Trigger.OnPress);
            button.SendMessage("OnPress", true);
            Frames(5, 0.1f);
            Assert.AreEqual(5f, x, 1e-3f, "press plays forward");
            button.SendMessage("OnPress", true);
            Frames(1, 0.1f);
            Assert.AreEqual(6f, x, 1e-3f, "a second press while forward changes nothing");
            button.SendMessage("OnPress", false);
            Frames(2, 0.1f);
            Assert.AreEqual(4f, x, 1e-3f, "release plays back from where it was");
            button.SendMessage("OnDragOut", button);
            Frames(1, 0.1f);
            Assert.AreEqual(3f, x, 1e-3f, "the reverse half is not played again");
        }

        [Test]
        public void AClickTriggerReportsItsFinishOnceAndClearsCurrentWhenADelegateThrows()
        {
            GameObject button = Make("button");
            UIPlayAnimation play = MakeTrigger(button, Trigger.OnClick);
            play.playDirection = Direction.Reverse;
            FinishCounter counter = new FinishCounter { throwNext = true };
            EventDelegate.Add(play.onFinished, counter.Heard);
            button.SendMessage("OnClick");
            Assert.AreEqual(10f, x, 1e-4f, "a reverse play starts at the end");
            Errors(() => FramesUntil(() => x == 0f, 30, 0.1f, "the reverse end"));
            Frame(0.1f);
            Assert.AreEqual(1, counter.calls);
            Assert.IsNull(UIPlayAnimation.current);
            Assert.IsNull(ActiveAnimation.current);
            button.SendMessage("OnClick");
            FramesUntil(() => counter.calls == 2, 30, 0.1f, "the second finish report");
        }

        [Test]
        public void AnInactiveAnimationWithDoNothingIsNotPlayedNorReset()
        {
            GameObject button = Make("button");
            UIPlayAnimation play = MakeTrigger(button, Trigger.OnClick);
            play.resetOnPlay = true;
            puppet.SetActive(false);
            button.SendMessage("OnClick");
            Assert.IsFalse(puppet.activeSelf);
            Assert.IsNull(puppet.GetComponent<ActiveAnimation>());
        }
    
        // A clip moving x from `from` to `to` over `seconds`, for an animator state: script code
        // may give curves only to legacy clips, so the clip is one while its curve is set.
        AnimationClip Ramp(string name, float from, float to, float seconds)
        {
            AnimationClip ramp = new AnimationClip();
            ramp.name = name;
            ramp.legacy = true;
            ramp.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, from, seconds, to));
            ramp.legacy = false;
            ramps.Add(ramp);
            return ramp;
        }

        readonly System.Collections.Generic.List<AnimationClip> ramps = new System.Collections.Generic.List<AnimationClip>();

        [TearDown]
        public void DestroyRamps()
        {
            foreach (AnimationClip ramp in ramps)
                if (ramp != null)
                    Object.DestroyImmediate(ramp);
            ramps.Clear();
        }

        Animator MakeAnimator()
        {
            GameObject go = Make("animated");
            Animator animator = go.AddComponent<Animator>();
            animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Slides", new[] { "Slide", "Jump" }, new[] { Ramp("Slide", 0f, 10f, 1f), Ramp("Jump", 20f, 30f, 1f) });
            return animator;
        }

        [Test]
        public void AnAnimatorStatePlaysByHandOnRealTimeAndReportsItsEnd()
        {
            Time.timeScale = 0f;
            Animator animator = MakeAnimator();
            ActiveAnimation player = ActiveAnimation.Play(animator, "Slide", Direction.Forward, EnableCondition.DoNothing, DisableCondition.DoNotDisable);
            int finishes = 0;
            EventDelegate.Add(player.onFinished, () => ++finishes);
            Frames(5, 0.1f);
            Assert.AreEqual(0.5f, player.playbackTime, 1e-3f, "half a second of real time");
            Assert.IsTrue(player.isPlaying);
            FramesUntil(() => !player.enabled, 20, 0.1f, "the forward end");
            Assert.AreEqual(1, finishes);
            Assert.IsFalse(animator.enabled, "the animator is switched off at the end");
        }

        [Test]
        public void ReplayingTheRunningStateTurnsItAroundAndAnotherStateStartsAtItsEnd()
        {
            Animator animator = MakeAnimator();
            ActiveAnimation player = ActiveAnimation.Play(animator, "Slide", Direction.Forward, EnableCondition.DoNothing, DisableCondition.DoNotDisable);
            Frames(4, 0.1f);
            ActiveAnimation.Play(animator, "Slide", Direction.Reverse, EnableCondition.DoNothing, DisableCondition.DoNotDisable);
            Assert.AreEqual(0.4f, player.playbackTime, 1e-3f, "it turns around where it is");
            Frames(2, 0.1f);
            Assert.AreEqual(0.2f, player.playbackTime, 1e-3f);
            ActiveAnimation.Play(animator, "Jump", Direction.Reverse, EnableCondition.DoNothing, DisableCondition.DoNotDisable);
            Assert.AreEqual(1f, player.playbackTime, 1e-3f, "another state played in reverse starts at its end");
        }
    }
}
