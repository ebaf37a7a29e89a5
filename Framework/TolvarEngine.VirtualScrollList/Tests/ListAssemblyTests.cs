using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineVirtualScrollListTests
{
    // Assembling a list, laying its records out and pooling their display items.
    [TestFixture]
    public class ListAssemblyTests : ListFixture
    {
        [Test]
        public void AListWithoutItemContainerIsSwitchedOffNamingIt()
        {
            BeginList();
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollerControllerVertical>();
            string[] errors = Logged(LogType.Exception, Build).Concat(Logged(LogType.Error, () => { })).ToArray();
            Assert.IsFalse(listObject.activeSelf, "the list's object is deactivated");
            Assert.IsFalse(list.IsReady);
            Assert.IsTrue(errors.Any(e => e.Contains(typeof(IVirtualScrollListItemContainer).ToString())), string.Join("\n", errors));
        }

        [Test]
        public void AMaskThatIsNoRectTransformFailsTheViewportWithTheCastError()
        {
            BeginList();
            GameObject plainMask = new GameObject("plain mask");
            made.Add(plainMask);
            plainMask.transform.SetParent(listObject.transform, false);
            config.Mask = plainMask;
            StandardParts();
            ScrollListViewport viewport = listObject.GetComponent<ScrollListViewport>();
            Assert.Throws<InvalidCastException>(() => viewport.Init(config));
            string[] errors = Logged(LogType.Exception, Build);
            Assert.IsFalse(list.IsReady, "the list is not made ready past the failed part");
            Assert.IsTrue(errors.Any(e => e.Contains(typeof(InvalidCastException).Name)), string.Join("\n", errors));
        }

        [Test]
        public void OnlyMissingBehavioursAreAdded()
        {
            BeginList();
            StandardParts();
            MomentumDragBehaviour drag = Part<MomentumDragBehaviour>();
            Build();
            Assert.IsTrue(list.IsReady);
            Assert.AreSame(drag, config.GetBehaviour<IDragBehaviour>());
            Assert.AreEqual(1, listObject.GetComponents<AbstractDragBehaviour>().Length, "the drag behaviour already there stays the only one");
            Assert.IsNotNull(listObject.GetComponent<VerticalScrollBehaviour>());
            Assert.IsNotNull(listObject.GetComponent<DisabledClampingBehaviour>());
        }

        [Test]
        public void ABadFillDirectionLogsOnceAndLaysOutNothing()
        {
            RData prefab = EntryPrefab("row", 200, 100);
            BeginList((EFillDirection)7);
            StandardParts();
            string[] errors = Logged(LogType.Error, () =>
            {
                Build();
                Preload(prefab);
                AddEntries(prefab, 3);
                Frames(3);
            });
            Assert.AreEqual(1, errors.Count(e => e.Contains(string.Format(VirtualScrollListTexts.BadFillDirection, 7, listObject).Substring(0, 20))), string.Join("\n", errors));
            Assert.IsNull(listObject.GetComponent<VerticalScrollBehaviour>());
            Assert.IsNull(listObject.GetComponent<HorizontalScrollBehaviour>());
            Assert.AreEqual(3, Controller.Count);
            Assert.IsTrue(Enumerable.Range(0, 3).All(i => Controller[i].Position == Vector2.zero), "nothing is laid out");
        }

        [Test]
        public void TheAttachedExtentFollowsTheLowestAndHighestIndex()
        {
            RData prefab = EntryPrefab("row", 200, 100);
            BeginList();
            StandardParts();
            Build();
            Assert.AreEqual(new[] { 0f, 0f, 0f, 0f, 0f, 0f }, new[] { Container.Top, Container.Bottom, Container.Left, Container.Right, Container.Height, Container.Width });
            Assert.IsNull(Container.FirstItem);
            foreach (int index in new[] { 7, 3, 9 })
            {
                VirtualScrollItemMetaData record = new VirtualScrollItemMetaData();
                record.Init(200f, 100f, new VirtualScrollEntry(prefab, null), index);
                record.SetPosition(0f, -50f - 100f * index);
                Container.AddChild(record);
            }
            Assert.AreEqual(3, Container.FirstItem.Index);
            Assert.AreEqual(9, Container.LastItem.Index);
            Assert.AreEqual(-300f, Container.Top);
            Assert.AreEqual(-1000f, Container.Bottom);
            Assert.AreEqual(700f, Container.Height);
        }

        // Records of height 100 with a spacing of 10: -50, -160, -270 from the top; the list's
        // bounds follow its first and last records in either vertical direction.
        [TestCase(EFillDirection.TopToBottom, new[] { -50f, -160f, -270f }, 0f, -320f)]
        [TestCase(EFillDirection.BottomToTop, new[] { -50f, 60f, 170f }, 220f, -100f)]
        public void RecordsAreLaidOutOutwardFromTheFirst(EFillDirection direction, float[] centres, float maxTop, float maxBottom)
        {
            RData prefab = EntryPrefab("row", 200, 100);
            BeginList(direction, 10f);
            StandardParts();
            Build();
            Preload(prefab);
            AddEntries(prefab, 3);
            Assert.AreEqual(centres, Enumerable.Range(0, 3).Select(i => Controller[i].Position.y).ToArray());
            Assert.AreEqual(maxTop, Container.MaxTop);
            Assert.AreEqual(maxBottom, Container.MaxBottom);
        }

        // A positioning behaviour left without a scroll behaviour to follow its first record.
        public class UnscrolledPositioning : DefaultPositioningBehaviour
        {
            public override void Init(IVirtualScrollListConfig config)
            {
                base.Init(config);
                m_ScrollBehaviour = null;
            }
        }

        [Test]
        public void WithoutAScrollBehaviourTheFirstRecordIsStillPlaced()
        {
            RData prefab = EntryPrefab("row", 200, 100);
            BeginList(EFillDirection.TopToBottom, 10f);
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Engine.EnsureScriptAsset(typeof(UnscrolledPositioning));
            Part<UnscrolledPositioning>();
            Build();
            Preload(prefab);
            AddEntries(prefab, 3);
            Assert.AreEqual(new[] { -50f, -160f, -270f }, Enumerable.Range(0, 3).Select(i => Controller[i].Position.y).ToArray());
            Assert.AreEqual(0, Positioning.MidIndex, "the first record is the centre");
        }

        [Test]
        public void HorizontalRecordsSitBesideTheCentre()
        {
            RData prefab = EntryPrefab("cell", 100, 100);
            BeginList(EFillDirection.RightToLeft, 10f);
            StandardParts(true);
            Build();
            Preload(prefab);
            AddEntries(prefab, 3);
            Assert.AreEqual(new[] { -50f, -160f, -270f }, Enumerable.Range(0, 3).Select(i => Controller[i].Position.x).ToArray());
            Assert.AreEqual(EScrollTo.Right, Scroller.CurrentScrollAnchor);
        }

        [Test]
        public void EntriesAreInsertedInsideTheListAndRemovedByEntry()
        {
            RData prefab = EntryPrefab("row", 200, 100);
            BeginList();
            StandardParts();
            Build();
            Preload(prefab);
            VirtualScrollEntry first = new VirtualScrollEntry(prefab, "first");
            VirtualScrollEntry last = new VirtualScrollEntry(prefab, "last");
            AddEntries(prefab, 3);
            list.AddItemAt(first, -3);
            list.AddItemAt(last, list.Count + 10);
            Assert.AreSame(first, list.GetItemAt(0).Entry);
            Assert.AreSame(last, list.GetItemAt(4).Entry);
            Assert.AreEqual(new[] { 0, 1, 2, 3, 4 }, Enumerable.Range(0, 5).Select(i => list.GetItemAt(i).Index).ToArray(), "renumbered");
            List<IVirtualScrollItemMetaData> removed = new List<IVirtualScrollItemMetaData>();
            Controller.ItemRemoved += removed.Add;
            list.AddItemAt(first, 2);
            list.RemoveItem(first);
            Assert.AreEqual(2, removed.Count, "every record of the entry goes");
            Assert.Greater(removed[0].Index, removed[1].Index, "the last first");
            Assert.AreEqual(4, list.Count);
            Assert.Throws<NullReferenceException>(() => list.AddItem(null));
            Assert.AreEqual(4, list.Count);
        }

        // Without a positioning behaviour no record is shown, so every load is a measurement.
        [Test]
        public void TenEntriesOfOnePrefabStartOneLoad()
        {
            RData prefab = EntryPrefab("row", 200, 100);
            BeginList();
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Build();
            List<int> sized = new List<int>();
            for (int i = 0; i < 10; i++)
            {
                list.AddItem(new VirtualScrollEntry(prefab, i));
                Controller[i].SizeChanged += sized.Add;
            }
            Assert.AreEqual(Vector2.zero, Controller[9].Size, "no size before the load ends");
            Assert.IsTrue(DefaultController.IsMeasuring(prefab));
            Frames(3);
            Assert.AreEqual(1, counter.Loads[prefab.GUID], "one measuring load");
            Assert.IsFalse(DefaultController.IsMeasuring(prefab));
            Assert.AreEqual(Enumerable.Range(0, 10).ToArray(), sized.ToArray(), "sized in insertion order");
            Assert.IsTrue(Enumerable.Range(0, 10).All(i => Controller[i].Size == new Vector2(200, 100)));
            Assert.IsFalse(prefab.IsLoaded, "the measurement released its load");
            list.AddItem(new VirtualScrollEntry(SameReference(prefab), 10));
            Assert.AreEqual(new Vector2(200, 100), Controller[10].Size, "a known size comes at once, also through another reference to the same prefab");
            Frames(2);
            Assert.AreEqual(1, counter.Loads[prefab.GUID], "no new measurement");
        }

        // A prefab without a list item cannot be measured; the failed measurement ends, so the
        // next entry of that prefab tries again rather than waiting behind it for ever.
        [Test]
        public void AnEntryAfterAFailedMeasurementStartsAnotherOne()
        {
            GameObject holder = Make("plain holder");
            holder.SetActive(false);
            string guid = "plain#" + System.Guid.NewGuid().ToString("N");
            loader.Assets[guid] = Make("plain", holder.transform);
            RData prefab = Reference("plain", guid);
            BeginList();
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Build();
            list.AddItem(new VirtualScrollEntry(prefab, 0));
            Frames(3);
            Assert.AreEqual(1, counter.Loads[guid]);
            Assert.IsFalse(DefaultController.IsMeasuring(prefab), "the failed measurement is over");
            list.AddItem(new VirtualScrollEntry(SameReference(prefab), 1));
            Assert.IsTrue(DefaultController.IsMeasuring(prefab), "the next entry measures again");
            Frames(3);
            Assert.AreEqual(2, counter.Loads[guid]);
        }
    }
}
