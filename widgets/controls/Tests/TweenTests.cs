using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    [TestFixture]
    public class TweenTests : MotionFixture
    {
        // A tween made disabled, so nothing moves until the test plays it.
        RecordingTween Idle(float duration, UITweener.Style style)
        {
            RecordingTween tw = Add<RecordingTween>(Make("tween"));
            tw.enabled = false;
            tw.duration = duration;
            tw.style = style;
            return tw;
        }

        [Test]
        public void ADurationOfZeroEndsAtOnce()
        {
            RecordingTween begun = UITweener.Begin<RecordingTween>(Make("begun"), 0f);
            Assert.AreEqual(new[] { 1f }, begun.factors.ToArray());
            Assert.AreEqual(new[] { true }, begun.finishes.ToArray());
            Assert.IsFalse(begun.enabled, "Begin leaves it disabled");

            RecordingTween configured = Add<RecordingTween>(Make("configured"));
            configured.duration = 0f;
            Assert.AreEqual(1000f, configured.amountPerDelta, "the rate of a zero duration");
            Frame(0.02f);
            Assert.AreEqual(1f, configured.lastFactor);
            Assert.IsTrue(configured.finishes.Last());
            Assert.IsFalse(configured.enabled, "it finishes on its first step");
        }

        [Test]
        public void AOnceTweenEndsAtExactlyOneAndRunsItsDelegatesOnce()
        {
            RecordingTween tw = Add<RecordingTween>(Make("tween"));
            tw.duration = 0.1f;
            FinishCounter kept = new FinishCounter();
            FinishCounter once = new FinishCounter();
            FinishCounter keptToo = new FinishCounter();
            tw.AddOnFinished(kept.Heard);
            // A one-shot delegate handed over whole is kept all the same.
            tw.AddOnFinished(new EventDelegate(keptToo.Heard) { oneShot = true });
            EventDelegate.Add(tw.onFinished, once.Heard, true);
            FramesUntil(() => !tw.enabled, 20, 0.02f, "the tween's end");
            Assert.AreEqual(1f, tw.lastFactor, "the last sample is exactly 1");
            Assert.AreEqual(1, tw.finishes.Count(f => f), "one finished sample");
            Assert.AreEqual(1, kept.calls);
            Assert.AreEqual(1, once.calls);
            Assert.AreEqual(1, keptToo.calls);
            Assert.AreEqual(2, tw.onFinished.Count, "the one-shot delegate is gone, the others stay");
            Frames(3, 0.02f);
            Assert.AreEqual(1, kept.calls, "a finished tween stays silent");
        }

        [TestCase(UITweener.Style.PingPong, 0.75f, true, 0.75f, Direction.Reverse, TestName = "ping-pong 1.25 reflects to 0.75")]
        [TestCase(UITweener.Style.PingPong, 0.25f, false, 0.25f, Direction.Forward, TestName = "ping-pong -0.25 reflects to 0.25")]
        [TestCase(UITweener.Style.Loop, 0.8f, true, 0.3f, Direction.Forward, TestName = "loop 2.3 wraps to 0.3")]
        public void RepeatingStylesFoldTheFactorBack(UITweener.Style style, float start, bool forward, float expected, Direction after)
        {
            RecordingTween tw = Idle(0.1f, style);
            // Rate 10 per second: 0.05 s moves the factor by 0.5, 0.15 s by 1.5.
            Frame(style == UITweener.Style.Loop ? 0.15f : 0.05f);
            tw.tweenFactor = start;
            tw.Play(forward);
            Assert.AreEqual(expected, tw.tweenFactor, 1e-5f);
            Assert.AreEqual(after, tw.direction);
            Assert.IsTrue(tw.enabled, "repeating tweens never finish");
            Assert.IsFalse(tw.finishes.Any(f => f));
        }

        [Test]
        public void ADelayOnRealTimeWaitsWhileTheGameIsPaused()
        {
            Time.timeScale = 0f;
            RecordingTween tw = Add<RecordingTween>(Make("tween"));
            tw.delay = 0.5f;
            tw.duration = 1f;
            Frames(5, 0.1f);
            Assert.AreEqual(0f, tw.tweenFactor, "nothing moves for half a second");
            Frames(2, 0.1f);
            Assert.Greater(tw.tweenFactor, 0f, "it moves on real time after the delay");
        }

        [Test]
        public void PlayingBackAndRewinding()
        {
            RecordingTween tw = Add<RecordingTween>(Make("tween"));
            tw.duration = 0.1f;
            FramesUntil(() => !tw.enabled, 20, 0.02f, "the forward end");
            tw.PlayReverse();
            Assert.Less(tw.tweenFactor, 1f, "reverse plays from the end");
            FramesUntil(() => !tw.enabled, 20, 0.02f, "the reverse end");
            Assert.AreEqual(0f, tw.lastFactor);
            Assert.AreEqual(Direction.Reverse, tw.direction);

            tw.ResetToBeginning();
            Assert.AreEqual(1f, tw.tweenFactor, "a reversed tween rewinds to 1");
            tw.PlayForward();
            Assert.AreEqual(Direction.Forward, tw.direction);
        }

        [Test]
        public void ToggleTurnsTheRateAroundOnlyAboveZero()
        {
            RecordingTween tw = Idle(1f, UITweener.Style.Once);
            tw.Play(false);
            tw.enabled = false;
            tw.tweenFactor = 0f;
            tw.Toggle();
            Assert.AreEqual(Direction.Forward, tw.direction, "at 0 it plays forward");
            Assert.IsTrue(tw.enabled);
            tw.tweenFactor = 0.4f;
            tw.Toggle();
            Assert.AreEqual(Direction.Reverse, tw.direction, "above 0 it reverses");
            tw.Toggle();
            Assert.AreEqual(Direction.Forward, tw.direction);
        }

        [TestCase(UITweener.Method.Linear, false, 0.3f, 0.3f)]
        [TestCase(UITweener.Method.EaseInOut, false, 0.5f, 0.5f)]
        [TestCase(UITweener.Method.EaseInOut, true, 0.5f, 0.5f)]
        [TestCase(UITweener.Method.EaseIn, true, 0.5f, 0.25f)]
        [TestCase(UITweener.Method.EaseOut, true, 0.5f, 0.75f)]
        [TestCase(UITweener.Method.EaseOut, false, 1f, 1f)]
        [TestCase(UITweener.Method.BounceIn, false, 0.363635f, 1.0008f)]
        [TestCase(UITweener.Method.BounceIn, false, 1f, 1f)]
        [TestCase(UITweener.Method.BounceOut, false, 0f, 0f)]
        [TestCase(UITweener.Method.Linear, false, 1.5f, 1f)]
        public void EasingShapesTheFactor(UITweener.Method method, bool steeper, float factor, float expected)
        {
            RecordingTween tw = Idle(1f, UITweener.Style.Once);
            tw.method = method;
            tw.steeperCurves = steeper;
            tw.animationCurve = null;
            tw.Sample(factor, false);
            Assert.AreEqual(expected, tw.lastFactor, 1e-4f);
        }

        [Test]
        public void BounceInPeaksAboveOne()
        {
            RecordingTween tw = Idle(1f, UITweener.Style.Once);
            tw.method = UITweener.Method.BounceIn;
            tw.animationCurve = null;
            tw.Sample(0.363635f, false);
            Assert.Greater(tw.lastFactor, 1f);
        }

        [Test]
        public void BeginLeavesAGroupedTweenAloneAndKeepsItsSettings()
        {
            GameObject go = Make("tween");
            RecordingTween grouped = Add<RecordingTween>(go);
            grouped.tweenGroup = 3;
            grouped.enabled = false;
            RecordingTween begun = UITweener.Begin<RecordingTween>(go, 0.5f);
            Assert.AreNotSame(grouped, begun, "a second component is added");
            begun.method = UITweener.Method.EaseIn;
            begun.style = UITweener.Style.Loop;
            begun.delay = 0.25f;
            Assert.AreSame(begun, UITweener.Begin<RecordingTween>(go, 2f), "the ungrouped one is reused");
            Assert.AreEqual(UITweener.Style.Once, begun.style);
            Assert.AreEqual(UITweener.Method.EaseIn, begun.method);
            Assert.AreEqual(0.25f, begun.delay);
            Assert.AreEqual(0.5f, begun.amountPerDelta, "the rate follows the new duration");
            Assert.AreEqual(2, go.GetComponents<RecordingTween>().Length);
        }

        [TestCase(100, 101, 100, TestName = "100.5 rounds down to even 100")]
        [TestCase(101, 102, 102, TestName = "101.5 rounds up to even 102")]
        public void TweenHeightRoundsHalvesToEven(int from, int to, int expected)
        {
            UIWidget widget = Add<UIWidget>(Make("widget"));
            TweenHeight tw = TweenHeight.Begin(widget, 1f, to);
            tw.from = from;
            tw.animationCurve = null;
            tw.Sample(0.5f, false);
            Assert.AreEqual(expected, widget.height);

            TweenWidth wide = TweenWidth.Begin(widget, 0f, 180);
            Assert.AreEqual(180, widget.width, "a zero duration applies the end");
            Assert.IsFalse(wide.enabled);
        }

        // A new camera tween starts at its value's usual setting, begins from the camera's value
        // and moves that value, not the other.
        [Test]
        public void CameraTweensMoveTheirOwnValue()
        {
            Camera camera = Add<Camera>(Make("camera"));
            Assert.AreEqual(45f, Add<TweenFOV>(Make("fov")).from);
            Assert.AreEqual(1f, Add<TweenOrthoSize>(Make("size")).to);

            camera.fieldOfView = 60f;
            camera.orthographicSize = 5f;
            TweenFOV fov = TweenFOV.Begin(camera.gameObject, 1f, 30f);
            Assert.AreEqual(60f, fov.from);
            fov.animationCurve = null;
            fov.Sample(0.5f, false);
            Assert.AreEqual(45f, camera.fieldOfView, 1e-4f);
            Assert.AreEqual(5f, camera.orthographicSize, "the field of view's tween leaves the size");

            TweenOrthoSize size = TweenOrthoSize.Begin(camera.gameObject, 0f, 2f);
            Assert.AreEqual(2f, camera.orthographicSize, "a zero duration applies the end");
            Assert.AreEqual(2f, size.orthoSize);
            Assert.AreEqual(45f, camera.fieldOfView, 1e-4f);
        }

        [Test]
        public void ConcreteTweensMapTheFactorToTheirProperty()
        {
            GameObject go = Make("tweened");
            go.transform.localPosition = new Vector3(1f, 2f, 3f);
            TweenPosition move = TweenPosition.Begin(go, 1f, new Vector3(11f, 2f, 3f));
            Assert.AreEqual(new Vector3(1f, 2f, 3f), move.from);
            move.Sample(0.5f, false);
            Assert.AreEqual(6f, go.transform.localPosition.x, 1e-5f);

            TweenScale.Begin(go, 0f, new Vector3(2f, 2f, 2f));
            Assert.AreEqual(new Vector3(2f, 2f, 2f), go.transform.localScale);

            TweenRotation turn = TweenRotation.Begin(go, 1f, Quaternion.Euler(0f, 0f, 90f));
            turn.Sample(0.5f, false);
            Assert.AreEqual(45f, go.transform.localEulerAngles.z, 1e-3f);

            UIWidget widget = Add<UIWidget>(Child(go, "widget"));
            TweenAlpha.Begin(go, 0f, 0.25f);
            Assert.AreEqual(0.25f, widget.alpha, 1e-6f, "alpha finds the rectangle below the object");
            TweenColor tint = TweenColor.Begin(go, 0f, Color.red);
            Assert.AreEqual(Color.red, widget.color, "colour finds the widget below the object");
            Assert.AreEqual(Color.red, tint.value);
        }

        // The light takes the colour and is on only while the colour is brighter than 0.01 in sum.
        [Test]
        public void AColourTweenSwitchesALightOffWhenNearlyBlack()
        {
            GameObject go = Make("lamp");
            Light lamp = go.AddComponent<Light>();
            TweenColor tint = TweenColor.Begin(go, 0f, new Color(0f, 0f, 0.01f, 1f));
            Assert.AreEqual(0.01f, lamp.color.b, 1e-6f);
            Assert.IsFalse(lamp.enabled, "a sum of 0.01 is not above 0.01");
            tint.value = new Color(0.5f, 0f, 0f, 1f);
            Assert.IsTrue(lamp.enabled);
            Assert.AreEqual(new Color(0.5f, 0f, 0f, 1f), tint.value);
        }

        [Test]
        public void TweeningAnAnchoredWidgetMovesItsAnchors()
        {
            UIPanel panel = Add<UIPanel>(Make("panel"));
            UIWidget target = Add<UIWidget>(Child(panel.gameObject, "target"));
            UIWidget follower = Add<UIWidget>(Child(panel.gameObject, "follower"));
            follower.SetAnchor(target.gameObject, 0, 0, 0, 0);
            Frames(2, 0.02f);
            TweenPosition.Begin(follower.gameObject, 0f, follower.transform.localPosition + new Vector3(10f, 0f, 0f));
            Frames(2, 0.02f);
            Assert.AreEqual(10, follower.leftAnchor.absolute, "the offsets moved");
            Assert.AreEqual(10, follower.rightAnchor.absolute);
            Assert.AreEqual(10f, follower.transform.localPosition.x, 1e-4f, "the anchors keep it where the tween put it");
        }

        // A fade over no time lands on the volume asked for, not on the previous tween's end.
        [TestCase(0f, TestName = "a volume tween of duration 0 sets its target at once")]
        [TestCase(-1f, TestName = "a volume tween of negative duration sets its target at once")]
        public void AVolumeTweenWithoutDurationSetsItsTargetAtOnce(float duration)
        {
            GameObject go = Make("speaker");
            AudioSource source = go.AddComponent<AudioSource>();
            source.volume = 1f;
            TweenVolume tw = TweenVolume.Begin(go, duration, 0.25f);
            Assert.AreEqual(0.25f, source.volume, 1e-6f);
            Assert.IsTrue(source.enabled, "audible above 0.01");
            Assert.IsFalse(tw.enabled);
            TweenVolume.Begin(go, duration, 0f);
            Assert.AreEqual(0f, source.volume, 1e-6f, "muted at once");
            Assert.IsFalse(source.enabled, "a silent source is switched off");
        }

        [Test]
        public void TweenVolumeWithoutASourceLogsAndStops()
        {
            GameObject go = Make("silent");
            TweenVolume tw = null;
            string[] errors = Errors(() => tw = TweenVolume.Begin(go, 1f, 0.5f));
            Assert.Contains("TweenVolume needs an AudioSource on its object to change the volume", errors);
            Assert.IsFalse(tw.enabled);
            Assert.AreEqual(0f, tw.value);
        }

        [Test]
        public void AThrowingFinishDelegateLeavesNeitherCurrentSetNorTheListEmpty()
        {
            RecordingTween tw = Add<RecordingTween>(Make("tween"));
            tw.duration = 0.01f;
            FinishCounter counter = new FinishCounter { throwNext = true };
            tw.AddOnFinished(counter.Heard);
            Errors(() => Frame(0.02f));
            Assert.AreEqual(1, counter.calls);
            Assert.IsNull(UITweener.current, "current is cleared");
            Assert.AreEqual(1, tw.onFinished.Count, "the delegate is given back");

            RecordingTween other = Add<RecordingTween>(Make("other"));
            other.duration = 0.01f;
            FinishCounter later = new FinishCounter();
            other.AddOnFinished(later.Heard);
            tw.PlayReverse();
            Frame(0.02f);
            Assert.AreEqual(2, counter.calls, "the first tween reports again");
            Assert.AreEqual(1, later.calls, "later finishes are not skipped");
        }

        [Test]
        public void AFinishInsideAnotherFinishStaysSilentAndRemovalDuringTheCallbacksHolds()
        {
            RecordingTween outer = Idle(0.01f, UITweener.Style.Once);
            RecordingTween inner = Idle(0.01f, UITweener.Style.Once);
            FinishCounter innerCounter = new FinishCounter();
            inner.AddOnFinished(innerCounter.Heard);
            EventDelegate self = null;
            self = new EventDelegate(() =>
            {
                Assert.AreSame(outer, UITweener.current);
                inner.Play(true);
                outer.RemoveOnFinished(self);
            });
            outer.AddOnFinished(self);
            Frame(0.02f);
            outer.Play(true);
            Assert.AreEqual(0, innerCounter.calls, "the nested finish is not reported");
            Assert.IsFalse(inner.enabled, "but the nested tween did finish");
            Assert.AreEqual(0, outer.onFinished.Count, "a delegate removed while running is not put back");
        }
    
        [Test]
        public void TweenTransformBlendsBetweenTwoTransformsAndParentsOnFinishing()
        {
            GameObject start = Make("start");
            start.transform.position = new Vector3(0f, 0f, 0f);
            GameObject end = Make("end");
            end.transform.position = new Vector3(10f, 20f, 0f);
            end.transform.rotation = Quaternion.Euler(0f, 0f, 90f);
            end.transform.localScale = new Vector3(3f, 3f, 3f);
            GameObject go = Make("moved");
            TweenTransform tw = TweenTransform.Begin(go, 1f, start.transform, end.transform);
            tw.parentWhenFinished = true;
            tw.Sample(0.5f, false);
            Assert.AreEqual(new Vector3(5f, 10f, 0f), go.transform.position);
            Assert.AreEqual(2f, go.transform.localScale.x, 1e-5f);
            Assert.AreEqual(45f, go.transform.rotation.eulerAngles.z, 1e-3f);
            Assert.IsNull(go.transform.parent, "parented only on finishing");
            tw.Sample(1f, true);
            Assert.AreSame(end.transform, go.transform.parent);
        }

        [Test]
        public void AnimatedValuesAreCopiedIntoTheWidgetEveryFrame()
        {
            UIWidget faded = Add<UIWidget>(Make("faded"));
            AnimatedAlpha alpha = Add<AnimatedAlpha>(faded.gameObject);
            Assert.AreEqual(1f, faded.alpha, 1e-6f, "copied when enabled");
            alpha.alpha = 0.5f;
            Frame(0.02f);
            Assert.AreEqual(0.5f, faded.alpha, 1e-6f);

            UIWidget tinted = Add<UIWidget>(Make("tinted"));
            AnimatedColor color = Add<AnimatedColor>(tinted.gameObject);
            color.color = new Color(0f, 1f, 0f, 1f);
            Frame(0.02f);
            Assert.AreEqual(new Color(0f, 1f, 0f, 1f), tinted.color);
        }

        [Test]
        public void FreshTweensStartAtTheirUsualEnds()
        {
            GameObject go = Make("fresh");
            Assert.AreEqual(1f, Add<TweenAlpha>(go).from);
            Assert.AreEqual(1f, Add<TweenVolume>(go).to);
            Assert.AreEqual(Color.white, Add<TweenColor>(go).to);
            Assert.AreEqual(Vector3.one, Add<TweenScale>(go).from);
            Assert.AreEqual(Vector3.zero, Add<TweenPosition>(go).to);
            TweenWidth width = Add<TweenWidth>(go);
            Assert.AreEqual(100, width.from);
            Assert.AreEqual(100, width.to);
            TweenFOV fov = Add<TweenFOV>(go);
            Assert.AreEqual(45f, fov.from);
            Assert.AreEqual(45f, fov.to);
            Assert.AreEqual(1f, Add<TweenOrthoSize>(go).to);
            foreach (UITweener tw in go.GetComponents<UITweener>())
                tw.enabled = false;
        }

        // The ends live on the generic base, the rest of each tween's stored fields on the tween
        // itself: a copy goes through the engine's serializer (written out, read into the new
        // object), so every end and field must read back as it was set.
        [Test]
        public void StoredEndsOfEveryTypeReadBackThroughACopy()
        {
            GameObject original = Make("stored tweens");
            TweenAlpha alpha = Add<TweenAlpha>(original);
            alpha.from = 0.25f;
            alpha.to = 0.75f;
            TweenWidth width = Add<TweenWidth>(original);
            width.from = 12;
            width.to = -340;
            width.updateTable = true;
            TweenColor color = Add<TweenColor>(original);
            color.from = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            color.to = new Color(0.9f, 0.8f, 0.7f, 0.6f);
            TweenPosition position = Add<TweenPosition>(original);
            position.from = new Vector3(1f, 2f, 3f);
            position.to = new Vector3(-4f, 5f, -6f);
            position.worldSpace = true;
            TweenFOV fov = Add<TweenFOV>(original);
            fov.from = 20f;
            fov.to = 90f;
            foreach (UITweener tw in original.GetComponents<UITweener>())
            {
                tw.enabled = false;
                tw.duration = 2.5f;
            }

            GameObject copy = (GameObject)Object.Instantiate(original);
            try
            {
                TweenAlpha alphaCopy = copy.GetComponent<TweenAlpha>();
                Assert.AreEqual(0.25f, alphaCopy.from);
                Assert.AreEqual(0.75f, alphaCopy.to);
                TweenWidth widthCopy = copy.GetComponent<TweenWidth>();
                Assert.AreEqual(12, widthCopy.from);
                Assert.AreEqual(-340, widthCopy.to);
                Assert.IsTrue(widthCopy.updateTable);
                TweenColor colorCopy = copy.GetComponent<TweenColor>();
                Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), colorCopy.from);
                Assert.AreEqual(new Color(0.9f, 0.8f, 0.7f, 0.6f), colorCopy.to);
                TweenPosition positionCopy = copy.GetComponent<TweenPosition>();
                Assert.AreEqual(new Vector3(1f, 2f, 3f), positionCopy.from);
                Assert.AreEqual(new Vector3(-4f, 5f, -6f), positionCopy.to);
                Assert.IsTrue(positionCopy.worldSpace);
                TweenFOV fovCopy = copy.GetComponent<TweenFOV>();
                Assert.AreEqual(20f, fovCopy.from);
                Assert.AreEqual(90f, fovCopy.to);
                foreach (UITweener tw in copy.GetComponents<UITweener>())
                {
                    Assert.AreEqual(2.5f, tw.duration, tw.GetType().Name + "'s own base fields");
                    Assert.IsFalse(tw.enabled);
                }
            }
            finally
            {
                Object.DestroyImmediate(copy);
            }
        }
    }
}
