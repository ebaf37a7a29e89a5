using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsControlsTests
{
    // A widget that fills one quad over its drawn region with a shared material.
    public class FillQuad : UIWidget
    {
        public static Material shared;

        public override Material material { get { return shared; } set { } }

        public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
        {
            Vector4 d = drawingDimensions;
            verts.Add(new Vector3(d.x, d.y));
            verts.Add(new Vector3(d.x, d.w));
            verts.Add(new Vector3(d.z, d.w));
            verts.Add(new Vector3(d.z, d.y));
            for (int i = 0; i < 4; ++i)
                uvs.Add(Vector2.zero);
            Color c = color;
            c.a = finalAlpha;
            Color32 c32 = c;
            for (int i = 0; i < 4; ++i)
                cols.Add(c32);
        }
    }

    // Controls drawn by an orthographic camera (one unit a pixel) into a 64 x 64 target, read
    // back and compared with the PNGs in Goldens (llvmpipe, tolerance 2 per channel).
    [TestFixture]
    public class RenderedControlTests : ControlFixture
    {
        const int Size = 64;
        readonly List<Object> kept = new List<Object>();

        [TestFixtureSetUp]
        public void LoadWidgetShaders()
        {
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
            Shader shader = Engine.LoadedShader(WidgetCoreTexts.DefaultShader);
            Assert.IsNotNull(shader);
            FillQuad.shared = new Material(shader);
            Texture2D white = new Texture2D(2, 2, TextureFormat.ARGB32, false);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    white.SetPixel(x, y, Color.white);
            white.Apply();
            FillQuad.shared.mainTexture = white;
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

        Camera MakeTargetCamera(out RenderTexture target)
        {
            target = Keep(new RenderTexture(Size, Size, 24));
            return Engine.MakeTargetCamera(Make("camera"), new Vector3(0f, 0f, -10f), Size / 2, new Color(0.1f, 0.1f, 0.1f, 1f), target);
        }

        void Compare(Camera camera, RenderTexture target, string golden)
        {
            Color32[] pixels = Engine.RenderAndReadBack(camera, target, new Rect(0, 0, Size, Size));
            Assert.AreEqual("", Engine.CompareDrawnWithGolden(pixels, Size, Size, golden));
        }

        static FillQuad Quad(GameObject parent, string name, int depth, Color color, Vector3 position, int width, int height)
        {
            FillQuad quad = Add<FillQuad>(Child(parent, name));
            quad.depth = depth;
            quad.color = color;
            quad.cachedTransform.localPosition = position;
            quad.SetDimensions(width, height);
            return quad;
        }

        // A slider at a quarter above a scroll bar whose half-long segment sits at the middle.
        [Test]
        public void SliderAndScrollBarFills()
        {
            RenderTexture target;
            Camera camera = MakeTargetCamera(out target);
            GameObject panel = Add<UIPanel>(Make("panel")).gameObject;
            GameObject sliderGo = Child(panel, "slider");
            sliderGo.transform.localPosition = new Vector3(0f, 12f, 0f);
            UISlider slider = Add<UISlider>(sliderGo);
            slider.backgroundWidget = Quad(sliderGo, "bg", 1, Color.grey, Vector3.zero, 48, 12);
            slider.foregroundWidget = Quad(sliderGo, "fg", 2, Color.green, Vector3.zero, 48, 12);
            GameObject barGo = Child(panel, "bar");
            barGo.transform.localPosition = new Vector3(0f, -12f, 0f);
            UIScrollBar bar = Add<UIScrollBar>(barGo);
            bar.backgroundWidget = Quad(barGo, "bg", 1, Color.grey, Vector3.zero, 48, 12);
            bar.foregroundWidget = Quad(barGo, "fg", 2, Color.yellow, Vector3.zero, 48, 12);
            Frames(1);
            slider.value = 0.25f;
            bar.barSize = 0.5f;
            bar.value = 0.5f;
            Frames(1);
            Assert.AreEqual(new Vector4(0f, 0f, 0.25f, 1f), slider.foregroundWidget.drawRegion);
            Assert.AreEqual(new Vector4(0.25f, 0f, 0.75f, 1f), bar.foregroundWidget.drawRegion);
            Compare(camera, target, "BarFills.png");
        }

        // A grid of six cells in a soft-clipped view 48 wide, scrolled by 10: the first cell
        // leaves on the left through the soft edge and the fourth comes in on the right.
        [Test]
        public void AScrolledSoftClippedGrid()
        {
            RenderTexture target;
            Camera camera = MakeTargetCamera(out target);
            GameObject viewGo = Make("view");
            viewGo.SetActive(false);
            UIPanel panel = Add<UIPanel>(viewGo);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 48f, 40f);
            panel.clipSoftness = new Vector2(4f, 4f);
            UIScrollView view = Add<UIScrollView>(viewGo);
            GameObject gridGo = Child(viewGo, "grid");
            gridGo.transform.localPosition = new Vector3(-16f, 8f, 0f);
            UIGrid grid = Add<UIGrid>(gridGo);
            grid.cellWidth = 16f;
            grid.cellHeight = 16f;
            grid.lineLength = 6;
            Color[] colours = { Color.red, Color.green, Color.blue, Color.yellow, Color.cyan, Color.magenta };
            for (int i = 0; i < colours.Length; ++i)
                Quad(gridGo, "cell" + i, i, colours[i], Vector3.zero, 14, 30);
            viewGo.SetActive(true);
            Frames(1);
            view.MoveRelative(new Vector3(-10f, 0f, 0f));
            Frames(1);
            Assert.AreEqual(WidgetCoreTexts.HiddenShaderPrefix + WidgetCoreTexts.DefaultShader + " 1", panel.drawCalls[0].dynamicMaterial.shader.name);
            Compare(camera, target, "ScrolledSoftClippedGrid.png");
        }

        // Four buttons in the normal, hover, pressed and disabled looks, once their tweens ended.
        [Test]
        public void TheFourLooksOfAButton()
        {
            RenderTexture target;
            Camera camera = MakeTargetCamera(out target);
            GameObject panel = Add<UIPanel>(Make("panel")).gameObject;
            UIButtonColor.State[] looks = { UIButtonColor.State.Normal, UIButtonColor.State.Hover, UIButtonColor.State.Pressed, UIButtonColor.State.Disabled };
            List<UIButton> buttons = new List<UIButton>();
            for (int i = 0; i < looks.Length; ++i)
            {
                FillQuad quad = Quad(panel, "button" + i, i, Color.white, new Vector3(-24f + 16f * i, 0f, 0f), 14, 40);
                quad.gameObject.AddComponent<BoxCollider>();
                buttons.Add(Add<UIButton>(quad.gameObject));
            }
            Frames(1);
            for (int i = 0; i < looks.Length; ++i)
                buttons[i].SetState(looks[i], false);
            Frames(20);
            Compare(camera, target, "ButtonLooks.png");
        }
    }
}
