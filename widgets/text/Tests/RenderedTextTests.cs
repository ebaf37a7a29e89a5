using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace WidgetsTextTests
{
    // Draws the overlay geometries a label printed, in the overlay's colours over a white texel.
    public class TestOverlay : UIWidget
    {
        public UIGeometry caret = new UIGeometry();
        public UIGeometry highlight = new UIGeometry();
        Material mMaterial;

        public override Material material
        {
            get { return mMaterial; }
            set { mMaterial = value; MarkAsChanged(); }
        }

        public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
        {
            foreach (UIGeometry g in new[] { highlight, caret })
                for (int i = 0; i < g.vertices.size; ++i)
                {
                    verts.Add(g.vertices[i]);
                    uvs.Add(g.texCoords[i]);
                    cols.Add(g.colors[i]);
                }
        }
    }

    // Labels drawn by an orthographic camera (one unit a pixel) into a 128 x 64 target, read
    // back and compared with the PNGs in Goldens (llvmpipe, tolerance 2 per channel). The bitmap
    // font is drawn here: each glyph a block whose height and notch depend on its code, so that
    // styles, colours and places show.
    [TestFixture]
    public class RenderedTextTests : TextFixture
    {
        const int Width = 128;
        const int Height = 64;
        const int Cell = 8;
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

        T Held<T>(T made) where T : Object
        {
            kept.Add(made);
            return made;
        }

        // A 128 x 128 sheet: printable ASCII in 8 x 8 cells from the top-left, a white block
        // below them (the overlay's middle texel) and a yellow disc-like square for the symbol.
        UIAtlas GlyphAtlas()
        {
            Texture2D sheet = Held(new Texture2D(128, 128, TextureFormat.ARGB32, false));
            Color32[] pixels = new Color32[128 * 128];
            for (int c = 33; c < 127; ++c)
                DrawGlyph(pixels, c);
            Fill(pixels, 48, 48, 32, 32, new Color32(255, 255, 255, 255));
            Fill(pixels, 96, 96, 8, 8, new Color32(255, 220, 0, 255));
            Fill(pixels, 98, 98, 4, 4, new Color32(200, 0, 200, 255));
            sheet.SetPixels32(pixels);
            sheet.Apply();
            sheet.filterMode = FilterMode.Point;
            Material material = Held(new Material(Engine.LoadedShader("Widget Colored")));
            material.mainTexture = sheet;
            UIAtlas atlas = Add<UIAtlas>(Make("atlas"));
            atlas.spriteMaterial = material;
            atlas.spriteList.Add(Sprite("glyphs", 0, 0, 128, 96));
            UISpriteData smile = Sprite("smile", 96, 96, 8, 8);
            smile.SetPadding(1, 0, 1, 0);
            atlas.spriteList.Add(smile);
            atlas.MarkSpriteListAsChanged();
            return atlas;
        }

        // Rows from the top of the sheet; the pixel array is bottom-up.
        static void Fill(Color32[] pixels, int x, int yFromTop, int w, int h, Color32 c)
        {
            for (int y = yFromTop; y < yFromTop + h; ++y)
                for (int i = x; i < x + w; ++i)
                    pixels[(127 - y) * 128 + i] = c;
        }

        static void DrawGlyph(Color32[] pixels, int c)
        {
            int cell = c - 32;
            int x = (cell % 16) * Cell;
            int y = (cell / 16) * Cell;
            int top = 1 + c % 3;
            Fill(pixels, x + 1, y + top, 5, Cell - top, new Color32(255, 255, 255, 255));
            Fill(pixels, x + 3, y + top + 1 + c % 2, 1, 2, new Color32(0, 0, 0, 0));
        }

        UIFont GlyphFont(UIAtlas atlas)
        {
            UIFont font = Add<UIFont>(Make("glyph font"));
            BMFont table = font.bmFont;
            table.charSize = Cell;
            table.texWidth = 128;
            table.texHeight = 96;
            for (int c = 32; c < 127; ++c)
            {
                BMGlyph glyph = table.GetGlyph(c, true);
                int cell = c - 32;
                glyph.x = (cell % 16) * Cell;
                glyph.y = (cell / 16) * Cell;
                glyph.width = Cell - 1;
                glyph.height = Cell;
                glyph.advance = Cell - 1;
            }
            table.spriteName = "glyphs";
            font.atlas = atlas;
            font.AddSymbol(":)", "smile");
            return font;
        }

        Camera MakeCamera(out RenderTexture target)
        {
            target = Held(new RenderTexture(Width, Height, 24));
            Camera camera = Engine.MakeTargetCamera(Make("camera"), new Vector3(0f, 0f, -10f), Height / 2, new Color(0.1f, 0.1f, 0.3f, 1f), target);
            camera.aspect = (float)Width / Height;
            return camera;
        }

        void Compare(Camera camera, RenderTexture target, string golden)
        {
            Color32[] pixels = Engine.RenderAndReadBack(camera, target, new Rect(0, 0, Width, Height));
            Assert.AreEqual("", Engine.CompareDrawnWithGolden(pixels, Width, Height, golden));
        }

        UILabel Label(UIPanel panel, string text, int width, int height, Vector3 position)
        {
            GameObject labelObject = Engine.CreateGameObject("label");
            labelObject.transform.parent = panel.transform;
            labelObject.transform.localScale = Vector3.one;
            UILabel label = Add<UILabel>(labelObject);
            label.cachedTransform.localPosition = position;
            label.SetDimensions(width, height);
            label.text = text;
            return label;
        }

        static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, 0.02);
                Engine.RunScriptFrames(1, 0.02f);
            }
        }

        // Three items listed below their control over a green background, the current one under
        // the orange highlight; background and highlight are the sheet's white block, sliced.
        [Test]
        public void AnOpenPopupListShowsItsItemsOverItsBackgroundWithTheCurrentOneHighlighted()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIAtlas atlas = GlyphAtlas();
            UISpriteData block = Sprite("block", 48, 48, 32, 32);
            block.SetBorder(4, 4, 4, 4);
            atlas.spriteList.Add(block);
            atlas.MarkSpriteListAsChanged();
            UIPanel panel = Add<UIPanel>(Make("panel"));
            GameObject control = Make("control");
            control.transform.parent = panel.transform;
            control.transform.localScale = Vector3.one;
            control.transform.localPosition = new Vector3(-30f, 26f, 0f);
            Add<UIWidget>(control).SetDimensions(60, 10);
            UIPopupList popup = Add<UIPopupList>(control);
            popup.atlas = atlas;
            popup.bitmapFont = GlyphFont(atlas);
            popup.fontSize = 8;
            popup.backgroundSprite = "block";
            popup.highlightSprite = "block";
            popup.backgroundColor = new Color(0.2f, 0.55f, 0.25f, 1f);
            popup.highlightColor = new Color(0.95f, 0.6f, 0.1f, 1f);
            popup.isAnimated = false;
            popup.items.AddRange(new[] { "Red", "Green", "Blue" });
            Frames(1);
            popup.value = "Green";
            popup.SendMessage("OnClick");
            Frames(2);
            Assert.IsTrue(popup.isOpen);
            Compare(camera, target, "OpenPopupList.png");
        }

        [Test]
        public void ABitmapLabelWithColoursStylesOutlineAndASymbol()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIFont font = GlyphFont(GlyphAtlas());
            UIPanel panel = Add<UIPanel>(Make("panel"));
            UILabel label = Label(panel, "[FF4040]Red[-] [b]Bold[/b]\n[u]Under[/u] :) [40FF40]ok", 120, 40, Vector3.zero);
            label.bitmapFont = font;
            label.fontSize = 16;
            label.effectStyle = UILabel.Effect.Outline;
            label.effectColor = new Color(0f, 0f, 0f, 1f);
            Frames(2);
            Assert.AreEqual(1, panel.drawCalls.Count, "text and symbol share the atlas's one batch");
            Compare(camera, target, "BitmapLabel.png");
        }

        [Test]
        public void JustifiedLinesReachBothEdges()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIFont font = GlyphFont(GlyphAtlas());
            UIPanel panel = Add<UIPanel>(Make("panel"));
            UILabel label = Label(panel, "a few words spread out evenly to the edge here", 112, 56, Vector3.zero);
            label.bitmapFont = font;
            label.fontSize = 8;
            label.alignment = WidgetText.Alignment.Justified;
            Frames(2);
            Compare(camera, target, "JustifiedLines.png");
        }

        [Test]
        public void ACaretAndASelectionOverTheirLabel()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIAtlas atlas = GlyphAtlas();
            UIFont font = GlyphFont(atlas);
            UIPanel panel = Add<UIPanel>(Make("panel"));
            UILabel label = Label(panel, "select some\ntext here", 112, 40, Vector3.zero);
            label.bitmapFont = font;
            label.fontSize = 16;
            TestOverlay overlay = Add<TestOverlay>(Child(panel.gameObject));
            overlay.material = atlas.spriteMaterial;
            overlay.depth = 1;
            label.PrintOverlay(4, 16, overlay.caret, overlay.highlight, Color.white, new Color(0.2f, 0.5f, 1f, 0.5f));
            Assert.AreEqual(4, overlay.caret.vertices.size);
            Assert.AreEqual(12, overlay.highlight.vertices.size, "shrunk to fit, the text wraps into three lines the selection spans");
            overlay.MarkAsChanged();
            Frames(2);
            Compare(camera, target, "CaretAndSelection.png");
        }

        [Test]
        public void ADynamicLabelWithAGradientIsRebuiltAfterItsFontTextureIs()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            Font dynamicFont = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            // The player's fonts draw with the built-in text shader, which this host lacks.
            dynamicFont.material.shader = Engine.LoadedShader("GUI/Text Shader");
            UIPanel panel = Add<UIPanel>(Make("panel"));
            UILabel label = Label(panel, "Gradient Ag", 120, 40, Vector3.zero);
            label.trueTypeFont = dynamicFont;
            label.fontSize = 24;
            label.applyGradient = true;
            label.gradientTop = new Color(1f, 0.9f, 0.2f);
            label.gradientBottom = new Color(0.9f, 0.2f, 0.1f);
            Frames(2);
            int rebuilds = 0;
            System.Action<Font> count = f => ++rebuilds;
            Font.textureRebuilt += count;
            try
            {
                // Enough glyphs at a large size to outgrow the texture and rebuild it.
                string many = "";
                for (char c = '!'; c <= '~'; ++c)
                    many += c;
                for (int size = 40; size <= 120 && rebuilds == 0; size += 20)
                    dynamicFont.RequestCharactersInTexture(many, size);
            }
            finally
            {
                Font.textureRebuilt -= count;
            }
            Assert.Greater(rebuilds, 0, "the font texture was rebuilt");
            Frames(2);
            Compare(camera, target, "DynamicGradient.png");
        }

        // Four glyphs sharing one 16 x 16 cell, each shape in its own channel: red a vertical bar,
        // green a horizontal one, blue a frame, alpha a diagonal. Drawn right only when the shader
        // reads the channel the vertex colour selects.
        UIFont PackedFont()
        {
            Texture2D sheet = Held(new Texture2D(16, 16, TextureFormat.ARGB32, false));
            Color32[] pixels = new Color32[16 * 16];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                {
                    byte r = (byte)(x >= 6 && x < 10 ? 255 : 0);
                    byte g = (byte)(y >= 6 && y < 10 ? 255 : 0);
                    byte b = (byte)(x < 3 || x > 12 || y < 3 || y > 12 ? 255 : 0);
                    byte a = (byte)(System.Math.Abs(x - y) < 2 ? 255 : 0);
                    pixels[y * 16 + x] = new Color32(r, g, b, a);
                }
            sheet.SetPixels32(pixels);
            sheet.Apply();
            sheet.filterMode = FilterMode.Point;
            Material material = Held(new Material(Engine.LoadedShader("Widget Packed Font")));
            material.mainTexture = sheet;
            UIFont font = Add<UIFont>(Make("packed font"));
            BMFont table = font.bmFont;
            table.charSize = 16;
            table.texWidth = 16;
            table.texHeight = 16;
            int[] channels = { 4, 2, 1, 8 };
            for (int i = 0; i < 4; ++i)
            {
                BMGlyph glyph = table.GetGlyph('A' + i, true);
                glyph.width = 16;
                glyph.height = 16;
                glyph.advance = 18;
                glyph.channel = channels[i];
            }
            font.material = material;
            return font;
        }

        [Test]
        public void APackedFontDrawsEachGlyphFromItsChannelInTheTextColour()
        {
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            UIFont font = PackedFont();
            Assert.IsTrue(font.packedFontShader);
            UIPanel panel = Add<UIPanel>(Make("panel"));
            UILabel label = Label(panel, "ABCD", 80, 20, Vector3.zero);
            label.bitmapFont = font;
            label.fontSize = 16;
            label.color = new Color(0.3f, 0.9f, 1f, 1f);
            Frames(2);
            Compare(camera, target, "PackedFont.png");
        }

        GameObject Child(GameObject parent)
        {
            GameObject child = Engine.CreateGameObject("overlay");
            child.transform.parent = parent.transform;
            child.transform.localScale = Vector3.one;
            return child;
        }
    }
}
