using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Sprites;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.SpriteApi
{
    [TestFixture]
    public class SpriteTests
    {
        readonly List<Object> m_Made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(32, 32), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object made in m_Made)
            {
                if (made != null)
                    Object.DestroyImmediate(made);
            }
            m_Made.Clear();
        }

        T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        // An opaque white texture: a tight mesh traced over it covers the whole rectangle.
        Texture2D NewTexture(int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[width * height];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(255, 255, 255, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        Sprite NewSprite(Texture2D texture, Rect rect, SpriteMeshType meshType)
        {
            Sprite sprite = Keep(Sprite.Create(texture, rect, new Vector2(0.5f, 0.5f), 100.0f, 0, meshType));
            sprite.name = "Made";
            return sprite;
        }

        [Test]
        public void ShortCreateIsTightAtAHundredPixelsPerUnitWithoutBorder()
        {
            Texture2D texture = NewTexture(256, 256);
            Sprite sprite = Keep(Sprite.Create(texture, new Rect(0, 0, 256, 256), new Vector2(0.25f, 0.5f)));
            NAssert.AreEqual(100.0f, sprite.pixelsPerUnit);
            NAssert.AreEqual(Vector4.zero, sprite.border);
            NAssert.AreEqual(new Rect(0, 0, 256, 256), sprite.rect);
            NAssert.AreEqual(new Vector2(64, 128), sprite.pivot);
            NAssert.AreEqual(texture, sprite.texture);
            NAssert.IsNull(sprite.associatedAlphaSplitTexture);
            NAssert.IsFalse(sprite.packed);
            // Tight sprites may change their geometry; whole-rectangle ones may not.
            string[] logged = Engine.LoggedDuring(() => sprite.OverrideGeometry(
                new[] { new Vector2(0, 0), new Vector2(256, 0), new Vector2(0, 256) }, new ushort[] { 0, 1, 2 }));
            NAssert.AreEqual(0, logged.Length, string.Join("\n", logged));
            NAssert.AreEqual(3, sprite.vertices.Length);
            // The rectangle's box, in units around the pivot.
            Bounds bounds = sprite.bounds;
            NAssert.AreEqual(2.56f, bounds.size.x, 1e-5f);
            NAssert.AreEqual(2.56f, bounds.size.y, 1e-5f);
            NAssert.AreEqual(0.64f, bounds.center.x, 1e-5f);
            NAssert.AreEqual(0.0f, bounds.center.y, 1e-5f);
        }

        [Test]
        public void RectanglesOutsideTheTextureAreRefusedWithTheirSize()
        {
            Texture2D texture = NewTexture(256, 256);
            var accepted = new[] { new Rect(0, 0, 256, 256), new Rect(200, 100, 56, 156), new Rect(0, 0, 0, 0) };
            foreach (Rect rect in accepted)
                NAssert.IsNotNull(Keep(Sprite.Create(texture, rect, Vector2.zero)), rect.ToString());
            var refused = new[]
            {
                new { rect = new Rect(0, 0, 257, 256), text = "(0.000000, 0.000000, 257.000000, 256.000000)" },
                new { rect = new Rect(0, 200, 10, 57), text = "(0.000000, 200.000000, 10.000000, 57.000000)" },
                // Negative positions reach outside the texture as surely.
                new { rect = new Rect(-1, 0, 10, 10), text = "(-1.000000, 0.000000, 10.000000, 10.000000)" },
                new { rect = new Rect(0, -8, 10, 10), text = "(0.000000, -8.000000, 10.000000, 10.000000)" },
                new { rect = new Rect(10, 10, -5, 10), text = "(10.000000, 10.000000, -5.000000, 10.000000)" },
            };
            int before = Object.FindObjectsOfType<Sprite>().Length;
            foreach (var row in refused)
            {
                ArgumentException error = NAssert.Throws<ArgumentException>(() => Sprite.Create(texture, row.rect, Vector2.zero));
                NAssert.AreEqual("Could not create sprite " + row.text + " from a 256x256 texture.", error.Message);
            }
            // A NaN compares false both ways: refused too (its text is the C library's).
            NAssert.Throws<ArgumentException>(() => Sprite.Create(texture, new Rect(float.NaN, 0, 10, 10), Vector2.zero));
            NAssert.AreEqual(before, Object.FindObjectsOfType<Sprite>().Length, "a refused sprite is never made");
        }

        [Test]
        public void NullOrDestroyedTextureGivesNull()
        {
            NAssert.IsNull(Sprite.Create(null, new Rect(0, 0, 1, 1), Vector2.zero));
            Texture2D texture = NewTexture(8, 8);
            Object.DestroyImmediate(texture);
            NAssert.IsNull(Sprite.Create(texture, new Rect(0, 0, 1, 1), Vector2.zero));
        }

        [Test]
        public void UnpackedSpritesRefuseThePackingQueries()
        {
            Sprite sprite = NewSprite(NewTexture(64, 64), new Rect(8, 16, 32, 32), SpriteMeshType.FullRect);
            DerudException mode = NAssert.Throws<DerudException>(() => { var unused = sprite.packingMode; });
            NAssert.AreEqual("Sprite is not packed.", mode.Message);
            DerudException rotation = NAssert.Throws<DerudException>(() => { var unused = sprite.packingRotation; });
            NAssert.AreEqual("Sprite is not packed.", rotation.Message);
            // Not packed at all, so the rectangle is the one it was made from.
            NAssert.AreEqual(new Rect(8, 16, 32, 32), sprite.textureRect);
            NAssert.AreEqual(Vector2.zero, sprite.textureRectOffset);
        }

        [Test]
        public void GeometryIsCopiedOut()
        {
            Sprite sprite = NewSprite(NewTexture(64, 64), new Rect(0, 0, 64, 32), SpriteMeshType.FullRect);
            Vector2[] vertices = sprite.vertices;
            ushort[] triangles = sprite.triangles;
            Vector2[] uv = sprite.uv;
            NAssert.AreEqual(4, vertices.Length);
            NAssert.AreEqual(6, triangles.Length);
            NAssert.AreEqual(4, uv.Length);
            foreach (Vector2 v in vertices)
            {
                NAssert.AreEqual(0.32f, Math.Abs(v.x), 1e-5f);
                NAssert.AreEqual(0.16f, Math.Abs(v.y), 1e-5f);
            }
            foreach (Vector2 t in uv)
            {
                NAssert.That(t.x == 0 || t.x == 1, t.ToString());
                NAssert.That(Math.Abs(t.y - 0) < 1e-6 || Math.Abs(t.y - 0.5f) < 1e-6, t.ToString());
            }
            vertices[0] = new Vector2(99, 99);
            NAssert.AreNotEqual(new Vector2(99, 99), sprite.vertices[0]);
        }

        [Test]
        public void OverrideGeometryOfAWholeRectangleSpriteIsLogged()
        {
            Sprite sprite = NewSprite(NewTexture(16, 16), new Rect(0, 0, 16, 16), SpriteMeshType.FullRect);
            string[] logged = Engine.LoggedDuring(() => sprite.OverrideGeometry(new[] { Vector2.zero, Vector2.one, Vector2.up }, new ushort[] { 0, 1, 2 }));
            NAssert.AreEqual(new[] { "Not allowed to override geometry on sprite 'Made'" }, logged);
            NAssert.AreEqual(4, sprite.vertices.Length);
        }

        [Test]
        public void BorderGivesTheMinimumSizeAndUVsCoverTheRectangle()
        {
            Texture2D texture = NewTexture(64, 64);
            Sprite sprite = Keep(Sprite.Create(texture, new Rect(0, 0, 32, 64), Vector2.zero, 100, 0, SpriteMeshType.FullRect, new Vector4(4, 2, 6, 8)));
            NAssert.AreEqual(new Vector4(4, 2, 6, 8), sprite.border);
            NAssert.AreEqual(new Vector2(10, 10), DataUtility.GetMinSize(sprite));
            NAssert.AreEqual(new Vector4(0, 0, 0.5f, 1), DataUtility.GetOuterUV(sprite));
            Vector4 inner = DataUtility.GetInnerUV(sprite);
            NAssert.AreEqual(4.0f / 64, inner.x, 1e-6f);
            NAssert.AreEqual(2.0f / 64, inner.y, 1e-6f);
            NAssert.AreEqual(26.0f / 64, inner.z, 1e-6f);
            NAssert.AreEqual(56.0f / 64, inner.w, 1e-6f);
            NAssert.AreEqual(Vector4.zero, DataUtility.GetPadding(sprite));
        }

        [Test]
        public void DestroyedSpritesRaiseNullReference()
        {
            Sprite sprite = NewSprite(NewTexture(8, 8), new Rect(0, 0, 8, 8), SpriteMeshType.FullRect);
            Object.DestroyImmediate(sprite);
            NAssert.Throws<NullReferenceException>(() => { var unused = sprite.rect; });
            NAssert.Throws<NullReferenceException>(() => { var unused = sprite.vertices; });
            NAssert.Throws<NullReferenceException>(() => DataUtility.GetMinSize(sprite));
        }

        [Test]
        public void RendererKeepsSpriteTintAndFlips()
        {
            Sprite sprite = NewSprite(NewTexture(8, 8), new Rect(0, 0, 8, 8), SpriteMeshType.FullRect);
            GameObject gameObject = Keep(new GameObject("Drawn"));
            SpriteRenderer renderer = gameObject.AddComponent<SpriteRenderer>();
            NAssert.IsNull(renderer.sprite);
            NAssert.AreEqual(Color.white, renderer.color);
            renderer.sprite = sprite;
            NAssert.AreEqual(sprite, renderer.sprite);
            renderer.color = new Color(0.25f, 0.5f, 0.75f, 0.5f);
            NAssert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 0.5f), renderer.color);
            renderer.flipX = true;
            NAssert.IsTrue(renderer.flipX);
            NAssert.IsFalse(renderer.flipY);
            renderer.flipY = true;
            renderer.flipX = false;
            NAssert.IsTrue(renderer.flipY);
            NAssert.IsFalse(renderer.flipX);
            renderer.sprite = null;
            NAssert.IsNull(renderer.sprite);
        }
    }

    [TestFixture]
    public class SortingLayerTests
    {
        [Test]
        public void OnlyTheDefaultLayer()
        {
            Engine.SetSortingLayers(new string[0], new int[0]);
            SortingLayer[] layers = SortingLayer.layers;
            NAssert.AreEqual(1, layers.Length);
            NAssert.AreEqual(0, layers[0].id);
            NAssert.AreEqual("Default", layers[0].name);
            NAssert.AreEqual(0, layers[0].value);
        }

        [Test]
        public void LayersByIdNameAndValue()
        {
            Engine.SetSortingLayers(new[] { "Back", "Default", "Front" }, new[] { 5, 0, 7 });
            SortingLayer[] layers = SortingLayer.layers;
            NAssert.AreEqual(new[] { 5, 0, 7 }, Array.ConvertAll(layers, l => l.id));
            NAssert.AreEqual(new[] { "Back", "Default", "Front" }, Array.ConvertAll(layers, l => l.name));
            NAssert.AreEqual(new[] { -1, 0, 1 }, Array.ConvertAll(layers, l => l.value));
            NAssert.AreEqual(7, SortingLayer.NameToID("Front"));
            NAssert.AreEqual(0, SortingLayer.NameToID("Missing"));
            NAssert.AreEqual("Back", SortingLayer.IDToName(5));
            NAssert.AreEqual(-1, SortingLayer.GetLayerValueFromName("Back"));
            NAssert.AreEqual(1, SortingLayer.GetLayerValueFromID(7));
            NAssert.IsTrue(SortingLayer.IsValid(5));
            NAssert.IsTrue(SortingLayer.IsValid(0));
            NAssert.IsFalse(SortingLayer.IsValid(9));
            Engine.SetSortingLayers(new string[0], new int[0]);
        }
    }
}
