using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsCoreTests
{
    // Panels drawn by an orthographic camera (one unit a pixel) into a 64 x 64 target, read back
    // and compared with the PNGs in Goldens (llvmpipe, tolerance 2 per channel). The suite loads
    // "Widget Colored" with only its older single-region variant, and "Widget Texture" with its
    // one- and two-region variants: clipped "Widget Colored" batches take the older variant.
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

        Material WidgetMaterial(string shaderName = "Widget Colored")
        {
            Shader shader = Engine.LoadedShader(shaderName);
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
            return Engine.MakeTargetCamera(Make("camera"), new Vector3(0f, 0f, -10f), Size / 2, new Color(0.1f, 0.1f, 0.1f, 1f), target);
        }

        void Compare(Camera camera, RenderTexture target, string golden)
        {
            Compare(camera, target, new Rect(0, 0, Size, Size), golden);
        }

        // The block of the target inside `area`, against the golden; a differing read-back is
        // written into a folder of its own, named in the failure.
        void Compare(Camera camera, RenderTexture target, Rect area, string golden)
        {
            Color32[] pixels = Engine.RenderAndReadBack(camera, target, area);
            Assert.AreEqual("", Engine.CompareDrawnWithGolden(pixels, (int)area.width, (int)area.height, golden));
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

        UIPanel ClippingPanel(GameObject gameObject, Vector4 region, Vector2 softness)
        {
            UIPanel panel = Add<UIPanel>(gameObject);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = region;
            panel.clipSoftness = softness;
            return panel;
        }

        [Test]
        public void ASoftClippedPanelFadesOverItsSoftness()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIPanel panel = ClippingPanel(Make("panel"), new Vector4(4f, -4f, 40f, 32f), new Vector2(4f, 4f));
            Quad(panel, WidgetMaterial("Widget Texture"), 1, Color.yellow, Vector3.zero, 56, 56);
            Frames(1);
            Assert.AreEqual("Hidden/Widget Texture 1", panel.drawCalls[0].dynamicMaterial.shader.name);
            Compare(camera, target, "SoftClip.png");
        }

        // The older single-region variant clips the same rectangle the same way: the golden is
        // the numbered variant's.
        [Test]
        public void WithoutANumberedVariantTheOlderSingleRegionShaderClips()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIPanel panel = ClippingPanel(Make("panel"), new Vector4(4f, -4f, 40f, 32f), new Vector2(4f, 4f));
            Quad(panel, WidgetMaterial(), 1, Color.yellow, Vector3.zero, 56, 56);
            Frames(1);
            UIDrawCall dc = panel.drawCalls[0];
            Assert.IsTrue(dc.legacyClipShader);
            Assert.AreEqual("Widget Colored (SoftClip)", dc.dynamicMaterial.shader.name);
            Compare(camera, target, "SoftClip.png");
        }

        // The inner panel's region is turned with it; the outer one's stays upright, handed to
        // the inner panel's batch with the angle between them.
        [TestCase(0f, "NestedClip.png")]
        [TestCase(30f, "NestedClipRotated.png")]
        public void NestedPanelsClipByBothRegions(float innerAngle, string golden)
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            GameObject outerObject = Make("outer");
            ClippingPanel(outerObject, new Vector4(-6f, 0f, 40f, 56f), new Vector2(0f, 0f));
            GameObject innerObject = Child(outerObject, "inner");
            innerObject.transform.localPosition = new Vector3(2f, 2f, 0f);
            innerObject.transform.localRotation = Quaternion.Euler(0f, 0f, innerAngle);
            UIPanel inner = ClippingPanel(innerObject, new Vector4(0f, 0f, 64f, 28f), new Vector2(4f, 4f));
            Quad(inner, WidgetMaterial("Widget Texture"), 1, Color.cyan, Vector3.zero, 60, 60);
            string[] logged = Errors(() => Frames(1));
            Assert.AreEqual(2, inner.clipCount);
            Assert.AreEqual("Hidden/Widget Texture 2", inner.drawCalls[0].dynamicMaterial.shader.name);
            Compare(camera, target, golden);
            Assert.IsEmpty(logged, "a turn about Z alone is clipped without a warning");
        }

        // One unit is 640 / 720 of a pixel at 1136 x 640 and 1536 / 720 at 2048 x 1536; the read
        // back is the 96 x 96 block at the screen's centre.
        [TestCase(1136, 640, "PixelSnap1136x640.png")]
        [TestCase(2048, 1536, "PixelSnap2048x1536.png")]
        public void APixelPerfectWidgetUnderAFixedHeightRoot(int width, int height, string golden)
        {
            Engine.SetScreenSize(width, height);
            try
            {
                GameObject rootObject = Make("root");
                UIRoot root = Add<UIRoot>(rootObject);
                root.scalingStyle = UIRoot.Scaling.FixedHeight;
                root.manualHeight = 720;
                UIPanel panel = Add<UIPanel>(rootObject);
                RenderTexture target = Keep(new RenderTexture(width, height, 24));
                Camera camera = Child(rootObject, "camera").AddComponent<Camera>();
                camera.orthographic = true;
                camera.orthographicSize = 1f;
                camera.nearClipPlane = -10f;
                camera.farClipPlane = 10f;
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
                camera.targetTexture = target;
                TestQuad quad = Quad(panel, WidgetMaterial(), 1, Color.magenta, new Vector3(10.4f, -7.6f, 0.4f), 24, 16);
                quad.cachedTransform.localScale = new Vector3(-2f, 0.5f, 3f);
                quad.MakePixelPerfect();
                Assert.AreEqual(new Vector3(10f, -8f, 0f), quad.cachedTransform.localPosition);
                Assert.AreEqual(new Vector3(-1f, 1f, 1f), quad.cachedTransform.localScale);
                Frames(1);
                Assert.AreEqual(2f / 720f, rootObject.transform.localScale.y);
                Compare(camera, target, new Rect(width / 2 - 48, height / 2 - 48, 96, 96), golden);
            }
            finally
            {
                Engine.SetScreenSize(1024, 768);
            }
        }
    }
}
