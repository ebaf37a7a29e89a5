using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    // Engine sprites and whole textures drawn as widgets.
    [TestFixture]
    public class EngineSpriteTests : SpriteFixture
    {
        UITexture MakeTextureWidget(Texture texture, int width, int height)
        {
            UITexture widget = Add<UITexture>(Make("texture"));
            widget.mainTexture = texture;
            widget.width = width;
            widget.height = height;
            return widget;
        }

        static UIGeometry Filled(UIWidget widget)
        {
            UIGeometry geometry = new UIGeometry();
            widget.OnFill(geometry.vertices, geometry.texCoords, geometry.colors);
            return geometry;
        }

        [Test]
        public void ATextureWithoutTextureAndMaterialDrawsNothing()
        {
            UITexture widget = MakeTextureWidget(null, 100, 100);
            Assert.IsNull(widget.mainTexture);
            Assert.AreEqual(0, Filled(widget).vertices.size);
        }

        [Test]
        public void AUVRectangleFillsTheWidgetWithThatPartOfTheTexture()
        {
            UITexture widget = MakeTextureWidget(MakeTexture(256, 128), 100, 100);
            widget.uvRect = new Rect(0.5f, 0f, 0.5f, 1f);
            UIGeometry g = Filled(widget);
            Assert.AreEqual(new[] { -50f, -50f, 50f, 50f }, g.vertices.ToArray().Select(v => v.x).ToArray());
            Assert.AreEqual(new[] { 0.5f, 0.5f, 1f, 1f }, g.texCoords.ToArray().Select(v => v.x).ToArray());
            Assert.AreEqual(new[] { 0f, 1f, 1f, 0f }, g.texCoords.ToArray().Select(v => v.y).ToArray());
        }

        [TestCase(UIBasicSprite.Flip.Nothing, -101f, 99f)]
        [TestCase(UIBasicSprite.Flip.Horizontally, -99f, 101f)]
        public void AnOddWidthTextureLeavesOnePixelsWorthUnused(UIBasicSprite.Flip flip, float x0, float x1)
        {
            UITexture widget = MakeTextureWidget(MakeTexture(101, 50), 202, 100);
            widget.flip = flip;
            Vector4 d = widget.drawingDimensions;
            Assert.AreEqual(new Vector4(x0, -50f, x1, 50f), d);
        }

        [Test]
        public void PixelPerfectTexturesTakeTheTexturesSizeRaisedToEven()
        {
            UITexture widget = MakeTextureWidget(MakeTexture(101, 50), 10, 10);
            widget.uvRect = new Rect(0f, 0f, 0.5f, 0.5f);
            widget.MakePixelPerfect();
            Assert.AreEqual(new[] { 102, 50 }, new[] { widget.width, widget.height });
            widget.type = UIBasicSprite.Type.Sliced;
            widget.border = new Vector4(4f, 4f, 4f, 4f);
            widget.width = 30;
            widget.MakePixelPerfect();
            Assert.AreEqual(30, widget.width, "a bordered sliced texture keeps its size");
        }

        [Test]
        public void ABorderedTextureSlicesItsUVsInsideTheBorder()
        {
            UITexture widget = MakeTextureWidget(MakeTexture(64, 32), 64, 32);
            widget.type = UIBasicSprite.Type.Sliced;
            widget.border = new Vector4(8f, 4f, 16f, 8f);
            UIGeometry g = Filled(widget);
            Assert.AreEqual(36, g.vertices.size);
            Assert.AreEqual(new Vector2(0.125f, 0.125f), g.texCoords[2]);
            Assert.AreEqual(new Vector2(0.75f, 0.75f), g.texCoords[18], "the centre's top-right");
        }

        [Test]
        public void OnlyAMaterialsShaderMakesATexturePremultiplied()
        {
            UITexture widget = MakeTextureWidget(MakeTexture(8, 8), 8, 8);
            Assert.IsFalse(widget.premultipliedAlpha);
            widget.material = MakeMaterial("Widget Premultiplied Colored");
            Assert.IsTrue(widget.premultipliedAlpha);
            widget.shader = MakeMaterial("Widget Colored").shader;
            Assert.IsNull(widget.material, "a shader replaces the material");
            Assert.IsFalse(widget.premultipliedAlpha);
        }

        Sprite MakeEngineSprite(Texture2D texture, Rect rect)
        {
            return Keep(Sprite.Create(texture, rect, new Vector2(0.5f, 0.5f), 100f, 0, SpriteMeshType.FullRect));
        }

        [Test]
        public void AnEngineSpriteDrawsItsTextureRectangle()
        {
            Texture2D texture = MakeTexture(64, 32);
            UI2DSprite widget = Add<UI2DSprite>(Make("sprite"));
            widget.sprite2D = MakeEngineSprite(texture, new Rect(16f, 8f, 32f, 16f));
            widget.width = 64;
            widget.height = 32;
            Assert.AreSame(texture, widget.mainTexture);
            UIGeometry g = Filled(widget);
            Assert.AreEqual(new Vector2(0.25f, 0.25f), g.texCoords[0]);
            Assert.AreEqual(new Vector2(0.75f, 0.75f), g.texCoords[2]);
            widget.MakePixelPerfect();
            Assert.AreEqual(new[] { 32, 16 }, new[] { widget.width, widget.height });
        }

        [Test]
        public void ATrimmedEngineSpriteIsDrawnInsetByItsMargins()
        {
            Texture2D texture = MakeTexture(32, 32);
            Color32[] pixels = new Color32[32 * 32];
            for (int y = 4; y < 20; ++y)
                for (int x = 8; x < 24; ++x)
                    pixels[y * 32 + x] = new Color32(255, 255, 255, 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            Sprite trimmed = Keep(Sprite.Create(texture, new Rect(0f, 0f, 32f, 32f), new Vector2(0.5f, 0.5f), 100f, 0, SpriteMeshType.Tight));
            Rect tr = trimmed.textureRect;
            Assert.Less(tr.width, 32f, "the tight sprite is trimmed to its opaque pixels");
            UI2DSprite widget = Add<UI2DSprite>(Make("sprite"));
            widget.sprite2D = trimmed;
            widget.width = 64;
            widget.height = 64;
            Vector2 o = trimmed.textureRectOffset;
            Vector4 d = widget.drawingDimensions;
            // Margins in whole pixels, two widget units each.
            Assert.Greater(Mathf.RoundToInt(o.x), 0);
            Assert.AreEqual(-32f + 2f * Mathf.RoundToInt(o.x), d.x);
            Assert.AreEqual(-32f + 2f * Mathf.RoundToInt(o.y), d.y);
            Assert.AreEqual(32f - 2f * Mathf.RoundToInt(32f - tr.width - o.x), d.z);
        }

        [Test]
        public void AShaderGivenBesideAMaterialChangesNothing()
        {
            UI2DSprite widget = Add<UI2DSprite>(Make("sprite"));
            Material material = MakeMaterial("Widget Colored");
            widget.material = material;
            widget.changed = false;
            widget.shader = MakeMaterial("Widget Premultiplied Colored").shader;
            Assert.IsFalse(widget.changed);
            Assert.AreSame(material.shader, widget.shader);
            Assert.IsFalse(widget.premultipliedAlpha);
            widget.material = null;
            Assert.IsTrue(widget.premultipliedAlpha, "without material the shader is read");
        }

        [Test]
        public void APendingSpriteIsTakenAtTheNextRefresh()
        {
            Texture2D texture = MakeTexture(16, 16);
            UI2DSprite widget = Add<UI2DSprite>(Make("sprite"));
            Sprite next = MakeEngineSprite(texture, new Rect(0f, 0f, 8f, 8f));
            widget.pendingSprite = next;
            Assert.IsNull(widget.sprite2D);
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            Assert.AreSame(next, widget.sprite2D);
            Assert.IsNull(widget.pendingSprite);
        }
    }
}
