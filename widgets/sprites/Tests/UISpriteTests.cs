using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    // Atlas sprites given their atlas directly (the lazy loads are UISpriteLoadTests').
    [TestFixture]
    public class UISpriteTests : SpriteFixture
    {
        UISprite MakeSprite(UIAtlas atlas, string spriteName, UIBasicSprite.Type type, int width, int height)
        {
            UISprite sprite = Add<UISprite>(Make("sprite"));
            sprite.type = type;
            sprite.atlas = atlas;
            sprite.spriteName = spriteName;
            sprite.width = width;
            sprite.height = height;
            return sprite;
        }

        static UIGeometry Filled(UISprite sprite)
        {
            UIGeometry geometry = new UIGeometry();
            sprite.OnFill(geometry.vertices, geometry.texCoords, geometry.colors);
            return geometry;
        }

        UIAtlas ButtonAtlas(int left, int bottom, int right, int top)
        {
            UIAtlas atlas = MakeTexturedAtlas("atlas", "button", 0, 0, 48, 32, "dot", 48, 0, 16, 16);
            atlas.GetSprite("button").SetBorder(left, bottom, right, top);
            return atlas;
        }

        [TestCase(UISprite.SlicedRatio.None, 20f, 0f, 10f, 4f, 30f, 8f)]
        [TestCase(UISprite.SlicedRatio.Horizontal, 20f, 0f, 5f, 2f, 15f, 4f)]
        [TestCase(UISprite.SlicedRatio.Vertical, 0f, 6f, 5f, 2f, 15f, 4f)]
        [TestCase(UISprite.SlicedRatio.Both, 80f, 24f, 20f, 8f, 60f, 16f)]
        [TestCase(UISprite.SlicedRatio.Horizontal, 0f, 0f, 0f, 0f, 0f, 0f)]
        public void TheBorderRatioScalesTheBordersToTheWantedTotal(UISprite.SlicedRatio ratio, float horizontal, float vertical,
                                                                   float left, float bottom, float right, float top)
        {
            UISprite sprite = MakeSprite(ButtonAtlas(10, 4, 30, 8), "button", UIBasicSprite.Type.Sliced, 100, 50);
            sprite.SlicedRatioType = ratio;
            sprite.SlicedHoriz = horizontal;
            sprite.SlicedVert = vertical;
            Assert.AreEqual(new Vector4(left, bottom, right, top), sprite.border);
        }

        [Test]
        public void AWantedTotalWiderThanTheWidgetIsClampedAndKept()
        {
            UISprite sprite = MakeSprite(ButtonAtlas(10, 4, 30, 8), "button", UIBasicSprite.Type.Sliced, 100, 50);
            sprite.SlicedRatioType = UISprite.SlicedRatio.Horizontal;
            sprite.SlicedHoriz = 400f;
            Assert.AreEqual(new Vector4(25f, 10f, 75f, 20f), sprite.border);
            Assert.AreEqual(100f, sprite.SlicedHoriz);
        }

        [Test]
        public void ARatioOverBordersSummingToZeroGivesNoBorder()
        {
            UISprite sprite = MakeSprite(ButtonAtlas(0, 4, 0, 8), "button", UIBasicSprite.Type.Sliced, 100, 50);
            sprite.SlicedRatioType = UISprite.SlicedRatio.Horizontal;
            sprite.SlicedHoriz = 20f;
            Assert.AreEqual(Vector4.zero, sprite.border);
            sprite.SlicedRatioType = UISprite.SlicedRatio.Both;
            Assert.AreEqual(new Vector4(0f, 0f, 0f, 0f), sprite.border, "no vertical total wanted either");
        }

        [Test]
        public void AnOddSizedSimpleSpriteGetsOneMorePixelOfPadding()
        {
            UIAtlas atlas = MakeTexturedAtlas("atlas", "odd", 0, 0, 31, 16);
            UISprite sprite = MakeSprite(atlas, "odd", UIBasicSprite.Type.Simple, 62, 32);
            Assert.AreEqual(new Vector4(-31f, -16f, 29f, 16f), sprite.drawingDimensions, "two units a pixel");
            sprite.flip = UIBasicSprite.Flip.Horizontally;
            Assert.AreEqual(new Vector4(-29f, -16f, 31f, 16f), sprite.drawingDimensions);
        }

        [Test]
        public void PaddingIsAddedBackScaledToTheWidget()
        {
            UIAtlas atlas = MakeTexturedAtlas("atlas", "padded", 0, 0, 20, 10);
            atlas.GetSprite("padded").SetPadding(2, 4, 6, 2);
            UISprite sprite = MakeSprite(atlas, "padded", UIBasicSprite.Type.Simple, 56, 32);
            // 28 x 16 with padding: two widget units a pixel.
            Assert.AreEqual(new Vector4(-28f + 4f, -16f + 8f, 28f - 12f, 16f - 4f), sprite.drawingDimensions);
            sprite.type = UIBasicSprite.Type.Sliced;
            Assert.AreEqual(new Vector4(-28f + 2f, -16f + 4f, 28f - 6f, 16f - 2f), sprite.drawingDimensions, "unscaled for sliced");
            Assert.AreEqual(new Vector2(28f, 16f), sprite.GetPixelPerfect());
        }

        [Test]
        public void PixelPerfectSizesAreEvenAndSlicedSpritesWithBordersKeepTheirs()
        {
            UIAtlas atlas = MakeTexturedAtlas("atlas", "odd", 0, 0, 31, 15, "framed", 0, 16, 32, 32);
            atlas.GetSprite("framed").SetBorder(4, 4, 4, 4);
            UISprite simple = MakeSprite(atlas, "odd", UIBasicSprite.Type.Simple, 100, 50);
            simple.MakePixelPerfect();
            Assert.AreEqual(new[] { 32, 16 }, new[] { simple.width, simple.height });
            UISprite sliced = MakeSprite(atlas, "framed", UIBasicSprite.Type.Sliced, 100, 50);
            sliced.MakePixelPerfect();
            Assert.AreEqual(new[] { 100, 50 }, new[] { sliced.width, sliced.height });
        }

        [Test]
        public void AnEmptyNamePicksTheAtlassFirstSpriteAndAnUnknownOneDrawsNothing()
        {
            UIAtlas atlas = MakeTexturedAtlas("atlas", "first", 0, 0, 16, 16, "second", 16, 0, 16, 16);
            UISprite sprite = MakeSprite(atlas, "", UIBasicSprite.Type.Simple, 16, 16);
            Assert.IsTrue(sprite.isValid);
            Assert.AreEqual("first", sprite.spriteName);
            Assert.AreEqual(4, Filled(sprite).vertices.size);
            sprite.spriteName = "";
            Assert.AreEqual(4, Filled(sprite).vertices.size, "filled from the first sprite without a lookup first");
            Assert.AreEqual("first", sprite.spriteName);
            sprite.spriteName = "missing";
            Assert.IsFalse(sprite.isValid);
            Assert.AreEqual(0, Filled(sprite).vertices.size);
        }

        [Test]
        public void GeometryTakesTheSpritesRectangleFromTheTopOfTheTexture()
        {
            UIAtlas atlas = MakeTexturedAtlas("atlas", "cell", 16, 0, 16, 32);
            atlas.GetSprite("cell").SetBorder(4, 8, 4, 8);
            UISprite sprite = MakeSprite(atlas, "cell", UIBasicSprite.Type.Sliced, 32, 64);
            UIGeometry g = Filled(sprite);
            Assert.AreEqual(36, g.vertices.size);
            Assert.AreEqual(new Vector2(0.25f, 0.5f), g.texCoords[0], "bottom-left of the outer rectangle");
            Assert.AreEqual(new Vector2(0.3125f, 0.625f), g.texCoords[2], "the inner rectangle's bottom-left");
            Assert.AreEqual(new Vector2(0.5f, 1f), g.texCoords[34], "top-right of the outer rectangle");
        }

        [Test]
        public void MinimumSizesHoldBordersAndPadding()
        {
            UIAtlas atlas = ButtonAtlas(5, 3, 4, 2);
            atlas.GetSprite("button").SetPadding(1, 0, 0, 0);
            UISprite sprite = MakeSprite(atlas, "button", UIBasicSprite.Type.Sliced, 100, 50);
            Assert.AreEqual(10, sprite.minWidth);
            Assert.AreEqual(6, sprite.minHeight);
        }

        [Test]
        public void AnAtlasChangeMakesItsSpritesLookUpAgainAndAnUnchangedValueNobody()
        {
            UIAtlas atlas = ButtonAtlas(0, 0, 0, 0);
            UIAtlas other = MakeTexturedAtlas("other", "x", 0, 0, 8, 8);
            UISprite sprite = MakeSprite(atlas, "button", UIBasicSprite.Type.Simple, 48, 32);
            UISprite unrelated = MakeSprite(other, "x", UIBasicSprite.Type.Simple, 8, 8);
            atlas.pixelSize = 2f;
            sprite.changed = false;
            unrelated.changed = false;
            atlas.pixelSize = 2f;
            Assert.IsFalse(sprite.changed, "the same value notifies nobody");
            atlas.pixelSize = 0.5f;
            Assert.IsTrue(sprite.changed);
            Assert.IsFalse(unrelated.changed);
            Assert.AreEqual(0.5f, sprite.pixelSize);
        }

        [Test]
        public void AddedSpritesAreSlicedWhenTheirSpriteHasABorder()
        {
            UIAtlas atlas = ButtonAtlas(4, 4, 4, 4);
            GameObject parent = Make("parent");
            UISprite framed = WidgetTools.AddSprite(parent, atlas, "button");
            UISprite plain = WidgetTools.AddSprite(parent, atlas, "dot");
            UISprite none = WidgetTools.AddSprite(parent, null, "dot");
            Assert.AreEqual(UIBasicSprite.Type.Sliced, framed.type);
            Assert.AreEqual(UIBasicSprite.Type.Simple, plain.type);
            Assert.AreEqual(UIBasicSprite.Type.Simple, none.type);
            Assert.AreSame(atlas, plain.atlas);
            Assert.AreEqual("dot", plain.spriteName);
            Assert.AreEqual(parent.transform, framed.transform.parent);
            Assert.Less(framed.depth, plain.depth);
        }

        [Test]
        public void AStretchedSpriteTakesItsPaddingInAtlasPixels()
        {
            GameObject container = Make("container");
            UISprite plate = MakeSprite(ButtonAtlas(0, 0, 0, 0), "button", UIBasicSprite.Type.Simple, 300, 200);
            plate.transform.parent = container.transform;
            UIAtlas atlas = ButtonAtlas(0, 0, 0, 0);
            atlas.pixelSize = 2f;
            UISprite sprite = MakeSprite(atlas, "button", UIBasicSprite.Type.Sliced, 10, 10);
            UIStretch stretch = Add<UIStretch>(sprite.gameObject);
            stretch.container = plate.gameObject;
            stretch.style = UIStretch.Style.Both;
            stretch.borderPadding = new Vector2(20f, 10f);
            Engine.StepTimeFrames(1, 0.02);
            Engine.RunScriptFrames(1, 0.02f);
            Assert.AreEqual(new[] { 260, 180 }, new[] { sprite.width, sprite.height });
            Assert.AreEqual(Vector3.one, sprite.transform.localScale);
        }

        [Test]
        public void TheLegacyCentreFlagIsObsoleteAndConvertedOnce()
        {
            PropertyInfo property = typeof(UISprite).GetProperty("fillCenter");
            ObsoleteAttribute obsolete = (ObsoleteAttribute)Attribute.GetCustomAttribute(property, typeof(ObsoleteAttribute));
            Assert.AreEqual("Use 'centerType' instead", obsolete.Message);
            UISprite sprite = MakeSprite(ButtonAtlas(4, 4, 4, 4), "button", UIBasicSprite.Type.Sliced, 100, 50);
            property.SetValue(sprite, false, null);
            Assert.AreEqual(UIBasicSprite.AdvancedType.Invisible, sprite.centerType);
            Assert.AreEqual(32, Filled(sprite).vertices.size);
        }
    }
}
