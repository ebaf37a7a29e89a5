using System;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // Reaches the mapping and the slider's listener handlers the event camera would call.
    public class ProbeScrollBar : UIScrollBar
    {
        public float Map(Vector2 local) { return LocalToValue(local); }
        public float MapScreen(Vector2 screen) { return ScreenToValue(screen); }
        public void PressThumb(bool down) { OnPressForeground(gameObject, down); }
        public void DragThumb() { OnDragForeground(gameObject, Vector2.zero); }
        public void Key(KeyCode key) { OnKey(key); }
        public float offset { get { return dragOffset; } }
        public Camera mappingCamera { set { mCam = value; } }
    }

    [TestFixture]
    public class ProgressBarTests : ControlFixture
    {
        int changes;

        [SetUp]
        public void ForgetChanges()
        {
            changes = 0;
        }

        UIProgressBar MakeBar(string name, UIProgressBar.FillDirection fill)
        {
            GameObject go = Make(name);
            UIProgressBar bar = Add<UIProgressBar>(go);
            bar.foregroundWidget = MakeWidget(go, "fg", 200, 20);
            bar.fillDirection = fill;
            return bar;
        }

        ProbeScrollBar MakeScrollBar(string name)
        {
            GameObject go = Make(name);
            ProbeScrollBar bar = Add<ProbeScrollBar>(go);
            bar.foregroundWidget = MakeWidget(go, "fg", 200, 20);
            return bar;
        }

        void Count() { ++changes; }

        [Test]
        public void StepsRoundTheValueAndOnlyAStepChangeNotifies()
        {
            UIProgressBar bar = MakeBar("bar", UIProgressBar.FillDirection.LeftToRight);
            bar.stepCount = 5;
            EventDelegate.Add(bar.onChange, Count);
            bar.value = 0.3f;
            Assert.AreEqual(0.25f, bar.value);
            Assert.AreEqual(1, changes);
            Vector4 drawn = bar.foregroundWidget.drawRegion;
            bar.value = 0.31f;
            Assert.AreEqual(0.25f, bar.value);
            Assert.AreEqual(1, changes, "inside one step nothing is told");
            Assert.AreEqual(drawn, bar.foregroundWidget.drawRegion);
            bar.value = 0.4f;
            Assert.AreEqual(0.5f, bar.value);
            Assert.AreEqual(2, changes);
        }

        [TestCase(UIProgressBar.FillDirection.LeftToRight, 0f, 0f, 0.25f, 1f)]
        [TestCase(UIProgressBar.FillDirection.RightToLeft, 0.75f, 0f, 1f, 1f)]
        [TestCase(UIProgressBar.FillDirection.BottomToTop, 0f, 0f, 1f, 0.25f)]
        [TestCase(UIProgressBar.FillDirection.TopToBottom, 0f, 0.75f, 1f, 1f)]
        public void TheForegroundDrawsTheFilledRegion(UIProgressBar.FillDirection fill, float x0, float y0, float x1, float y1)
        {
            UIProgressBar bar = MakeBar("bar", fill);
            bar.value = 0.25f;
            Assert.AreEqual(new Vector4(x0, y0, x1, y1), bar.foregroundWidget.drawRegion);
            Assert.IsTrue(bar.foregroundWidget.enabled);
        }

        [Test]
        public void AFilledSpriteShowsTheValueAsItsFill()
        {
            GameObject go = Make("bar");
            UIProgressBar bar = Add<UIProgressBar>(go);
            UI2DSprite fill = Add<UI2DSprite>(Child(go, "fill"));
            fill.type = UIBasicSprite.Type.Filled;
            fill.fillDirection = UIBasicSprite.FillDirection.Vertical;
            bar.foregroundWidget = fill;
            bar.fillDirection = UIProgressBar.FillDirection.RightToLeft;
            bar.value = 0.25f;
            Assert.AreEqual(0.25f, fill.fillAmount);
            Assert.IsTrue(fill.invert);
            Assert.AreEqual(UIBasicSprite.FillDirection.Horizontal, fill.fillDirection);
            Assert.AreEqual(new Vector4(0f, 0f, 1f, 1f), fill.drawRegion, "the region stays whole");
            fill.fillDirection = UIBasicSprite.FillDirection.Radial360;
            bar.value = 0.5f;
            Assert.AreEqual(UIBasicSprite.FillDirection.Radial360, fill.fillDirection, "a radial fill keeps its direction");
        }

        [Test]
        public void AValueBelowAThousandthHidesTheForeground()
        {
            UIProgressBar bar = MakeBar("bar", UIProgressBar.FillDirection.LeftToRight);
            bar.value = 0.0005f;
            Assert.IsFalse(bar.foregroundWidget.enabled);
            bar.value = 0.5f;
            Assert.IsTrue(bar.foregroundWidget.enabled);
        }

        [Test]
        public void AHandlerSettingAnotherBarDoesNotNotifyThatBar()
        {
            UIProgressBar first = MakeBar("first", UIProgressBar.FillDirection.LeftToRight);
            UIProgressBar second = MakeBar("second", UIProgressBar.FillDirection.LeftToRight);
            EventDelegate.Add(second.onChange, Count);
            EventDelegate.Add(first.onChange, () =>
            {
                Assert.AreSame(first, UIProgressBar.current);
                second.value = 0.2f;
                first.value = 0.9f;
            });
            first.value = 0.5f;
            Assert.AreEqual(0, changes);
            Assert.AreEqual(0.2f, second.value);
            Assert.AreEqual(0.9f, first.value);
            Assert.IsNull(UIProgressBar.current);
        }

        [Test]
        public void AThrowingHandlerLeavesNoBarCurrent()
        {
            UIProgressBar first = MakeBar("first", UIProgressBar.FillDirection.LeftToRight);
            UIProgressBar second = MakeBar("second", UIProgressBar.FillDirection.LeftToRight);
            EventDelegate.Add(first.onChange, () => { throw new InvalidOperationException("handler fails"); });
            EventDelegate.Add(second.onChange, Count);
            Assert.Throws<InvalidOperationException>(() => first.value = 0.5f);
            Assert.IsNull(UIProgressBar.current);
            second.value = 0.5f;
            Assert.AreEqual(1, changes, "later changes are still told");
        }

        [Test]
        public void AValueThatIsNotANumberIsRefused()
        {
            UIProgressBar bar = MakeBar("bar", UIProgressBar.FillDirection.LeftToRight);
            bar.value = 0.4f;
            bar.value = float.NaN;
            Assert.AreEqual(0.4f, bar.value);
            Assert.AreEqual(new Vector4(0f, 0f, 0.4f, 1f), bar.foregroundWidget.drawRegion);
        }

        [TestCase(0f, 0f, 0.25f)]
        [TestCase(1f, 0.75f, 1f)]
        public void AScrollBarDrawsItsSegment(float value, float lo, float hi)
        {
            ProbeScrollBar bar = MakeScrollBar("bar");
            bar.barSize = 0.25f;
            bar.value = value;
            bar.ForceUpdate();
            Assert.AreEqual(new Vector4(lo, 0f, hi, 1f), bar.foregroundWidget.drawRegion);
        }

        [Test]
        public void TheMiddleOfAScrollBarMapsToAHalf()
        {
            ProbeScrollBar bar = MakeScrollBar("bar");
            bar.barSize = 0.25f;
            Assert.AreEqual(0.5f, bar.Map(Vector2.zero));
            Assert.AreEqual(0f, bar.Map(new Vector2(-75f, 0f)), "the segment's centre at the left end");
        }

        [TestCase(0f, TestName = "a foreground scaled to nothing")]
        [TestCase(1f, TestName = "a bar size of 1")]
        public void AScrollBarWithoutARangeKeepsItsValue(float scaleOrSize)
        {
            ProbeScrollBar bar = MakeScrollBar("bar");
            bar.value = 0.3f;
            if (scaleOrSize == 0f)
                bar.foregroundWidget.cachedTransform.localScale = new Vector3(0f, 0f, 1f);
            else
                bar.barSize = 1f;
            Assert.AreEqual(0.3f, bar.Map(new Vector2(40f, 0f)));
            Assert.AreEqual(0.3f, bar.Map(Vector2.zero));
        }

        [Test]
        public void AThumbPressedPastTheValueFollowsTheFingerFromTheFirstDrag()
        {
            ProbeScrollBar bar = MakeScrollBar("bar");
            bar.barSize = 0f;
            bar.value = 0.5f;
            UICamera.currentCamera = MakeCamera();
            bar.mappingCamera = UICamera.currentCamera;
            UICamera.lastTouchPosition = ScreenOf(20f, 0f);
            bar.PressThumb(true);
            Assert.AreEqual(-0.1f, bar.offset, 1e-5f);
            UICamera.lastTouchPosition = ScreenOf(40f, 0f);
            bar.DragThumb();
            Assert.AreEqual(0.7f, bar.value, 1e-5f);
            UICamera.lastTouchPosition = ScreenOf(-20f, 0f);
            bar.PressThumb(true);
            Assert.AreEqual(0.3f, bar.offset, 1e-5f);
            UICamera.lastTouchPosition = ScreenOf(0f, 0f);
            bar.DragThumb();
            Assert.AreEqual(0.8f, bar.value, 1e-5f, "an offset to the left is kept");
        }

        [Test]
        public void ArrowKeysStepAHorizontalBarByAnEighth()
        {
            ProbeScrollBar bar = MakeScrollBar("bar");
            bar.value = 0.5f;
            bar.Key(KeyCode.RightArrow);
            Assert.AreEqual(0.625f, bar.value);
            bar.Key(KeyCode.LeftArrow);
            bar.Key(KeyCode.LeftArrow);
            Assert.AreEqual(0.375f, bar.value);
            bar.Key(KeyCode.UpArrow);
            bar.Key(KeyCode.DownArrow);
            Assert.AreEqual(0.375f, bar.value, "up and down are ignored");
        }

        [Test]
        public void FadingOutSwitchesOffTheColliders()
        {
            ProbeScrollBar bar = MakeScrollBar("bar");
            bar.backgroundWidget = MakeWidget(bar.gameObject, "bg", 200, 20);
            bar.thumb = MakeWidget(bar.gameObject, "thumb", 20, 20).cachedTransform;
            BoxCollider fg = bar.foregroundWidget.gameObject.AddComponent<BoxCollider>();
            BoxCollider bg = bar.backgroundWidget.gameObject.AddComponent<BoxCollider>();
            BoxCollider2D thumb = bar.thumb.gameObject.AddComponent<BoxCollider2D>();
            bar.alpha = 0f;
            Assert.AreEqual(new[] { false, false, false }, new[] { fg.enabled, bg.enabled, thumb.enabled });
            bar.alpha = 0.002f;
            Assert.AreEqual(new[] { true, true, true }, new[] { fg.enabled, bg.enabled, thumb.enabled });
        }
    }
}
