using System.Text;
using VuzerAroved;

// Wrapping: lines break after spaces; a word longer than a line is cut where it stops fitting;
// once a character above U+2FFF is seen (scripts that do not separate words, and also both halves
// of a UTF-16 surrogate pair), every character may start a line and a cut is no failure.
public static partial class WidgetText
{
    const int NoLineLimit = 1000000;
    const char EasternFrom = (char)0x2FFF;

    public static bool WrapText(string text, out string finalText)
    {
        return WrapText(text, out finalText, false);
    }

    // With keepCharCount, lines end only where a trailing space becomes a line feed, so the result
    // has as many characters as the text and indices into both agree.
    // The scan stays one loop: every branch moves the same cursor state (the offset, which a word
    // moving down rewinds, the line's start, the width left, the previous glyph for kerning), so
    // steps of their own would each take and hand back all of it.
    public static bool WrapText(string text, out string finalText, bool keepCharCount)
    {
        if (rectWidth < 1 || rectHeight < 1 || finalLineHeight < 1f)
        {
            finalText = "";
            return false;
        }
        int lineLimit = LineLimit();
        if (lineLimit == 0)
        {
            finalText = "";
            return false;
        }
        if (string.IsNullOrEmpty(text))
            text = WidgetTextTexts.EmptyTextPlaceholder;
        Prepare(text);
        StringBuilder sb = wrapBuilder;
        sb.Length = 0;
        int textLength = text.Length;
        float remaining = rectWidth;
        int start = 0;
        int offset = 0;
        int lineCount = 1;
        int prev = 0;
        bool lineIsEmpty = true;
        bool fits = true;
        bool eastern = false;

        for (; offset < textLength; ++offset)
        {
            char ch = text[offset];
            if (ch > EasternFrom)
                eastern = true;

            if (ch == '\n')
            {
                if (lineCount == lineLimit)
                    break;
                remaining = rectWidth;
                if (start < offset)
                    sb.Append(text, start, offset - start + 1);
                else
                    sb.Append(ch);
                lineIsEmpty = true;
                ++lineCount;
                start = offset + 1;
                prev = 0;
                continue;
            }

            if (supportEncoding && ch == '[' && ParseSymbol(text, ref offset))
            {
                --offset;
                continue;
            }

            BMSymbol symbol = SymbolAt(text, offset, textLength);
            float glyphWidth;
            if (symbol != null)
            {
                glyphWidth = finalSpacingX + SymbolAdvance(symbol);
            }
            else
            {
                float w = GetGlyphWidth(ch, prev);
                if (w == 0f)
                    continue;
                glyphWidth = w + finalSpacingX;
            }
            remaining -= glyphWidth;

            if (IsSpace(ch) && !eastern && start < offset)
            {
                int count = offset - start + 1;
                // The last line keeps no invisible trailing space once it is full.
                if (lineCount == lineLimit && remaining <= 0f)
                    --count;
                sb.Append(text, start, count);
                lineIsEmpty = false;
                start = offset + 1;
                prev = ch;
            }

            if (Mathf.RoundToInt(remaining) < 0)
            {
                if (lineIsEmpty || lineCount == lineLimit)
                {
                    // The word cannot move down: it is cut here.
                    if (start < offset)
                        sb.Append(text, start, offset - start);
                    bool space = IsSpace(ch);
                    if (!space && !eastern)
                        fits = false;
                    if (lineCount++ == lineLimit)
                    {
                        start = offset;
                        break;
                    }
                    EndWrappedLine(sb, keepCharCount);
                    lineIsEmpty = true;
                    if (space)
                    {
                        start = offset + 1;
                        remaining = rectWidth;
                    }
                    else
                    {
                        start = offset;
                        remaining = rectWidth - glyphWidth;
                    }
                    prev = 0;
                }
                else
                {
                    // The pending word starts again on the next line.
                    lineIsEmpty = true;
                    remaining = rectWidth;
                    offset = start - 1;
                    prev = 0;
                    ++lineCount;
                    EndWrappedLine(sb, keepCharCount);
                    continue;
                }
            }
            else
            {
                prev = ch;
            }

            if (symbol != null)
            {
                offset += symbol.length - 1;
                prev = 0;
            }
        }

        if (start < offset)
            sb.Append(text, start, offset - start);
        finalText = sb.ToString();
        sb.Length = 0;
        return fits && (offset == textLength || lineCount <= Mathf.Min(maxLineCount, lineLimit));
    }

    static int LineLimit()
    {
        float height = maxLineCount > 0 ? Mathf.Min(rectHeight, finalLineHeight * maxLineCount) : rectHeight;
        int lineLimit = maxLineCount > 0 ? maxLineCount : NoLineLimit;
        return Mathf.FloorToInt(Mathf.Min(lineLimit, height / finalLineHeight) + 0.01f);
    }

    static void EndWrappedLine(StringBuilder sb, bool keepCharCount)
    {
        if (keepCharCount)
            ReplaceSpaceWithNewline(sb);
        else
            EndLine(sb);
    }
}
