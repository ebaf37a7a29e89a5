using System.Text;
using DerudTesting;
using VuzerAroved;

namespace WidgetsBenchmarks
{
    // A label taking a new 2,000-character text (wrapped, measured and printed with a bitmap font
    // holding Liberation Sans's 16-pixel metrics), beside the engine's text generator populating
    // the same text at the same size and width from the dynamic font, invalidated each run.
    public static class LabelTextBenchmarks
    {
        const int Characters = 2000;
        const int Size = 16;
        const int Width = 400;
        const string FontName = "Liberation Sans";

        public static BenchCase[] Cases()
        {
            Engine.StartGraphics(16, 16);
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
            Font dynamicFont = Font.CreateDynamicFontFromOSFont(FontName, Size);
            string[] texts = { MakeText(0), MakeText(1) };
            UILabel label = MakeLabel(BitmapFontFrom(dynamicFont, texts[0] + texts[1]));
            BetterList<Vector3> verts = new BetterList<Vector3>();
            BetterList<Vector2> uvs = new BetterList<Vector2>();
            BetterList<Color32> cols = new BetterList<Color32>();
            TextGenerator generator = new TextGenerator(Characters);
            TextGenerationSettings settings = Settings(dynamicFont);
            int labelRun = 0;
            int generatorRun = 0;
            return new[]
            {
                new BenchCase("label takes a new 2000-character text: wrap, measure, print", () =>
                              {
                                  label.text = texts[++labelRun & 1];
                                  verts.Clear();
                                  uvs.Clear();
                                  cols.Clear();
                                  label.OnFill(verts, uvs, cols);
                              },
                              "TextGenerator.Populate of the same text", () =>
                              {
                                  generator.Invalidate();
                                  generator.Populate(texts[++generatorRun & 1], settings);
                              }, 3.0),
            };
        }

        // Words of two to nine letters from a fixed sequence; the two texts differ in every word.
        static string MakeText(int variant)
        {
            StringBuilder sb = new StringBuilder(Characters);
            int seed = 12345 + variant;
            while (sb.Length < Characters)
            {
                seed = seed * 1103515245 + 12345;
                int length = 2 + ((seed >> 16) & 7);
                for (int i = 0; i < length && sb.Length < Characters; ++i)
                {
                    seed = seed * 1103515245 + 12345;
                    sb.Append((char)('a' + ((seed >> 16) & 0x7fff) % 26));
                }
                if (sb.Length < Characters)
                    sb.Append(' ');
            }
            return sb.ToString();
        }

        // The dynamic font's glyph metrics at the benchmark's size, as a bitmap glyph table.
        static UIFont BitmapFontFrom(Font dynamicFont, string characters)
        {
            dynamicFont.RequestCharactersInTexture(characters, Size);
            GameObject go = Engine.CreateGameObject("bench font");
            UIFont font = (UIFont)Engine.AddScriptComponent(go, typeof(UIFont));
            BMFont table = font.bmFont;
            table.charSize = Size;
            table.texWidth = 256;
            table.texHeight = 256;
            foreach (char c in characters)
            {
                CharacterInfo info;
                if (table.GetGlyph(c) != null || !dynamicFont.GetCharacterInfo(c, out info, Size))
                    continue;
                BMGlyph glyph = table.GetGlyph(c, true);
                glyph.width = info.glyphWidth;
                glyph.height = info.glyphHeight;
                glyph.offsetX = info.minX;
                glyph.offsetY = Size - info.maxY;
                glyph.advance = info.advance;
            }
            font.material = FadeFrameBenchmarks.MakeMaterial();
            return font;
        }

        static UILabel MakeLabel(UIFont font)
        {
            GameObject go = Engine.CreateGameObject("bench label");
            UILabel label = (UILabel)Engine.AddScriptComponent(go, typeof(UILabel));
            label.bitmapFont = font;
            label.fontSize = Size;
            label.overflowMethod = UILabel.Overflow.FitHeight;
            label.SetDimensions(Width, 20);
            return label;
        }

        static TextGenerationSettings Settings(Font font)
        {
            TextGenerationSettings settings = new TextGenerationSettings();
            settings.font = font;
            settings.fontSize = Size;
            settings.color = Color.white;
            settings.lineSpacing = 1f;
            settings.scaleFactor = 1f;
            settings.textAnchor = TextAnchor.UpperLeft;
            settings.horizontalOverflow = HorizontalWrapMode.Wrap;
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.generationExtents = new Vector2(Width, 100000f);
            settings.pivot = new Vector2(0f, 1f);
            settings.updateBounds = true;
            return settings;
        }
    }
}
