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
