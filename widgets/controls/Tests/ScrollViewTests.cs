using System;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // Opens the state the view keeps between its entries.
    public class ProbeScrollView : UIScrollView
    {
        public float pendingWheel { get { return wheelScroll; } }
        public bool scrolling { get { return canScroll; } }
    }

    [TestFixture]
    public class ScrollViewTests : ControlFixture
    {
        UIPanel panel;
        ProbeScrollView view;
        UICamera.MouseOrTouch touch;

        // A 300 x 200 sharp-edged window over a row of content 600 wide and 100 tall, its left
        // edge at -150 (the window's) and its top at 50.
        [SetUp]
        public void MakeView()
        {
            GameObject go = Make("view");
            go.SetActive(false);
            panel = Add<UIPanel>(go);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 300f, 200f);
            panel.clipSoftness = Vector2.zero;
            view = Add<ProbeScrollView>(go);
            view.smoothStart = false;
            UIWidget content = MakeWidget(go, "content", 600, 100);
            content.cachedTransform.localPosition = new Vector3(150f, 0f, 0f);
            go.SetActive(true);
            UICamera.currentCamera = MakeCamera();
            touch = new UICamera.MouseOrTouch();
            UICamera.currentTouch = touch;
            UICamera.currentTouchID = 1;
            Frames(1);
        }

        Vector3 contentAt { get { return view.transform.localPosition; } }

        void PressAt(float x, float y)
        {
            touch.pos = ScreenOf(x, y);
            UICamera.lastWorldPosition = new Vector3(x, y, 0f);
            view.Press(true);
        }

        void DragTo(float x, float y)
        {
            touch.pos = ScreenOf(x, y);
            view.Drag();
        }

        void AssertWindowStaysPut()
        {
            AssertWindowStaysPut(1e-3f);
        }

        void AssertWindowStaysPut(float tolerance)
        {
            Assert.AreEqual(-contentAt.x, panel.clipOffset.x, tolerance, "the clip offset follows the content the other way");
            Assert.AreEqual(-contentAt.y, panel.clipOffset.y, tolerance);
        }

        [TestCase(UIScrollView.Movement.Horizontal, 1f, 0f, -40f, 0f)]
        [TestCase(UIScrollView.Movement.Vertical, 0f, 1f, 0f, 10f)]
        [TestCase(UIScrollView.Movement.Custom, 0.5f, 0f, -20f, 0f)]
        [TestCase(UIScrollView.Movement.Both, 1f, 1f, -40f, 10f)]
        public void ADragMovesTheContentOnItsAxesOnly(UIScrollView.Movement movement, float ax, float ay, float x, float y)
        {
            view.movement = movement;
            view.customAxes = new Vector2(ax, ay);
            view.restrictToBounds = false;
            PressAt(0f, 0f);
            DragTo(-40f, 10f);
            Assert.AreEqual(x, contentAt.x, 1e-3f);
            Assert.AreEqual(y, contentAt.y, 1e-3f);
            Assert.AreEqual(0f, contentAt.z);
            AssertWindowStaysPut();
        }

        [Test]
        public void ReleasingPastTheEndSpringsBackToAWholeUnitInside()
        {
            PressAt(0f, 0f);
            DragTo(0.6f, 0f);
            view.Press(false);
            SpringPanel spring = view.GetComponent<SpringPanel>();
            Assert.IsNotNull(spring, "the spring-back");
            Assert.IsTrue(spring.enabled);
            Assert.AreEqual(8f, spring.strength);
            Assert.AreEqual(Vector3.zero, spring.target);
            Frames(100);
            Assert.AreEqual(0f, contentAt.x, 0.05f, "the spring's end, less what the last momentum carries");
            Assert.IsFalse(spring.enabled);
            // Steps of the momentum's tail below the panel's offset tolerance move only the content.
            AssertWindowStaysPut(0.01f);
        }

        [Test]
        public void WithoutMomentumTheContentJumpsBackAtOnce()
        {
            view.dragEffect = UIScrollView.DragEffect.None;
            PressAt(0f, 0f);
            DragTo(30f, 0f);
            Assert.AreEqual(0f, contentAt.x, 1e-3f, "restricted while dragged");
            view.Press(false);
            Assert.IsNull(view.GetComponent<SpringPanel>());
        }

        [Test]
        public void AnElasticDragPastTheEndMovesAtHalfSpeed()
        {
            PressAt(0f, 0f);
            DragTo(10f, 0f);
            Assert.AreEqual(10f, contentAt.x, 1e-3f, "not yet past the end at the step's start");
            float before = view.currentMomentum.x;
            DragTo(30f, 0f);
            Assert.AreEqual(20f, contentAt.x, 1e-3f);
            Assert.AreEqual((before + 0.67f * 20f * 0.35f) * 0.5f, view.currentMomentum.x, 1e-4f, "the momentum is halved");
        }

        [Test]
        public void CoastingWithPlainMomentumCorrectsAtOnceAndDropsThatAxissMomentum()
        {
            view.dragEffect = UIScrollView.DragEffect.Momentum;
            view.currentMomentum = new Vector3(5f, 0f, 0f);
            Frames(1);
            Assert.AreEqual(0f, contentAt.x, 1e-3f, "pushed past the left end and put straight back");
            Assert.AreEqual(0f, view.currentMomentum.x);
            Assert.IsNull(view.GetComponent<SpringPanel>());
        }

        [Test]
        public void TheViewStopsOnceWhenItsMomentumIsSpent()
        {
            int stopped = 0, steps = 0;
            view.onStopped = () => ++stopped;
            view.onMomentumStep = () => ++steps;
            view.currentMomentum = new Vector3(-5f, 0f, 0f);
            Frames(200);
            Assert.AreEqual(1, stopped);
            Assert.Greater(steps, 0);
            Assert.IsFalse(view.scrolling);
            Assert.Less(contentAt.x, -5f, "the flick carried the content on");
        }

        [Test]
        public void ADragScrollViewHandsItsItemsPressesAndDragsToTheViewAbove()
        {
            view.restrictToBounds = false;
            UIDragScrollView item = Add<UIDragScrollView>(view.transform.Find("content").gameObject);
            Frames(1);
            Assert.AreSame(view, item.scrollView, "found among the parents");
            touch.pos = ScreenOf(0f, 0f);
            UICamera.lastWorldPosition = Vector3.zero;
            item.gameObject.SendMessage("OnPress", true);
            touch.pos = ScreenOf(-30f, 0f);
            item.gameObject.SendMessage("OnDrag", Vector2.zero);
            Assert.AreEqual(-30f, contentAt.x, 1e-3f);
            item.gameObject.SendMessage("OnScroll", 1f);
            Assert.AreEqual(0.25f, view.pendingWheel);
        }

        [Test]
        public void WheelStepsAddUpUntilOneGoesTheOtherWay()
        {
            view.Scroll(1f);
            view.Scroll(1f);
            Assert.AreEqual(0.5f, view.pendingWheel);
            view.Scroll(-1f);
            Assert.AreEqual(-0.25f, view.pendingWheel);
        }

        [TestCase(true, 0f)]
        [TestCase(false, -40f)]
        public void ContentThatFitsLocksOnlyWhenAsked(bool locked, float moved)
        {
            view.transform.Find("content").GetComponent<UIWidget>().SetDimensions(100, 100);
            view.transform.Find("content").localPosition = Vector3.zero;
            view.lockIfContentFits = locked;
            view.restrictToBounds = false;
            view.InvalidateBounds();
            PressAt(0f, 0f);
            DragTo(-40f, 0f);
            view.Press(false);
            Assert.AreEqual(moved, contentAt.x, 1e-3f);
            view.currentMomentum = Vector3.zero;
            view.Scroll(1f);
            Frames(10);
            Assert.AreEqual(locked, contentAt.x == moved, "the wheel moves only an unlocked view");
        }

        [Test]
        public void ARegionOfWidthZeroStandsForTheWholeScreenOnEachSide()
        {
            UIWidget content = view.transform.Find("content").GetComponent<UIWidget>();
            content.SetDimensions(2 * ScreenWidth - 2, 100);
            content.cachedTransform.localPosition = Vector3.zero;
            panel.baseClipRegion = new Vector4(0f, 0f, 0f, 200f);
            view.lockIfContentFits = true;
            view.restrictToBounds = false;
            view.InvalidateBounds();
            PressAt(0f, 0f);
            DragTo(-40f, 0f);
            Assert.AreEqual(0f, contentAt.x, "a screen width each side holds it");
            content.SetDimensions(2 * ScreenWidth + 2, 100);
            view.InvalidateBounds();
            PressAt(0f, 0f);
            DragTo(-40f, 0f);
            Assert.AreEqual(-40f, contentAt.x, 1e-3f);
        }

        [Test]
        public void ResettingShowsTheContentsTopLeftAtTheWindowsTopLeft()
        {
            view.movement = UIScrollView.Movement.Both;
            view.transform.Find("content").GetComponent<UIWidget>().SetDimensions(600, 400);
            view.ResetPosition();
            Bounds b = view.bounds;
            Vector4 clip = panel.finalClipRegion;
            Assert.AreEqual(clip.x - 150f, b.min.x, 1e-3f);
            Assert.AreEqual(clip.y + 100f, b.max.y, 1e-3f);
            Assert.AreEqual(Vector2.zero, new Vector2(contentAt.x + clip.x, contentAt.y + clip.y), "the window stays on screen");
        }

        [Test]
        public void UnderSoftEdgesTheResetEdgesSitAtTheSoftBorder()
        {
            panel.clipSoftness = new Vector2(4f, 4f);
            view.ResetPosition();
            Assert.AreEqual(4f, contentAt.x, 1e-3f, "the left edge sits four units in, at the end of the soft edge");
        }

        ProbeScrollBar MakeBar()
        {
            ProbeScrollBar bar = Add<ProbeScrollBar>(Make("bar"));
            bar.foregroundWidget = MakeWidget(bar.gameObject, "fg", 300, 10);
            view.horizontalBar = bar;
            EventDelegate.Add(bar.onChange, view.OnScrollBar);
            return bar;
        }

        [Test]
        public void TheBarFollowsTheViewWithoutMovingItBack()
        {
            ProbeScrollBar bar = MakeBar();
            view.restrictToBounds = false;
            int heard = 0;
            EventDelegate.Add(bar.onChange, () => ++heard);
            view.MoveRelative(new Vector3(-150f, 0f, 0f));
            Assert.AreEqual(0.5f, bar.value, 1e-4f);
            Assert.AreEqual(0.5f, bar.barSize, 1e-4f);
            Assert.AreEqual(-150f, contentAt.x, 1e-3f, "no loop moved the view again");
            Assert.Greater(heard, 0);
            bar.value = 1f;
            Assert.AreEqual(-300f, contentAt.x, 1e-3f, "a value written from outside moves the content");
        }

        [Test]
        public void ContentThatFitsGivesTheBarTheShareItFills()
        {
            ProbeScrollBar bar = MakeBar();
            view.transform.Find("content").GetComponent<UIWidget>().SetDimensions(150, 100);
            view.transform.Find("content").localPosition = Vector3.zero;
            view.UpdateScrollbars(true);
            Assert.AreEqual(0.5f, bar.value, 1e-4f);
            Assert.AreEqual(1f - 2f * (0.25f / 150f), bar.barSize, 1e-5f, "a quarter of the view empty on each side, over the content's size");
        }

        [Test]
        public void WhileDraggingBarsFadeInAtSixAndOutAtThreeASecond()
        {
            ProbeScrollBar bar = MakeBar();
            view.showBars = UIScrollView.ShowCondition.WhileDragging;
            Frames(1);
            bar.alpha = 0f;
            touch.pos = ScreenOf(0f, 0f);
            PressAt(0f, 0f);
            DragTo(-10f, 0f);
            Frames(2);
            Assert.AreEqual(12f * FrameSeconds, bar.alpha, 1e-4f);
            UICamera.currentTouchID = 1;
            view.Press(false);
            view.currentMomentum = Vector3.zero;
            Frames(1);
            Assert.AreEqual(9f * FrameSeconds, bar.alpha, 1e-4f);
        }

        [TestCase(UIScrollView.ShowCondition.WhenScrollable, 600, 1f)]
        [TestCase(UIScrollView.ShowCondition.WhenScrollable, 200, 0f)]
        [TestCase(UIScrollView.ShowCondition.Always, 200, 1f)]
        public void AtStartTheBarsAreHookedAndShownAsTheirAxisNeeds(UIScrollView.ShowCondition show, int width, float alpha)
        {
            GameObject go = Make("fresh");
            go.SetActive(false);
            UIPanel p = Add<UIPanel>(go);
            p.clipping = UIPanel.Clipping.SoftClip;
            p.baseClipRegion = new Vector4(0f, 0f, 300f, 200f);
            p.clipSoftness = Vector2.zero;
            UIScrollView fresh = Add<UIScrollView>(go);
            fresh.showBars = show;
            MakeWidget(go, "content", width, 100);
            ProbeScrollBar bar = Add<ProbeScrollBar>(Make("bar"));
            bar.foregroundWidget = MakeWidget(bar.gameObject, "fg", 300, 10);
            fresh.horizontalBar = bar;
            go.SetActive(true);
            Frames(1);
            Assert.AreEqual(alpha, bar.alpha);
            Assert.IsTrue(bar.onChange.Exists(d => d.methodName == "OnScrollBar"), "the view listens to its bar");
        }

        [Test]
        public void ASpringReportsItsEndOnceWithItselfCurrent()
        {
            int finished = 0;
            SpringPanel spring = SpringPanel.Begin(view.gameObject, new Vector3(-50f, 0f, 0f), 13f);
            spring.onFinished = () =>
            {
                ++finished;
                Assert.AreSame(spring, SpringPanel.current);
            };
            Frames(200);
            Assert.AreEqual(1, finished);
            Assert.IsNull(SpringPanel.current);
            Assert.AreEqual(-50f, contentAt.x);
            AssertWindowStaysPut();
        }

        [Test]
        public void ASpringWhoseHandlerThrowsLeavesNoSpringCurrent()
        {
            SpringPanel spring = SpringPanel.Begin(view.gameObject, new Vector3(-50f, 0f, 0f), 13f);
            spring.onFinished = () => { throw new InvalidOperationException("handler fails"); };
            Frames(200);
            Assert.IsFalse(spring.enabled);
            Assert.IsNull(SpringPanel.current);
        }

        [Test]
        public void AViewSetUpBeforeItWakesKeepsItsMovement()
        {
            GameObject go = Make("asleep");
            go.SetActive(false);
            Add<UIPanel>(go);
            UIScrollView sleeper = Add<UIScrollView>(go);
            sleeper.movement = UIScrollView.Movement.Vertical;
            go.SetActive(true);
            Assert.AreEqual(UIScrollView.Movement.Vertical, sleeper.movement);
            Assert.AreEqual(UIPanel.Clipping.ConstrainOnly, sleeper.panel.clipping, "a panel without clipping constrains");
        }

        [Test]
        public void AScrollViewWithoutAPanelSaysSoAndSwitchesOff()
        {
            GameObject go = Make("lonely");
            UIScrollView lonely = null;
            string[] errors = Errors(() => lonely = Add<UIScrollView>(go));
            Assert.AreEqual(new[] { "A scroll view needs a panel on its object; lonely has none, so its scroll view is switched off" }, errors);
            Assert.IsFalse(lonely.enabled);
            Assert.IsFalse(lonely.RestrictWithinBounds(true));
            lonely.Press(true);
            lonely.MoveRelative(Vector3.one);
            Assert.AreEqual(Vector3.zero, go.transform.localPosition);
        }
    }
}
