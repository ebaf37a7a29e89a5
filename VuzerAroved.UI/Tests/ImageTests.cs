using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Image geometry by type, its layout sizes and transparent-pixel touches; raw images.
    [TestFixture]
    public class ImageTests : UIFixture
    {
        [TestFixtureSetUp]
        public void LoadShaders()
        {
            LoadContentShaders();
        }

        Canvas m_Canvas;

        [SetUp]
        public void MakeCanvas()
        {
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        }

        T Make<T>(Vector2 size) where T : Graphic
        {
            GameObject gameObject = MakeObject(typeof(T).Name, m_Canvas.transform);
            gameObject.AddComponent<CanvasRenderer>();
            T graphic = gameObject.AddComponent<T>();
            graphic.rectTransform.sizeDelta = size;
            return graphic;
        }

        // A white square texture, the given alpha over its bottom-left quarter.
        Texture2D Texture(int size, byte cornerAlpha = 255)
        {
            Texture2D texture = Keep(new Texture2D(size, size, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[size * size];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = new Color32(255, 255, 255, 255);
            for (int y = 0; y < size / 2; y++)
            {
                for (int x = 0; x < size / 2; x++)
                    pixels[y * size + x].a = cornerAlpha;
            }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        Sprite MakeSprite(int size, Vector4 border, float pixelsPerUnit = 100, Texture2D texture = null)
        {
            texture = texture ?? Texture(size);
            return Keep(Sprite.Create(texture, new Rect(0, 0, size, size), new Vector2(0.5f, 0.5f), pixelsPerUnit, 0, SpriteMeshType.FullRect, border));
        }

        static List<Vector3> Positions(List<UIVertex> stream)
        {
            List<Vector3> positions = new List<Vector3>();
            foreach (UIVertex v in stream)
                positions.Add(v.position);
            return positions;
        }

        [Test]
        public void WithoutASpriteThePlainQuad()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(20, 10));
            image.color = Color.red;
            List<UIVertex> geometry = image.Geometry();
            NAssert.AreEqual(6, geometry.Count);
            NAssert.AreEqual(new Vector3(-10, -5, 0), geometry[0].position);
            NAssert.AreEqual(new Color32(255, 0, 0, 255), geometry[0].color);
            NAssert.AreSame(Texture2D.whiteTexture, image.mainTexture);
            NAssert.AreEqual(0, image.preferredWidth);
        }

        // The override reads back only what was set; whichever of the two is drawn decides the
        // texture and the layout size.
        [Test]
        public void AnOverrideReadsBackAsSetAndIsDrawnInsteadOfTheSprite()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(20, 20));
            Texture2D ownTexture = Texture(16), otherTexture = Texture(8);
            Sprite own = MakeSprite(16, Vector4.zero, 100, ownTexture);
            Sprite other = MakeSprite(8, Vector4.zero, 100, otherTexture);
            var cases = new[]
            {
                new { sprite = (Sprite)null, over = (Sprite)null, drawn = (Texture)Texture2D.whiteTexture, width = 0f },
                new { sprite = own, over = (Sprite)null, drawn = (Texture)ownTexture, width = 16f },
                new { sprite = own, over = other, drawn = (Texture)otherTexture, width = 8f },
                new { sprite = (Sprite)null, over = other, drawn = (Texture)otherTexture, width = 8f },
            };
            foreach (var c in cases)
            {
                image.sprite = c.sprite;
                image.overrideSprite = c.over;
                string label = "sprite " + (c.sprite != null) + ", override " + (c.over != null);
                NAssert.AreSame(c.over, image.overrideSprite, label);
                NAssert.AreSame(c.sprite, image.sprite, label);
                NAssert.AreSame(c.drawn, image.mainTexture, label);
                NAssert.AreEqual(c.width, image.preferredWidth, label);
            }
        }

        [Test]
        public void SlicedWithoutBordersDrawsAsSimple()
        {
            ProbeImage simple = Make<ProbeImage>(new Vector2(30, 20));
            ProbeImage sliced = Make<ProbeImage>(new Vector2(30, 20));
            Sprite sprite = MakeSprite(16, Vector4.zero);
            simple.sprite = sprite;
            sliced.sprite = sprite;
            sliced.type = Image.Type.Sliced;
            CollectionAssert.AreEqual(Positions(simple.Geometry()), Positions(sliced.Geometry()));
            NAssert.AreEqual(0, sliced.preferredWidth, "the minimum size: no borders");
            NAssert.AreEqual(16, simple.preferredWidth, "the whole sprite");
        }

        [Test]
        public void ANarrowSlicedRectShrinksItsBorders()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(10, 40));
            image.sprite = MakeSprite(32, new Vector4(8, 8, 8, 8));
            image.type = Image.Type.Sliced;
            List<UIVertex> geometry = image.Geometry();
            NAssert.AreEqual(9 * 6, geometry.Count);
            foreach (UIVertex v in geometry)
                NAssert.That(v.position.x, Is.InRange(-5.0f, 5.0f));
            NAssert.IsTrue(Positions(geometry).Contains(new Vector3(0, -12, 0)), "both borders shrink to half the width");
            NAssert.AreEqual(16, image.preferredWidth, "the borders, not the sprite");
            image.fillCenter = false;
            NAssert.AreEqual(8 * 6, image.Geometry().Count);
        }

        [Test]
        public void APartialTileGetsClippedUVs()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(40, 16));
            image.sprite = MakeSprite(16, Vector4.zero);
            image.type = Image.Type.Tiled;
            List<UIVertex> geometry = image.Geometry();
            NAssert.AreEqual(3 * 6, geometry.Count);
            UIVertex last = geometry[geometry.Count - 4];
            NAssert.AreEqual(new Vector3(20, 8, 0), last.position, "the last tile ends at the rect");
            NAssert.AreEqual(0.5f, last.uv0.x, 1e-5f, "half a tile shows half the texture");
        }

        [Test]
        public void BordersWiderThanTheSpriteTileOnce()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(100, 100));
            image.sprite = MakeSprite(16, new Vector4(10, 10, 10, 10));
            image.type = Image.Type.Tiled;
            List<UIVertex> geometry = image.Geometry();
            NAssert.AreEqual((1 + 2 + 2 + 4) * 6, geometry.Count, "one centre tile, one tile of each edge, four corners");
        }

        [Test]
        public void TinyTilesStopBelowTheMeshLimitWithOneWarning()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(1000, 1000));
            image.sprite = MakeSprite(4, Vector4.zero, 1000);
            image.type = Image.Type.Tiled;
            List<UIVertex> geometry = null;
            string[] logged = Logged(() => geometry = image.Geometry());
            NAssert.AreEqual(1, logged.Length, string.Join("|", logged));
            StringAssert.Contains("64999", logged[0]);
            NAssert.Greater(geometry.Count, 0);
            NAssert.Less(geometry.Count / 6 * 4, 65000);
        }

        [Test]
        public void ZeroSizeSpritesAndUnknownTypesDrawNothing()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(20, 20));
            Sprite flat = Sprite.Create(Texture(8), new Rect(0, 0, 8, 0), new Vector2(0.5f, 0.5f));
            if (flat != null)
            {
                Keep(flat);
                image.sprite = flat;
                NAssert.AreEqual(0, image.Geometry().Count, "a sprite without area");
            }
            image.sprite = MakeSprite(8, Vector4.zero);
            image.type = (Image.Type)7;
            NAssert.AreEqual(0, image.Geometry().Count);
        }

        [Test]
        public void FillSettingsStayInRange()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(20, 20));
            image.fillOrigin = 2;
            image.fillMethod = Image.FillMethod.Vertical;
            NAssert.AreEqual(0, image.fillOrigin, "a new method starts at origin 0");
            image.fillAmount = 3;
            NAssert.AreEqual(1, image.fillAmount);

            image.fillOrigin = 3;
            image.OnAfterDeserialize();
            NAssert.AreEqual(0, image.fillOrigin, "vertical has two origins");
            image.fillMethod = Image.FillMethod.Radial180;
            image.fillOrigin = 3;
            image.OnAfterDeserialize();
            NAssert.AreEqual(3, image.fillOrigin);
        }

        // Area and centre of a triangle list, in the rect's units.
        static Vector3 AreaAndCentre(List<UIVertex> stream)
        {
            float area = 0, cx = 0, cy = 0;
            for (int i = 0; i + 2 < stream.Count; i += 3)
            {
                Vector3 a = stream[i].position, b = stream[i + 1].position, c = stream[i + 2].position;
                float t = Mathf.Abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
                area += t;
                cx += t * (a.x + b.x + c.x) / 3;
                cy += t * (a.y + b.y + c.y) / 3;
            }
            return area > 0 ? new Vector3(area, cx / area, cy / area) : Vector3.zero;
        }

        // A 40 x 40 filled image over a whole-texture sprite.
        ProbeImage Filled(Image.FillMethod method, int origin, bool clockwise, float amount)
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(40, 40));
            image.sprite = MakeSprite(16, Vector4.zero);
            image.type = Image.Type.Filled;
            image.fillMethod = method;
            image.fillOrigin = origin;
            image.fillClockwise = clockwise;
            image.fillAmount = amount;
            return image;
        }

        // A 40 x 40 filled image over a whole-texture sprite: the share of the rect it covers and
        // the centre of what it covers (NaN: not checked). UVs must follow the corners everywhere.
        [TestCase(Image.FillMethod.Horizontal, 0, true, 0.0005f, 0f, 0f, 0f, TestName = "below 0.001 nothing")]
        [TestCase(Image.FillMethod.Radial360, 0, true, 0.0005f, 0f, 0f, 0f)]
        [TestCase(Image.FillMethod.Horizontal, 0, true, 1f, 1f, 0f, 0f, TestName = "full horizontal")]
        [TestCase(Image.FillMethod.Vertical, 1, false, 1f, 1f, 0f, 0f)]
        [TestCase(Image.FillMethod.Radial90, 2, false, 1f, 1f, 0f, 0f)]
        [TestCase(Image.FillMethod.Radial180, 3, true, 1f, 1f, 0f, 0f)]
        [TestCase(Image.FillMethod.Radial360, 1, true, 1f, 1f, 0f, 0f)]
        [TestCase(Image.FillMethod.Horizontal, 0, true, 0.25f, 0.25f, -15f, 0f, TestName = "left quarter")]
        [TestCase(Image.FillMethod.Horizontal, 1, true, 0.25f, 0.25f, 15f, 0f, TestName = "right quarter")]
        [TestCase(Image.FillMethod.Vertical, 0, true, 0.5f, 0.5f, 0f, -10f)]
        [TestCase(Image.FillMethod.Vertical, 1, true, 0.25f, 0.25f, 0f, 15f)]
        [TestCase(Image.FillMethod.Radial90, 0, true, 0.5f, 0.5f, float.NaN, float.NaN, TestName = "radial 90 half: a diagonal")]
        [TestCase(Image.FillMethod.Radial90, 0, true, 0.25f, 0.20710678f, float.NaN, float.NaN, TestName = "radial 90 at 22.5 degrees")]
        [TestCase(Image.FillMethod.Radial180, 0, true, 0.5f, 0.5f, -10f, 0f, TestName = "radial 180 from the bottom, clockwise")]
        [TestCase(Image.FillMethod.Radial180, 0, false, 0.5f, 0.5f, 10f, 0f)]
        [TestCase(Image.FillMethod.Radial180, 1, true, 0.5f, 0.5f, 0f, 10f, TestName = "radial 180, origin 1, clockwise: the top half")]
        [TestCase(Image.FillMethod.Radial360, 0, true, 0.5f, 0.5f, -10f, 0f, TestName = "radial 360 half: two whole quarters")]
        [TestCase(Image.FillMethod.Radial360, 2, true, 0.5f, 0.5f, 10f, 0f)]
        [TestCase(Image.FillMethod.Radial360, 0, true, 0.25f, 0.25f, -10f, -10f, TestName = "radial 360 quarter from the bottom")]
        [TestCase(Image.FillMethod.Radial360, 1, true, 0.25f, 0.25f, 10f, -10f)]
        [TestCase(Image.FillMethod.Radial360, 2, true, 0.25f, 0.25f, 10f, 10f)]
        [TestCase(Image.FillMethod.Radial360, 3, true, 0.25f, 0.25f, -10f, 10f)]
        [TestCase(Image.FillMethod.Radial360, 0, false, 0.25f, 0.25f, 10f, -10f, TestName = "radial 360 quarter from the bottom, anticlockwise")]
        [TestCase(Image.FillMethod.Radial360, -1, true, 0.25f, 0.25f, -10f, 10f, TestName = "an origin of -1 set by script is origin 3")]
        [TestCase(Image.FillMethod.Radial90, 6, true, 0.5f, 0.5f, float.NaN, float.NaN)]
        [TestCase((Image.FillMethod)5, 0, true, 0.5f, 0f, 0f, 0f, TestName = "a method above 4 below a full amount")]
        [TestCase((Image.FillMethod)5, 0, true, 1f, 1f, 0f, 0f)]
        public void FilledGeometry(Image.FillMethod method, int origin, bool clockwise, float amount, float share, float centreX, float centreY)
        {
            List<UIVertex> geometry = Filled(method, origin, clockwise, amount).Geometry();
            Vector3 measured = AreaAndCentre(geometry);
            NAssert.AreEqual(share, measured.x / 1600, 1e-4f, "share of the rect");
            NAssert.LessOrEqual(geometry.Count, 4 * 6, "one to four quads");
            if (share > 0 && !float.IsNaN(centreX))
            {
                NAssert.AreEqual(centreX, measured.y, 1e-3f, "centre x");
                NAssert.AreEqual(centreY, measured.z, 1e-3f, "centre y");
            }
            foreach (UIVertex v in geometry)
            {
                NAssert.AreEqual((v.position.x + 20) / 40, v.uv0.x, 1e-5f, "u follows x");
                NAssert.AreEqual((v.position.y + 20) / 40, v.uv0.y, 1e-5f, "v follows y");
            }
        }

        // The four corners of each drawn quad (lower left, upper left, upper right, lower right)
        // of a 40 x 40 fill over a whole-texture sprite, in drawing order, with the UVs they carry.
        [TestCase(Image.FillMethod.Horizontal, 0, 0.25f, new[] { -20f, -20f, -20f, 20f, -10f, 20f, -10f, -20f }, TestName = "horizontal quarter from the left")]
        [TestCase(Image.FillMethod.Horizontal, 1, 0.25f, new[] { 10f, -20f, 10f, 20f, 20f, 20f, 20f, -20f }, TestName = "horizontal quarter from the right")]
        [TestCase(Image.FillMethod.Radial90, 0, 0.3f, new[] { -20f, -20f, -20f, 20f, 0.381016f, 20f, 0.381016f, 20f }, TestName = "radial 90 at 0.3: a triangle off the top edge")]
        [TestCase(Image.FillMethod.Radial180, 0, 0.3f, new[] { -20f, -20f, -20f, 20f, -14.530850f, 20f, 0f, -20f }, TestName = "radial 180 at 0.3: the left half cut at its top")]
        [TestCase(Image.FillMethod.Radial360, 0, 0.5f, new[] { -20f, -20f, -20f, 0f, 0f, 0f, 0f, -20f, -20f, 0f, -20f, 20f, 0f, 20f, 0f, 0f }, TestName = "radial 360 at 0.5: two whole quarters")]
        public void FilledCornersVertexByVertex(Image.FillMethod method, int origin, float amount, float[] corners)
        {
            List<UIVertex> geometry = Filled(method, origin, true, amount).Geometry();
            int quads = corners.Length / 8;
            NAssert.AreEqual(quads * 6, geometry.Count);
            for (int q = 0; q < quads; q++)
            {
                // Each quad is drawn as the triangles (0, 1, 2) and (2, 3, 0).
                UIVertex[] drawn = { geometry[q * 6], geometry[q * 6 + 1], geometry[q * 6 + 2], geometry[q * 6 + 4] };
                for (int c = 0; c < 4; c++)
                {
                    float x = corners[q * 8 + 2 * c], y = corners[q * 8 + 2 * c + 1];
                    string where = "quad " + q + " corner " + c;
                    NAssert.AreEqual(x, drawn[c].position.x, 1e-3f, where);
                    NAssert.AreEqual(y, drawn[c].position.y, 1e-3f, where);
                    NAssert.AreEqual((x + 20) / 40, drawn[c].uv0.x, 1e-4f, where + " u");
                    NAssert.AreEqual((y + 20) / 40, drawn[c].uv0.y, 1e-4f, where + " v");
                }
            }
        }

        // Turning the other way around the bottom-left corner mirrors the wedge in the diagonal.
        [Test]
        public void AnticlockwiseRadial90MirrorsClockwise()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(40, 40));
            image.sprite = MakeSprite(16, Vector4.zero);
            image.type = Image.Type.Filled;
            image.fillMethod = Image.FillMethod.Radial90;
            image.fillAmount = 0.3f;
            List<Vector3> clockwise = Positions(image.Geometry());
            image.fillClockwise = false;
            List<Vector3> anticlockwise = Positions(image.Geometry());
            NAssert.AreEqual(clockwise.Count, anticlockwise.Count);
            Vector3 a = AreaAndCentre(image.Geometry());
            image.fillClockwise = true;
            Vector3 b = AreaAndCentre(image.Geometry());
            NAssert.AreEqual(a.x, b.x, 1e-3f);
            NAssert.AreEqual(a.y, b.z, 1e-3f, "x of one is y of the other");
            NAssert.AreEqual(a.z, b.y, 1e-3f);
            NAssert.AreNotEqual(a.y, b.y, "not the same wedge");
        }

        [Test]
        public void FilledImagesPreserveTheSpritesAspect()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(40, 20));
            image.sprite = MakeSprite(16, Vector4.zero);
            image.type = Image.Type.Filled;
            image.fillMethod = Image.FillMethod.Horizontal;
            image.fillAmount = 0.5f;
            image.preserveAspect = true;
            Vector3 measured = AreaAndCentre(image.Geometry());
            NAssert.AreEqual(200, measured.x, 1e-3f, "half of a 20 x 20 square");
            NAssert.AreEqual(-5, measured.y, 1e-3f);
        }

        [Test]
        public void PreservedAspectKeepsTheSpritesShape()
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(40, 20));
            image.sprite = MakeSprite(16, Vector4.zero);
            image.preserveAspect = true;
            List<Vector3> positions = Positions(image.Geometry());
            CollectionAssert.Contains(positions, new Vector3(-10, -10, 0));
            CollectionAssert.Contains(positions, new Vector3(10, 10, 0));
            image.SetNativeSize();
            NAssert.AreEqual(new Vector2(16, 16), image.rectTransform.sizeDelta);
        }

        [TestCase(0.5f, false)]
        [TestCase(0.3f, true)]
        [TestCase(1.0f, true)]
        public void TouchesOnTransparentPixels(float threshold, bool hits)
        {
            ProbeImage image = Make<ProbeImage>(new Vector2(8, 8));
            image.sprite = MakeSprite(8, Vector4.zero, 100, Texture(8, 102));
            image.eventAlphaThreshold = threshold;
            // Inside the bottom-left quarter, whose alpha is 0.4, away from its edges.
            Vector3 world = image.rectTransform.TransformPoint(new Vector3(-2.5f, -2.5f, 0));
            NAssert.AreEqual(hits, image.IsRaycastLocationValid(new Vector2(world.x, world.y), null));
        }

        [Test]
        public void RawImagesShowTheirUVRect()
        {
            ProbeRawImage raw = Make<ProbeRawImage>(new Vector2(10, 10));
            Texture2D texture = Texture(16);
            int dirt = 0;
            raw.texture = texture;
            raw.RegisterDirtyVerticesCallback(() => dirt++);
            raw.RegisterDirtyMaterialCallback(() => dirt++);
            raw.texture = texture;
            NAssert.AreEqual(0, dirt, "the same texture");
            raw.uvRect = new Rect(0, 0, 2, 2);
            NAssert.AreEqual(1, dirt);
            List<UIVertex> geometry = raw.Geometry();
            NAssert.AreEqual(new Vector2(2, 2), geometry[2].uv0);
            NAssert.AreSame(texture, raw.mainTexture);
            raw.SetNativeSize();
            NAssert.AreEqual(new Vector2(32, 32), raw.rectTransform.sizeDelta);
            raw.texture = null;
            Texture2D own = Texture(4);
            raw.material = Keep(new Material(Canvas.GetDefaultCanvasMaterial()));
            raw.material.mainTexture = own;
            NAssert.AreSame(own, raw.mainTexture, "the material's texture");
            NAssert.AreEqual(6, raw.Geometry().Count, "over the rect");
        }
    }
}
