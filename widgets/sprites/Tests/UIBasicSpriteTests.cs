using System.Linq;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    // Fills on geometry lists: a 100 x 50 widget around its centre unless a case says otherwise,
    // drawing the whole of a 64 x 64 texture.
    [TestFixture]
    public class UIBasicSpriteTests : SpriteFixture
    {
        static readonly Rect Whole = new Rect(0f, 0f, 1f, 1f);

        TestSprite MakeSprite(UIBasicSprite.Type type, int width, int height)
        {
            TestSprite sprite = Add<TestSprite>(Make("sprite"));
            sprite.type = type;
            sprite.width = width;
            sprite.height = height;
            sprite.testTexture = MakeTexture(64, 64);
            return sprite;
        }

        static UIGeometry Filled(TestSprite sprite, Rect outer, Rect inner)
        {
            UIGeometry geometry = new UIGeometry();
            sprite.FillInto(geometry, outer, inner);
            return geometry;
        }

        static float[] Xs(UIGeometry g) { return g.vertices.ToArray().Select(v => v.x).ToArray(); }
        static float[] Ys(UIGeometry g) { return g.vertices.ToArray().Select(v => v.y).ToArray(); }

        [Test]
        public void ASimpleSpriteIsOneQuadInCornerOrder()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Simple, 100, 50);
            UIGeometry g = Filled(sprite, new Rect(0.25f, 0.5f, 0.5f, 0.25f), Whole);
            Assert.AreEqual(new[] { -50f, -50f, 50f, 50f }, Xs(g));
            Assert.AreEqual(new[] { -25f, 25f, 25f, -25f }, Ys(g));
            Assert.AreEqual(new Vector2(0.25f, 0.5f), g.texCoords[0]);
            Assert.AreEqual(new Vector2(0.75f, 0.75f), g.texCoords[2]);
            Assert.AreEqual(4, g.colors.size);
        }

        [TestCase(UIBasicSprite.Flip.Nothing, 0.25f, 0.5f, 0.75f, 0.75f)]
        [TestCase(UIBasicSprite.Flip.Horizontally, 0.75f, 0.5f, 0.25f, 0.75f)]
        [TestCase(UIBasicSprite.Flip.Vertically, 0.25f, 0.75f, 0.75f, 0.5f)]
        [TestCase(UIBasicSprite.Flip.Both, 0.75f, 0.75f, 0.25f, 0.5f)]
        public void FlipsSwapTheOuterUVs(UIBasicSprite.Flip flip, float u0, float v0, float u1, float v1)
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Simple, 100, 50);
            sprite.flip = flip;
            UIGeometry g = Filled(sprite, new Rect(0.25f, 0.5f, 0.5f, 0.25f), Whole);
            Assert.AreEqual(new Vector2(u0, v0), g.texCoords[0]);
            Assert.AreEqual(new Vector2(u1, v1), g.texCoords[2]);
        }

        [TestCase(UIBasicSprite.AdvancedType.Sliced, 36)]
        [TestCase(UIBasicSprite.AdvancedType.Tiled, 36)]
        [TestCase(UIBasicSprite.AdvancedType.Invisible, 32)]
        public void ASlicedSpriteDrawsNineQuadsOrEightWithoutItsCentre(UIBasicSprite.AdvancedType center, int vertices)
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Sliced, 100, 50);
            sprite.testBorder = new Vector4(10f, 5f, 30f, 15f);
            sprite.centerType = center;
            Assert.AreEqual(vertices, Filled(sprite, Whole, new Rect(0.1f, 0.1f, 0.8f, 0.8f)).vertices.size);
        }

        [Test]
        public void BordersWiderThanTheWidgetOverlapInsteadOfBeingClamped()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Sliced, 100, 50);
            sprite.SetDimensions(40, 20);
            sprite.testBorder = new Vector4(30f, 15f, 30f, 15f);
            UIGeometry g = Filled(sprite, Whole, new Rect(0.4f, 0.4f, 0.2f, 0.2f));
            Assert.AreEqual(36, g.vertices.size);
            Assert.AreEqual(10f, g.vertices[2].x, "the left border's line lies right of the right one");
            Assert.AreEqual(-10f, g.vertices[24].x);
        }

        [Test]
        public void ASlicedSpriteWithoutBorderIsSimple()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Sliced, 100, 50);
            Assert.AreEqual(4, Filled(sprite, Whole, Whole).vertices.size);
        }

        [TestCase(UIBasicSprite.Flip.Nothing, -40f, 20f, 0.1f)]
        [TestCase(UIBasicSprite.Flip.Horizontally, -20f, 40f, 0.9f)]
        public void AFlippedSlicedSpriteSwapsItsBorderWidths(UIBasicSprite.Flip flip, float firstLine, float secondLine, float firstInnerU)
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Sliced, 100, 50);
            sprite.testBorder = new Vector4(10f, 5f, 30f, 5f);
            sprite.flip = flip;
            UIGeometry g = Filled(sprite, Whole, new Rect(0.1f, 0.1f, 0.8f, 0.8f));
            // Column 0 is the first three quads; the first quad's right edge is the first line.
            Assert.AreEqual(firstLine, g.vertices[2].x);
            Assert.AreEqual(secondLine, g.vertices[24].x, "the third column starts at the second line");
            Assert.AreEqual(firstInnerU, g.texCoords[2].x, 1e-6f);
        }

        [Test]
        public void ASlicedSpriteScalesItsBorderByItsPixelSize()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Sliced, 100, 50);
            sprite.testBorder = new Vector4(10f, 5f, 30f, 5f);
            sprite.testPixelSize = 0.5f;
            UIGeometry g = Filled(sprite, Whole, new Rect(0.1f, 0.1f, 0.8f, 0.8f));
            Assert.AreEqual(-45f, g.vertices[2].x);
            Assert.AreEqual(-22.5f, g.vertices[1].y);
        }

        [Test]
        public void ATileBelowTwoPixelsDrawsNothing()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Tiled, 100, 50);
            Assert.AreEqual(0, Filled(sprite, Whole, new Rect(0f, 0f, 1.5f / 64f, 0.5f)).vertices.size);
        }

        [Test]
        public void TilesStartBottomLeftAndTheLastColumnIsCutWithItsUVs()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Tiled, 100, 50);
            UIGeometry g = Filled(sprite, Whole, new Rect(0f, 0f, 0.5f, 0.5f));
            Assert.AreEqual(8 * 4, g.vertices.size, "4 x 2 tiles of 32");
            Assert.AreEqual(new Vector3(-50f, -25f), g.vertices[0]);
            Assert.AreEqual(new Vector3(46f, 7f), g.vertices[13], "the fourth tile's top-left");
            Assert.AreEqual(new Vector3(50f, 7f), g.vertices[14], "the fourth tile is 4 wide");
            Assert.AreEqual(0.5f * 4f / 32f, g.texCoords[14].x, 1e-6f);
            Assert.AreEqual(25f, g.vertices[17].y, "the second row is cut to the top");
            Assert.AreEqual(0.5f * 18f / 32f, g.texCoords[17].y, 1e-6f);
        }

        [Test]
        public void AnAdvancedSpriteTilesItsEdgesAndCentreButRaisesTilesOnlyToOnePixel()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Advanced, 100, 50);
            sprite.testBorder = new Vector4(10f, 10f, 10f, 10f);
            sprite.centerType = UIBasicSprite.AdvancedType.Tiled;
            sprite.leftType = UIBasicSprite.AdvancedType.Invisible;
            sprite.rightType = UIBasicSprite.AdvancedType.Tiled;
            sprite.topType = UIBasicSprite.AdvancedType.Invisible;
            sprite.bottomType = UIBasicSprite.AdvancedType.Sliced;
            // Tiles of 20 x 20: the centre (80 x 30) takes 4 x 2, the right edge 2 and the
            // bottom one quad; the corners four.
            UIGeometry g = Filled(sprite, Whole, new Rect(0f, 0f, 20f / 64f, 20f / 64f));
            Assert.AreEqual((4 + 8 + 2 + 1) * 4, g.vertices.size);

            sprite.centerType = UIBasicSprite.AdvancedType.Sliced;
            sprite.rightType = UIBasicSprite.AdvancedType.Tiled;
            // A 1.5-pixel tile stays 1.5: 30 / 1.5 tiles on the right edge.
            g = Filled(sprite, Whole, new Rect(0f, 0f, 1.5f / 64f, 1.5f / 64f));
            Assert.AreEqual((4 + 1 + 20 + 1) * 4, g.vertices.size);
        }

        [Test]
        public void SizeBelowTheBordersIsRaisedToAnEvenWidth()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Sliced, 100, 50);
            sprite.testBorder = new Vector4(5f, 2f, 4f, 3f);
            Assert.AreEqual(10, sprite.minWidth);
            Assert.AreEqual(6, sprite.minHeight);
            sprite.type = UIBasicSprite.Type.Simple;
            Assert.AreEqual(2, sprite.minWidth);
        }

        [TestCase(UIBasicSprite.FillDirection.Horizontal, 0.0005f, 0)]
        [TestCase(UIBasicSprite.FillDirection.Radial360, 0.0005f, 0)]
        [TestCase(UIBasicSprite.FillDirection.Radial360, 1f, 4)]
        [TestCase(UIBasicSprite.FillDirection.Radial180, 1f, 4)]
        [TestCase(UIBasicSprite.FillDirection.Radial90, 0.5f, 4)]
        [TestCase(UIBasicSprite.FillDirection.Radial180, 0.75f, 8)]
        [TestCase(UIBasicSprite.FillDirection.Radial360, 0.6f, 12)]
        [TestCase(UIBasicSprite.FillDirection.Radial360, 0.9f, 16)]
        public void FillsDrawNothingBelowAThousandthAndOneQuadAPart(UIBasicSprite.FillDirection direction, float amount, int vertices)
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Filled, 100, 50);
            sprite.fillDirection = direction;
            sprite.fillAmount = amount;
            Assert.AreEqual(vertices, Filled(sprite, Whole, Whole).vertices.size);
        }

        [TestCase(false, -50f, 0f)]
        [TestCase(true, 0f, 50f)]
        public void AHorizontalFillKeepsItsShareFromTheLeftOrInvertedFromTheRight(bool invert, float x0, float x1)
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Filled, 100, 50);
            sprite.fillDirection = UIBasicSprite.FillDirection.Horizontal;
            sprite.fillAmount = 0.5f;
            sprite.invert = invert;
            UIGeometry g = Filled(sprite, Whole, Whole);
            Assert.AreEqual(new[] { x0, x0, x1, x1 }, Xs(g));
            Assert.AreEqual(invert ? 0.5f : 0f, g.texCoords[0].x);
        }

        [Test]
        public void AQuarterOfARadial360IsTheWholeTopLeftQuarter()
        {
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Filled, 100, 50);
            sprite.fillAmount = 0.25f;
            UIGeometry g = Filled(sprite, Whole, Whole);
            Assert.AreEqual(4, g.vertices.size);
            Assert.AreEqual(new[] { -50f, -50f, 0f, 0f }, Xs(g));
            Assert.AreEqual(new[] { 0f, 25f, 25f, 0f }, Ys(g));
            Assert.AreEqual(new Vector2(0f, 0.5f), g.texCoords[0]);
            Assert.AreEqual(new Vector2(0.5f, 1f), g.texCoords[2]);
        }

        [Test]
        public void AnEighthOfARadial90CutsTheQuadOnItsDiagonalFromTheCorner()
        {
            Vector2[] xy = { new Vector2(0f, 0f), new Vector2(0f, 10f), new Vector2(10f, 10f), new Vector2(10f, 0f) };
            Vector2[] uv = { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
            Assert.IsTrue(UIBasicSprite.RadialCut(xy, uv, 0.5f, false, 0));
            Assert.AreEqual(10f, xy[1].y, 1e-4f);
            Assert.AreEqual(10f, xy[1].x, 1e-4f, "at 45 degrees the cut runs through the far corner");
            Assert.AreEqual(1f, uv[1].x, 1e-5f);
            Assert.IsFalse(UIBasicSprite.RadialCut(xy, uv, 0.0005f, false, 0));
        }

        [Test]
        public void DrawingColoursCarryTheFinalAlphaPremultipliedWhenAsked()
        {
            // The engine's conversion to bytes truncates: 0.5 gives 127.
            TestSprite sprite = MakeSprite(UIBasicSprite.Type.Simple, 100, 50);
            sprite.color = new Color(1f, 0.5f, 0f, 0.5f);
            sprite.finalAlpha = 0.5f;
            Assert.AreEqual(new Color32(255, 127, 0, 127), Filled(sprite, Whole, Whole).colors[0]);
            sprite.testPremultiplied = true;
            Assert.AreEqual(new Color32(127, 63, 0, 127), Filled(sprite, Whole, Whole).colors[0]);
        }
    }
}
