using System.Collections.Generic;
using System.Linq;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineVirtualScrollListTests
{
    // Display items of records switched by hand (no positioning behaviour runs), loads that the
    // records' states overtake, and the pools.
    [TestFixture]
    public class PoolingTests : ListFixture
    {
        RData prefab;
        readonly List<GameObject> instances = new List<GameObject>();

        [SetUp]
        public void MakeList()
        {
            prefab = EntryPrefab("row", 200, 100);
            BeginList();
            Part<DefaultVirtualScrollListController>();
            Part<ScrollListViewport>();
            Part<VirtualScrollListItemContainer>();
            Part<VirtualScrollerControllerVertical>();
            Build();
            Preload(prefab);
            AddEntries(prefab, 3);
            instances.Clear();
            Controller.RendererInstanciated += instances.Add;
        }

        [TearDown]
        public void DropInstances()
        {
            foreach (GameObject instance in instances)
            {
                if (instance != null)
                    Object.DestroyImmediate(instance);
            }
        }

        int Loads { get { int n; counter.Loads.TryGetValue(prefab.GUID, out n); return n; } }
        IList<IVirtualScrollItem> Pool { get { return DefaultController.PoolOf(prefab); } }

        [Test]
        public void TheItemIdleLongestIsReusedFirst()
        {
            Controller[0].ChangeState(1);
            Controller[1].ChangeState(1);
            Frames(3);
            IVirtualScrollItem first = Controller[0].Target;
            IVirtualScrollItem second = Controller[1].Target;
            Assert.IsNotNull(first);
            Assert.IsNotNull(second);
            Assert.AreSame(Controller[0], first.MetaData);
            Assert.AreSame(Container.RectTransform, first.RectTransform.parent, "attached under the content");
            Controller[1].ChangeState(0);
            Controller[0].ChangeState(0);
            Assert.AreEqual(new[] { second, first }, new List<IVirtualScrollItem>(Pool).ToArray());
            Assert.IsNull(second.MetaData);
            Assert.AreSame(DefaultController.PoolRoot.transform, second.RectTransform.parent);
            int loads = Loads;
            Controller[2].ChangeState(1);
            Assert.AreSame(second, Controller[2].Target, "pooled first, reused first, at once");
            Assert.AreEqual(loads, Loads, "no load for a pooled item");
            Assert.AreEqual(2, instances.Count, "items are never made twice for one prefab's pool");
        }

        [Test]
        public void ARecordHiddenWhileItsPrefabLoadsGetsNoItemAndReleasesTheLoad()
        {
            int loads = Loads;
            Controller[0].ChangeState(1);
            Controller[0].ChangeState(0);
            Frames(3);
            Assert.AreEqual(loads + 1, Loads);
            Assert.IsNull(Controller[0].Target);
            Assert.AreEqual(0, instances.Count);
            Assert.IsFalse(prefab.IsLoaded, "the load ended unused and was released");
        }

        [Test]
        public void ARecordShownTwiceDuringItsLoadStartsOneLoad()
        {
            int loads = Loads;
            Controller[0].ChangeState(1);
            Controller[0].ChangeState(0);
            Controller[0].ChangeState(1);
            Frames(3);
            Assert.AreEqual(loads + 1, Loads);
            Assert.IsNotNull(Controller[0].Target);
            Assert.AreEqual(1, instances.Count);
            Assert.IsFalse(prefab.IsLoaded, "released once the instance was made");
        }

        // A prefab measured once and gone by the time a record is shown: the unpooling fails
        // naming the prefab, but only after releasing its load and hiding the record, so the
        // reference holds no use and the record is left neither shown nor half attached.
        [Test]
        public void APrefabThatLoadsAsNothingReleasesItsLoadAndHidesTheRecord()
        {
            loader.Assets.Remove(prefab.GUID);
            IVirtualScrollItemMetaData record = Controller[0];
            List<IVirtualScrollItemMetaData> pooled = new List<IVirtualScrollItemMetaData>();
            Controller.ItemPooled += pooled.Add;
            string[] errors = Logged(LogType.Exception, () =>
            {
                record.ChangeState(1);
                Frames(3);
            });
            Assert.IsTrue(System.Array.Exists(errors, e => e.Contains(string.Format(VirtualScrollListTexts.PrefabNotGameObject, prefab))), string.Join("\n", errors));
            Assert.IsFalse(RDataDictionary.IsCached(prefab), "the load is released");
            Assert.AreEqual(new[] { record }, pooled.ToArray(), "the record is hidden");
            Assert.IsFalse(((VirtualScrollListItemContainer)Container).Attached.Contains(record));
            Assert.IsNull(record.Target);
            Assert.AreEqual(0, instances.Count);
        }

        // Hidden between the instantiation and the attachment: the item made for it is pooled
        // for the next record instead of being left unowned.
        [Test]
        public void AnItemTakenForARecordHiddenMeanwhileGoesBackToItsPool()
        {
            IVirtualScrollItemMetaData record = Controller[0];
            Controller.RendererInstanciated += instance => record.ChangeState(0);
            record.ChangeState(1);
            Frames(3);
            Assert.IsNull(record.Target);
            Assert.AreEqual(1, instances.Count);
            Assert.AreEqual(1, Pool.Count, "the new item waits in its prefab's pool");
            Assert.IsNull(Pool[0].MetaData);
            Assert.AreSame(DefaultController.PoolRoot.transform, Pool[0].RectTransform.parent);
            Controller[1].ChangeState(1);
            Assert.AreSame(instances[0], Controller[1].Target.gameObject, "and serves the next record");
        }
    }
}
