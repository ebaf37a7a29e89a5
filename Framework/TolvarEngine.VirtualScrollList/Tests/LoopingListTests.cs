using System.Linq;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineVirtualScrollListTests
{
    // A looping list lays its records around the centre record along the loop and shows the
    // ones nearest to it: with a display count of 4, h = 2 forward and (odd counts) 2 back.
    [TestFixture]
    public class LoopingListTests : ListFixture
    {
        // A vertical looping list: its parts, not yet built.
        void BeginLoopingList(int maxDisplay)
        {
            BeginList(EFillDirection.TopToBottom, 0f, maxDisplay);
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Part<InfiniteListPositionningBehaviour>();
            Part<InfiniteListClampBehaviour>();
        }

        [TestCase(5, 5)]
        [TestCase(7, 5)]
        public void TheLoopIsLaidOutAroundTheCentre(int entries, int shown)
        {
            RData prefab = EntryPrefab("row", 180, 100);
            BeginLoopingList(4);
            Build();
            Preload(prefab);
            AddEntries(prefab, entries);
            Frames(3);
            Vector3 p = Container.LocalPosition;
            IVirtualScrollItemMetaData centre = Positioning.ItemCloserToPosition(new Vector2(p.x, p.y));
            int visible = Enumerable.Range(0, entries).Count(i => Controller[i].State == 1);
            Assert.AreEqual(shown, visible);
            Assert.AreEqual(shown, Positioning.VisibleRecords.Count);
            // Along the loop from the centre, each shown neighbour sits one row further.
            for (int k = 1; k <= 2; k++)
            {
                IVirtualScrollItemMetaData after = Controller[(centre.Index + k) % entries];
                IVirtualScrollItemMetaData before = Controller[(centre.Index - k + entries) % entries];
                Assert.AreEqual(centre.Position.y - 100f * k, after.Position.y, 1e-3f, "after " + k);
                Assert.AreEqual(centre.Position.y + 100f * k, before.Position.y, 1e-3f, "before " + k);
                Assert.AreEqual(1, after.State);
                Assert.AreEqual(1, before.State);
            }
            Container.TranslateTo(new Vector3(0f, 1e5f, 0f));
            Assert.AreEqual(1e5f, Container.LocalPosition.y, "a list that loops has no ends");
        }

        // An empty looping list has no record to centre on: a drag let go with a centring glide
        // raises nothing, and the list comes to rest.
        [Test]
        public void AnEmptyLoopingListDraggedAndLetGoComesToRest()
        {
            BeginLoopingList(4);
            VirtualScrollDragInput input = Part<VirtualScrollDragInput>();
            CenterOnChildDragBehaviour drag = Part<CenterOnChildDragBehaviour>();
            Build();
            Frames(2);
            string[] raised = Logged(LogType.Exception, () =>
            {
                input.OnDrag(Pointer(new Vector2(0f, 30f)));
                input.OnEndDrag(Pointer(Vector2.zero));
                Frames(10);
            });
            Assert.IsEmpty(raised);
            Assert.IsFalse(drag.IsMoving || drag.IsGliding || drag.IsDragging);
            Assert.AreEqual(0, Positioning.MidIndex);
        }

        [Test]
        public void AShortLoopingListIsAnOrdinaryOne()
        {
            RData prefab = EntryPrefab("row", 180, 100);
            BeginLoopingList(10);
            Build();
            Preload(prefab);
            AddEntries(prefab, 6);
            Frames(3);
            Assert.AreEqual(new[] { -50f, -150f, -250f, -350f, -450f, -550f }, Enumerable.Range(0, 6).Select(i => Controller[i].Position.y).ToArray());
            Container.TranslateTo(new Vector3(0f, 1e5f, 0f));
            Assert.AreEqual(400f, Container.LocalPosition.y, "fewer entries than the display count: hard limits");
        }
    }
}
