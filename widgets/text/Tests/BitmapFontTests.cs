using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    [TestFixture]
    public class BitmapFontTests : TextFixture
    {
        static BMGlyph Glyph(int index, int x, int width)
        {
            BMGlyph glyph = new BMGlyph();
            glyph.index = index;
            glyph.x = x;
            glyph.width = width;
            return glyph;
        }

        [Test]
        public void TheLookupCacheFillsFromTheListAndEmptiesWithIt()
        {
            BMFont table = new BMFont();
            table.glyphs.Add(Glyph(65, 0, 5));
            table.glyphs.Add(Glyph(66, 5, 6));
            Assert.AreEqual(6, table.GetGlyph(66).width);
            Assert.AreEqual(2, table.glyphCount);
            table.Clear();
            Assert.IsFalse(table.isValid);
            Assert.AreEqual(0, table.glyphCount);
            Assert.IsNull(table.GetGlyph(65));
            BMGlyph made = table.GetGlyph(67, true);
            Assert.AreEqual(67, made.index);
            Assert.AreSame(made, table.GetGlyph(67));
            Assert.AreEqual(1, table.glyphs.Count);
        }

        [Test]
        public void ARepeatedCodeKeepsTheFirstGlyphWithoutFailing()
        {
            BMFont table = new BMFont();
            table.glyphs.Add(Glyph(65, 0, 5));
            table.glyphs.Add(Glyph(65, 9, 7));
            table.glyphs.Add(null);
            Assert.AreEqual(5, table.GetGlyph(65).width);
            table.Trim(0, 0, 100, 100);
        }

        [Test]
        public void KerningKeepsOnePairPerPreviousCharacter()
        {
            BMGlyph glyph = new BMGlyph();
            Assert.AreEqual(0, glyph.GetKerning(65), "no list yet");
            glyph.SetKerning(65, -2);
            glyph.SetKerning(66, 1);
            glyph.SetKerning(65, -3);
            Assert.AreEqual(new[] { 65, -3, 66, 1 }, glyph.kerning.ToArray());
            Assert.AreEqual(-3, glyph.GetKerning(65));
            Assert.AreEqual(0, glyph.GetKerning(0));
            Assert.AreEqual(0, glyph.GetKerning(67));
        }

        [TestCase(12, 0, 100, 100, 12, 18, 2)]
        [TestCase(0, 0, 25, 100, 10, 15, 0)]
        [TestCase(12, 0, 25, 100, 12, 13, 2)]
        public void TrimmingCutsTheImageAndKeepsItsPlace(int xMin, int yMin, int xMax, int yMax, int x, int width, int offsetX)
        {
            BMGlyph glyph = Glyph(65, 10, 20);
            glyph.height = 10;
            glyph.Trim(xMin, yMin, xMax, yMax);
            Assert.AreEqual(x, glyph.x);
            Assert.AreEqual(width, glyph.width);
            Assert.AreEqual(offsetX, glyph.offsetX);
        }

        [Test]
        public void KernedGlyphsMoveAndAdvanceByTheAdjustment()
        {
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.bmFont.GetGlyph('V').SetKerning('A', -2);
            Use(font);
            Assert.AreEqual(8f, WidgetText.GetGlyphWidth('V', 'A'));
            Assert.AreEqual(10f, WidgetText.GetGlyphWidth('V', 0));
            WidgetText.GlyphInfo glyph = WidgetText.GetGlyph('V', 'A');
            Assert.AreEqual(-2f, glyph.pos0.x);
            Assert.AreEqual(8f, glyph.advance);
            Assert.AreEqual(0f, WidgetText.GetGlyphWidth(0x4e00, 0), "no glyph");
            Assert.IsNull(WidgetText.GetGlyph(0x4e00, 0));
        }

        [Test]
        public void ASymbolTakesItsMetricsFromItsPaddedSprite()
        {
            UISpriteData sprite = Sprite("smile", 32, 16, 16, 8);
            sprite.SetPadding(1, 0, 2, 3);
            UIAtlas atlas = MakeAtlas("atlas", 64, sprite);
            BMSymbol symbol = new BMSymbol();
            symbol.sequence = ":)";
            symbol.spriteName = "smile";
            Assert.IsFalse(symbol.Validate(null));
            Assert.IsTrue(symbol.Validate(atlas));
            Assert.AreEqual(1, symbol.offsetX);
            Assert.AreEqual(3, symbol.offsetY);
            Assert.AreEqual(19, symbol.advance);
            Assert.AreEqual(16, symbol.width);
            Assert.AreEqual(2, symbol.length);
            Assert.AreEqual(0.5f, symbol.uvRect.xMin, 1e-6f);
            Assert.AreEqual(0.25f, symbol.uvRect.width, 1e-6f);
            symbol.spriteName = "gone";
            symbol.MarkAsChanged();
            Assert.IsFalse(symbol.Validate(atlas));
        }

        [Test]
        public void ASymbolListedFirstHidesALongerOneItPrefixes()
        {
            UIAtlas atlas = MakeAtlas("atlas", 64, Sprite("one", 0, 0, 8, 8), Sprite("two", 8, 0, 8, 8));
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.atlas = atlas;
            font.AddSymbol(":", "one");
            font.AddSymbol(":)", "two");
            Assert.AreEqual("one", font.MatchSymbol("a:)", 1, 3).spriteName);
            font.RemoveSymbol(":");
            Assert.AreEqual("two", font.MatchSymbol("a:)", 1, 3).spriteName);
            Assert.IsNull(font.MatchSymbol("a:", 1, 2), "longer than what is left");
            font.AddSymbol(";", "missing");
            Assert.IsNull(font.MatchSymbol(";", 0, 1), "a symbol whose sprite is missing is skipped");
            Assert.IsTrue(font.UsesSprite("two"));
            Assert.IsFalse(font.UsesSprite(""));
        }

        [Test]
        public void SymbolsPrintAsTheirSpriteInThePlaceOfTheirSequence()
        {
            UISpriteData sprite = Sprite("smile", 32, 16, 16, 8);
            sprite.SetPadding(1, 0, 2, 3);
            UIAtlas atlas = MakeAtlas("atlas", 64, sprite);
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.atlas = atlas;
            font.AddSymbol(":)", "smile");
            WidgetText.supportEncoding = true;
            WidgetText.symbolStyle = WidgetText.SymbolStyle.Normal;
            Use(font);
            Assert.IsTrue(WidgetText.useSymbols);
            Assert.AreEqual(new Vector2(39f, 20f), WidgetText.CalculatePrintedSize("a:)b"));
            BetterList<Vector3> verts = Verts();
            BetterList<Vector2> uvs = new BetterList<Vector2>();
            BetterList<Color32> cols = new BetterList<Color32>();
            WidgetText.tint = new Color(1f, 0f, 0f, 0.5f);
            WidgetText.Print("a:)b", verts, uvs, cols);
            Assert.AreEqual(12, verts.size);
            Assert.AreEqual(new Vector3(11f, -11f), verts[4], "offset by its padding");
            Assert.AreEqual(new Vector3(29f, -20f), verts[8], "the next glyph after its advance");
            Assert.AreEqual(new Color32(255, 255, 255, 127), cols[4], "drawn white in the text's alpha");
            Assert.AreEqual(0.5f, uvs[4].x, 1e-6f);
        }

        [Test]
        public void ReplacementsNeverFormATwoFontLoop()
        {
            UIFont a = MakeBitmapFont("a", 20, 10);
            UIFont b = MakeBitmapFont("b", 30, 10);
            UIFont c = MakeBitmapFont("c", 40, 10);
            a.replacement = a;
            Assert.IsNull(a.replacement);
            b.replacement = a;
            a.replacement = b;
            Assert.IsNull(b.replacement, "making A replace B clears B's link first");
            Assert.AreSame(b, a.replacement);
            Assert.AreEqual(16, b.defaultSize, "b gave up its table when it took a replacement");
            b.replacement = c;
            Assert.AreEqual(40, a.defaultSize, "read at the end of the chain");
            Assert.IsTrue(a.References(c));
            Assert.IsTrue(a.References(b));
            Assert.IsFalse(b.References(a));
            Assert.IsFalse(a.References(null));
            Assert.IsTrue(UIFont.CheckIfRelated(b, a));
        }

        [Test]
        public void ALongerLoopOfReplacementsIsBrokenWhereItWouldClose()
        {
            UIFont a = MakeBitmapFont("a", 20, 10);
            UIFont b = MakeBitmapFont("b", 30, 10);
            UIFont c = MakeBitmapFont("c", 40, 10);
            c.replacement = b;
            b.replacement = a;
            a.replacement = c;
            Assert.IsNull(b.replacement, "the link back to a is cleared");
            Assert.AreSame(c, a.replacement);
            Assert.AreSame(b, c.replacement);
            a.MarkAsChanged();
            Assert.IsTrue(a.References(b));
        }

        [Test]
        public void ACaretAndSelectionTakeASymbolAsOneCharacterBox()
        {
            UISpriteData sprite = Sprite("smile", 32, 16, 16, 8);
            sprite.SetPadding(1, 0, 2, 3);
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.atlas = MakeAtlas("atlas", 64, sprite);
            font.AddSymbol(":)", "smile");
            WidgetText.supportEncoding = true;
            WidgetText.symbolStyle = WidgetText.SymbolStyle.Normal;
            Use(font);
            BetterList<Vector3> caret = Verts();
            BetterList<Vector3> highlight = Verts();
            WidgetText.PrintCaretAndSelection("a:)b", 1, 4, caret, highlight);
            Assert.AreEqual(new Vector3(38f, -20f), caret[0], "after the symbol's 19 and b's 10");
            Assert.AreEqual(new Vector3(10f, -20f), highlight[0]);
            Assert.AreEqual(new Vector3(39f, 0f), highlight[2], "the symbol and b, without the sequence's second character");
        }

        [Test]
        public void RemovingTheAtlasKeepsItsMaterialAndTheSpritesRectangle()
        {
            UIAtlas atlas = MakeAtlas("atlas", 64, Sprite("glyphs", 16, 32, 32, 16));
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.bmFont.spriteName = "glyphs";
            font.atlas = atlas;
            Assert.IsNotNull(font.sprite);
            Rect uv = font.uvRect;
            Assert.AreEqual(new Rect(0.25f, 0.25f, 0.5f, 0.25f), uv);
            Material material = atlas.spriteMaterial;
            font.atlas = null;
            Assert.AreSame(material, font.material);
            Assert.AreEqual(uv, font.uvRect);
        }

        [Test]
        public void AChangedAtlasSendsItsFontsAndTheirLabelsToItsCurrentSprite()
        {
            UIAtlas atlas = MakeAtlas("atlas", 64, Sprite("glyphs", 16, 32, 32, 16));
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.bmFont.spriteName = "glyphs";
            font.atlas = atlas;
            UILabel label = Add<UILabel>(Make("label"));
            label.bitmapFont = font;
            label.fontSize = font.defaultSize;
            label.SetDimensions(40, 20);
            label.text = "a";
            Assert.AreEqual(new Rect(0.25f, 0.25f, 0.5f, 0.25f), font.uvRect);
            Assert.IsTrue(new Rect(0.25f, 0.25f, 0.5f, 0.25f).Contains(FirstTexCoord(label)));

            UIAtlas moved = MakeAtlas("moved", 64, Sprite("glyphs", 0, 0, 32, 32));
            label.changed = false;
            atlas.replacement = moved;

            Rect now = new Rect(0f, 0.5f, 0.5f, 0.5f);
            Assert.AreEqual(now, font.uvRect, "the sprite of the atlas the chain now ends in");
            Assert.AreSame(moved.spriteMaterial, font.material);
            Assert.IsTrue(label.changed, "the label is rebuilt");
            Assert.IsTrue(now.Contains(FirstTexCoord(label)), "the label draws from the new sprite");
        }

        [Test]
        public void AnAtlasChangeLeavesFontsOfOtherAtlasesAlone()
        {
            UIAtlas atlas = MakeAtlas("atlas", 64, Sprite("glyphs", 16, 32, 32, 16));
            UIAtlas other = MakeAtlas("other", 64, Sprite("glyphs", 0, 0, 32, 32));
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.bmFont.spriteName = "glyphs";
            font.atlas = other;
            Material material = other.spriteMaterial;
            Assert.AreEqual(new Rect(0f, 0.5f, 0.5f, 0.5f), font.uvRect);
            atlas.pixelSize = 2f;
            Assert.AreSame(other, font.atlas);
            Assert.AreSame(material, font.material);
            Assert.AreEqual(new Rect(0f, 0.5f, 0.5f, 0.5f), font.uvRect);
        }

        static Vector2 FirstTexCoord(UILabel label)
        {
            BetterList<Vector2> uvs = new BetterList<Vector2>();
            label.OnFill(new BetterList<Vector3>(), uvs, new BetterList<Color32>());
            Assert.Greater(uvs.size, 0, "the label draws");
            return uvs[0];
        }

        [Test]
        public void AMissingSpriteIsLookedForUnderTheFontsNameThenCleared()
        {
            UIAtlas atlas = MakeAtlas("atlas", 64, Sprite("font", 0, 0, 64, 64));
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.bmFont.spriteName = "absent";
            font.atlas = atlas;
            Assert.AreEqual("font", font.sprite.name);
            font.atlas = MakeAtlas("other", 64);
            font.bmFont.spriteName = "absent";
            Assert.IsNull(font.sprite);
            Assert.IsNull(font.spriteName);
            Assert.AreEqual(new Rect(0f, 0f, 1f, 1f), font.uvRect);
        }

        [Test]
        public void ABitmapFontsDefaultSizeIsItsTablesUntilItBecomesDynamic()
        {
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.defaultSize = 40;
            Assert.AreEqual(20, font.defaultSize);
            Assert.IsFalse(font.isDynamic);
            Assert.IsTrue(font.isValid);
        }

        [Test]
        public void ShaderNamesMarkPremultipliedAndPackedFonts()
        {
            UIFont font = MakeBitmapFont("font", 20, 10);
            font.material = MakeMaterial("Widget Premultiplied Colored");
            Assert.IsTrue(font.premultipliedAlphaShader);
            Assert.IsFalse(font.packedFontShader);
            UIFont packed = MakeBitmapFont("packed", 20, 10);
            packed.material = MakeMaterial("Widget Packed Font");
            Assert.IsTrue(packed.packedFontShader);
            Assert.IsFalse(packed.premultipliedAlphaShader);
        }

        [Test]
        public void DynamicFontsAreRelatedByTheirFirstNameAndOthersOnlyToThemselves()
        {
            Font first = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            Font second = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 20));
            Font unnamed = Keep(new Font());
            UIFont a = Add<UIFont>(Make("a"));
            UIFont b = Add<UIFont>(Make("b"));
            UIFont c = Add<UIFont>(Make("c"));
            UIFont d = Add<UIFont>(Make("d"));
            a.dynamicFont = first;
            b.dynamicFont = second;
            c.dynamicFont = unnamed;
            d.dynamicFont = unnamed;
            Assert.IsTrue(UIFont.CheckIfRelated(a, b));
            Assert.IsTrue(UIFont.CheckIfRelated(c, c));
            Assert.IsFalse(UIFont.CheckIfRelated(c, d));
            Assert.IsFalse(UIFont.CheckIfRelated(a, null));
            Assert.AreSame(first.material, a.material);
        }
    }
}
