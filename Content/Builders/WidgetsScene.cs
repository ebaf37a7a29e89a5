using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The widgets scene (build.json's scene 7): the resolution-definition manager, a backdrop
    // camera, and a screen (the one the prefab "Widgets/Screen" holds) holding a sliced button
    // whose tap tints it and switches the language of its label, the controls of WidgetsControls,
    // a radial fill the demo steps, a texture drawn in code in a soft-clipped
    // panel a drag slides, a walking figure animated from its atlas, a bitmap and a dynamic label
    // and a snapshot point. The sprites and the bitmap label hold references to the default
    // definition's atlases and font; they load the chosen definition's variant at their first use.
    public class WidgetsScene : IContentBuilder
    {
        public const int Scene = 7;
        const int UILayer = WidgetParts.UILayer;
        public const string ScreenPrefab = "Widgets/Screen";
        static readonly Color Backdrop = new Color(0.16f, 0.18f, 0.24f, 1f);

        public int Order { get { return 3; } }

        public void Build()
        {
            GameObject manager = ContentBuild.CreateRoot("WidgetRetinaManager");
            manager.AddComponent<WidgetRetinaManager>();
            ContentBuild.AddSceneRoot(Scene, manager);

            ContentBuild.AddResource(ScreenPrefab, MakeScreen("Widget Screen"));
            ContentBuild.AddSceneRoot(Scene, MakeBackdrop());
            GameObject root = MakeScreen("Widgets UI");
            RData controls = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Controls, typeof(GameObject));
            RData figures = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Figures, typeof(GameObject));
            UISprite button = Sprite(root, "Button", controls, "button", UIBasicSprite.Type.Sliced, new Vector3(-300f, 140f), 360, 120, 1);
            UISprite radial = Sprite(root, "Radial", controls, "disc", UIBasicSprite.Type.Filled, new Vector3(240f, 140f), 200, 200, 2);
            radial.fillDirection = UIBasicSprite.FillDirection.Radial360;
            WidgetTools.AddWidgetCollider(button.gameObject, true);
            AddSlidingPanel(root, new Vector3(-300f, -160f));
            UISprite walker = Sprite(root, "Walker", figures, "walk1", UIBasicSprite.Type.Simple, new Vector3(240f, -160f), 128, 192, 4);
            UISpriteAnimation animation = walker.gameObject.AddComponent<UISpriteAnimation>();
            animation.framesPerSecond = 12;
            animation.namePrefix = "walk";
            animation.snap = false;
            WidgetsDemo demo = root.AddComponent<WidgetsDemo>();
            demo.radial = radial;
            demo.button = button;
            AddLabels(root);
            WidgetsControls.Add(root, button, controls, ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject)));
            ContentBuild.CreateChild(root, "Snapshot").AddComponent<UISnapshotPoint>();
            ContentBuild.AddSceneRoot(Scene, root);
        }

        // A bitmap label with colours, bold, underline, an outline and the smiling symbol, and a
        // dynamic label with a gradient, each loading its font at first use.
        static void AddLabels(GameObject root)
        {
            RData bitmap = ContentBuild.Reference(WidgetFonts.Folder + "HD/" + WidgetFonts.Body, typeof(GameObject));
            RData dynamic = ContentBuild.Reference(WidgetFonts.Folder + "Dynamic", typeof(GameObject));
            UILabel greeting = Label(root, "Greeting", bitmap, "[FFD040]Hello[-] [b]bold[/b] [u]kids[/u] :)", new Vector3(-300f, 10f), 480, 60, 5);
            greeting.fontSize = 32;
            greeting.effectStyle = UILabel.Effect.Outline;
            greeting.effectColor = new Color(0.05f, 0.05f, 0.1f, 1f);
            UILabel caption = Label(root, "Caption", dynamic, "Dynamic text Ag", new Vector3(240f, 10f), 360, 60, 6);
            caption.fontSize = 36;
            caption.applyGradient = true;
            caption.gradientTop = new Color(1f, 0.9f, 0.3f);
            caption.gradientBottom = new Color(0.95f, 0.35f, 0.2f);
        }

        static UILabel Label(GameObject root, string name, RData font, string text, Vector3 position, int width, int height, int depth)
        {
            GameObject go = ContentBuild.CreateChild(root, name);
            go.layer = UILayer;
            go.transform.localPosition = position;
            UILabel label = go.AddComponent<UILabel>();
            label.fontReference = font;
            label.text = text;
            label.SetDimensions(width, height);
            label.depth = depth;
            return label;
        }

        // A screen: a root scaling 720 units to the screen's height on the UI layer, a panel on it
        // and its event camera, which draws the UI layer over the scene's cameras.
        static GameObject MakeScreen(string name)
        {
            GameObject root = WidgetParts.ScreenRoot(name);
            WidgetParts.UICameraOf(root, "Camera", 1f);
            return root;
        }

        // The scene's own camera: it draws nothing but its backdrop colour, under the screen's.
        static GameObject MakeBackdrop()
        {
            GameObject root = ContentBuild.CreateRoot("Backdrop Camera");
            Camera camera = root.AddComponent<Camera>();
            camera.cullingMask = 0;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Backdrop;
            camera.depth = 0f;
            return root;
        }

        static UISprite Sprite(GameObject root, string name, RData atlas, string spriteName, UIBasicSprite.Type type,
                               Vector3 position, int width, int height, int depth)
        {
            GameObject go = ContentBuild.CreateChild(root, name);
            go.layer = UILayer;
            go.transform.localPosition = position;
            UISprite sprite = go.AddComponent<UISprite>();
            sprite.atlasReference = atlas;
            sprite.spriteName = spriteName;
            sprite.type = type;
            sprite.SetDimensions(width, height);
            sprite.depth = depth;
            return sprite;
        }

        // A panel clipping to 200 x 100 units with 12-unit soft edges, over a 256 x 128 texture
        // that slides the panel when dragged.
        static void AddSlidingPanel(GameObject root, Vector3 position)
        {
            GameObject go = ContentBuild.CreateChild(root, "Sliding Panel");
            go.layer = UILayer;
            go.transform.localPosition = position;
            UIPanel panel = go.AddComponent<UIPanel>();
            panel.depth = 1;
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 200f, 100f);
            panel.clipSoftness = new Vector2(12f, 12f);
            UITexture texture = AddTexture(go);
            texture.gameObject.AddComponent<WidgetsSlider>();
            WidgetTools.AddWidgetCollider(texture.gameObject, true);
        }

        // A texture of its own: a diagonal two-colour gradient with a lighter grid every eight
        // pixels, drawn whole on its widget.
        static UITexture AddTexture(GameObject parent)
        {
            const int w = 128, h = 64;
            Texture2D texture = new Texture2D(w, h, TextureFormat.RGBA32, false);
            texture.name = "WidgetsGradient";
            Color32[] pixels = new Color32[w * h];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    Color c = Color.Lerp(new Color(0.9f, 0.3f, 0.2f), new Color(0.2f, 0.5f, 0.95f), (x + y) / (float)(w + h));
                    if (x % 8 == 0 || y % 8 == 0)
                        c = Color.Lerp(c, Color.white, 0.35f);
                    pixels[y * w + x] = c;
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            ContentBuild.AddSceneAsset(Scene, texture);
            GameObject go = ContentBuild.CreateChild(parent, "Texture");
            go.layer = UILayer;
            UITexture widget = go.AddComponent<UITexture>();
            widget.mainTexture = texture;
            widget.SetDimensions(2 * w, 2 * h);
            widget.depth = 3;
            return widget;
        }
    }
}
