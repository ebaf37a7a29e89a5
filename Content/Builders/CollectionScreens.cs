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
    // a row of filter toggles over the figure list, each list seen by a camera of its own through
    // a window of the screen, and Back and Done buttons.
    public class CollectionScreens : IContentBuilder
    {
        public const string CatalogManagerPath = "Managers/CatalogManager";
        public const string CollectionManagerPath = "Managers/CollectionManager";
        public const string MetricsManagerPath = "Managers/MetricsManager";
        public const string CollectionMenuPath = "Screens/CollectionMenu";
        public const string FilterRowPath = "Screens/Collection/FilterRow";
        public const string FigureRowPath = "Screens/Collection/FigureRow";
        public const string PromoRowPath = "Screens/Collection/PromoRow";

        // The strip opens on its first toggle in the window's middle: the fixed three and the
        // first series lie whole between it and the window's right edge.
        const int FilterWidth = 160;
        const int FilterHeight = 64;
        const int RowWidth = 640;
        const int RowHeight = 110;
        const int ButtonSize = 64;
        const float ButtonPitch = 70f;
        // The wish-list button's centre, inside the row's background, and the plus button's,
        // one button and a gap of 26 before it.
        const float WishX = RowWidth / 2f - 50f;
        const float RowControlsX = WishX - ButtonSize - 26f;
        // Each list's content lies far to the side of the screen, where only its camera sees it.
        static readonly Vector3 FilterOrigin = new Vector3(6000f, 0f, 0f);
        static readonly Vector3 FigureOrigin = new Vector3(9000f, 0f, 0f);
        static readonly Color RowColour = new Color(0.85f, 0.9f, 1f, 1f);

        public int Order { get { return 3; } }

        public void Build()
        {
            MovieManagers.Add<CatalogManager>(CatalogManagerPath);
            MovieManagers.Add<CollectionManager>(CollectionManagerPath);
            MovieManagers.Add<MetricsManager>(MetricsManagerPath);
            AddScreen(AddFilterRow(), AddFigureRow(), AddPromoRow());
        }

        // A row root with its size guide; saved inactive, so its copies wake in a list's pool.
        internal static GameObject RowRoot(string name, int width, int height, out UIWidget guide)
        {
            GameObject root = ContentBuild.CreateRoot(name);
            root.layer = WidgetParts.UILayer;
            guide = root.AddComponent<UIWidget>();
            guide.SetDimensions(width, height);
            return root;
        }

        internal static RData Save(string path, GameObject root)
        {
            root.SetActive(false);
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        // A button with the table's text of `key` over it, or none without a key.
        internal static UIButton Button(GameObject parent, string name, string key, Vector3 position, int width, RezuZarozuzer target, string handler)
        {
            UISprite sprite = WidgetParts.Sprite(parent, name, "button", position, width, 64, 3);
            WidgetTools.AddWidgetCollider(sprite.gameObject, true);
            UIButton button = sprite.gameObject.AddComponent<UIButton>();
            button.tweenTarget = sprite.gameObject;
            button.onClick.Add(new EventDelegate(target, handler));
            if (key != null)
                WidgetParts.Localised(WidgetParts.Label(sprite.gameObject, "Label", Vector3.zero, width - 16, 48, 32, 4), key);
            return button;
        }

        static RData AddFilterRow()
        {
            UIWidget guide;
            GameObject root = RowRoot("FilterRow", FilterWidth, FilterHeight, out guide);
            WidgetParts.Sprite(root, "Background", "button", Vector3.zero, FilterWidth - 12, FilterHeight - 8, 1).color = RowColour;
            UISprite selected = WidgetParts.Sprite(root, "Selected", "white", new Vector3(0f, -FilterHeight / 2f + 8f), FilterWidth - 40, 6, 2);
            selected.color = new Color(0.95f, 0.6f, 0.15f, 1f);
            // A drag that begins on the toggle scrolls the list (the list hands its camera to the
            // row's drag area); only a tap chooses it.
            WidgetTools.AddWidgetCollider(root, true);
            root.AddComponent<UIDragScrollCamera>();
            FilterScrollListContent row = root.AddComponent<FilterScrollListContent>();
            row.SizorGuide = guide;
            row.toggle = root.AddComponent<UIToggle>();
            row.toggle.activeSprite = selected;
            row.toggle.instantTween = true;
            row.m_Toggle = row.toggle;
            row.label = WidgetParts.Label(root, "Label", Vector3.zero, FilterWidth - 30, FilterHeight - 20, 26, 3);
            row.label.color = Color.black;
            return Save(FilterRowPath, root);
        }

        static RData AddFigureRow()
        {
            UIWidget guide;
            GameObject root = RowRoot("FigureRow", RowWidth, RowHeight, out guide);
            WidgetParts.Sprite(root, "Background", "button", Vector3.zero, RowWidth - 12, RowHeight - 8, 1).color = RowColour;
            MiniFigScrollListContent row = root.AddComponent<MiniFigScrollListContent>();
            row.SizorGuide = guide;
            GameObject image = ContentBuild.CreateChild(root, "Image");
            image.layer = WidgetParts.UILayer;
            image.transform.localPosition = new Vector3(-RowWidth / 2f + 60f, 0f, 0f);
            row.image = image.AddComponent<UITexture>();
            row.image.SetDimensions(90, 90);
            row.image.depth = 2;
            row.nameLabel = WidgetParts.Label(root, "Name", new Vector3(-110f, 0f), 220, 60, 30, 3);
            row.nameLabel.color = Color.black;
            // The quantity's buttons in a row, the wish-list button apart from them at the row's end,
            // every button a finger's gap from its neighbour.
            row.minusButton = Button(root, "Minus", "COMMON_MINUS", new Vector3(RowControlsX - 2f * ButtonPitch, 0f), ButtonSize, row, "OnMinusClicked");
            row.quantityLabel = WidgetParts.Label(root, "Quantity", new Vector3(RowControlsX - ButtonPitch, 0f), ButtonSize, 48, 32, 3);
            row.plusButton = Button(root, "Plus", "COMMON_PLUS", new Vector3(RowControlsX, 0f), ButtonSize, row, "OnPlusClicked");
            UIButton wish = Button(root, "Wish", null, new Vector3(WishX, 0f), ButtonSize, row, "OnWishClicked");
            UISprite wished = WidgetParts.Sprite(wish.gameObject, "Wished", "disc", Vector3.zero, 36, 36, 4);
            wished.color = new Color(0.95f, 0.3f, 0.4f, 1f);
            row.wishedIcon = wished.gameObject;
            UISprite notWished = WidgetParts.Sprite(wish.gameObject, "NotWished", "disc", Vector3.zero, 36, 36, 4);
            notWished.color = new Color(0.6f, 0.6f, 0.6f, 1f);
            row.notWishedIcon = notWished.gameObject;
            // A drag that begins on a button scrolls the list; one on the row's other parts meets
            // the window's drag area behind it.
            foreach (UIButton button in new[] { row.minusButton, row.plusButton, wish })
                button.gameObject.AddComponent<UIDragScrollCamera>();
            return Save(FigureRowPath, root);
        }

        // The promotional row shows the catalogue's link entry's name, or its own text.
        static RData AddPromoRow()
        {
            UIWidget guide;
            GameObject root = RowRoot("PromoRow", RowWidth, RowHeight, out guide);
            WidgetParts.Sprite(root, "Background", "button", Vector3.zero, RowWidth - 12, RowHeight - 8, 1).color = new Color(0.95f, 0.8f, 0.3f, 1f);
            ScrollableRenderer row = root.AddComponent<ScrollableRenderer>();
            row.SizorGuide = guide;
            CatalogDisplay display = root.AddComponent<CatalogDisplay>();
            display.entryType = AppCollection.EEntryType.WEB_LINK;
            display.onlineOnly = false;
            display.label = WidgetParts.Label(root, "Label", Vector3.zero, RowWidth - 40, RowHeight - 30, 32, 3);
            display.label.color = Color.black;
            display.defaultEntries = new List<DefaultEntry> { new DefaultEntry { text = "Derud" } };
            return Save(PromoRowPath, root);
        }

        static void AddScreen(RData filterRow, RData figureRow, RData promoRow)
        {
            GameObject root = WidgetParts.ScreenRoot("CollectionMenu");
            CollectionMenu menu = root.AddComponent<CollectionMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            Camera camera = WidgetParts.UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            menu.filterRendererPrefab = filterRow;
            menu.miniFigRendererPrefab = figureRow;
            menu.promoRendererPrefab = promoRow;
            menu.filterDefs = new List<FilterDef>
            {
                new FilterDef { labelKey = "COLLECTION_ALL", kind = CollectionFilters.All, isSelected = true },
                new FilterDef { labelKey = "COLLECTION_OWNED", kind = CollectionFilters.Owned },
                new FilterDef { labelKey = "COLLECTION_WISHLIST", kind = CollectionFilters.Wishlist },
            };
            menu.filterList = WidgetParts.ScrollListWindow(root, camera, "Filter List", FilterOrigin, new Vector3(-560f, 300f), new Vector3(560f, 230f), false, 2f);
            WidgetParts.ListDragArea(menu.filterList, "Filter List Drag Area", 1120, 70);
            menu.miniFigList = WidgetParts.ScrollListWindow(root, camera, "Figure List", FigureOrigin, new Vector3(-330f, 215f), new Vector3(330f, -260f), true, 3f);
            // Both lists hold their entries inside their windows: they open with the first
            // filter at the strip's left edge and the first row at the window's top.
            menu.filterList.m_Constraint = ScrollConstraint.ViewInside;
            menu.miniFigList.m_Constraint = ScrollConstraint.ViewInside;
            WidgetParts.ListDragArea(menu.miniFigList, "Figure List Drag Area", 660, 475);
            Button(root, "Back", "COMMON_BACK_ARROW", new Vector3(-560f, -310f), 100, menu, "OnBackClicked");
            Button(root, "Done", "COMMON_OK", new Vector3(560f, -310f), 100, menu, "OnDoneClicked");
            ContentBuild.AddResource(CollectionMenuPath, root);
            ContentBuild.Reference(CollectionMenuPath, typeof(GameObject));
        }
    }
}
