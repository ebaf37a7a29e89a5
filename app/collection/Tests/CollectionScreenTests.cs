using System.Collections.Generic;
using AppCollection;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using EEntryType = AppCollection.EEntryType;

namespace AppCollectionTests
{
    // The screen's filter rules over its entries, without its lists and rows.
    [TestFixture]
    public class CollectionScreenTests
    {
        GameObject screen;
        CollectionMenu menu;
        List<MiniFigData> figures;
        FilterScrollListContent.ItemData all, owned, wish, castle, space;

        [SetUp]
        public void MakeScreen()
        {
            screen = Engine.CreateGameObject("collection");
            screen.SetActive(false);
            menu = (CollectionMenu)Engine.AddScriptComponent(screen, typeof(CollectionMenu));
            figures = new List<MiniFigData>
            {
                new MiniFigData { Uid = 1, Series = "castle", Quantity = 2 },
                new MiniFigData { Uid = 2, Series = "castle", IsInWishlist = true },
                new MiniFigData { Uid = 3, Series = "space", Quantity = 1, IsInWishlist = true },
                new MiniFigData { Uid = 4, Series = "pirates" },
            };
            menu.miniFigModels = menu.GenerateModelForMiniature(figures);
            menu.filterModels = menu.GenerateModelForBasicFilter(new List<FilterDef>
            {
                new FilterDef { labelKey = "all", kind = 0, isSelected = true }, new FilterDef { labelKey = "owned", kind = 1 }, new FilterDef { labelKey = "wish", kind = 2 },
            });
            menu.filterModels.AddRange(menu.GenerateModelForSeries(new List<CatalogEntry>
            {
                new CatalogEntry { EntryType = EEntryType.SERIES, Name = "Castle", Details = "castle" }, new CatalogEntry { EntryType = EEntryType.SERIES, Name = "Space", Details = "space" },
            }));
            all = Item(0); owned = Item(1); wish = Item(2); castle = Item(3); space = Item(4);
        }

        [TearDown]
        public void DropScreen() { Engine.DestroyImmediate(screen.GetInstanceID()); }

        FilterScrollListContent.ItemData Item(int index) { return (FilterScrollListContent.ItemData)menu.filterModels[index].Data; }

        // The figures shown (the promotional row first, as -1).
        List<int> Shown()
        {
            List<int> uids = new List<int>();
            foreach (DataModelScroll model in menu.ApplyFilter(menu.activeFilters))
            {
                MiniFigScrollListContent.ItemData data = model.Data as MiniFigScrollListContent.ItemData;
                uids.Add(data == null ? -1 : data.miniFig.Uid);
            }
            return uids;
        }

        [Test]
        public void SeriesEntriesBecomeSeriesTogglesShownAsNamed()
        {
            Assert.AreEqual(5, menu.filterModels.Count);
            Assert.AreEqual(4, castle.kind);
            Assert.AreEqual("castle", castle.seriesId);
            Assert.AreEqual("Castle", castle.label);
            Assert.IsFalse(castle.isSelected);
        }

        [Test]
        public void OwnedAndWishListExcludeEachOther()
        {
            menu.OnTabSelected(owned);
            CollectionAssert.AreEqual(new[] { -1, 1, 3 }, Shown());
            Assert.IsFalse(all.isSelected);
            menu.OnTabSelected(wish);
            Assert.IsFalse(owned.isSelected);
            Assert.AreEqual(2, menu.activeFilters);
            CollectionAssert.AreEqual(new[] { -1, 2, 3 }, Shown());
        }

        [Test]
        public void SeriesCombineAndTheLastOneOffSelectsAllAgain()
        {
            menu.OnTabSelected(castle);
            menu.OnTabSelected(space);
            CollectionAssert.AreEqual(new[] { -1, 1, 2, 3 }, Shown());
            menu.OnTabUnselected(castle);
            CollectionAssert.AreEqual(new[] { -1, 3 }, Shown());
            Assert.AreEqual(4, menu.activeFilters);
            menu.OnTabUnselected(space);
            Assert.AreEqual(0, menu.activeFilters);
            Assert.IsTrue(all.isSelected);
            CollectionAssert.AreEqual(new[] { -1, 1, 2, 3, 4 }, Shown());
        }

        [Test]
        public void AllCannotBeTurnedOffByItselfAndClearsTheOthers()
        {
            menu.OnTabSelected(castle);
            menu.OnTabSelected(owned);
            menu.OnTabSelected(all);
            Assert.AreEqual(0, menu.activeFilters);
            CollectionAssert.IsEmpty(menu.selectedSeries);
            Assert.IsFalse(castle.isSelected || owned.isSelected);
            int refreshes = 0;
            menu.RefreshLayout += () => ++refreshes;
            menu.OnTabUnselected(all);
            Assert.IsTrue(all.isSelected);
            Assert.AreEqual(1, refreshes, "the refresh sets its toggle back");
        }

        [Test]
        public void UnselectingAFilterThatIsNotSelectedChangesNothing()
        {
            menu.OnTabSelected(castle);
            int refreshes = 0;
            menu.RefreshLayout += () => ++refreshes;
            menu.OnTabUnselected(owned);
            menu.OnTabUnselected(space);
            Assert.AreEqual(4, menu.activeFilters);
            Assert.IsFalse(all.isSelected);
            CollectionAssert.AreEqual(new[] { "castle" }, menu.selectedSeries);
            Assert.AreEqual(0, refreshes, "nothing to show again");
        }

        [Test]
        public void APromotionalRowLeadsEvenWhenNoFigurePasses()
        {
            figures[2].IsInWishlist = false;
            figures[1].IsInWishlist = false;
            menu.OnTabSelected(wish);
            List<DataModelScroll> shown = menu.ApplyFilter(menu.activeFilters);
            Assert.AreEqual(1, shown.Count);
            Assert.IsInstanceOf<System.Guid>(shown[0].Data);
            Assert.AreNotEqual(shown[0].Data, menu.ApplyFilter(menu.activeFilters)[0].Data, "a fresh promotional entry each time");
        }

        [Test]
        public void AFigureLoweredToZeroKeepsItsRowUntilTheFiltersChange()
        {
            menu.OnTabSelected(owned);
            List<DataModelScroll> shown = menu.ApplyFilter(menu.activeFilters);
            figures[0].Quantity = 0;
            Assert.AreEqual(3, shown.Count, "the list shown is not filtered again by itself");
            menu.OnTabSelected(castle);
            CollectionAssert.AreEqual(new int[] { -1 }, Shown());
        }
    }
}
