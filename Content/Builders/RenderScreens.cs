using System.Collections.Generic;
using AppExport;
using AppScreens;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The screens around a movie's export and the about screen, each a prefab at its screens
    // table path: the render screen ("Screens/Menus/RenderMovieMenu": the bar, the stop button,
    // the two objects that take the encoding components and the frame scene, on a layer of its
    // own, that its disabled camera renders into the 1280 x 720 "Screens/Render/RenderTarget"),
    // the completion screen ("Screens/Menus/CompleteRenderMenu": replay, save, shop and done) and
    // the about screen ("Screens/Menus/About Menu/AboutMenu": the version, the privacy policy and
    // back).
    public class RenderScreens : IContentBuilder
    {
        public const string RenderMovieMenuPath = "Screens/Menus/RenderMovieMenu";
        public const string CompleteRenderMenuPath = "Screens/Menus/CompleteRenderMenu";
        public const string AboutMenuPath = "Screens/Menus/About Menu/AboutMenu";
        public const string RenderTargetPath = "Screens/Render/RenderTarget";
        static readonly Color Accent = new Color(0.95f, 0.6f, 0.15f, 1f);

        public int Order { get { return 4; } }

        public void Build()
        {
            AddRenderMovieMenu();
            AddCompleteRenderMenu();
            AddAboutMenu();
        }

        static T Screen<T>(string name, out GameObject root, out Camera camera) where T : MenuBase
        {
            root = WidgetParts.ScreenRoot(name);
            T menu = root.AddComponent<T>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            camera = WidgetParts.UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            return menu;
        }

        // The screens table asks for it by path: the reference enters the dictionary that gives
        // such a request its GUID.
        static void Save(string path, GameObject root)
        {
            ContentBuild.AddResource(path, root);
            ContentBuild.Reference(path, typeof(GameObject));
        }

        static GameObject Button(GameObject root, RezuZarozuzer target, string name, string text, Vector3 position, string handler)
        {
            GameObject button = WidgetParts.Sprite(root, name, "button", position, 300, 90, 1).gameObject;
            WidgetTools.AddWidgetCollider(button, true);
            UIButton component = button.AddComponent<UIButton>();
            component.tweenTarget = button;
            component.onClick.Add(new EventDelegate(target, handler));
            WidgetParts.Label(button, "Label", Vector3.zero, 280, 60, 34, 2).text = text;
            return button;
        }

        static void AddRenderMovieMenu()
        {
            GameObject root;
            Camera camera;
            RenderMovieMenu menu = Screen<RenderMovieMenu>("RenderMovieMenu", out root, out camera);
            WidgetParts.Label(root, "Title", new Vector3(0f, 200f), 700, 80, 48, 2).text = "Rendering";
            UISprite track = WidgetParts.Sprite(root, "Progress", "button", Vector3.zero, 800, 48, 1);
            UISprite fill = WidgetParts.Sprite(track.gameObject, "Fill", "white", new Vector3(-390f, 0f), 780, 28, 2);
            fill.pivot = UIWidget.Pivot.Left;
            fill.color = Accent;
            menu.progressBar = track.gameObject.AddComponent<UIProgressBar>();
            menu.progressBar.foregroundWidget = fill;
            menu.progressBar.backgroundWidget = track;
            Button(root, menu, "Cancel", "Stop", new Vector3(0f, -200f), "OnCancelClicked");
            menu.encoderHost = ContentBuild.CreateChild(root, "Encoder");
            menu.avFoundationHost = ContentBuild.CreateChild(root, "AvFoundation");
            AddFrameScene(root, menu);
            Save(RenderMovieMenuPath, root);
        }

        // Far from the widgets, on the export scene's frame layer, which no screen camera draws.
        static void AddFrameScene(GameObject root, RenderMovieMenu menu)
        {
            GameObject scene = ExportScene.Child(root, "Frame Scene");
            scene.transform.localPosition = new Vector3(20000f, 0f, 100f);
            menu.framePanel = scene.AddComponent<UIPanel>();
            menu.pictureTexture = ExportScene.Texture(scene, "Picture", 0);
            menu.filterTexture = ExportScene.Texture(scene, "Filter", 1);
            menu.filterOverlayTexture = ExportScene.Texture(scene, "Filter Overlay", 2);
            menu.creditsHeaderLabel = CreditsLabel(ExportScene.Label(scene, "Credits Header", new Vector3(0f, 200f), 3));
            menu.creditsBodyLabel = CreditsLabel(ExportScene.Label(scene, "Credits Body", new Vector3(0f, -60f), 4));
            menu.textFieldParent = ExportScene.Child(scene, "Text Fields");
            RenderTexture target = new RenderTexture(AbstractVideoEncodingManager.CaptureWidth, AbstractVideoEncodingManager.CaptureHeight, 24);
            target.name = "RenderTarget";
            ContentBuild.AddResource(RenderTargetPath, target);
            menu.renderCamera = ExportScene.RenderCamera(scene);
            menu.renderCamera.targetTexture = target;
            menu.renderTexture = target;
        }

        static UILabel CreditsLabel(UILabel label)
        {
            label.fontReference = ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject));
            label.fontSize = 48;
            return label;
        }

        static void AddCompleteRenderMenu()
        {
            GameObject root;
            Camera camera;
            CompleteRenderMenu menu = Screen<CompleteRenderMenu>("CompleteRenderMenu", out root, out camera);
            menu.uiCamera = camera;
            WidgetParts.Label(root, "Title", new Vector3(0f, 240f), 700, 80, 48, 2).text = "Your movie is ready";
            Button(root, menu, "Replay", "Replay", new Vector3(-180f, 60f), "OnReplayClicked");
            menu.saveToDeviceButton = Button(root, menu, "Save To Device", "Save", new Vector3(180f, 60f), "OnSaveToDeviceClicked");
            menu.shopButton = Button(root, menu, "Shop", "Shop", new Vector3(-180f, -80f), "OnShopClicked");
            Button(root, menu, "Done", "Done", new Vector3(180f, -80f), "OnDoneClicked");
            Save(CompleteRenderMenuPath, root);
        }

        static void AddAboutMenu()
        {
            GameObject root;
            Camera camera;
            AboutMenu menu = Screen<AboutMenu>("AboutMenu", out root, out camera);
            WidgetParts.Label(root, "Title", new Vector3(0f, 240f), 700, 80, 48, 2).text = "About";
            menu.versionLabel = WidgetParts.Label(root, "Version", new Vector3(0f, 100f), 700, 60, 34, 2);
            Button(root, menu, "Privacy Policy", "Privacy", new Vector3(0f, -40f), "OnPolicyClicked");
            Button(root, menu, "Back", "Back", new Vector3(-480f, -300f), "OnBackClicked");
            Save(AboutMenuPath, root);
        }
    }
}
