using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The widgets scene (build.json's scene 7): the resolution-definition manager, and a screen
    // root (FixedHeight 720) on the UI layer with its orthographic event camera and a panel,
    // holding a sliced button, a radial fill the demo steps, a texture drawn in code and a
    // walking figure animated from its atlas. The sprites hold references to the default
    // definition's atlases; they load the chosen definition's variant at their first use.
    public class WidgetsScene : IContentBuilder
    {
        public const int Scene = 7;
        const int UILayer = 5;
        const int DesignHeight = 720;

        public int Order { get { return 3; } }

        public void Build()
        {
            GameObject manager = ContentBuild.CreateRoot("WidgetRetinaManager");
            manager.AddComponent<WidgetRetinaManager>();
            ContentBuild.AddSceneRoot(Scene, manager);

            GameObject root = ContentBuild.CreateRoot("Widgets UI");
            root.layer = UILayer;
            UIRoot uiRoot = root.AddComponent<UIRoot>();
            uiRoot.scalingStyle = UIRoot.Scaling.FixedHeight;
            uiRoot.manualHeight = DesignHeight;
            root.AddComponent<UIPanel>();
            AddCamera(root);
            RData controls = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Controls, typeof(GameObject));
            RData figures = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Figures, typeof(GameObject));
            UISprite button = Sprite(root, "Button", controls, "button", UIBasicSprite.Type.Sliced, new Vector3(-300f, 140f), 360, 120, 1);
            UISprite radial = Sprite(root, "Radial", controls, "disc", UIBasicSprite.Type.Filled, new Vector3(240f, 140f), 200, 200, 2);
            radial.fillDirection = UIBasicSprite.FillDirection.Radial360;
            AddTexture(root, new Vector3(-300f, -160f));
            UISprite walker = Sprite(root, "Walker", figures, "walk1", UIBasicSprite.Type.Simple, new Vector3(240f, -160f), 128, 192, 4);
            UISpriteAnimation animation = walker.gameObject.AddComponent<UISpriteAnimation>();
            animation.framesPerSecond = 12;
            animation.namePrefix = "walk";
            animation.snap = false;
            WidgetsDemo demo = root.AddComponent<WidgetsDemo>();
            demo.radial = radial;
            demo.button = button;
            ContentBuild.AddSceneRoot(Scene, root);
        }

        // Clears to the scene's backdrop: the scene has no camera of its own.
        static void AddCamera(GameObject root)
        {
            GameObject child = ContentBuild.CreateChild(root, "Camera");
            child.layer = UILayer;
            Camera camera = child.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1f;
            camera.nearClipPlane = -10f;
            camera.farClipPlane = 10f;
            camera.cullingMask = 1 << UILayer;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.16f, 0.18f, 0.24f, 1f);
            camera.depth = 1f;
            child.AddComponent<UICamera>();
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

        // A texture of its own: a diagonal two-colour gradient with a lighter grid every eight
        // pixels, drawn whole on its widget.
        static void AddTexture(GameObject root, Vector3 position)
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
            GameObject go = ContentBuild.CreateChild(root, "Texture");
            go.layer = UILayer;
            go.transform.localPosition = position;
            UITexture widget = go.AddComponent<UITexture>();
            widget.mainTexture = texture;
            widget.SetDimensions(2 * w, 2 * h);
            widget.depth = 3;
        }
    }
}
