using System.Collections.Generic;
using AppCollection;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppCollectionTests
{
    // The figure and filter rows over the collection manager, without their lists.
    [TestFixture]
    public class CollectionRowTests : CollectionFixture
    {
        readonly List<GameObject> made = new List<GameObject>();
        // The engine's file services start once per process, over a folder of this process's own.
        static readonly string ServicesFolder = System.IO.Path.Combine(System.IO.Path.GetTempPath(), "derud-collection-services-" + System.Guid.NewGuid().ToString("N"));

        [TearDown]
        public void DropRows()
        {
            foreach (GameObject gameObject in made)
                Engine.DestroyImmediate(gameObject.GetInstanceID());
            made.Clear();
        }

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        T Add<T>(GameObject gameObject) where T : Component { return (T)Engine.AddScriptComponent(gameObject, typeof(T)); }

        UIButton Button(string name)
        {
            GameObject gameObject = Make(name);
            gameObject.AddComponent<BoxCollider>();
            return Add<UIButton>(gameObject);
        }

        MiniFigScrollListContent FigureRow()
        {
            MiniFigScrollListContent row = Add<MiniFigScrollListContent>(Make("figure row"));
            row.nameLabel = Add<UILabel>(Make("name"));
            row.quantityLabel = Add<UILabel>(Make("quantity"));
            row.plusButton = Button("plus");
            row.minusButton = Button("minus");
            row.wishedIcon = Make("wished");
            row.notWishedIcon = Make("not wished");
            return row;
        }

        [Test]
        public void AFigureRowShowsItsCountsAndButtonsAndChangesTheSharedRecord()
        {
            WriteOverride(Config(Entry("MINIFIG", 7, "Knight", "s", "")));
            Launch();
            MiniFigData figure = collection.MiniFigList[7];
            MiniFigScrollListContent row = FigureRow();
            row.OnUnPool(new MiniFigScrollListContent.ItemData { miniFig = figure });
            Assert.AreEqual("Knight", row.nameLabel.text);
            Assert.AreEqual("0", row.quantityLabel.text);
            Assert.AreEqual(new Color(0.3984375f, 0.3984375f, 0.3984375f, 1f), row.quantityLabel.color);
            Assert.IsTrue(row.plusButton.isEnabled);
            Assert.IsFalse(row.minusButton.isEnabled, "nothing to take away at 0");
            Assert.IsFalse(row.wishedIcon.activeSelf);
            Assert.IsTrue(row.notWishedIcon.activeSelf);

            row.OnPlusClicked();
            Assert.AreEqual(1, figure.Quantity);
            Assert.AreEqual("1", row.quantityLabel.text);
            Assert.AreEqual(Color.white, row.quantityLabel.color);
            Assert.IsTrue(row.minusButton.isEnabled);
            row.OnWishClicked();
            Assert.IsTrue(collection.IsMiniFigInWishlist(7));
            Assert.IsTrue(row.wishedIcon.activeSelf);
            Assert.IsFalse(row.notWishedIcon.activeSelf);

            collection.SetMiniFigQuantity(7, 99);
            row.Refresh();
            Assert.IsFalse(row.plusButton.isEnabled, "no more than 99");
            row.OnPlusClicked();
            Assert.AreEqual(99, figure.Quantity);
            row.OnMinusClicked();
            Assert.AreEqual("98", row.quantityLabel.text);

            row.OnPool();
            Assert.IsNull(row.data);
            Assert.AreEqual(string.Empty, row.loadedImagePath);
        }

        // A figure row handed back to the pool gives its image back to the engine: once the
        // unload of unused assets has run, the image that row showed is gone while the image of
        // a row still on screen stays.
        [Test]
        public void ARecycledFigureRowsImageIsUnloadedAndTheShownOnesStay()
        {
            // The unload runs on the engine's loading thread and its file services, as in the player.
            Engine.StartBundleServices(ServicesFolder);
            MiniFigScrollListContent recycled = FigureRow(), shown = FigureRow();
            recycled.image = Add<UITexture>(Make("recycled image"));
            shown.image = Add<UITexture>(Make("shown image"));
            string redPath = System.IO.Path.Combine(folder, "red.png"), bluePath = System.IO.Path.Combine(folder, "blue.png");
            System.IO.File.WriteAllBytes(redPath, Picture(new Color32(255, 0, 0, 255)));
            System.IO.File.WriteAllBytes(bluePath, Picture(new Color32(0, 0, 255, 255)));
            recycled.OnUnPool(new MiniFigScrollListContent.ItemData { miniFig = new MiniFigData { Uid = 1, Name = "Red", ImagePath = redPath } });
            shown.OnUnPool(new MiniFigScrollListContent.ItemData { miniFig = new MiniFigData { Uid = 2, Name = "Blue", ImagePath = bluePath } });
            Assert.IsTrue(Engine.FramesUntil(() => recycled.image.mainTexture != null && shown.image.mainTexture != null, () => Engine.RunScriptFrames(1, 0.1f)),
                          "both images load");
            Texture red = recycled.image.mainTexture, blue = shown.image.mainTexture;

            recycled.OnPool();
            Assert.IsTrue(Engine.FramesUntil(() => red == null, () => { Engine.PumpBundleLoads(); Engine.RunScriptFrames(1, 0.1f); }),
                          "the recycled row's image is unloaded");
            Assert.IsTrue(blue != null && shown.image.mainTexture == blue, "the shown row keeps its image");
            Assert.AreEqual(new Color32(0, 0, 255, 255), ((Texture2D)blue).GetPixels32()[0]);
        }

        [Test]
        public void TheAllRowThatAppearsSelectedFillsTheFigureListAndRecycledRowsChangeNoFilter()
        {
            WriteOverride(Config(Entry("MINIFIG", 1, "A", "s", ""), Entry("MINIFIG", 2, "B", "s", "")));
            Launch();
            GameObject screenObject = Make("collection");
            screenObject.SetActive(false);
            CollectionMenu menu = Add<CollectionMenu>(screenObject);
            FilterScrollListContent.menu = menu;
            menu.miniFigModels = menu.GenerateModelForMiniature(collection.MiniFigCollection);
            menu.filterModels = menu.GenerateModelForBasicFilter(new List<FilterDef> { new FilterDef { kind = 0, isSelected = true }, new FilterDef { kind = 1 } });
            int refreshes = 0;
            menu.RefreshLayout += () => ++refreshes;

            GameObject rowObject = Make("filter row");
            FilterScrollListContent row = Add<FilterScrollListContent>(rowObject);
            row.toggle = Add<UIToggle>(Make("toggle"));
            row.m_Toggle = row.toggle;
            row.label = Add<UILabel>(Make("label"));
            Engine.RunScriptFrames(1, 0.1f);
            FilterScrollListContent.ItemData owned = (FilterScrollListContent.ItemData)menu.filterModels[1].Data;
            menu.activeFilters = 1;
            row.OnUnPool(menu.filterModels[0].Data);
            Engine.RunScriptFrames(1, 0.1f);
            Assert.IsTrue(row.toggle.value);
            Assert.AreEqual(0, menu.activeFilters, "the all row's appearance selected it");
            Assert.AreEqual(1, refreshes);

            row.OnPool();
            Engine.RunScriptFrames(1, 0.1f);
            Assert.IsFalse(row.toggle.value);
            Assert.IsTrue(((FilterScrollListContent.ItemData)menu.filterModels[0].Data).isSelected, "a recycled row unselects nothing");
            Assert.AreEqual(1, refreshes);

            row.OnUnPool(owned);
            row.toggle.value = true;
            Assert.AreEqual(1, menu.activeFilters, "a tap on owned");
            Assert.IsFalse(((FilterScrollListContent.ItemData)menu.filterModels[0].Data).isSelected);
            FilterScrollListContent.menu = null;
        }
    }
}
