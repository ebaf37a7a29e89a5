using System.Collections.Generic;
using DerudBuilding;
using GestureKitScripts;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The gesture scene (build.json's scene 6): the kit with the touch provider, two box colliders
    // to pick, and a picture that pinch and twist scale and turn as the image picker does, with
    // swipe, tap and shape recognizers beside them; the toolbox's quick setup with a logger of its
    // messages, and the finger debug display (a marker under each finger, the text panel). The
    // shape templates (circle, square, triangle, "V") and the marker's disc are resources of
    // their own.
    public class GestureScene : IContentBuilder
    {
        const int Scene = 6;

        public int Order { get { return 0; } }

        // The touch provider's prefab, which every scene's kit instantiates.
        public static FGTouchInputProvider TouchProvider { get; private set; }

        public void Build()
        {
            FGTouchInputProvider provider = ContentBuild.CreateRoot("Touch Input Provider").AddComponent<FGTouchInputProvider>();
            ContentBuild.AddResource("Gestures/TouchInputProvider", provider.gameObject);
            TouchProvider = provider;

            ContentBuild.AddSceneRoot(Scene, Kit());

            AddBox("Left Box", new Vector3(-3f, -1.5f, 0f), new Color(0.7f, 0.35f, 0.3f, 1f));
            AddBox("Right Box", new Vector3(3f, -1.5f, 0f), new Color(0.3f, 0.45f, 0.7f, 1f));
            AddPicture(Templates());
            AddQuickSetup();
            AddFingerDebug();
        }

        // The kit of one scene, over the touch provider, with its finger clusters.
        public static GameObject Kit()
        {
            GameObject kitObject = ContentBuild.CreateRoot("GestureKit");
            GestureKit kit = kitObject.AddComponent<GestureKit>();
            kit.touchProviderPrefab = TouchProvider;
            kit.mouseProviderPrefab = TouchProvider;
            kit.makePersistent = false;
            kitObject.AddComponent<FingerClusterManager>();
            return kitObject;
        }

        static void AddQuickSetup()
        {
            GameObject setup = ContentBuild.CreateRoot("Quick Setup");
            setup.AddComponent<TBQuickSetup>();
            setup.AddComponent<QuickSetupLog>();
            ContentBuild.AddSceneRoot(Scene, setup);
        }

        // The marker template is a screen-space disc of MarkerSize pixels at the screen's origin:
        // the display moves its pixel inset under each finger.
        const int MarkerSize = 32;

        static void AddFingerDebug()
        {
            GameObject display = ContentBuild.CreateRoot("Finger Debug");
            FingerDebug debug = display.AddComponent<FingerDebug>();
            debug.showDebugInfo = true;
            GameObject marker = ContentBuild.CreateChild(display, "Finger Marker");
            marker.transform.localScale = Vector3.zero;
            GUITexture texture = marker.AddComponent<GUITexture>();
            texture.texture = MarkerDisc();
            texture.pixelInset = new Rect(-MarkerSize * 0.5f, -MarkerSize * 0.5f, MarkerSize, MarkerSize);
            debug.fingerMarkerPrefab = texture;
            ContentBuild.AddSceneRoot(Scene, display);
        }

        static Texture2D MarkerDisc()
        {
            Texture2D disc = new Texture2D(MarkerSize, MarkerSize, TextureFormat.RGBA32, false);
            disc.name = "Finger Marker";
            Color32[] pixels = new Color32[MarkerSize * MarkerSize];
            float radius = MarkerSize * 0.5f;
            for (int y = 0; y < MarkerSize; ++y)
                for (int x = 0; x < MarkerSize; ++x)
                {
                    float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
                    bool inside = dx * dx + dy * dy <= radius * radius;
                    pixels[y * MarkerSize + x] = inside ? new Color32(255, 80, 40, 200) : new Color32(0, 0, 0, 0);
                }
            disc.SetPixels32(pixels);
            disc.Apply();
            ContentBuild.AddResource("Gestures/FingerMarker", disc);
            return disc;
        }

        static void AddBox(string name, Vector3 position, Color color)
        {
            GameObject box = ContentBuild.CreateRoot(name);
            box.transform.position = position;
            // A 3D collider: the scene's camera is perspective, and the raycaster casts into
            // the 2D world only for orthographic ones.
            box.AddComponent<BoxCollider>();
            box.AddComponent<BoxView>().color = color;
            ContentBuild.AddSceneRoot(Scene, box);
        }

        static void AddPicture(List<PointCloudGestureTemplate> templates)
        {
            GameObject picture = ContentBuild.CreateRoot("Picture");
            picture.transform.position = new Vector3(0f, 0.8f, 0f);
            picture.transform.localScale = new Vector3(2.4f, 1.6f, 0.05f);
            picture.AddComponent<BoxView>().color = new Color(0.9f, 0.8f, 0.45f, 1f);
            picture.AddComponent<PinchRecognizer>();
            picture.AddComponent<TwistRecognizer>();
            picture.AddComponent<SwipeRecognizer>();
            picture.AddComponent<TapRecognizer>();
            PointCloudRegognizer shapes = picture.AddComponent<PointCloudRegognizer>();
            shapes.templates.AddRange(templates);
            picture.AddComponent<GesturePicture>();
            ContentBuild.AddSceneRoot(Scene, picture);
        }

        static List<PointCloudGestureTemplate> Templates()
        {
            List<PointCloudGestureTemplate> templates = new List<PointCloudGestureTemplate>();
            templates.Add(Template("Circle", Circle()));
            templates.Add(Template("Square", new[] { V(0, 0), V(1, 0), V(1, 1), V(0, 1), V(0, 0) }));
            templates.Add(Template("Triangle", new[] { V(0, 0), V(1, 0), V(0.5f, 0.87f), V(0, 0) }));
            templates.Add(Template("V", new[] { V(0, 1), V(0.5f, 0), V(1, 1) }));
            return templates;
        }

        static Vector2 V(float x, float y) { return new Vector2(x, y); }

        static Vector2[] Circle()
        {
            Vector2[] points = new Vector2[33];
            for (int i = 0; i < points.Length; ++i)
            {
                float a = 2f * Mathf.PI * i / 32f;
                points[i] = new Vector2(Mathf.Cos(a), Mathf.Sin(a));
            }
            return points;
        }

        static PointCloudGestureTemplate Template(string name, Vector2[] points)
        {
            PointCloudGestureTemplate template = ScriptableObject.CreateInstance<PointCloudGestureTemplate>();
            template.name = name;
            template.BeginPoints();
            foreach (Vector2 point in points)
                template.AddPoint(0, point);
            if (!template.EndPoints())
                throw new ContentBuildException("shape template " + name + " has no extent");
            ContentBuild.AddResource("Gestures/Templates/" + name, template);
            return template;
        }
    }
}
