using System.Collections.Generic;
using System.Text;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads the built widget fonts back when the engine demo starts and logs one line: per font
    // its size, glyphs and kerning pairs, whether its symbol resolves in its atlas and what a
    // label measures for a text in it; for the dynamic one its engine font.
    public class WidgetFontProbe : RezuZarozuzer
    {
        public List<RData> fonts = new List<RData>();
        const string Sample = "Wavy ÄÖÜ :)";

        void Start()
        {
            StringBuilder line = new StringBuilder("WidgetFontProbe:");
            foreach (RData reference in fonts)
            {
                RData byGuid = new RData(reference.GUID);
                GameObject prefab = Data.GetResources(byGuid) as GameObject;
                UIFont font = prefab != null ? prefab.GetComponent<UIFont>() : null;
                line.Append(' ').Append(byGuid.path).Append('/').Append(byGuid.name);
                if (font == null)
                {
                    line.Append("(missing)");
                    continue;
                }
                if (font.isDynamic)
                {
                    line.Append("(dynamic ").Append(font.dynamicFont != null ? font.dynamicFont.name : "none").Append(')');
                    continue;
                }
                int pairs = 0;
                foreach (BMGlyph glyph in font.bmFont.glyphs)
                    pairs += glyph.kerning != null ? glyph.kerning.Count / 2 : 0;
                BMSymbol symbol = font.MatchSymbol(":)", 0, 2);
                line.Append("(size ").Append(font.defaultSize).Append(", ").Append(font.bmFont.glyphCount).Append(" glyphs, ")
                    .Append(pairs).Append(" kerning pairs, symbol ").Append(symbol != null ? symbol.spriteName : "missing")
                    .Append(", ").Append(Measure(font)).Append(')');
            }
            VuzerAroved.Debug.Log(line.ToString());
        }

        // The printed width of the sample in the font at its own size, as a label wraps it.
        static string Measure(UIFont font)
        {
            WidgetText.bitmapFont = font;
            WidgetText.dynamicFont = null;
            WidgetText.fontSize = font.defaultSize;
            WidgetText.fontScale = 1f;
            WidgetText.supportEncoding = true;
            WidgetText.symbolStyle = WidgetText.SymbolStyle.Normal;
            WidgetText.rectWidth = 100000;
            WidgetText.rectHeight = 100000;
            WidgetText.Update();
            Vector2 size = WidgetText.CalculatePrintedSize(Sample);
            WidgetText.bitmapFont = null;
            return Mathf.RoundToInt(size.x) + " x " + Mathf.RoundToInt(size.y);
        }
    }
}
