using System.Linq;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngineVirtualScrollListTests
{
    // Anchors, clamps, glides, snap-back, scrollbar and wheel on a vertical list of rows 100
    // high in a viewport 400 high (Top 200, Bottom -200): `rows` rows reach MaxBottom -100·rows.
    // Rows are narrower than the viewport, so that no list rests against its left edge.
    [TestFixture]
    public class MovementTests : ListFixture
    {
        VirtualScrollDragInput input;
        RData prefab;

        void MakeList(int rows, params System.Type[] behaviours)
        {
            prefab = EntryPrefab("row", 180, 100);
            BeginList();
            StandardParts();
            input = Part<VirtualScrollDragInput>();
            foreach (System.Type type in behaviours)
                listObject.AddComponent(type);
        }

        void Fill(int rows)
        {
            Build();
            Preload(prefab);
            AddEntries(prefab, rows);
            Frames(2);
        }

        float Y { get { return Container.LocalPosition.y; } }

        [Test]
        public void TheAnchorFollowsTheEdgeTheContentRestsAgainst()
        {
            MakeList(10);
            Fill(10);
            Assert.AreEqual(200f, Y, "the first row scrolled the list to its top");
            Assert.AreEqual(EScrollTo.Top, Scroller.CurrentScrollAnchor);
            Scroller.ScrollTo(new Vector3(0f, 200.0005f, 0f));
            Assert.AreEqual(EScrollTo.Top, Scroller.CurrentScrollAnchor, "0.0005 from the top counts as the top");
            Scroller.ScrollTo(new Vector3(0f, 200.002f, 0f));
            Assert.AreEqual(EScrollTo.Custom, Scroller.CurrentScrollAnchor, "0.002 keeps the previous anchor");
            Scroller.ScrollTo(EScrollTo.Custom);
            Assert.AreEqual(Vector3.zero, Container.LocalPosition);
            Scroller.ScrollTo(new Vector3(float.NaN, 5f, 0f));
            Assert.AreEqual(Vector3.zero, Container.LocalPosition, "a target that is no point moves nothing");
        }

        [Test]
        public void ContentRestingOnBothEdgesIsAnchoredAtTheTop()
        {
            MakeList(4);
            Fill(4);
            Scroller.ScrollTo(EScrollTo.Bottom);
            Assert.AreEqual(EScrollTo.Top, Scroller.CurrentScrollAnchor, "the top test comes after the bottom one");
            Scroller.ScrollTo(new Vector3(-10f, 200f, 0f));
            Assert.AreEqual(EScrollTo.Left, Scroller.CurrentScrollAnchor, "the left test comes last and wins");
        }

        [Test]
        public void AnEmptyListTakesTheDefaultAnchorOfItsDirection()
        {
            prefab = EntryPrefab("row", 200, 100);
            BeginList(EFillDirection.BottomToTop);
            StandardParts();
            Build();
            Scroller.ScrollTo(new Vector3(0f, 30f, 0f));
            Assert.AreEqual(EScrollTo.Bottom, Scroller.CurrentScrollAnchor);
        }

        // rows, tolerance -> hard range of y, elastic range of y.
        [TestCase(10, 0.1f, 200f, 800f, 160f, 840f)]
        [TestCase(3, 0.1f, 100f, 200f, 100f, 200f)]
        public void HardAndElasticLimits(int rows, float tolerance, float low, float high, float elasticLow, float elasticHigh)
        {
            MakeList(rows, typeof(ElasticProbe));
            listObject.GetComponent<ElasticProbe>().Tolerance = tolerance;
            Fill(rows);
            ElasticProbe clamp = listObject.GetComponent<ElasticProbe>();
            Assert.AreEqual(low, clamp.Hard(new Vector3(0f, -5000f, 3f)).y);
            Assert.AreEqual(high, clamp.Hard(new Vector3(0f, 5000f, 3f)).y);
            Assert.AreEqual(3f, clamp.Hard(new Vector3(0f, 5000f, 3f)).z, "z passes");
            Assert.AreEqual(elasticLow, clamp.Elastic(new Vector3(0f, -5000f, 0f)).y, 1e-3f);
            Assert.AreEqual(elasticHigh, clamp.Elastic(new Vector3(0f, 5000f, 0f)).y, 1e-3f);
            Vector3 outside = new Vector3(0f, -5000f, 0f);
            Assert.IsTrue(clamp.ClampIfRequired(ref outside));
            Assert.AreEqual(-5000f, outside.y, "ClampIfRequired only reports");
            clamp.LockY = true;
            Assert.AreEqual(-5000f, clamp.Hard(outside).y);
            Assert.AreEqual(float.NegativeInfinity, clamp.LowClampBounds.y);
        }

        [Test]
        public void FixedAndDisabledClamps()
        {
            MakeList(10, typeof(FixedBoundsClampBehaviour));
            Fill(10);
            Container.TranslateTo(new Vector3(0f, 5000f, 0f));
            Assert.AreEqual(800f, Y, "the container clamps and still moves");
            DisabledClampingBehaviour none = listObject.AddComponent<DisabledClampingBehaviour>();
            Assert.AreEqual(new Vector3(1e6f, -1e6f, 2f), none.Clamp(new Vector3(1e6f, -1e6f, 2f)));
        }

        // 60 units past the top at 300 units per second: back on the hard limit in 0.4 s.
        [Test]
        public void TheElasticClampSnapsBackAfterARelease()
        {
            MakeList(10, typeof(ElasticBoundsClampBehaviour));
            ElasticBoundsClampBehaviour clamp = listObject.GetComponent<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.2f;
            clamp.ScrollBackVelocity = new Vector2(0f, -300f);
            Fill(10);
            Container.TranslateTo(new Vector3(0f, 140f, 0f));
            Assert.AreEqual(140f, Y, "left alone, a list taller than its viewport is not clamped");
            input.OnEndDrag(Pointer(Vector2.zero));
            Assert.IsTrue(clamp.IsSnappingBack);
            Frames(2);
            Assert.AreEqual(140f + 60f - 60f * 0.5f * 0.5f, Y, 1e-3f, "half way in time, three quarters of the way");
            Frames(2);
            Assert.AreEqual(200f, Y, 1e-3f);
            Frames(1);
            Assert.IsFalse(clamp.IsSnappingBack);
            Assert.AreEqual(200f, Y);
        }

        [Test]
        public void APointerDownStopsTheSnapBack()
        {
            MakeList(10, typeof(ElasticBoundsClampBehaviour));
            ElasticBoundsClampBehaviour clamp = listObject.GetComponent<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.2f;
            clamp.ScrollBackVelocity = new Vector2(0f, 300f);
            Fill(10);
            Container.TranslateTo(new Vector3(0f, 140f, 0f));
            input.OnEndDrag(Pointer(Vector2.zero));
            Frames(1);
            input.OnPointerDown(Pointer(Vector2.zero));
            float stopped = Y;
            Frames(3);
            Assert.AreEqual(stopped, Y);
            Assert.IsFalse(clamp.IsSnappingBack);
        }

        // A last drag delta of (0, 20) with momentum 10: release velocity (0, 200), which with a
        // deceleration of 500 glides 20 units further in 0.2 s.
        [Test]
        public void AReleasedDragGlidesOnAndStops()
        {
            MakeList(10, typeof(MomentumDragBehaviour), typeof(FixedBoundsClampBehaviour));
            Fill(10);
            MomentumDragBehaviour drag = listObject.GetComponent<MomentumDragBehaviour>();
            input.OnDrag(Pointer(new Vector2(5f, 20f)));
            Assert.AreEqual(220f, Y, "the content follows the finger along its axis only");
            Assert.AreEqual(0f, Container.LocalPosition.x);
            Assert.AreEqual(new Vector2(0f, 200f), drag.ReleaseVelocity);
            Assert.IsTrue(drag.IsMoving && drag.IsDragging);
            input.OnEndDrag(Pointer(Vector2.zero));
            Assert.IsTrue(drag.IsGliding);
            Frame(0.1f);
            Assert.AreEqual(235f, Y, 1e-3f);
            Frame(0.1f);
            Assert.AreEqual(240f, Y, 1e-3f);
            Frame(0.1f);
            Assert.AreEqual(240f, Y, 1e-3f);
            Assert.IsFalse(drag.IsMoving || drag.IsGliding);

            input.OnDrag(Pointer(new Vector2(0f, 20f)));
            input.OnEndDrag(Pointer(Vector2.zero));
            input.OnPointerDown(Pointer(Vector2.zero));
            Assert.IsFalse(drag.IsMoving || drag.IsGliding, "a pointer-down stops the glide at once");

            float y = Y;
            input.OnDrag(Pointer(new Vector2(float.NaN, float.PositiveInfinity)));
            Assert.AreEqual(y, Y, "a drag that is no number moves nothing");
            drag.Deceleration = 0f;
            input.OnDrag(Pointer(new Vector2(0f, 20f)));
            input.OnEndDrag(Pointer(Vector2.zero));
            Assert.IsFalse(drag.IsGliding, "no deceleration, no glide");
            Assert.IsFalse(drag.IsMoving);
        }

        [Test]
        public void TheGlideStopsAtTheClampLimit()
        {
            MakeList(10, typeof(MomentumDragBehaviour), typeof(FixedBoundsClampBehaviour));
            Fill(10);
            Scroller.ScrollTo(new Vector3(0f, 770f, 0f));
            input.OnDrag(Pointer(new Vector2(0f, 20f)));
            input.OnEndDrag(Pointer(Vector2.zero));
            Frames(5);
            Assert.AreEqual(800f, Y, 1e-3f);
            Assert.AreEqual(EScrollTo.Bottom, Scroller.CurrentScrollAnchor);
        }

        // Rows of 100 from the top, content limits 200..800: resting at y, the row whose centre
        // is nearest the viewport's origin lies at 250, 350 ... 
        [Test]
        public void ACentringGlideEndsWithARowAtTheOriginWhenTheLimitsAllowIt()
        {
            MakeList(10, typeof(CenterOnChildDragBehaviour), typeof(FixedBoundsClampBehaviour));
            Fill(10);
            CenterOnChildDragBehaviour drag = listObject.GetComponent<CenterOnChildDragBehaviour>();
            Assert.AreEqual(new Vector2(0f, 250f), drag.ClampOnChild(new Vector2(0f, 221.45f)), "the row nearest the origin is centred");
            Assert.AreEqual(new Vector2(0f, 800f), drag.ClampOnChild(new Vector2(0f, 820f)),
                            "an end past the limit keeps its own place, clamped");

            input.OnDrag(Pointer(new Vector2(0f, 13f)));
            Assert.AreEqual(213f, Y);
            input.OnEndDrag(Pointer(Vector2.zero));
            Assert.IsTrue(drag.IsGliding && drag.IsMoving);
            Assert.IsFalse(drag.IsDragging);
            Frames(10);
            Assert.AreEqual(250f, Y, 1e-3f, "the natural end 221.45 became the centred row's place");
            Assert.IsFalse(drag.IsMoving || drag.IsGliding);
        }

        // Parts destroyed one by one, the configuration first: the drag behaviour still goes
        // without an error.
        [Test]
        public void ADragBehaviourOutlivingItsConfigurationGoesWithoutError()
        {
            MakeList(3, typeof(MomentumDragBehaviour));
            Fill(3);
            MomentumDragBehaviour drag = listObject.GetComponent<MomentumDragBehaviour>();
            string[] raised = Logged(LogType.Exception, () =>
            {
                Object.DestroyImmediate(config);
                Object.DestroyImmediate(drag);
            });
            Assert.IsEmpty(raised);
            Assert.IsTrue(drag == null);
        }

        // Entry prefabs: only the draggable one gets a relay, and drags on it move the list.
        [Test]
        public void DragsOnDraggableRowsDriveTheListAndOtherRowsGetNoRelay()
        {
            RData grip = EntryPrefab("grip", 180, 100, true);
            RData still = EntryPrefab("still", 180, 100);
            BeginList();
            StandardParts();
            Build();
            Preload(grip);
            Preload(still);
            AddEntries(grip, 1);
            AddEntries(still, 1);
            Frames(5);
            Assert.IsNotNull(Controller.GetItemAt(0).Target, "both rows are shown");
            Assert.IsNotNull(Controller.GetItemAt(1).Target, "both rows are shown");
            GameObject gripRow = ((VirtualScrollItem)Controller.GetItemAt(0).Target).gameObject;
            GameObject stillRow = ((VirtualScrollItem)Controller.GetItemAt(1).Target).gameObject;
            Assert.IsNull(stillRow.GetComponent<VirtualScrollDragInput>(), "a row that is not draggable gets no relay");
            VirtualScrollDragInput relay = gripRow.GetComponent<VirtualScrollDragInput>();
            Assert.IsNotNull(relay, "a draggable row gets a relay");
            float y = Y;
            relay.OnDrag(Pointer(new Vector2(0f, 30f)));
            Assert.AreEqual(y + 30f, Y, "a drag on the draggable row moves the content");
        }

        // The relays the drag behaviour takes at its start are the active ones of the list's
        // objects; one switched on later does not drive the list.
        [Test]
        public void OnlyTheRelaysActiveAtTheStartDriveTheList()
        {
            MakeList(10);
            GameObject hidden = Make("hidden panel", listObject.transform);
            VirtualScrollDragInput late = hidden.AddComponent<VirtualScrollDragInput>();
            hidden.SetActive(false);
            Fill(10);
            hidden.SetActive(true);
            float y = Y;
            late.OnDrag(Pointer(new Vector2(0f, 30f)));
            Assert.AreEqual(y, Y, "a relay that was inactive at the start moves nothing");
            input.OnDrag(Pointer(new Vector2(0f, 30f)));
            Assert.AreEqual(y + 30f, Y, "the list's own relay does");
        }

        VirtualScrollbarVertical AddScrollbar(float height)
        {
            return AddScrollbar<VirtualScrollbarVertical>(new Vector2(20f, height));
        }

        T AddScrollbar<T>(Vector2 size) where T : AbstractVirtualScrollbar
        {
            GameObject bar = Make("scrollbar", canvasObject.transform);
            ((RectTransform)bar.transform).sizeDelta = size;
            bar.AddComponent<Scrollbar>();
            T link = bar.AddComponent<T>();
            config.UseScrollbar = true;
            config.m_ScrollbarObject = bar;
            return link;
        }

        [Test]
        public void TheScrollbarAndTheListFollowEachOther()
        {
            MakeList(10, typeof(FixedBoundsClampBehaviour));
            VirtualScrollbarVertical link = AddScrollbar(300f);
            Fill(10);
            Scrollbar widget = link.GetComponent<Scrollbar>();
            Assert.AreEqual(0.3f, widget.size, 1e-5f);
            foreach (float[] pair in new[] { new[] { 0f, 200f }, new[] { 0.5f, 500f }, new[] { 1f, 800f } })
            {
                link.OnScrollChanged(pair[0]);
                Assert.AreEqual(pair[1], Y, 1e-3f, "value " + pair[0]);
            }
            Scroller.ScrollTo(new Vector3(0f, 350f, 0f));
            Assert.AreEqual(0.25f, widget.value, 1e-5f, "the list moves the handle");
            Assert.AreEqual(350f, Y, "without the handle moving the list back");
            link.SetHandleValue(widget.value);
            Assert.IsFalse(link.m_IgnoreNextChange, "a held value written leaves no flag behind");
            widget.value = 0.5f;
            Assert.AreEqual(500f, Y, 1e-3f, "the user's next move scrolls the list");
        }

        // A row of 15 cells 100 wide (MaxLeft 0, MaxWidth 1500) in a viewport 600 wide (Left
        // -300): the handle runs from the left edge to the right one.
        [Test]
        public void AHorizontalScrollbarRunsTheContentFromItsLeftEdgeToItsRightEdge()
        {
            prefab = EntryPrefab("cell", 100, 100);
            BeginList(EFillDirection.LeftToRight);
            ((RectTransform)mask.transform).sizeDelta = new Vector2(600f, ViewportHeight);
            StandardParts(true);
            listObject.AddComponent<FixedBoundsClampBehaviour>();
            VirtualScrollbarHorizontal link = AddScrollbar<VirtualScrollbarHorizontal>(new Vector2(600f, 20f));
            Fill(15);
            IScrollListViewport viewport = config.ViewPort<IScrollListViewport>();
            Assert.AreEqual(new[] { -300f, 600f, 0f, 1500f }, new[] { viewport.Left, viewport.Width, Container.MaxLeft, Container.MaxWidth });
            Assert.AreEqual(0.4f, link.GetComponent<Scrollbar>().size, 1e-5f);
            foreach (float[] pair in new[] { new[] { 0f, -300f }, new[] { 0.5f, -750f }, new[] { 1f, -1200f } })
            {
                link.OnScrollChanged(pair[0]);
                Assert.AreEqual(pair[1], Container.LocalPosition.x, 1e-3f, "value " + pair[0]);
            }
        }

        // scrollbar height, content size -> handle size, shown.
        [TestCase(300f, 1000f, 0.3f, true)]
        [TestCase(300f, 10000f, 0.1f, true)]
        [TestCase(300f, 200f, 1f, false)]
        [TestCase(300f, 300f, 1f, true)]
        [TestCase(300f, 299f, 1f, false)]
        public void HandleSizeAndVisibility(float height, float content, float size, bool shown)
        {
            MakeList(10);
            VirtualScrollbarVertical link = AddScrollbar(height);
            Fill(10);
            link.SetContentSize(content);
            Assert.AreEqual(size, link.GetComponent<Scrollbar>().size, 1e-5f);
            Assert.AreEqual(shown, link.gameObject.activeSelf);
        }

        MouseWheelControllerVertical AddWheel()
        {
            GameObject wheelObject = Make("wheel", canvasObject.transform);
            MouseWheelControllerVertical wheel = wheelObject.AddComponent<MouseWheelControllerVertical>();
            config.UseMouseWheel = true;
            config.m_MouseWheelObject = wheelObject;
            return wheel;
        }

        [Test]
        public void WheelStepsMoveTheContentAndStartTheSnapBack()
        {
            MakeList(10, typeof(ElasticBoundsClampBehaviour));
            MouseWheelControllerVertical wheel = AddWheel();
            ElasticBoundsClampBehaviour clamp = listObject.GetComponent<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.2f;
            clamp.ScrollBackVelocity = new Vector2(0f, 300f);
            Fill(10);
            VuzerAroved.EventSystems.PointerEventData e = Pointer(Vector2.zero);
            e.scrollDelta = new Vector2(0f, -0.3f);
            wheel.OnScroll(e);
            Assert.AreEqual(230f, Y, 1e-3f, "a wheel delta of -0.3 at sensitivity 100 steps (0, 30)");
            Assert.IsFalse(clamp.IsSnappingBack, "inside the hard limits nothing snaps back");
            e.scrollDelta = new Vector2(0f, 2f);
            wheel.OnScroll(e);
            Assert.AreEqual(120f, Y, 1e-3f, "clamped to the elastic limit while the wheel scrolls");
            Assert.IsTrue(clamp.IsSnappingBack);
            e.scrollDelta = new Vector2(0f, float.NaN);
            wheel.OnScroll(e);
            Assert.AreEqual(120f, Y, 1e-3f, "a step that is no number moves nothing");
            Frames(10);
            Assert.AreEqual(200f, Y, 1e-3f, "snapped back");
            wheel.Enabled = false;
            e.scrollDelta = new Vector2(0f, 1f);
            wheel.OnScroll(e);
            Assert.AreEqual(200f, Y, 1e-3f);
        }

        // With a scrollbar beside the wheel, a wheel step past the top still stops on the elastic
        // limit (200 - 0.2 x 400), and so does a move while the scrollbar is held.
        [Test]
        public void AWheelStepBesideAScrollbarKeepsTheElasticLimits()
        {
            MakeList(10, typeof(ElasticBoundsClampBehaviour));
            VirtualScrollbarVertical link = AddScrollbar(300f);
            MouseWheelControllerVertical wheel = AddWheel();
            ElasticBoundsClampBehaviour clamp = listObject.GetComponent<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.2f;
            Fill(10);
            Assert.AreEqual(200f, Y, 1e-3f);
            VuzerAroved.EventSystems.PointerEventData e = Pointer(Vector2.zero);
            e.scrollDelta = new Vector2(0f, 2f);
            wheel.OnScroll(e);
            Assert.AreEqual(120f, Y, 1e-3f, "the wheel scrolls within the elastic limits though the scrollbar is idle");
            Assert.IsFalse(clamp.IsSnappingBack, "no scroll-back velocity, no snap-back");
            link.OnPointerDown(Pointer(Vector2.zero));
            Container.TranslateTo(new Vector3(0f, 5000f, 0f));
            Assert.AreEqual(880f, Y, 1e-3f, "a held scrollbar keeps the elastic limits too (800 + 80)");
            link.OnPointerUp(Pointer(Vector2.zero));
        }
    }
}
