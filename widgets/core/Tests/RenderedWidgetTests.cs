using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsCoreTests
{
    // Panels drawn by an orthographic camera (one unit a pixel) into a 64 x 64 target, read back
    // and compared with the PNGs in Goldens (llvmpipe, tolerance 2 per channel).
    [TestFixture]
    public class RenderedWidgetTests : WidgetFixture
    {
        const int Size = 64;
        readonly List<Object> kept = new List<Object>();

        [TestFixtureSetUp]
        public void LoadWidgetShaders()
        {
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
        }

        [TearDown]
        public void DestroyKept()
        {
            RenderTexture.active = null;
            for (int i = kept.Count - 1; i >= 0; --i)
                if (kept[i] != null)
                    Object.DestroyImmediate(kept[i]);
            kept.Clear();
        }

        T Keep<T>(T made) where T : Object
        {
            kept.Add(made);
            return made;
        }

        Material WidgetMaterial()
        {
            Shader shader = Engine.LoadedShader("Widget Colored");
            Assert.IsNotNull(shader);
            Material material = Keep(new Material(shader));
            Texture2D white = Keep(new Texture2D(2, 2, TextureFormat.ARGB32, false));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    white.SetPixel(x, y, Color.white);
            white.Apply();
            material.mainTexture = white;
            return material;
        }

        Camera MakeCamera(out RenderTexture target)
        {
            target = Keep(new RenderTexture(Size, Size, 24));
            Camera camera = Make("camera").AddComponent<Camera>();
            camera.transform.position = new Vector3(0f, 0f, -10f);
            camera.orthographic = true;
            camera.orthographicSize = Size / 2;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            camera.targetTexture = target;
            return camera;
        }

        void Compare(Camera camera, RenderTexture target, string golden)
        {
            camera.Render();
            RenderTexture.active = target;
            Texture2D texture = Keep(new Texture2D(Size, Size, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, Size, Size), 0, 0);
            texture.Apply();
            Color32[] pixels = texture.GetPixels32();
            string result = Engine.CompareWithGolden(pixels, Size, Size, golden);
            if (result != "")
                Engine.WritePixelsPNG(pixels, Size, Size, System.IO.Path.Combine(System.IO.Path.GetTempPath(), "actual-" + golden));
            Assert.AreEqual("", result);
        }

        TestQuad Quad(UIPanel panel, Material material, int depth, Color color, Vector3 position, int width, int height)
        {
            TestQuad quad = MakeQuad(panel, material, depth);
            quad.color = color;
            quad.cachedTransform.localPosition = position;
            quad.SetDimensions(width, height);
            return quad;
        }

        [Test]
        public void TwoPanelsDrawInTheirQueueOrder()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Material material = WidgetMaterial();
            UIPanel front = MakePanel("front");
            front.depth = 1;
            UIPanel back = MakePanel("back");
            Quad(front, material, 0, Color.blue, new Vector3(8f, 4f, 0f), 30, 30);
            Quad(back, material, 5, Color.red, new Vector3(-8f, -4f, 0f), 30, 30);
            Frames(1);
            Assert.AreEqual(new[] { 3000 }, Queues(back));
            Assert.AreEqual(new[] { 3001 }, Queues(front));
            Compare(camera, target, "TwoPanels.png");
        }

        [Test]
        public void AlphaMultipliesDownTheHierarchy()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Material material = WidgetMaterial();
            UIPanel panel = MakePanel("panel");
            panel.alpha = 0.5f;
            TestQuad parent = Quad(panel, material, 1, Color.white, new Vector3(-12f, 0f, 0f), 24, 48);
            TestQuad child = Add<TestQuad>(Child(parent.gameObject, "child"));
            child.material = material;
            child.depth = 2;
            child.color = new Color(0f, 1f, 0f, 0.5f);
            child.cachedTransform.localPosition = new Vector3(24f, 0f, 0f);
            child.SetDimensions(24, 48);
            Frames(1);
            Assert.AreEqual(0.25f, child.finalAlpha);
            Compare(camera, target, "AlphaHierarchy.png");
        }
    }
}
