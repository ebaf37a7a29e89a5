using System.Collections.Generic;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The UI kit demo (build.json's scene 10): the app's screen, popup and navigation managers,
    // the resolution definitions and a backdrop camera, with the demo that shows the test menu
    // ("Screens/Menus/UiKitTestMenu": a title over a pooled list of thirty entries seen by a
    // camera of its own, and a drag area over the list) and raises the disk-full and save-failed
    // popups, which `TouchScripts/uikit.txt` closes with the back key before it flings the list,
    // and then the swipe gate over the menu, which the back key cancels.
    public class UiKitDemoScene : IContentBuilder
    {
        public const int Scene = 10;
        public const string MenuPath = "Screens/Menus/UiKitTestMenu";
        const string EntryPath = "UiKit/ListEntry";
        const int EntryWidth = 520;
        const int EntryHeight = 72;
        // The list's content lies far to the side of the menu, where only the list's camera sees it.
        static readonly Vector3 ListOrigin = new Vector3(6000f, 0f, 0f);
        static readonly Color Backdrop = new Color(0.2f, 0.16f, 0.24f, 1f);

        public int Order { get { return 3; } }

        public void Build()
        {
            RData entry = AddEntryPrefab();
            AddMenu(entry);

            WidgetParts.AddScreenScene(Scene, "UiKitDemo", Backdrop);

            GameObject popups = ContentBuild.CreateRoot("PopupManager");
            PopupManager popupManager = popups.AddComponent<PopupManager>();
            popupManager.defaultPopupPrefab = ContentBuild.Reference(UiKitScreens.PopupScreenPath, typeof(GameObject));
            popupManager.gatePopupPrefab = ContentBuild.Reference(UiKitScreens.GatePath, typeof(GameObject));
            ContentBuild.AddSceneRoot(Scene, popups);
            GameObject navigation = ContentBuild.CreateRoot("NavigationManager");
            navigation.AddComponent<NavigationManager>();
            ContentBuild.AddSceneRoot(Scene, navigation);


            GameObject demo = ContentBuild.CreateRoot("UiKitDemo");
            demo.AddComponent<UiKitDemo>().menu = ContentBuild.Reference(MenuPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(Scene, demo);
        }

        // A sliced button-look entry with its label; inactive, so its copies wake in the list's pool.
        static RData AddEntryPrefab()
        {
            GameObject root = ContentBuild.CreateRoot("ListEntry");
            root.layer = WidgetParts.UILayer;
            UIWidget guide = root.AddComponent<UIWidget>();
            guide.SetDimensions(EntryWidth, EntryHeight);
            UiKitListEntry view = root.AddComponent<UiKitListEntry>();
            view.SizorGuide = guide;
            UISprite sprite = WidgetParts.Sprite(root, "Background", "button", Vector3.zero, EntryWidth - 12, EntryHeight - 8, 1);
            sprite.color = new Color(0.85f, 0.9f, 1f, 1f);
            view.label = WidgetParts.Label(root, "Label", Vector3.zero, EntryWidth - 40, EntryHeight - 24, 28, 2);
            root.SetActive(false);
            ContentBuild.AddResource(EntryPath, root);
            return ContentBuild.Reference(EntryPath, typeof(GameObject));
        }

        static void AddMenu(RData entry)
        {
            GameObject root = WidgetParts.ScreenRoot("UiKitTestMenu");
            UiKitTestMenu menu = root.AddComponent<UiKitTestMenu>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            menu.entryPrefab = entry;
            Camera camera = WidgetParts.UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            WidgetParts.Label(root, "Title", new Vector3(0f, 300f), 600, 60, 40, 1).text = "UI kit";

            // The list's window on the menu, between its two corner markers.
            Transform topLeft = Marker(root, "List Top Left", new Vector3(-EntryWidth / 2f - 10f, 250f));
            Transform bottomRight = Marker(root, "List Bottom Right", new Vector3(EntryWidth / 2f + 10f, -330f));
            UISprite frame = WidgetParts.Sprite(root, "List Frame", "button", new Vector3(0f, -40f), EntryWidth + 40, 600, 0);
            frame.color = new Color(0.08f, 0.08f, 0.12f, 1f);

            GameObject host = ContentBuild.CreateChild(root, "List Host");
            host.layer = WidgetParts.UILayer;
            host.transform.localPosition = ListOrigin;
            Camera listCamera = WidgetParts.UICameraOf(host, "List Camera", 2f);
            listCamera.GetComponent<UICamera>().enabled = false;
            UIDraggableScrollCamera drag = listCamera.gameObject.AddComponent<UIDraggableScrollCamera>();
            drag.scale = new Vector2(0f, 1f);
            UIViewport viewport = listCamera.gameObject.AddComponent<UIViewport>();
            viewport.sourceCamera = camera;
            viewport.topLeft = topLeft;
            viewport.bottomRight = bottomRight;
            GameObject listObject = ContentBuild.CreateChild(host, "List");
            listObject.layer = WidgetParts.UILayer;
            UIScrollList list = listObject.AddComponent<UIScrollList>();
            list.m_ScrollCamera = listCamera;
            list.m_Vertical = true;
            list.m_Alignment = ScrollAlignment.Center;
            menu.list = list;

            // Drags that start over the list's window move its camera.
            UIWidget area = ContentBuild.CreateChild(root, "Drag Area").AddComponent<UIWidget>();
            area.gameObject.layer = WidgetParts.UILayer;
            area.transform.localPosition = new Vector3(0f, -40f, 0f);
            area.SetDimensions(EntryWidth + 20, 580);
            WidgetTools.AddWidgetCollider(area.gameObject, true);
            area.gameObject.AddComponent<UIDragScrollCamera>().draggableCamera = drag;

            ContentBuild.AddResource(MenuPath, root);
            ContentBuild.Reference(MenuPath, typeof(GameObject));
        }


        static Transform Marker(GameObject parent, string name, Vector3 position)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.transform.localPosition = position;
            return go.transform;
        }


    }
}
