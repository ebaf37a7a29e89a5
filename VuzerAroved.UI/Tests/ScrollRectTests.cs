using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // A 300 x 300 scroll view at the centre of a 400 x 400 overlay canvas; its content hangs
    // from the view's top edge, 300 wide.
    [TestFixture]
    public class ScrollRectTests : UIFixture
    {
        const int kSize = 400;
        EventSystem m_System;
        Canvas m_Canvas;

        [SetUp]
        public void MakeCanvas()
        {
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
            m_System = MakeObject("system").AddComponent<EventSystem>();
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        }

        [TearDown]
        public void RestoreScreen()
        {
            Engine.SetCanvasScreenSize(1024, 768);
            Engine.SetScreenSize(64, 64);
            EventSystem.current = null;
        }

        RectTransform Stretched(string name, Transform parent)
        {
            RectTransform rect = (RectTransform)MakeObject(name, parent).transform;
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.one;
            rect.sizeDelta = Vector2.zero;
            return rect;
        }

        ScrollRect MakeView(float contentHeight, out RectTransform content, RectTransform viewport = null)
        {
            GameObject go = MakeObject("scroll view", m_Canvas.transform);
            ((RectTransform)go.transform).sizeDelta = new Vector2(300, 300);
            ScrollRect scroll = go.AddComponent<ScrollRect>();
            content = (RectTransform)MakeObject("content", viewport ?? go.transform).transform;
            content.anchorMin = content.anchorMax = content.pivot = new Vector2(0.5f, 1);
            content.sizeDelta = new Vector2(300, contentHeight);
            scroll.content = content;
            scroll.horizontal = false;
            Canvas.ForceUpdateCanvases();
            return scroll;
        }

        PointerEventData At(float x, float y, PointerEventData.InputButton button = PointerEventData.InputButton.Left)
        {
            return new PointerEventData(m_System) { position = new Vector2(x, y), button = button };
        }

        [Test]
        public void APullOfOneHundredBeyondTheTopTrailsByTheRubberAmountAndSpringsBack()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            scroll.OnBeginDrag(At(200, 200));
            scroll.OnDrag(At(200, 100));
            NAssert.AreEqual(-300f * (1f - 1f / (100f * 0.55f / 300f + 1f)), content.anchoredPosition.y, 1e-3f);
            NAssert.AreEqual(-46.5f, content.anchoredPosition.y, 0.05f);
            scroll.OnEndDrag(At(200, 100));
            for (int i = 0; i < 20; i++)
                Frame(0.05f);
            NAssert.AreEqual(0f, content.anchoredPosition.y, 0.5f, "sprung back to the edge");
        }

        [TestCase(1f)]
        [TestCase(0f)]
        public void InertiaKeepsThirteenAndAHalfPercentAfterOneSecondWhateverTheTimeScale(float timeScale)
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            content.anchoredPosition = new Vector2(0, 100);
            Frame(0.02f);
            Time.timeScale = timeScale;
            scroll.velocity = new Vector2(0, 500);
            Frame(1f);
            NAssert.AreEqual(67.5f, scroll.velocity.y, 1e-2f);
            NAssert.AreEqual(167.5f, content.anchoredPosition.y, 1e-2f);
        }

        [Test]
        public void ADragOverAFrameWithoutTimeStillGlidesOnAfterRelease()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            scroll.OnBeginDrag(At(200, 200));
            scroll.OnDrag(At(200, 300));
            Frame(0f);
            NAssert.AreEqual(0f, Time.unscaledDeltaTime, "a frame in which the clock did not move");
            NAssert.AreEqual(Vector2.zero, scroll.velocity, "no speed measured over no time");
            scroll.OnDrag(At(200, 320));
            Frame(0.02f);
            NAssert.AreEqual(200f, scroll.velocity.y, 1e-2f, "a tenth of 20 units in 0.02 s weighed in");
            scroll.OnEndDrag(At(200, 320));
            Frame(0.05f);
            NAssert.AreEqual(120f + 200f * Mathf.Pow(0.135f, 0.05f) * 0.05f, content.anchoredPosition.y, 1e-2f, "it glides on");
        }

        [Test]
        public void AClampedContentNeverLeavesTheView()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            scroll.movementType = ScrollRect.MovementType.Clamped;
            scroll.OnBeginDrag(At(200, 200));
            scroll.OnDrag(At(200, 100));
            NAssert.AreEqual(0f, content.anchoredPosition.y);
            scroll.OnScroll(new PointerEventData(m_System) { scrollDelta = new Vector2(0, 50) });
            NAssert.AreEqual(0f, content.anchoredPosition.y, "the wheel is clamped too");
            scroll.OnEndDrag(At(200, 100));
            scroll.velocity = new Vector2(0, -1000);
            Frame(0.1f);
            NAssert.AreEqual(0f, content.anchoredPosition.y, "and so is inertia");
        }

        [Test]
        public void ASmallContentReadsAnEndAndDoesNotMove()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(100, out content);
            NAssert.AreEqual(0f, scroll.verticalNormalizedPosition);
            scroll.verticalNormalizedPosition = 0.3f;
            NAssert.AreEqual(Vector2.zero, content.anchoredPosition);
        }

        [Test]
        public void AVerticalViewTakesALargerHorizontalWheelAsVertical()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            scroll.OnScroll(new PointerEventData(m_System) { scrollDelta = new Vector2(5, 1) });
            NAssert.AreEqual(new Vector2(0, 5), content.anchoredPosition);
        }

        [Test]
        public void TheRightButtonDragsNothingAndHalfTwiceMovesOnce()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            scroll.OnBeginDrag(At(200, 200, PointerEventData.InputButton.Right));
            scroll.OnDrag(At(200, 100, PointerEventData.InputButton.Right));
            NAssert.AreEqual(Vector2.zero, content.anchoredPosition);

            scroll.verticalNormalizedPosition = 0.5f;
            NAssert.AreEqual(150f, content.anchoredPosition.y, 1e-3f);
            scroll.velocity = new Vector2(0, 7);
            scroll.verticalNormalizedPosition = 0.5f;
            NAssert.AreEqual(7f, scroll.velocity.y, "the second set moved nothing and kept the velocity");
        }

        Scrollbar MakeScrollbar(Transform parent, float width)
        {
            GameObject go = MakeObject("scrollbar", parent);
            RectTransform rect = (RectTransform)go.transform;
            rect.anchorMin = new Vector2(1, 0);
            rect.anchorMax = Vector2.one;
            rect.pivot = new Vector2(1, 0.5f);
            rect.sizeDelta = new Vector2(width, 0);
            RectTransform handle = Stretched("handle", Stretched("area", go.transform));
            Scrollbar bar = go.AddComponent<Scrollbar>();
            bar.handleRect = handle;
            bar.direction = Scrollbar.Direction.BottomToTop;
            return bar;
        }

        [Test]
        public void AnExpandingScrollbarTakesItsWidthAndSpacingFromTheView()
        {
            GameObject go = MakeObject("scroll view", m_Canvas.transform);
            ((RectTransform)go.transform).sizeDelta = new Vector2(300, 300);
            RectTransform viewport = Stretched("viewport", go.transform);
            ScrollRect scroll = go.AddComponent<ScrollRect>();
            RectTransform content = (RectTransform)MakeObject("content", viewport).transform;
            content.anchorMin = content.anchorMax = content.pivot = new Vector2(0.5f, 1);
            content.sizeDelta = new Vector2(100, 600);
            scroll.content = content;
            scroll.viewport = viewport;
            scroll.verticalScrollbar = MakeScrollbar(go.transform, 20);
            scroll.verticalScrollbarSpacing = 4;
            scroll.verticalScrollbarVisibility = ScrollRect.ScrollbarVisibility.AutoHideAndExpandViewport;
            Canvas.ForceUpdateCanvases();
            NAssert.AreEqual(276f, viewport.rect.width, 1e-3f, "24 units inside");
            NAssert.AreEqual(0.5f, scroll.verticalScrollbar.size, 1e-3f);

            content.sizeDelta = new Vector2(100, 200);
            NAssert.IsTrue(Application.isPlaying, "scrollbars hide only in a playing application");
            Frame(0.02f);
            Frame(0.02f);
            Canvas.ForceUpdateCanvases();
            NAssert.IsFalse(scroll.verticalScrollbar.gameObject.activeSelf, "hidden when nothing scrolls");
            NAssert.AreEqual(300f, viewport.rect.width, 1e-3f, "the view fills the component again");
        }

        [Test]
        public void AScrollbarOfAViewWithoutContentMovesNothingUntilAContentIsSet()
        {
            GameObject go = MakeObject("scroll view", m_Canvas.transform);
            ((RectTransform)go.transform).sizeDelta = new Vector2(300, 300);
            ScrollRect scroll = go.AddComponent<ScrollRect>();
            scroll.horizontal = false;
            Scrollbar bar = MakeScrollbar(go.transform, 20);
            scroll.verticalScrollbar = bar;
            string[] logged = Logged(() => bar.value = 0.5f);
            NAssert.AreEqual(new string[0], logged);
            NAssert.AreEqual(0.5f, bar.value);
            NAssert.DoesNotThrow(() => scroll.normalizedPosition = new Vector2(0.5f, 0.25f));
            NAssert.DoesNotThrow(() => Frame(0.02f));

            RectTransform content = (RectTransform)MakeObject("content", go.transform).transform;
            content.anchorMin = content.anchorMax = content.pivot = new Vector2(0.5f, 1);
            content.sizeDelta = new Vector2(300, 600);
            scroll.content = content;
            Canvas.ForceUpdateCanvases();
            bar.value = 0.25f;
            NAssert.AreEqual(225f, content.anchoredPosition.y, 1e-3f, "three quarters of the hidden 300 above the top");
        }

        [Test]
        public void AReplacedScrollbarNoLongerScrolls()
        {
            RectTransform content;
            ScrollRect scroll = MakeView(600, out content);
            Scrollbar old = MakeScrollbar(scroll.transform, 20);
            scroll.verticalScrollbar = old;
            old.value = 0.5f;
            NAssert.AreEqual(150f, content.anchoredPosition.y, 1e-3f);
            scroll.verticalScrollbar = MakeScrollbar(scroll.transform, 20);
            old.value = 0;
            NAssert.AreEqual(150f, content.anchoredPosition.y, 1e-3f);
        }
    }
}
