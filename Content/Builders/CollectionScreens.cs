using System.Collections.Generic;
using AppCollection;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The collection's data: the catalogue, collection and metrics managers as prefabs under
    // "Managers/" (a launcher starts the catalogue before the collection), and the collection
    // screen ("Screens/CollectionMenu", opened by that resource: it has no screen table value)
    // with its filter, figure and promotional rows under "Screens/Collection/". The screen holds
    // a horizontal filter list over a vertical figure list, each with a camera of its own, and
    // Done and Back buttons.
    public class CollectionScreens : IContentBuilder
    {
        public const string CatalogManagerPath = "Managers/CatalogManager";
        public const string CollectionManagerPath = "Managers/CollectionManager";
        public const string MetricsManagerPath = "Managers/MetricsManager";
        public const string CollectionMenuPath = "Screens/CollectionMenu";
        public const string FilterRowPath = "Screens/Collection/FilterRow";
        public const string FigureRowPath = "Screens/Collection/FigureRow";
        public const string PromoRowPath = "Screens/Collection/PromoRow";

        public int Order { get { return 2; } }

        public void Build()
        {
            MovieManagers.Add<CatalogManager>(CatalogManagerPath);
            MovieManagers.Add<CollectionManager>(CollectionManagerPath);
            MovieManagers.Add<MetricsManager>(MetricsManagerPath);
            AddScreen(AddFilterRow(), AddFigureRow(), AddPromoRow());
        }

        static RData Save(string path, GameObject root)
        {
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        // The row's size, which the lists lay rows out by.
        static UIWidget Guide(GameObject root, int width, int height)
        {
            UIWidget guide = root.AddComponent<UIWidget>();
            guide.width = width;
            guide.height = height;
            return guide;
        }

        static UILabel Label(GameObject parent, string name, Vector3 position)
        {
            GameObject child = ContentBuild.CreateChild(parent, name);
            child.transform.localPosition = position;
            return child.AddComponent<UILabel>();
        }

        static UIButton Button(GameObject parent, string name, Vector3 position, RezuZarozuzer target, string handler)
        {
            GameObject child = ContentBuild.CreateChild(parent, name);
            child.transform.localPosition = position;
            child.AddComponent<BoxCollider>();
            UIButton button = child.AddComponent<UIButton>();
            button.onClick.Add(new EventDelegate(target, handler));
            return button;
        }

        static RData AddFilterRow()
        {
            GameObject root = ContentBuild.CreateRoot("FilterRow");
            UIWidget guide = Guide(root, 220, 80);
            root.AddComponent<BoxCollider>();
            FilterScrollListContent row = root.AddComponent<FilterScrollListContent>();
            row.SizorGuide = guide;
            row.toggle = root.AddComponent<UIToggle>();
            row.m_Toggle = row.toggle;
            row.label = Label(root, "Label", Vector3.zero);
            return Save(FilterRowPath, root);
        }

        static RData AddFigureRow()
        {
            GameObject root = ContentBuild.CreateRoot("FigureRow");
            UIWidget guide = Guide(root, 900, 160);
            MiniFigScrollListContent row = root.AddComponent<MiniFigScrollListContent>();
            row.SizorGuide = guide;
            GameObject image = ContentBuild.CreateChild(root, "Image");
            image.transform.localPosition = new Vector3(-360f, 0f, 0f);
            row.image = image.AddComponent<UITexture>();
            row.image.width = 140;
            row.image.height = 140;
            row.nameLabel = Label(root, "Name", new Vector3(-160f, 0f, 0f));
            row.quantityLabel = Label(root, "Quantity", new Vector3(160f, 0f, 0f));
            row.minusButton = Button(root, "Minus", new Vector3(80f, 0f, 0f), row, "OnMinusClicked");
            row.plusButton = Button(root, "Plus", new Vector3(240f, 0f, 0f), row, "OnPlusClicked");
            UIButton wish = Button(root, "Wish", new Vector3(360f, 0f, 0f), row, "OnWishClicked");
            row.wishedIcon = ContentBuild.CreateChild(wish.gameObject, "Wished");
            row.notWishedIcon = ContentBuild.CreateChild(wish.gameObject, "NotWished");
            return Save(FigureRowPath, root);
        }

        // The promotional row shows the catalogue's link entry, or its own text offline.
        static RData AddPromoRow()
        {
            GameObject root = ContentBuild.CreateRoot("PromoRow");
            ScrollableRenderer row = root.AddComponent<ScrollableRenderer>();
            row.SizorGuide = Guide(root, 900, 160);
            CatalogDisplay display = root.AddComponent<CatalogDisplay>();
            display.entryType = AppCollection.EEntryType.WEB_LINK;
            display.label = Label(root, "Label", Vector3.zero);
            display.defaultEntries = new List<DefaultEntry> { new DefaultEntry { text = "Derud" } };
            return Save(PromoRowPath, root);
        }

        static UIScrollList AddList(GameObject root, string name, bool vertical, Rect viewport)
        {
            GameObject cameraObject = ContentBuild.CreateChild(root, name + "Camera");
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.Depth;
            camera.orthographic = true;
            camera.rect = viewport;
            cameraObject.AddComponent<UICamera>();
            cameraObject.AddComponent<UIDraggableScrollCamera>();
            UIScrollList list = ContentBuild.CreateChild(root, name).AddComponent<UIScrollList>();
            list.m_ScrollCamera = camera;
            list.m_Vertical = vertical;
            return list;
        }

        static void AddScreen(RData filterRow, RData figureRow, RData promoRow)
        {
            GameObject root = ContentBuild.CreateRoot("CollectionMenu");
            CollectionMenu menu = root.AddComponent<CollectionMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            GameObject cameraObject = ContentBuild.CreateChild(root, "Camera");
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.12f, 0.16f, 0.3f, 1f);
            cameraObject.AddComponent<UICamera>();
            menu.m_Cameras = new List<Camera> { camera };
            menu.filterRendererPrefab = filterRow;
            menu.miniFigRendererPrefab = figureRow;
            menu.promoRendererPrefab = promoRow;
            menu.filterList = AddList(root, "FilterList", false, new Rect(0f, 0.8f, 1f, 0.12f));
            menu.miniFigList = AddList(root, "FigureList", true, new Rect(0f, 0.1f, 1f, 0.68f));
            menu.filterDefs = new List<FilterDef>
            {
                new FilterDef { labelKey = "COLLECTION_ALL", kind = CollectionFilters.All, isSelected = true },
                new FilterDef { labelKey = "COLLECTION_OWNED", kind = CollectionFilters.Owned },
                new FilterDef { labelKey = "COLLECTION_WISHLIST", kind = CollectionFilters.Wishlist },
            };
            Button(root, "Back", new Vector3(-440f, -340f, 0f), menu, "OnBackClicked");
            Button(root, "Done", new Vector3(440f, -340f, 0f), menu, "OnDoneClicked");
            ContentBuild.AddResource(CollectionMenuPath, root);
        }
    }
}
