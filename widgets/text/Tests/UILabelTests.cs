using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    [TestFixture]
    public class UILabelTests : TextFixture
    {
        UILabel MakeLabel(UIFont font, string text, int width, int height)
        {
            UILabel label = Add<UILabel>(Make("label"));
            label.bitmapFont = font;
            // Drawn at the font's own size unless a test says otherwise.
            label.fontSize = font.defaultSize;
            label.SetDimensions(width, height);
            label.text = text;
            return label;
        }

        static void Fill(UILabel label, BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
        {
            label.OnFill(verts, uvs, cols);
        }

        [Test]
        public void SettingTheSameTextChangesNothing()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 16, 10), "abc", 100, 20);
            label.changed = false;
            label.text = "abc";
            Assert.IsFalse(label.changed);
            UILabel empty = MakeLabel(MakeBitmapFont("font2", 16, 10), "", 100, 20);
            empty.changed = false;
            empty.text = null;
            Assert.IsFalse(empty.changed, "an empty text on an empty label");
            empty.text = "x";
            Assert.IsTrue(empty.changed);
        }

        [Test]
        public void TheFontSizeIsClampedAndZeroProcessesToNothing()
        {
            UILabel label = Add<UILabel>(Make("label"));
            label.trueTypeFont = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            label.text = "abc";
            label.fontSize = 300;
            Assert.AreEqual(256, label.fontSize);
            label.fontSize = -5;
            Assert.AreEqual(0, label.fontSize);
            Assert.AreEqual("", label.processedText);
        }

        [Test]
        public void AShrinkingLabelTriesEverySecondSizeUntilTheTextFits()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 16, 10), "abcdefghij", 70, 20);
            Vector2 size = label.printedSize;
            Assert.AreEqual(62.5f, size.x, 1e-4f, "size 10 of 16: sizes 16, 14 and 12 cut the word");
            Assert.AreEqual(10f, size.y, 1e-4f);
            Assert.AreEqual("abcdefghij", label.processedText);
        }

        // A dynamic label kept crisp renders the smaller size itself; otherwise it scales.
        [TestCase(UILabel.Crispness.Always, 10, 1f)]
        [TestCase(UILabel.Crispness.Never, 16, 10f / 16f)]
        public void AShrunkDynamicLabelIsRenderedAtTheSmallerSizeOnlyWhenKeptCrisp(UILabel.Crispness crispness, int size, float scale)
        {
            Font font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            UILabel measure = Add<UILabel>(Make("measure"));
            measure.trueTypeFont = font;
            measure.fontSize = 11;
            measure.overflowMethod = UILabel.Overflow.FitBoth;
            measure.text = "abcdefghij";
            int fitsAt11 = Mathf.CeilToInt(measure.printedSize.x);
            UILabel label = Add<UILabel>(Make("label"));
            label.trueTypeFont = font;
            label.crispness = crispness;
            label.SetDimensions(fitsAt11, 40);
            label.text = "abcdefghij";
            Assert.AreEqual("abcdefghij", label.processedText);
            label.UpdateWidgetText();
            Assert.AreEqual(size, WidgetText.fontSize);
            Assert.AreEqual(scale, WidgetText.fontScale, 1e-6f);
            WidgetText.dynamicFont = null;
        }

        [Test]
        public void TheNaturalSizeIsTheTextsMadeEvenAndPixelPerfectNeverShrinksBelowIt()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "abc\nab", 10, 10);
            label.AssumeNaturalSize();
            Assert.AreEqual(30, label.width);
            Assert.AreEqual(40, label.height);
            label.SetDimensions(10, 10);
            label.cachedTransform.localPosition = new Vector3(1.4f, 2.6f, 0f);
            label.MakePixelPerfect();
            Assert.AreEqual(new Vector3(1f, 3f, 0f), label.cachedTransform.localPosition);
            Assert.AreEqual(30, label.width);
            Assert.AreEqual(40, label.height);
        }

        [Test]
        public void AFreelySizedLabelTakesItsMeasuredSizeMadeEven()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 10, 13), "abcdef", 50, 50);
            label.fontSize = 13;
            label.overflowMethod = UILabel.Overflow.FitBoth;
            Assert.AreEqual(101.4f, label.printedSize.x, 1e-4f);
            Assert.AreEqual(102, label.width);
            Assert.AreEqual(14, label.height, "13 made even");
        }

        [Test]
        public void AFixedWidthLabelGrowsInHeightOnly()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "abcd efgh", 60, 10);
            label.overflowMethod = UILabel.Overflow.FitHeight;
            Assert.AreEqual("abcd\nefgh", label.processedText);
            Assert.AreEqual(60, label.width);
            Assert.AreEqual(40, label.height);
        }

        [TestCase(false, 1, 1, false)]
        [TestCase(true, 1, 0, true)]
        [TestCase(true, 3, 3, true)]
        public void MultiLineIsALineLimitOtherThanOne(bool set, int before, int after, bool read)
        {
            UILabel label = Add<UILabel>(Make("label"));
            label.maxLineCount = before;
            label.multiLine = set;
            Assert.AreEqual(after, label.maxLineCount);
            Assert.AreEqual(read, label.multiLine);
        }

        [Test]
        public void AnOutlineIsFourOffsetCopiesBeforeTheText()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "a", 10, 20);
            label.pivot = UIWidget.Pivot.TopLeft;
            label.effectStyle = UILabel.Effect.Outline;
            label.effectColor = Color.black;
            BetterList<Vector3> verts = Verts();
            BetterList<Vector2> uvs = new BetterList<Vector2>();
            BetterList<Color32> cols = new BetterList<Color32>();
            Fill(label, verts, uvs, cols);
            Assert.AreEqual(20, verts.size);
            Vector3[] moves = { new Vector3(1f, -1f), new Vector3(-1f, 1f), new Vector3(1f, 1f), new Vector3(-1f, -1f), Vector3.zero };
            for (int copy = 0; copy < 5; ++copy)
            {
                Assert.AreEqual(verts[16] + moves[copy], verts[copy * 4], "copy " + copy);
                Color32 expected = copy < 4 ? new Color32(0, 0, 0, 255) : new Color32(255, 255, 255, 255);
                Assert.AreEqual(expected, cols[copy * 4], "colour of copy " + copy);
            }
        }

        [Test]
        public void APremultipliedFontTakesPremultipliedColoursAndAPackedOneNoEffects()
        {
            // Without a panel the final alpha is set by hand, as the panel's update would.
            UIFont premultiplied = MakeBitmapFont("premultiplied", 20, 10);
            premultiplied.material = MakeMaterial("Widget Premultiplied Colored");
            UILabel label = MakeLabel(premultiplied, "a", 20, 20);
            label.color = new Color(1f, 0.5f, 0f, 0.5f);
            label.finalAlpha = 0.5f;
            BetterList<Vector3> verts = Verts();
            BetterList<Color32> cols = new BetterList<Color32>();
            Fill(label, verts, new BetterList<Vector2>(), cols);
            Assert.AreEqual(new Color32(127, 63, 0, 127), cols[0]);

            UIFont packed = MakeBitmapFont("packed", 20, 10);
            packed.material = MakeMaterial("Widget Packed Font");
            UILabel outlined = MakeLabel(packed, "a", 20, 20);
            outlined.effectStyle = UILabel.Effect.Outline;
            outlined.applyGradient = true;
            verts.Clear();
            cols.Clear();
            Fill(outlined, verts, new BetterList<Vector2>(), cols);
            Assert.AreEqual(4, verts.size, "a packed font draws neither effects nor a gradient");
            Assert.AreEqual(new Color32(255, 255, 255, 255), cols[0]);
        }

        [Test]
        public void AShadowIsOneCopyAndThePostFillCallbackSeesTheText()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "ab", 20, 20);
            label.effectStyle = UILabel.Effect.Shadow;
            label.effectDistance = new Vector2(2f, 3f);
            int seenOffset = -1;
            label.postFillCallback = (widget, offset, v, u, c) => seenOffset = offset;
            BetterList<Vector3> verts = Verts();
            Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
            Assert.AreEqual(16, verts.size);
            Assert.AreEqual(verts[8] + new Vector3(2f, -3f), verts[0]);
            Assert.AreEqual(0, seenOffset);
        }

        [Test]
        public void ThePrintedTextMovesToThePivot()
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "ab", 40, 40);
            label.pivot = UIWidget.Pivot.Center;
            label.alignment = WidgetText.Alignment.Left;
            BetterList<Vector3> verts = Verts();
            Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
            Assert.AreEqual(new Vector3(-20f, -10f), verts[0]);
            label.pivot = UIWidget.Pivot.BottomRight;
            verts.Clear();
            Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
            Assert.AreEqual(new Vector3(-40f, 0f), verts[0], "a bottom pivot lifts the text by its printed height");
        }

        [TestCase(UIWidget.Pivot.Left, 0f)]
        [TestCase(UIWidget.Pivot.Top, 10f)]
        [TestCase(UIWidget.Pivot.BottomRight, 20f)]
        public void AutomaticAlignmentFollowsThePivot(UIWidget.Pivot pivot, float shift)
        {
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "ab", 40, 20);
            label.pivot = pivot;
            BetterList<Vector3> verts = Verts();
            Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
            Vector2 po = label.pivotOffset;
            Assert.AreEqual(shift - po.x * 40f, verts[0].x);
        }

        [Test]
        public void ALabelAnchoredAtTopAndBottomStopsGrowingInHeight()
        {
            GameObject target = Make("target");
            UILabel label = MakeLabel(MakeBitmapFont("font", 20, 10), "ab", 40, 20);
            label.overflowMethod = UILabel.Overflow.FitHeight;
            label.topAnchor.target = target.transform;
            label.bottomAnchor.target = target.transform;
            label.ResetAnchors();
            label.UpdateAnchors();
            Assert.AreEqual(UILabel.Overflow.Shrink, label.overflowMethod);
        }

        [Test]
        public void LabelsOfOneDynamicFontSubscribeToItsRebuildsOnce()
        {
            Font font = Keep(Font.CreateDynamicFontFromOSFont("Liberation Sans", 16));
            int before = UILabel.dynamicFontsInUse;
            UILabel first = Add<UILabel>(Make("first"));
            UILabel second = Add<UILabel>(Make("second"));
            first.trueTypeFont = font;
            second.trueTypeFont = font;
            Engine.RunScriptFrames(1, 0.02f);
            Assert.AreEqual(before + 1, UILabel.dynamicFontsInUse);
            first.enabled = false;
            Assert.AreEqual(before + 1, UILabel.dynamicFontsInUse);
            second.enabled = false;
            Assert.AreEqual(before, UILabel.dynamicFontsInUse);
        }

        [Test]
        public void AFontWithoutSizeIsNotDividedByAndWarnsOnce()
        {
            UIFont font = MakeBitmapFont("sizeless", 0, 10);
            BetterList<Vector3> verts = Verts();
            string[] warnings = TextErrors(() =>
            {
                UILabel label = MakeLabel(font, "ab", 100, 20);
                label.fontSize = 16;
                Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
                Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
            });
            Assert.AreEqual(new[] { "The bitmap font sizeless has size 0: its glyphs are not scaled to the label's size" }, warnings);
            Assert.AreEqual(1f, WidgetText.fontScale, "unscaled, not infinite");
            Assert.AreEqual(0, verts.size, "a size of 0 lays out no text");
        }

        [Test]
        public void ALabelWithoutFontIsNotValidAndDrawsNothing()
        {
            UILabel label = Add<UILabel>(Make("label"));
            label.text = "abc";
            Assert.IsFalse(label.isValid);
            BetterList<Vector3> verts = Verts();
            Fill(label, verts, new BetterList<Vector2>(), new BetterList<Color32>());
            Assert.AreEqual(0, verts.size);
            Assert.AreEqual(0, label.GetCharacterIndexAtPosition(Vector2.zero));
            Assert.AreEqual(5, label.GetCharacterIndex(5, KeyCode.UpArrow));
            Assert.IsNull(label.GetUrlAtPosition(Vector2.zero));
        }
    }
}
