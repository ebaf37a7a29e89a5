using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;
using Text = VuzerAroved.UI.Text;

namespace VuzerArovedUITests
{
    // The UI drawn by the canvas over the host's headless 64 x 64 back buffer (llvmpipe, the
    // content's "UI/Default"), compared with the PNGs in Goldens (tolerance 2 per channel).
    [TestFixture]
    public class RenderTests : UIFixture
    {
        const int kSize = 64;
        Canvas m_Canvas;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
            NAssert.IsTrue(Engine.UseTestFonts(), "the build's test font configuration");
        }

        [SetUp]
        public void SizeScreen()
        {
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        }

        [TearDown]
        public void RestoreScreen()
        {
            Engine.SetCanvasScreenSize(1024, 768);
        }

        static void Compare(string golden)
        {
            CompareOverlays(kSize, golden);
        }

        T Make<T>(Transform parent, Vector2 size, Vector2 position = default(Vector2)) where T : Graphic
        {
            GameObject gameObject = MakeObject(typeof(T).Name, parent ?? m_Canvas.transform);
            gameObject.AddComponent<CanvasRenderer>();
            T graphic = gameObject.AddComponent<T>();
            graphic.rectTransform.sizeDelta = size;
            graphic.rectTransform.anchoredPosition = position;
            return graphic;
        }

        // A point-sampled texture: `border` texels of `edge` around `centre`, a darker texel in
        // every other row of the centre so that tiling and stretching show.
        Texture2D Framed(int size, int border, Color32 edge, Color32 centre)
        {
            Texture2D texture = Keep(new Texture2D(size, size, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[size * size];
            for (int y = 0; y < size; y++)
            {
                for (int x = 0; x < size; x++)
                {
                    bool inside = x >= border && y >= border && x < size - border && y < size - border;
                    Color32 c = inside ? centre : edge;
                    if (inside && ((x + y) & 1) == 0)
                        c = new Color32((byte)(c.r / 2), (byte)(c.g / 2), (byte)(c.b / 2), 255);
                    pixels[y * size + x] = c;
                }
            }
            texture.SetPixels32(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }

        Sprite MakeSprite(Texture2D texture, Rect rect, Vector4 border)
        {
            return Keep(Sprite.Create(texture, rect, new Vector2(0.5f, 0.5f), 100, 0, SpriteMeshType.FullRect, border));
        }

        static readonly Color32 kRed = new Color32(220, 40, 40, 255);
        static readonly Color32 kBlue = new Color32(40, 90, 220, 255);
        static readonly Color32 kWhite = new Color32(255, 255, 255, 255);
        static readonly Color32 kGreen = new Color32(40, 200, 80, 255);

        [Test]
        public void SimpleImageWithPreservedAspect()
        {
            Texture2D texture = Framed(16, 2, kRed, kBlue);
            Image image = Make<Image>(null, new Vector2(56, 40));
            image.sprite = MakeSprite(texture, new Rect(0, 4, 16, 8), Vector4.zero);
            image.preserveAspect = true;
            Compare("image-simple-aspect.png");
        }

        // Without a sprite an image draws the engine's white texture tinted by its colour; the
        // frame around it stays the cleared grey.
        [Test]
        public void AnImageWithoutASpriteDrawsItsColour()
        {
            Image image = Make<Image>(null, new Vector2(40, 40));
            image.color = kRed;
            NAssert.IsNotNull(image.mainTexture);
            Color32[] pixels = DrawOverlays(kSize);
            Color32 inside = pixels[32 * kSize + 32];
            Color32 outside = pixels[2 * kSize + 2];
            string seen = inside.ToString();
            NAssert.IsTrue(System.Math.Abs(inside.r - kRed.r) <= 2 && System.Math.Abs(inside.g - kRed.g) <= 2 &&
                           System.Math.Abs(inside.b - kRed.b) <= 2, "the centre of the image reads " + seen);
            NAssert.LessOrEqual(System.Math.Abs(outside.r - 26), 2, "the cleared corner");
        }

        [Test]
        public void SlicedImage()
        {
            Image image = Make<Image>(null, new Vector2(56, 28));
            image.sprite = MakeSprite(Framed(12, 3, kRed, kBlue), new Rect(0, 0, 12, 12), new Vector4(3, 3, 3, 3));
            image.type = Image.Type.Sliced;
            Compare("image-sliced.png");
        }

        [Test]
        public void TiledImage()
        {
            Image image = Make<Image>(null, new Vector2(52, 36));
            image.sprite = MakeSprite(Framed(12, 2, kRed, kGreen), new Rect(0, 0, 12, 12), new Vector4(2, 2, 2, 2));
            image.type = Image.Type.Tiled;
            Compare("image-tiled.png");
        }

        // Six filled images over a sprite of four coloured quarters, so that the UVs show
        // following the cut corners: strips from each side and pies of 90, 180 and 360 degrees.
        [Test]
        public void FilledImages()
        {
            Sprite sprite = MakeSprite(Quarters(), new Rect(0, 0, 16, 16), Vector4.zero);
            object[][] fills =
            {
                new object[] { Image.FillMethod.Horizontal, 1, true, 0.6f },
                new object[] { Image.FillMethod.Vertical, 0, true, 0.35f },
                new object[] { Image.FillMethod.Radial90, 2, false, 0.3f },
                new object[] { Image.FillMethod.Radial180, 1, true, 0.7f },
                new object[] { Image.FillMethod.Radial360, 0, true, 0.65f },
                new object[] { Image.FillMethod.Radial360, 3, false, 0.3f },
            };
            for (int i = 0; i < fills.Length; i++)
            {
                Image image = Make<Image>(null, new Vector2(20, 20), new Vector2(-21 + 21 * (i % 3), i < 3 ? 11 : -11));
                image.sprite = sprite;
                image.type = Image.Type.Filled;
                image.fillMethod = (Image.FillMethod)fills[i][0];
                image.fillOrigin = (int)fills[i][1];
                image.fillClockwise = (bool)fills[i][2];
                image.fillAmount = (float)fills[i][3];
            }
            Compare("image-filled.png");
        }

        [Test]
        public void RawImageRepeatsItsTexture()
        {
            Texture2D texture = Framed(8, 1, kRed, kWhite);
            texture.wrapMode = TextureWrapMode.Repeat;
            RawImage raw = Make<RawImage>(null, new Vector2(48, 48));
            raw.texture = texture;
            raw.uvRect = new Rect(0, 0, 2, 2);
            Compare("raw-image.png");
        }

        // Three nested masks, each a plain white image offset from the last; red content fills
        // the screen under the innermost, so it shows only where all three overlap.
        [TestCase(true, "masks-depth-2.png")]
        [TestCase(false, "masks-depth-2-hidden.png")]
        public void NestedMasks(bool showOuter, string golden)
        {
            // The host has no built-in white texture: the images take a white sprite.
            Sprite white = MakeSprite(Framed(4, 4, kWhite, kWhite), new Rect(0, 0, 4, 4), Vector4.zero);
            Image outer = Make<Image>(null, new Vector2(48, 48), new Vector2(-4, -4));
            outer.sprite = white;
            outer.color = new Color32(80, 80, 80, 255);
            outer.gameObject.AddComponent<Mask>().showMaskGraphic = showOuter;
            Image middle = Make<Image>(outer.transform, new Vector2(40, 40), new Vector2(8, 8));
            middle.sprite = white;
            middle.color = new Color32(140, 140, 140, 255);
            middle.gameObject.AddComponent<Mask>();
            Image inner = Make<Image>(middle.transform, new Vector2(32, 32), new Vector2(8, -8));
            inner.sprite = white;
            inner.color = kBlue;
            inner.gameObject.AddComponent<Mask>();
            Image content = Make<Image>(inner.transform, new Vector2(64, 64), new Vector2(0, 8));
            content.sprite = white;
            content.color = kRed;
            Compare(golden);
        }

        [Test]
        public void ARectMaskClipsText()
        {
            GameObject clip = MakeObject("clip", m_Canvas.transform);
            ((RectTransform)clip.transform).sizeDelta = new Vector2(40, 30);
            clip.AddComponent<RectMask2D>();
            Text text = Make<Text>(clip.transform, new Vector2(80, 30));
            text.font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            text.fontSize = 20;
            text.alignment = TextAnchor.MiddleCenter;
            text.color = kWhite;
            text.text = "Clipped";
            Compare("rect-mask-text.png");
        }

        Text CentredText()
        {
            m_Canvas.pixelPerfect = true;
            Text text = Make<Text>(null, new Vector2(60.6f, 30), new Vector2(0.3f, 0.4f));
            text.font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            text.fontSize = 16;
            text.alignment = TextAnchor.MiddleCenter;
            text.color = kWhite;
            text.text = "Derud";
            return text;
        }

        [Test]
        public void TextCentredOnAPixelPerfectCanvas()
        {
            CentredText();
            Compare("text-pixel-perfect.png");
        }

        // Filling the glyph atlas past its size rebuilds it without the text's glyphs; the text
        // hears of it, asks for its characters again and draws as before.
        [Test]
        public void TextRedrawnAfterAnAtlasRebuild()
        {
            Text text = CentredText();
            Compare("text-pixel-perfect.png");
            int dirtied = 0;
            text.RegisterDirtyVerticesCallback(() => dirtied++);
            NAssert.Greater(ForceAtlasRebuild(text.font), 0, "the atlas was rebuilt");
            NAssert.Greater(dirtied, 0, "the text heard of it");
            Compare("text-pixel-perfect.png");
        }
        // Radial fills over the four-quarter sprite at 0.3 and 0.5: pies of 90, 180 and 360
        // degrees, each from its first origin, clockwise.
        [Test]
        public void RadialFillsAtAThirdAndAHalf()
        {
            Sprite sprite = MakeSprite(Quarters(), new Rect(0, 0, 16, 16), Vector4.zero);
            Image.FillMethod[] methods = { Image.FillMethod.Radial90, Image.FillMethod.Radial180, Image.FillMethod.Radial360 };
            float[] amounts = { 0.3f, 0.5f };
            for (int i = 0; i < 6; i++)
            {
                Image image = Make<Image>(null, new Vector2(20, 20), new Vector2(-21 + 21 * (i % 3), i < 3 ? 11 : -11));
                image.sprite = sprite;
                image.type = Image.Type.Filled;
                image.fillMethod = methods[i % 3];
                image.fillAmount = amounts[i / 3];
            }
            Compare("image-radial-fills.png");
        }

        // Red, green, blue and white quarters from the bottom left, point-sampled.
        Texture2D Quarters()
        {
            Texture2D texture = Keep(new Texture2D(16, 16, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[16 * 16];
            Color32[] quarters = { kRed, kGreen, kBlue, kWhite };
            for (int y = 0; y < 16; y++)
            {
                for (int x = 0; x < 16; x++)
                    pixels[y * 16 + x] = quarters[(y / 8) * 2 + x / 8];
            }
            texture.SetPixels32(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }

        // A white word with a red outline above one with a blue shadow two pixels down-right.
        [Test]
        public void OutlinedAndShadowedText()
        {
            Font font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            Text outlined = Make<Text>(null, new Vector2(64, 28), new Vector2(0, 14));
            Text shadowed = Make<Text>(null, new Vector2(64, 28), new Vector2(0, -14));
            foreach (Text text in new[] { outlined, shadowed })
            {
                text.font = font;
                text.fontSize = 18;
                text.alignment = TextAnchor.MiddleCenter;
                text.color = kWhite;
                text.text = "Derud";
            }
            Outline outline = outlined.gameObject.AddComponent<Outline>();
            outline.effectColor = kRed;
            outline.effectDistance = new Vector2(1, -1);
            Shadow shadow = shadowed.gameObject.AddComponent<Shadow>();
            shadow.effectColor = kBlue;
            shadow.effectDistance = new Vector2(2, -2);
            Compare("text-outline-shadow.png");
        }

        Sprite Flat(Color32 colour)
        {
            Texture2D texture = Keep(new Texture2D(4, 4, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = colour;
            texture.SetPixels32(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return MakeSprite(texture, new Rect(0, 0, 4, 4), Vector4.zero);
        }

        // A neighbouring canvas sorted above this one is still covered by the open list, whose
        // canvas sorts at 30000: white frames, blue items with a red check mark on the chosen one,
        // over a green bar on the neighbour.
        [Test]
        public void AnOpenDropdownDrawsAboveANeighbouringCanvas()
        {
            Sprite white = Flat(kWhite);
            DefaultControls.Resources resources = new DefaultControls.Resources
            {
                standard = white, background = white, inputField = white, knob = white,
                checkmark = Flat(kRed), dropdown = Flat(kBlue), mask = white
            };
            GameObject root = Keep(DefaultControls.CreateDropdown(resources));
            root.transform.SetParent(m_Canvas.transform, false);
            RectTransform rect = (RectTransform)root.transform;
            rect.sizeDelta = new Vector2(40, 12);
            rect.anchoredPosition = new Vector2(0, 24);
            Dropdown dropdown = root.GetComponent<Dropdown>();
            dropdown.template.sizeDelta = new Vector2(0, 44);
            Toggle item = dropdown.template.GetComponentInChildren<Toggle>(true);
            ((Image)item.targetGraphic).sprite = Flat(kBlue);
            ((RectTransform)item.graphic.transform).sizeDelta = new Vector2(6, 6);

            Canvas neighbour = MakeObject("neighbour").AddComponent<Canvas>();
            neighbour.renderMode = RenderMode.ScreenSpaceOverlay;
            neighbour.sortingOrder = 10;
            Image cover = Make<Image>(neighbour.transform, new Vector2(56, 12), new Vector2(0, 0));
            cover.sprite = Flat(kGreen);

            dropdown.Show();
            Frame(0.2f);
            Frame(0.2f);
            Compare("dropdown-open-above.png");
        }
    }
}
