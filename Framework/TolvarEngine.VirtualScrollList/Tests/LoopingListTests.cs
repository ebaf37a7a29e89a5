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
        [TestCase(5, 5)]
        [TestCase(7, 5)]
        public void TheLoopIsLaidOutAroundTheCentre(int entries, int shown)
        {
            RData prefab = EntryPrefab("row", 180, 100);
            BeginList(EFillDirection.TopToBottom, 0f, 4);
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Part<InfiniteListPositionningBehaviour>();
            Part<InfiniteListClampBehaviour>();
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

        [Test]
        public void AShortLoopingListIsAnOrdinaryOne()
        {
            RData prefab = EntryPrefab("row", 180, 100);
            BeginList(EFillDirection.TopToBottom, 0f, 10);
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Part<InfiniteListPositionningBehaviour>();
            Part<InfiniteListClampBehaviour>();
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
