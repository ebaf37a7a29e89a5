using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class PlayTweenTests : MotionFixture
    {
        GameObject button;
        GameObject target;
        UIPlayTween trigger;

        [SetUp]
        public void MakeTrigger()
        {
            button = Make("button");
            target = Make("target");
            trigger = Add<UIPlayTween>(button);
            trigger.tweenTarget = target;
        }

        TweenScale Grown(float duration, int group)
        {
            TweenScale tw = Add<TweenScale>(target);
            tw.from = Vector3.one;
            tw.to = new Vector3(2f, 2f, 2f);
            tw.duration = duration;
            tw.tweenGroup = group;
            tw.enabled = false;
            return tw;
        }

        [Test]
        public void PressPlaysForwardAndReleaseOrDragOutReverse()
        {
            trigger.trigger = Trigger.OnPress;
            TweenScale tw = Grown(0.1f, 0);
            button.SendMessage("OnPress", true);
            Assert.AreEqual(Direction.Forward, tw.direction);
            Assert.IsTrue(tw.enabled);
            button.SendMessage("OnPress", false);
            Assert.AreEqual(Direction.Reverse, tw.direction, "release plays in reverse");

            button.SendMessage("OnPress", true);
            Frames(10, 0.02f);
            button.SendMessage("OnDragOut", button);
            Assert.AreEqual(Direction.Reverse, tw.direction, "sliding off plays in reverse");
            Frames(10, 0.02f);
            Assert.AreEqual(Vector3.one, target.transform.localScale);
            tw.PlayForward();
            tw.enabled = false;
            button.SendMessage("OnDragOut", button);
            Assert.AreEqual(Direction.Forward, tw.direction, "only once: the forward half was undone");
        }

        [TestCase(Direction.Reverse, Direction.Reverse, Direction.Reverse)]
        [TestCase(Direction.Forward, Direction.Forward, Direction.Forward)]
        public void ClicksPlayInTheConfiguredDirection(Direction configured, Direction first, Direction second)
        {
            trigger.playDirection = configured;
            TweenScale tw = Grown(0.1f, 0);
            button.SendMessage("OnClick");
            Assert.AreEqual(first, tw.direction);
            button.SendMessage("OnClick");
            Assert.AreEqual(second, tw.direction);
        }

        [Test]
        public void ToggleDirectionTurnsEachTweenOnItsOwn()
        {
            trigger.playDirection = Direction.Toggle;
            TweenScale moved = Grown(0.1f, 0);
            TweenScale still = Grown(0.1f, 0);
            moved.tweenFactor = 0.5f;
            button.SendMessage("OnClick");
            Assert.AreEqual(Direction.Reverse, moved.direction, "a tween above 0 turns around");
            Assert.AreEqual(Direction.Forward, still.direction, "one at 0 plays forward");
        }

        [Test]
        public void OnlyTheGroupPlaysAndItsFinishIsReportedOnceAfterTheLastTween()
        {
            trigger.tweenGroup = 2;
            TweenScale quick = Grown(0.05f, 2);
            TweenScale slow = Grown(0.2f, 2);
            TweenScale other = Grown(0.05f, 0);
            int finishes = 0;
            EventDelegate.Add(trigger.onFinished, () => { ++finishes; Assert.AreSame(trigger, UIPlayTween.current); });
            button.SendMessage("OnClick");
            Assert.IsFalse(other.enabled, "another group is left alone");
            FramesUntil(() => !quick.enabled, 20, 0.02f, "the quick tween's end");
            Assert.AreEqual(0, finishes, "one of two tweens finished");
            FramesUntil(() => !slow.enabled, 20, 0.02f, "the slow tween's end");
            Assert.AreEqual(1, finishes);
            Assert.AreEqual(0, quick.onFinished.Count, "the trigger's one-shot entries are gone");
            Assert.IsNull(UIPlayTween.current);
        }

        [Test]
        public void EnableThenPlayAndDisableAfterReverse()
        {
            trigger.trigger = Trigger.OnPress;
            trigger.ifDisabledOnPlay = EnableCondition.EnableThenPlay;
            trigger.disableWhenFinished = DisableCondition.DisableAfterReverse;
            TweenScale tw = Grown(0.05f, 0);
            target.SetActive(false);
            button.SendMessage("OnPress", true);
            Assert.IsTrue(target.activeSelf, "playing forward activates the target");
            Frames(10, 0.02f);
            Assert.IsTrue(target.activeSelf, "a forward end keeps it");
            button.SendMessage("OnPress", false);
            FramesUntil(() => !tw.enabled, 20, 0.02f, "the reverse end");
            Frame(0.02f);
            Assert.IsFalse(target.activeSelf, "the reverse end deactivates it");
        }

        [Test]
        public void AnInactiveTargetWithDoNothingPlaysNothing()
        {
            TweenScale tw = Grown(0.05f, 0);
            int finishes = 0;
            EventDelegate.Add(trigger.onFinished, () => ++finishes);
            target.SetActive(false);
            button.SendMessage("OnClick");
            Assert.IsFalse(target.activeSelf);
            Assert.IsFalse(tw.enabled);
            Assert.AreEqual(0, tw.onFinished.Count);
        }

        [Test]
        public void ResetIfDisabledRestartsOnlyAFinishedTween()
        {
            trigger.resetIfDisabled = true;
            TweenScale tw = Grown(0.05f, 0);
            Frame(0.01f);
            tw.tweenFactor = 1f;
            button.SendMessage("OnClick");
            Assert.Less(tw.tweenFactor, 1f, "a finished tween starts from its beginning");
            float halfway = tw.tweenFactor;
            button.SendMessage("OnClick");
            Assert.GreaterOrEqual(tw.tweenFactor, halfway, "a running one goes on");
        }

        [Test]
        public void AThrowingFinishDelegateLeavesNoCurrent()
        {
            TweenScale tw = Grown(0.01f, 0);
            FinishCounter counter = new FinishCounter { throwNext = true };
            EventDelegate.Add(trigger.onFinished, counter.Heard);
            Errors(() => { button.SendMessage("OnClick"); Frame(0.02f); });
            Assert.AreEqual(1, counter.calls);
            Assert.IsNull(UIPlayTween.current);
            Assert.IsNull(UITweener.current);
            button.SendMessage("OnClick");
            Frame(0.02f);
            Assert.AreEqual(2, counter.calls, "later finishes are reported");
            Assert.IsFalse(tw.enabled);
        }
    
        [TestCase(Trigger.OnToggleChange, true, Direction.Forward, TestName = "a change to checked plays forward")]
        [TestCase(Trigger.OnToggleChange, false, Direction.Reverse, TestName = "a change to unchecked plays in reverse")]
        [TestCase(Trigger.OnToggleOn, false, Direction.Toggle, TestName = "toggle-on ignores unchecking")]
        [TestCase(Trigger.OnToggleOff, false, Direction.Reverse, TestName = "toggle-off plays unchecking in reverse")]
        public void ToggleTriggersFollowTheOwnToggle(Trigger kind, bool checkedValue, Direction expected)
        {
            trigger.trigger = kind;
            TweenScale tw = Grown(0.1f, 0);
            UIToggle toggle = Add<UIToggle>(button);
            toggle.startsActive = !checkedValue;
            trigger.enabled = false;
            trigger.enabled = true;
            Frame(0.02f);
            tw.enabled = false;
            tw.tweenFactor = 0.5f;
            tw.Play(true);
            tw.enabled = false;
            toggle.value = checkedValue;
            if (expected == Direction.Toggle)
                Assert.IsFalse(tw.enabled, "nothing played");
            else
                Assert.AreEqual(expected, tw.direction);
            trigger.enabled = false;
            tw.enabled = false;
            toggle.value = !checkedValue;
            Assert.IsFalse(tw.enabled, "a disabled trigger leaves the toggle's changes alone");
        }

        [Test]
        public void ASizeTweenLaysTheEnclosingTableOutAgainOrSwitchesTheFlagOff()
        {
            GameObject tableObject = Make("table");
            UITable table = Add<UITable>(tableObject);
            Frame(0.02f);
            Assert.IsFalse(table.enabled, "a table sleeps after its layout");
            UIWidget cell = Add<UIWidget>(Child(tableObject, "cell"));
            TweenHeight tall = TweenHeight.Begin(cell, 1f, 200);
            tall.updateTable = true;
            tall.Sample(0.5f, false);
            Assert.IsTrue(table.enabled, "the table wakes to lay out again");

            UIWidget loose = Add<UIWidget>(Make("loose"));
            TweenWidth wide = TweenWidth.Begin(loose, 1f, 200);
            wide.updateTable = true;
            wide.Sample(0.5f, false);
            Assert.IsFalse(wide.updateTable, "without a table the flag switches off");
        }
    }
}
