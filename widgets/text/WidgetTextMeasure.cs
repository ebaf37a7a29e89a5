using System.Text;
using VuzerAroved;

// Measuring: the printed size of a text in rectWidth, and the tail of a text that fits one line.
public static partial class WidgetText
{
    public static Vector2 CalculatePrintedSize(string text)
    {
        Vector2 size = Vector2.zero;
        if (string.IsNullOrEmpty(text))
            return size;
        if (supportEncoding)
            text = StripSymbols(text);
        Prepare(text);
        float x = 0f, y = 0f, maxX = 0f;
        int prev = 0;
        int textLength = text.Length;
        for (int i = 0; i < textLength; ++i)
        {
            char ch = text[i];
            if (ch == '\n')
            {
                if (x > maxX)
                    maxX = x;
                x = 0f;
                y += finalLineHeight;
                continue;
            }
            if (ch < ' ')
                continue;
            BMSymbol symbol = SymbolAt(text, i, textLength);
            float w;
            if (symbol != null)
            {
                w = finalSpacingX + SymbolAdvance(symbol);
                i += symbol.length - 1;
                prev = 0;
            }
            else
            {
                w = GetGlyphWidth(ch, prev);
                if (w == 0f)
                    continue;
                w += finalSpacingX;
                prev = ch;
            }
            if (Mathf.RoundToInt(x + w) > rectWidth)
            {
                if (x > maxX)
                    maxX = x - finalSpacingX;
                x = w;
                y += finalLineHeight;
            }
            else
            {
                x += w;
            }
        }
        size.x = x > maxX ? x - finalSpacingX : maxX;
        size.y = y + finalLineHeight;
        return size;
    }

    // Counts width entries, not characters: a character without a glyph adds none, so callers
    // pass text whose every character has one (labels turn markup and symbols off first).
    public static int CalculateOffsetToFit(string text)
    {
        if (string.IsNullOrEmpty(text) || rectWidth < 1)
            return 0;
        Prepare(text);
        int textLength = text.Length;
        int prev = 0;
        for (int i = 0; i < textLength; ++i)
        {
            BMSymbol symbol = SymbolAt(text, i, textLength);
            if (symbol != null)
            {
                glyphWidths.Add(finalSpacingX + SymbolAdvance(symbol));
                for (int rest = 1; rest < symbol.length; ++rest)
                    glyphWidths.Add(0f);
                i += symbol.length - 1;
                prev = 0;
                continue;
            }
            char ch = text[i];
            float w = GetGlyphWidth(ch, prev);
            if (w != 0f)
                glyphWidths.Add(w + finalSpacingX);
            prev = ch;
        }
        float remaining = rectWidth;
        int n = glyphWidths.size;
        while (n > 0 && remaining > 0f)
            remaining -= glyphWidths[--n];
        glyphWidths.Clear();
        if (remaining < 0f)
            ++n;
        return n;
    }

    public static string GetEndOfLineThatFits(string text)
    {
        if (string.IsNullOrEmpty(text))
            return text;
        int offset = CalculateOffsetToFit(text);
        return text.Substring(offset, text.Length - offset);
    }

    // Ends a line in place of a trailing space, else by a new line feed.
    public static void EndLine(StringBuilder s)
    {
        int last = s.Length - 1;
        if (last > 0 && IsSpace(s[last]))
            s[last] = '\n';
        else
            s.Append('\n');
    }

    public static void ReplaceSpaceWithNewline(StringBuilder s)
    {
        int last = s.Length - 1;
        if (last > 0 && IsSpace(s[last]))
            s[last] = '\n';
    }
}
