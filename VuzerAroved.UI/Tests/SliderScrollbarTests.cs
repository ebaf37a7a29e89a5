using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Sliders and scrollbars 40 x 10 at the centre of a 64 x 64 overlay canvas (x 12 to 52),
    // each with a stretched container holding a 4-unit handle.
    [TestFixture]
    public class SliderScrollbarTests : UIFixture
    {
        const int kSize = 64;
        EventSystem m_System;
        Canvas m_Canvas;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
        }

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

        T Make<T>(out RectTransform handle) where T : Selectable
        {
            GameObject go = MakeObject(typeof(T).Name, m_Canvas.transform);
            ((RectTransform)go.transform).sizeDelta = new Vector2(40, 10);
            RectTransform area = Stretched("area", go.transform);
            handle = (RectTransform)MakeObject("handle", area).transform;
            handle.sizeDelta = new Vector2(4, 0);
            T control = go.AddComponent<T>();
            Engine.UpdateCanvases();
            return control;
        }

        Slider MakeSlider(out RectTransform handle)
        {
            Slider slider = Make<Slider>(out handle);
            slider.handleRect = handle;
            return slider;
        }

        PointerEventData At(float x)
        {
            return new PointerEventData(m_System) { position = new Vector2(x, 32), pressPosition = new Vector2(x, 32) };
        }

        [TestCase(2.5f, 2f)]
        [TestCase(3.5f, 4f)]
        [TestCase(-1f, 0f)]
        [TestCase(11f, 10f)]
        public void WholeNumbersRoundHalvesToEvenWithinTheBounds(float set, float stored)
        {
            RectTransform handle;
            Slider slider = MakeSlider(out handle);
            slider.maxValue = 10;
            slider.wholeNumbers = true;
            slider.value = set;
            NAssert.AreEqual(stored, slider.value);
        }

        [Test]
        public void EqualBoundsReadZeroAndARaisedMinimumMovesTheValue()
        {
            RectTransform handle;
            Slider slider = MakeSlider(out handle);
            List<float> changes = new List<float>();
            slider.onValueChanged.AddListener(changes.Add);
            slider.minValue = 0.5f;
            NAssert.AreEqual(new[] { 0.5f }, changes.ToArray());
            slider.maxValue = 0.5f;
            NAssert.AreEqual(0f, slider.normalizedValue);
            slider.OnPointerDown(At(40));
            NAssert.AreEqual(0.5f, slider.value, "a drag sets the minimum");
        }

        [Test]
        public void PressingTheHandleKeepsTheValueAndTheDragFollowsTheFinger()
        {
            RectTransform handle;
            Slider slider = MakeSlider(out handle);
            slider.value = 0.5f;
            Engine.UpdateCanvases();
            NAssert.AreEqual(new Vector2(0.5f, 0), handle.anchorMin);
            slider.OnPointerDown(At(33));
            NAssert.AreEqual(0.5f, slider.value);
            slider.OnDrag(At(43));
            NAssert.AreEqual(0.75f, slider.value, 1e-5f);

            slider.OnPointerUp(At(43));
            slider.OnPointerDown(At(22));
            NAssert.AreEqual(0.25f, slider.value, 1e-5f, "a press on the track jumps");
        }

        [Test]
        public void ARightToLeftSliderReversesDragsAndKeys()
        {
            RectTransform handle;
            Slider slider = MakeSlider(out handle);
            slider.direction = Slider.Direction.RightToLeft;
            slider.OnPointerDown(At(12));
            NAssert.AreEqual(1f, slider.value);
            slider.OnMove(new AxisEventData(m_System) { moveDir = MoveDirection.Right });
            NAssert.AreEqual(0.9f, slider.value, 1e-5f);
        }

        [Test]
        public void AVerticalSliderStepsOnUpAndDownAndNavigatesSideways()
        {
            RectTransform handle;
            Slider slider = MakeSlider(out handle);
            slider.direction = Slider.Direction.BottomToTop;
            GameObject neighbourObject = MakeObject("neighbour", m_Canvas.transform);
            ((RectTransform)neighbourObject.transform).anchoredPosition = new Vector2(-25, 0);
            Selectable neighbour = neighbourObject.AddComponent<Selectable>();
            slider.OnMove(new AxisEventData(m_System) { moveDir = MoveDirection.Up });
            NAssert.AreEqual(0.1f, slider.value, 1e-5f);
            slider.wholeNumbers = true;
            slider.maxValue = 5;
            slider.OnMove(new AxisEventData(m_System) { moveDir = MoveDirection.Up });
            NAssert.AreEqual(1f, slider.value);
            slider.OnMove(new AxisEventData(m_System) { moveDir = MoveDirection.Left });
            NAssert.AreSame(neighbour.gameObject, m_System.currentSelectedGameObject);
        }

        [Test]
        public void AFilledFillImageGetsTheAmountAndSpansItsContainer()
        {
            RectTransform handle;
            Slider slider = MakeSlider(out handle);
            RectTransform fill = Stretched("fill", Stretched("fill area", slider.transform));
            fill.gameObject.AddComponent<CanvasRenderer>();
            Image image = fill.gameObject.AddComponent<Image>();
            image.type = Image.Type.Filled;
            slider.fillRect = fill;
            slider.value = 0.25f;
            NAssert.AreEqual(0.25f, image.fillAmount);
            NAssert.AreEqual(Vector2.one, fill.anchorMax);
        }

        Scrollbar MakeScrollbar(out RectTransform handle)
        {
            Scrollbar bar = Make<Scrollbar>(out handle);
            bar.handleRect = handle;
            handle.sizeDelta = Vector2.zero;
            return bar;
        }

        [TestCase(Scrollbar.Direction.LeftToRight, 0.5f, 0.4f, 0.6f)]
        [TestCase(Scrollbar.Direction.RightToLeft, 0.5f, 0.4f, 0.6f)]
        [TestCase(Scrollbar.Direction.RightToLeft, 0f, 0.8f, 1f)]
        [TestCase(Scrollbar.Direction.BottomToTop, 1f, 0.8f, 1f)]
        public void TheHandleSpansItsSizeOfTheContainer(Scrollbar.Direction direction, float value, float from, float to)
        {
            RectTransform handle;
            Scrollbar bar = MakeScrollbar(out handle);
            bar.direction = direction;
            bar.value = value;
            int axis = direction == Scrollbar.Direction.BottomToTop ? 1 : 0;
            NAssert.AreEqual(from, handle.anchorMin[axis], 1e-5f);
            NAssert.AreEqual(to, handle.anchorMax[axis], 1e-5f);
        }

        [Test]
        public void FiveStepsSnapHalvesToEvenAndNotifyOnTheSteppedValue()
        {
            RectTransform handle;
            Scrollbar bar = MakeScrollbar(out handle);
            List<float> changes = new List<float>();
            bar.onValueChanged.AddListener(changes.Add);
            bar.value = 0.375f;
            bar.numberOfSteps = 5;
            NAssert.AreEqual(0.5f, bar.value);
            bar.value = 0.3f;
            NAssert.AreEqual(0.25f, bar.value);
            changes.Clear();
            bar.value = 0.26f;
            NAssert.AreEqual(new[] { 0.25f }, changes.ToArray(), "the stored 0.3 differs from the stepped 0.25");
        }

        [Test]
        public void ASizeOfOneFillsTheContainerAndCannotBeDragged()
        {
            RectTransform handle;
            Scrollbar bar = MakeScrollbar(out handle);
            bar.size = 1;
            NAssert.AreEqual(Vector2.zero, handle.anchorMin);
            NAssert.AreEqual(Vector2.one, handle.anchorMax);
            bar.OnBeginDrag(At(32));
            bar.OnDrag(At(50));
            NAssert.AreEqual(0f, bar.value);
        }

        [Test]
        public void HoldingBesideTheHandlePagesOnceAFrameUntilItCoversThePointer()
        {
            RectTransform handle;
            Scrollbar bar = MakeScrollbar(out handle);
            bar.size = 0.25f;
            Engine.UpdateCanvases();
            PointerEventData press = At(50);
            bar.OnPointerDown(press);
            NAssert.AreEqual(0.25f, bar.value, "the first page at the press");
            List<float> seen = new List<float>();
            for (int i = 0; i < 5; i++)
            {
                Engine.UpdateCanvases();
                Frame(0.125f);
                seen.Add(bar.value);
            }
            NAssert.AreEqual(1f, seen[seen.Count - 1], string.Join(" ", seen.ConvertAll(v => v.ToString()).ToArray()));
            bar.OnPointerUp(press);
            bar.value = 0;
            Frame(0.125f);
            NAssert.AreEqual(0f, bar.value, "released: no more paging");
        }

        [Test]
        public void ASecondPressInTheSameFramePagesOnceAndThenOncePerFrame()
        {
            RectTransform handle;
            Scrollbar bar = MakeScrollbar(out handle);
            bar.size = 0.1f;
            Engine.UpdateCanvases();
            PointerEventData press = At(50);
            bar.OnPointerDown(press);
            bar.OnPointerUp(press);
            bar.OnPointerDown(press);
            NAssert.AreEqual(0.2f, bar.value, 1e-5f, "each press pages once");
            List<float> seen = new List<float>();
            for (int i = 0; i < 2; i++)
            {
                Engine.UpdateCanvases();
                Frame(0.125f);
                seen.Add(bar.value);
            }
            NAssert.AreEqual(0.3f, seen[0], 1e-5f, "one page a frame while held");
            NAssert.AreEqual(0.4f, seen[1], 1e-5f);
            bar.OnPointerUp(press);
            Frame(0.125f);
            bar.OnPointerDown(press);
            Engine.UpdateCanvases();
            Frame(0.125f);
            NAssert.AreEqual(0.6f, bar.value, 1e-5f, "a later press pages again");
            bar.OnPointerUp(press);
            Frame(0.125f);
            NAssert.AreEqual(0.6f, bar.value, 1e-5f, "released: no more paging");
        }

        [Test]
        public void AScriptSetsASliderAndAScrollbarWithTheirCallbacks()
        {
            RectTransform sliderHandle;
            Slider slider = MakeSlider(out sliderHandle);
            List<float> changes = new List<float>();
            slider.onValueChanged.AddListener(changes.Add);
            slider.Set(0.25f);
            NAssert.AreEqual(0.25f, sliderHandle.anchorMin.x);
            RectTransform barHandle;
            Scrollbar bar = MakeScrollbar(out barHandle);
            bar.onValueChanged.AddListener(changes.Add);
            bar.Set(0.5f);
            NAssert.AreEqual(0.4f, barHandle.anchorMin.x, 1e-5f);
            NAssert.AreEqual(new[] { 0.25f, 0.5f }, changes.ToArray());
        }
    }
}
