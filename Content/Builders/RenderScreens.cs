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
    // the completion screen ("Screens/Menus/CompleteRenderMenu": replay, save, shop and done),
    // the about screen ("Screens/Menus/About Menu/AboutMenu": the version, the privacy policy and
    // back), and the PDF screen ("Screens/Menus/RenderPDFMenu": the layouts, the bar, the frame
    // number and the stop button over the PDF creator, which takes a frame scene of its own into
    // the same target).
    public class RenderScreens : IContentBuilder
    {
        public const string RenderMovieMenuPath = "Screens/Menus/RenderMovieMenu";
        public const string CompleteRenderMenuPath = "Screens/Menus/CompleteRenderMenu";
        public const string AboutMenuPath = "Screens/Menus/About Menu/AboutMenu";
        public const string RenderPdfMenuPath = "Screens/Menus/RenderPDFMenu";
        public const string RenderTargetPath = "Screens/Render/RenderTarget";
        static readonly Color Accent = new Color(0.95f, 0.6f, 0.15f, 1f);

        public int Order { get { return 4; } }

        static RenderTexture s_Target;

        public void Build()
        {
            AddRenderTarget();
            AddRenderMovieMenu();
            AddRenderPdfMenu();
            AddCompleteRenderMenu();
            AddAboutMenu();
        }

        static GameObject Button(GameObject root, RezuZarozuzer target, string name, string key, Vector3 position, string handler)
        {
            return WidgetParts.Button(root, target, name, key, position, 300, 90, handler).gameObject;
        }

        static void AddRenderMovieMenu()
        {
            GameObject root;
            Camera camera;
            RenderMovieMenu menu = WidgetParts.MenuScreen<RenderMovieMenu>("RenderMovieMenu", out root, out camera);
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 200f), 700, 80, 48, 2), "RENDER_TITLE");
            menu.progressBar = ProgressBar(root, Vector3.zero);
            Button(root, menu, "Cancel", "POPUP_RENDER_STOP", new Vector3(0f, -200f), "OnCancelClicked");
            menu.encoderHost = ContentBuild.CreateChild(root, "Encoder");
            menu.avFoundationHost = ContentBuild.CreateChild(root, "AvFoundation");
            FrameScene frame = AddFrameScene(root);
            menu.framePanel = frame.panel;
            menu.pictureTexture = frame.picture;
            menu.filterTexture = frame.filter;
            menu.filterOverlayTexture = frame.filterOverlay;
            menu.creditsHeaderLabel = frame.creditsHeader;
            menu.creditsBodyLabel = frame.creditsBody;
            menu.textFieldParent = frame.textFields;
            menu.renderCamera = frame.camera;
            menu.renderTexture = s_Target;
            WidgetParts.SaveScreen(RenderMovieMenuPath, root);
        }

        // What a frame scene holds, for the screen that takes it over.
        struct FrameScene
        {
            public UIPanel panel;
            public UITexture picture;
            public UITexture filter;
            public UITexture filterOverlay;
            public UILabel creditsHeader;
            public UILabel creditsBody;
            public GameObject textFields;
            public Camera camera;
        }

        // Far from the widgets, on the export scene's frame layer, which no screen camera draws;
        // its disabled camera renders into the shared 1280 x 720 target, one screen at a time.
        // The frame scene and its camera are laid out one world unit a pixel, as in the export
        // scene: under the screen root's 2 / 720 scale the picture would shrink to a few pixels
        // of the camera's view and sit nearer the camera than its near plane, so every export
        // came out black. The scene cancels the root's scale (which the root keeps at any screen
        // size, its height being fixed).
        static FrameScene AddFrameScene(GameObject root)
        {
            GameObject scene = ExportScene.Child(root, "Frame Scene");
            scene.transform.localPosition = new Vector3(20000f, 0f, 100f);
            scene.transform.localScale = Vector3.one * (1f / root.transform.localScale.x);
            FrameScene frame = new FrameScene
            {
                panel = scene.AddComponent<UIPanel>(),
                picture = ExportScene.Texture(scene, "Picture", 0),
                filter = ExportScene.Texture(scene, "Filter", 1),
                filterOverlay = ExportScene.Texture(scene, "Filter Overlay", 2),
                creditsHeader = CreditsLabel(ExportScene.Label(scene, "Credits Header", new Vector3(0f, 200f), 3)),
                creditsBody = CreditsLabel(ExportScene.Label(scene, "Credits Body", new Vector3(0f, -60f), 4)),
                textFields = TextPanel(scene),
                camera = ExportScene.RenderCamera(scene),
            };
            frame.camera.targetTexture = s_Target;
            return frame;
        }

        // The text cards' panel: a card keeps its place and size as fractions of its panel, so
        // the panel spans the whole frame as the frame views' panels span theirs, and draws over
        // the picture and the filter.
        static GameObject TextPanel(GameObject scene)
        {
            GameObject texts = ExportScene.Child(scene, "Text Fields");
            UIPanel panel = texts.AddComponent<UIPanel>();
            panel.depth = 1;
            panel.clipping = UIPanel.Clipping.ConstrainOnly;
            panel.baseClipRegion = new Vector4(0f, 0f, AbstractVideoEncodingManager.CaptureWidth, AbstractVideoEncodingManager.CaptureHeight);
            return texts;
        }

        static void AddRenderTarget()
        {
            s_Target = new RenderTexture(AbstractVideoEncodingManager.CaptureWidth, AbstractVideoEncodingManager.CaptureHeight, 0);
            s_Target.name = "RenderTarget";
            ContentBuild.AddResource(RenderTargetPath, s_Target);
        }

        static UIProgressBar ProgressBar(GameObject root, Vector3 position) { return WidgetParts.ProgressBar(root, position, 800, 48, Accent); }

        static UILabel CreditsLabel(UILabel label)
        {
            label.fontReference = ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject));
            label.fontSize = 48;
            return label;
        }

        // The PDF screen: the four layouts, then the bar, the frame number and the stop button
        // over the creator, which takes the frame scene.
        static void AddRenderPdfMenu()
        {
            GameObject root;
            Camera camera;
            RenderPDFMenu menu = WidgetParts.MenuScreen<RenderPDFMenu>("RenderPDFMenu", out root, out camera);
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 240f), 700, 80, 48, 2), "PDF_TITLE");
            menu.progressBar = ProgressBar(root, new Vector3(0f, 120f));
            Button(root, menu, "Cancel", "PDF_CANCEL_STOP", new Vector3(0f, -260f), "OnCancelClicked");
            menu.layoutPanel = ContentBuild.CreateChild(root, "Layouts");
            menu.layoutPanel.layer = WidgetParts.UILayer;
            string[] names = { "1 x 1", "1 x 2", "2 x 2", "2 x 3" };
            string[] keys = { "PDF_LAYOUT_1X1", "PDF_LAYOUT_1X2", "PDF_LAYOUT_2X2", "PDF_LAYOUT_2X3" };
            string[] handlers = { "OnOneByOneClicked", "OnOneByTwoClicked", "OnTwoByTwoClicked", "OnTwoByThreeClicked" };
            for (int i = 0; i < names.Length; ++i)
                WidgetParts.Button(menu.layoutPanel, menu, "Layout " + names[i], keys[i], new Vector3(-450f + 300f * i, -60f), 260, 90, handlers[i]);
            FrameScene frame = AddFrameScene(root);
            PDFCreator creator = root.AddComponent<PDFCreator>();
            creator.framePanel = frame.panel;
            creator.pictureTexture = frame.picture;
            creator.filterTexture = frame.filter;
            creator.filterOverlayTexture = frame.filterOverlay;
            creator.creditsHeaderLabel = frame.creditsHeader;
            creator.creditsBodyLabel = frame.creditsBody;
            creator.textFieldParent = frame.textFields;
            creator.renderCamera = frame.camera;
            creator.renderTexture = s_Target;
            // The number of the frame being laid out, under the bar: empty until the first one.
            creator.frameNumberLabel = WidgetParts.Label(root, "Frame Number", new Vector3(0f, 50f), 300, 60, 40, 2);
            menu.pdfCreator = creator;
            WidgetParts.SaveScreen(RenderPdfMenuPath, root);
        }

        static void AddCompleteRenderMenu()
        {
            GameObject root;
            Camera camera;
            CompleteRenderMenu menu = WidgetParts.MenuScreen<CompleteRenderMenu>("CompleteRenderMenu", out root, out camera);
            menu.uiCamera = camera;
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 240f), 700, 80, 48, 2), "COMPLETE_TITLE");
            Button(root, menu, "Replay", "COMPLETE_REPLAY", new Vector3(-180f, 60f), "OnReplayClicked");
            menu.saveToDeviceButton = Button(root, menu, "Save To Device", "COMPLETE_SAVE", new Vector3(180f, 60f), "OnSaveToDeviceClicked");
            menu.shopButton = Button(root, menu, "Shop", "COMPLETE_SHOP", new Vector3(-180f, -80f), "OnShopClicked");
            Button(root, menu, "Done", "COMPLETE_DONE", new Vector3(180f, -80f), "OnDoneClicked");
            WidgetParts.SaveScreen(CompleteRenderMenuPath, root);
        }

        static void AddAboutMenu()
        {
            GameObject root;
            Camera camera;
            AboutMenu menu = WidgetParts.MenuScreen<AboutMenu>("AboutMenu", out root, out camera);
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 240f), 700, 80, 48, 2), "OPTIONS_ABOUT");
            menu.versionLabel = WidgetParts.Label(root, "Version", new Vector3(0f, 100f), 700, 60, 34, 2);
            Button(root, menu, "Privacy Policy", "ABOUT_PRIVACY", new Vector3(0f, -40f), "OnPolicyClicked");
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-480f, -300f), "OnBackClicked");
            WidgetParts.SaveScreen(AboutMenuPath, root);
        }
    }
}
