using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The export scene (build.json's scene 13): the probe that makes the fixture project and
    // exports it through the render screens' prefabs (Scripts/ExportProbe.cs); and the pieces of
    // a frame scene, which the render screens build theirs from: a panel holding the picture, the
    // filter and its overlay, the credits labels and the text fields' parent on a layer of its
    // own, seen by a disabled orthographic camera (one unit a pixel) that the export renders into
    // its 1280 x 720 target.
    public class ExportScene : IContentBuilder
    {
        public const int Scene = 13;
        public const int FrameLayer = 8;
        const int Width = 1280;
        const int Height = 720;

        public int Order { get { return 3; } }

        public void Build()
        {
            GameObject root = ContentBuild.CreateRoot("Export Probe");
            root.AddComponent<ExportProbe>();
            ContentBuild.AddSceneRoot(Scene, root);
        }

        // One unit a pixel over the frame layer, disabled: the export renders it frame by frame.
        // PdfExportDemo.MakeFrameScene sets up its camera the same way at run time; the demo scripts
        // never reach this build-time assembly, and this prefab's camera is no demo's to own.
        public static Camera RenderCamera(GameObject root)
        {
            GameObject cameraObject = Child(root, "Render Camera");
            cameraObject.transform.localPosition = new Vector3(0f, 0f, -10f);
            Camera camera = cameraObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = Height / 2;
            camera.nearClipPlane = 0.1f;
            camera.farClipPlane = 100f;
            camera.cullingMask = 1 << FrameLayer;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.enabled = false;
            return camera;
        }

        public static GameObject Child(GameObject parent, string name)
        {
            GameObject child = ContentBuild.CreateChild(parent, name);
            child.layer = FrameLayer;
            return child;
        }

        public static UITexture Texture(GameObject root, string name, int depth)
        {
            UITexture texture = Child(root, name).AddComponent<UITexture>();
            texture.SetDimensions(Width, Height);
            texture.depth = depth;
            return texture;
        }

        public static UILabel Label(GameObject root, string name, Vector3 position, int depth)
        {
            GameObject go = Child(root, name);
            go.transform.localPosition = position;
            UILabel label = go.AddComponent<UILabel>();
            label.SetDimensions(Width - 200, 200);
            label.depth = depth;
            return label;
        }
    }
}
