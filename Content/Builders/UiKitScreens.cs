using System.Collections.Generic;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The UI kit's data: the popup and navigation managers' prefabs ("Managers/PopupManager",
    // "Managers/NavigationManager"), the popup screen with three button slots in a grid
    // ("Screens/Popups/PopupScreen"), the swipe gate ("Screens/Popups/SwipeGate") and the demo
    // extraction popup ("Screens/DemoExtractionScreen") on the popup layer. The framework's own
    // demo screens are left as they are.
    public class UiKitScreens : IContentBuilder
    {
        public const string PopupManagerPath = "Managers/PopupManager";
        public const string NavigationManagerPath = "Managers/NavigationManager";
        public const string PopupScreenPath = "Screens/Popups/PopupScreen";
        public const string GatePath = "Screens/Popups/SwipeGate";
        public const string DemoExtractionPath = "Screens/DemoExtractionScreen";

        public int Order { get { return 2; } }

        public void Build()
        {
            RData popup = AddPopupScreen(PopupScreenPath, typeof(PopupScreen), 3);
            RData gate = AddPopupScreen(GatePath, typeof(PopupScreen_ShopGate), 1);
            RData demo = AddPopupScreen(DemoExtractionPath, typeof(PopupScreen), 1);

            GameObject popups = ContentBuild.CreateRoot("PopupManager");
            PopupManager manager = popups.AddComponent<PopupManager>();
            manager.defaultPopupPrefab = popup;
            manager.gatePopupPrefab = gate;
            manager.demoExtractionPopupPrefab = demo;
            ContentBuild.AddResource(PopupManagerPath, popups);

            GameObject navigation = ContentBuild.CreateRoot("NavigationManager");
            navigation.AddComponent<NavigationManager>();
            ContentBuild.AddResource(NavigationManagerPath, navigation);
        }

        // One camera, a title and a description label, and `slots` buttons with their labels,
        // each slot wired to its OnButtonNClicked.
        static RData AddPopupScreen(string path, System.Type type, int slots)
        {
            GameObject root = ContentBuild.CreateRoot(path.Substring(path.LastIndexOf('/') + 1));
            PopupScreen screen = (PopupScreen)root.AddComponent(type);
            screen.m_Layer = new Layer(FrameworkScreens.PopupLayer);
            GameObject cameraObject = ContentBuild.CreateChild(root, "Camera");
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.Depth;
            cameraObject.AddComponent<UICamera>();
            screen.m_Cameras = new List<Camera> { camera };
            screen.titleLabel = ContentBuild.CreateChild(root, "Title").AddComponent<UILabel>();
            screen.descriptionLabel = ContentBuild.CreateChild(root, "Description").AddComponent<UILabel>();
            GameObject grid = ContentBuild.CreateChild(root, "Buttons");
            screen.buttonGrid = grid.AddComponent<UIGrid>();
            string[] handlers = { "OnButton1Clicked", "OnButton2Clicked", "OnButton3Clicked" };
            for (int i = 0; i < slots; i++)
            {
                GameObject buttonObject = ContentBuild.CreateChild(grid, "Button" + (i + 1));
                buttonObject.AddComponent<BoxCollider>();
                UIButton button = buttonObject.AddComponent<UIButton>();
                button.onClick.Add(new EventDelegate(screen, handlers[i]));
                screen.buttons.Add(button);
                screen.buttonLabels.Add(ContentBuild.CreateChild(buttonObject, "Label").AddComponent<UILabel>());
            }
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }
    }
}
