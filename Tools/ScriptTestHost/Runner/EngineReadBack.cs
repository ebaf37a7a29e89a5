using System.IO;
using VuzerAroved;

namespace DerudTesting
{
    // The rendered suites' read-back: what a camera drew into its render target, as pixels, and
    // the comparison with a golden that leaves the drawn picture behind when they differ.
    public static partial class Engine
    {
        // The rendered suites' camera: on `holder`, orthographic (half height `orthographicSize`),
        // looking down +z from `position`, clearing to `background` and drawing into `target`.
        public static Camera MakeTargetCamera(GameObject holder, Vector3 position, float orthographicSize, Color background,
                                              RenderTexture target)
        {
            Camera camera = holder.AddComponent<Camera>();
            camera.transform.position = position;
            camera.orthographic = true;
            camera.orthographicSize = orthographicSize;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = background;
            camera.targetTexture = target;
            return camera;
        }

        // The camera draws into its own target; then the block `area` of `target` is read back
        // through a texture destroyed again, with no render target left active.
        public static Color32[] RenderAndReadBack(Camera camera, RenderTexture target, Rect area)
        {
            camera.Render();
            return ReadBack(target, area);
        }

        // The camera draws once into a target of `width` x `height` made for it and destroyed
        // again; the camera is left without a target.
        public static Color32[] RenderAndReadBack(Camera camera, int width, int height)
        {
            RenderTexture target = new RenderTexture(width, height, 24);
            camera.targetTexture = target;
            camera.Render();
            camera.targetTexture = null;
            Color32[] pixels = ReadBack(target, new Rect(0, 0, width, height));
            Object.DestroyImmediate(target);
            return pixels;
        }

        // The block `area` of `target`.
        public static Color32[] ReadBack(RenderTexture target, Rect area)
        {
            RenderTexture.active = target;
            Texture2D texture = new Texture2D((int)area.width, (int)area.height, TextureFormat.ARGB32, false);
            texture.ReadPixels(area, 0, 0);
            texture.Apply();
            RenderTexture.active = null;
            Color32[] pixels = texture.GetPixels32();
            Object.DestroyImmediate(texture);
            return pixels;
        }

        // "" when the pixels match the golden; otherwise what differs, naming where the drawn
        // picture was written (a folder of its own in the temporary folder).
        public static string CompareDrawnWithGolden(Color32[] pixels, int width, int height, string golden)
        {
            string result = CompareWithGolden(pixels, width, height, golden);
            if (result == "")
                return result;
            string folder = Path.Combine(Path.GetTempPath(), Path.GetRandomFileName());
            Directory.CreateDirectory(folder);
            string drawn = Path.Combine(folder, golden);
            WritePixelsPNG(pixels, width, height, drawn);
            return result + " (drawn: " + drawn + ")";
        }
    }
}
