using DerudBuilding;
using DerudContent;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent.Builders
{
    // The virtual list's data: an entry prefab ("Lists/ListEntry", a tinted bar) and the list
    // screen ("Screens/ListScreen", on the main layer): 200 entries in a virtual list with a
    // momentum drag, an elastic clamp, a virtual scrollbar and the mouse wheel, over an overlay
    // canvas scaled from 800 x 600, and the atlas button (FrameworkAtlases) in its
    // "AtlasButtonSlot", beside the list. A probe in the engine demo reads them back.
    public class FrameworkLists : IContentBuilder
    {
        public const string EntryPath = "Lists/ListEntry";
        public const string ScreenPath = "Screens/ListScreen";
        const string WhiteTexturePath = "Lists/White";
        const string WhiteSpritePath = "Lists/WhiteSprite";
        const float EntryHeight = 40f;
        const float ListWidth = 300f;
        const float ListHeight = 400f;
        // The layer only the list screen's camera sees.
        const int ListLayer = 5;

        public int Order { get { return 1; } }

        // Built after the screens' builder has made its main screen and the demo.
        public void Build()
        {
            s_White = AddWhiteSprite();
            RData entry = AddEntry();
            AddListScreen(entry);

            GameObject probe = ContentBuild.CreateRoot("FrameworkListProbe");
            FrameworkListProbe reader = probe.AddComponent<FrameworkListProbe>();
            reader.screen = ContentBuild.Reference(ScreenPath, typeof(GameObject));
            reader.entry = entry;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        static RectTransform Rect(GameObject gameObject)
        {
            RectTransform rect = gameObject.GetComponent<RectTransform>();
            return rect != null ? rect : gameObject.AddComponent<RectTransform>();
        }

        // The plain images' own white: once an atlas image is enabled (the screen's atlas
        // button), images without a sprite draw nothing.
        static Sprite s_White;

        static Sprite AddWhiteSprite()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.name = "ListWhite";
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(255, 255, 255, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            Sprite sprite = Sprite.Create(texture, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f), 100);
            sprite.name = "ListWhite";
            ContentBuild.AddResource(WhiteTexturePath, texture);
            ContentBuild.AddResource(WhiteSpritePath, sprite);
            return sprite;
        }

        static Image AddImage(GameObject gameObject, Color color)
        {
            gameObject.AddComponent<CanvasRenderer>();
            Image image = gameObject.AddComponent<Image>();
            image.sprite = s_White;
            image.color = color;
            return image;
        }

        static RData AddEntry()
        {
            GameObject root = ContentBuild.CreateRoot("ListEntry");
            Rect(root).sizeDelta = new Vector2(ListWidth - 20f, EntryHeight - 4f);
            AddImage(root, Color.white);
            root.AddComponent<ListEntryView>();
            ContentBuild.AddResource(EntryPath, root);
            return ContentBuild.Reference(EntryPath, typeof(GameObject));
        }

        static void AddListScreen(RData entry)
        {
            GameObject root = ContentBuild.CreateRoot("ListScreen");
            UIScreen screen = root.AddComponent<UIScreen>();
            screen.m_Layer = new Layer(FrameworkScreens.MainLayer);
            screen.m_Cameras = new System.Collections.Generic.List<Camera>();
            GameObject cameraObject = ContentBuild.CreateChild(root, "Camera0");
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.12f, 0.12f, 0.16f, 1f);
            camera.cullingMask = 1 << ListLayer;
            screen.m_Cameras.Add(camera);

            GameObject canvasObject = ContentBuild.CreateChild(root, "Canvas");
            Rect(canvasObject);
            Canvas canvas = canvasObject.AddComponent<Canvas>();
            // Drawn by the screen's own camera: the manager moves every screen (and its cameras)
            // to a place of its own, which an overlay canvas under the screen would not follow.
            canvas.renderMode = RenderMode.ScreenSpaceCamera;
            canvas.worldCamera = camera;
            canvas.planeDistance = 10f;
            CanvasScaler scaler = canvasObject.AddComponent<CanvasScaler>();
            scaler.uiScaleMode = CanvasScaler.ScaleMode.ScaleWithScreenSize;
            scaler.referenceResolution = new Vector2(800, 600);
            scaler.screenMatchMode = CanvasScaler.ScreenMatchMode.MatchWidthOrHeight;
            scaler.matchWidthOrHeight = 0.5f;
            canvasObject.AddComponent<GraphicRaycaster>();

            GameObject listObject = ContentBuild.CreateChild(canvasObject, "List");
            RectTransform listRect = Rect(listObject);
            listRect.sizeDelta = new Vector2(ListWidth, ListHeight);
            listRect.anchoredPosition = new Vector2(-80f, 0f);

            GameObject mask = ContentBuild.CreateChild(listObject, "Mask");
            Rect(mask).sizeDelta = new Vector2(ListWidth, ListHeight);
            AddImage(mask, new Color(0.2f, 0.2f, 0.24f, 1f));
            mask.AddComponent<RectMask2D>();
            mask.AddComponent<VirtualScrollDragInput>();
            // The wheel turns over the object under the pointer: the mask, as for a drag.
            mask.AddComponent<MouseWheelControllerVertical>();

            GameObject bar = ContentBuild.CreateChild(canvasObject, "Scrollbar");
            RectTransform barRect = Rect(bar);
            barRect.sizeDelta = new Vector2(16f, ListHeight);
            barRect.anchoredPosition = new Vector2(-80f + ListWidth * 0.5f + 14f, 0f);
            AddImage(bar, new Color(0.3f, 0.3f, 0.35f, 1f));
            GameObject handleArea = ContentBuild.CreateChild(bar, "Sliding Area");
            RectTransform areaRect = Rect(handleArea);
            areaRect.anchorMin = Vector2.zero;
            areaRect.anchorMax = Vector2.one;
            areaRect.sizeDelta = Vector2.zero;
            GameObject handle = ContentBuild.CreateChild(handleArea, "Handle");
            RectTransform handleRect = Rect(handle);
            handleRect.sizeDelta = Vector2.zero;
            Image handleImage = AddImage(handle, new Color(0.85f, 0.85f, 0.9f, 1f));
            Scrollbar scrollbar = bar.AddComponent<Scrollbar>();
            scrollbar.handleRect = handleRect;
            scrollbar.targetGraphic = handleImage;
            scrollbar.direction = Scrollbar.Direction.TopToBottom;
            bar.AddComponent<VirtualScrollbarVertical>();

            // The atlas-backed button of the atlas builder, beside the list.
            GameObject slot = ContentBuild.CreateChild(canvasObject, "AtlasButtonSlot");
            RectTransform slotRect = Rect(slot);
            slotRect.sizeDelta = new Vector2(160f, 48f);
            slotRect.anchoredPosition = new Vector2(250f, 150f);
            FrameworkAtlases.AddAtlasButton(slot);

            VirtualScrollListConfig config = listObject.AddComponent<VirtualScrollListConfig>();
            config.m_CanvasTransform = canvasObject.transform;
            config.m_ListObject = listObject;
            config.Mask = mask;
            config.FillDirection = EFillDirection.TopToBottom;
            config.MaxDisplayCount = 14;
            config.PaddingBetweenItems = 4f;
            config.UseScrollbar = true;
            config.m_ScrollbarObject = bar;
            config.AutoHideScrollbar = true;
            config.AutoScaleHandle = true;
            config.UseMouseWheel = true;
            config.m_MouseWheelObject = mask;
            listObject.AddComponent<DefaultVirtualScrollListController>();
            listObject.AddComponent<ScrollListViewport>();
            listObject.AddComponent<VirtualScrollListItemContainer>();
            listObject.AddComponent<VirtualScrollerControllerVertical>();
            listObject.AddComponent<DefaultPositioningBehaviour>();
            listObject.AddComponent<VerticalScrollBehaviour>();
            listObject.AddComponent<MomentumDragBehaviour>();
            ElasticBoundsClampBehaviour clamp = listObject.AddComponent<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.2f;
            clamp.ScrollBackVelocity = new Vector2(0f, 600f);
            VirtualScrollList list = listObject.AddComponent<VirtualScrollList>();

            ListScreenFill fill = root.AddComponent<ListScreenFill>();
            fill.list = list;
            fill.entry = entry;
            fill.count = 200;
            foreach (Transform part in canvasObject.GetComponentsInChildren<Transform>(true))
                part.gameObject.layer = ListLayer;
            ContentBuild.AddResource(ScreenPath, root);
        }
    }
}
