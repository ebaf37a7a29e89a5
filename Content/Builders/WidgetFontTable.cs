using System;
using System.Globalization;

namespace DerudContent.Builders
{
    // Fills a bitmap font's glyph table from the table the glyph sheet came with: "size",
    // "sheet", "glyph" and "kerning" lines of invariant integers. A line that is not one of them,
    // or a number that does not read, stops the build naming the line.
    public static class WidgetFontTable
    {
        public static void Fill(BMFont font, string table)
        {
            font.Clear();
            string[] lines = table.Split('\n');
            for (int i = 0; i < lines.Length; ++i)
            {
                string line = lines[i].Trim();
                if (line.Length == 0)
                    continue;
                string[] fields = line.Split(' ');
                int[] n = Numbers(fields, i + 1);
                switch (fields[0])
                {
                    case "size": font.charSize = n[0]; break;
                    case "sheet": font.texWidth = n[0]; font.texHeight = n[1]; break;
                    case "glyph": AddGlyph(font, n); break;
                    case "kerning": font.GetGlyph(n[1], true).SetKerning(n[0], n[2]); break;
                    default: throw new FormatException("glyph table line " + (i + 1) + ": " + line);
                }
            }
        }

        static void AddGlyph(BMFont font, int[] n)
        {
            BMGlyph glyph = font.GetGlyph(n[0], true);
            glyph.x = n[1];
            glyph.y = n[2];
            glyph.width = n[3];
            glyph.height = n[4];
            glyph.offsetX = n[5];
            glyph.offsetY = n[6];
            glyph.advance = n[7];
        }

        static readonly int[] Counts = { 1, 2, 8, 3 };
        static readonly string[] Kinds = { "size", "sheet", "glyph", "kerning" };

        static int[] Numbers(string[] fields, int line)
        {
            int kind = Array.IndexOf(Kinds, fields[0]);
            if (kind < 0 || fields.Length != Counts[kind] + 1)
                throw new FormatException("glyph table line " + line + ": " + string.Join(" ", fields));
            int[] numbers = new int[fields.Length - 1];
            for (int i = 1; i < fields.Length; ++i)
                if (!int.TryParse(fields[i], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out numbers[i - 1]))
                    throw new FormatException("glyph table line " + line + ": " + fields[i] + " is not a number");
            return numbers;
        }
    }
}
