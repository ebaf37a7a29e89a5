using VuzerAroved;

// Inline markup: colours "[RRGGBB]" and "[RRGGBBAA]" pushed on a stack that "[-]" pops, alpha
// "[AA]", the style tags, sub- and superscript, and links "[url=...]". Nothing here throws on
// any text: malformed tags are simply not tags, and digits are read as 15 past the text's end.
public static partial class WidgetText
{
    public static float ParseAlpha(string text, int index)
    {
        int value = (HexAt(text, index + 1) << 4) | HexAt(text, index + 2);
        return Mathf.Clamp01(value / 255f);
    }

    public static Color ParseColor(string text, int offset)
    {
        return ParseColor24(text, offset);
    }

    public static Color ParseColor24(string text, int offset)
    {
        int r = (HexAt(text, offset) << 4) | HexAt(text, offset + 1);
        int g = (HexAt(text, offset + 2) << 4) | HexAt(text, offset + 3);
        int b = (HexAt(text, offset + 4) << 4) | HexAt(text, offset + 5);
        const float f = 1f / 255f;
        return new Color(f * r, f * g, f * b);
    }

    public static Color ParseColor32(string text, int offset)
    {
        int r = (HexAt(text, offset) << 4) | HexAt(text, offset + 1);
        int g = (HexAt(text, offset + 2) << 4) | HexAt(text, offset + 3);
        int b = (HexAt(text, offset + 4) << 4) | HexAt(text, offset + 5);
        int a = (HexAt(text, offset + 6) << 4) | HexAt(text, offset + 7);
        const float f = 1f / 255f;
        return new Color(f * r, f * g, f * b, f * a);
    }

    static int HexAt(string text, int index)
    {
        return index >= 0 && index < text.Length ? WidgetMath.HexToDecimal(text[index]) : 15;
    }

    public static string EncodeColor(Color c)
    {
        return EncodeColor24(c);
    }

    public static string EncodeColor24(Color c)
    {
        return WidgetMath.DecimalToHex24(0xFFFFFF & (WidgetMath.ColorToInt(c) >> 8));
    }

    public static string EncodeColor32(Color c)
    {
        return WidgetMath.DecimalToHex32(WidgetMath.ColorToInt(c));
    }

    public static string EncodeAlpha(float a)
    {
        return WidgetMath.DecimalToHex8(Mathf.Clamp(Mathf.RoundToInt(a * 255f), 0, 255));
    }

    public static bool ParseSymbol(string text, ref int index)
    {
        int sub = 0;
        bool bold = false, italic = false, underline = false, strike = false;
        return ParseSymbol(text, ref index, null, false, ref sub, ref bold, ref italic, ref underline, ref strike);
    }

    // Recognises one tag at index and moves index past it. The forms are tried by length, so a
    // three-character bracket that is no style tag is tried as a longer one.
    public static bool ParseSymbol(string text, ref int index, BetterList<Color> colors, bool premultiply,
                                   ref int sub, ref bool bold, ref bool italic, ref bool underline, ref bool strike)
    {
        int length = text.Length;
        if (index + 3 > length || text[index] != '[')
            return false;
        if (text[index + 2] == ']')
        {
            if (text[index + 1] == '-')
            {
                if (colors != null && colors.size > 1)
                    colors.RemoveAt(colors.size - 1);
                index += 3;
                return true;
            }
            int opening = MatchTag(text, index, WidgetTextTexts.OpeningStyleTags);
            if (opening >= 0)
            {
                SetStyle(opening, true, ref bold, ref italic, ref underline, ref strike);
                index += 3;
                return true;
            }
        }
        if (index + 4 > length)
            return false;
        if (text[index + 3] == ']')
        {
            int closing = MatchTag(text, index, WidgetTextTexts.ClosingStyleTags);
            if (closing >= 0)
                SetStyle(closing, false, ref bold, ref italic, ref underline, ref strike);
            else
                markupAlpha = ((WidgetMath.HexToDecimal(text[index + 1]) << 4) | WidgetMath.HexToDecimal(text[index + 2])) / 255f;
            index += 4;
            return true;
        }
        if (index + 5 > length)
            return false;
        if (text[index + 4] == ']')
        {
            int script = MatchTag(text, index, WidgetTextTexts.OpeningScriptTags);
            if (script >= 0)
            {
                sub = script + 1;
                index += 5;
                return true;
            }
        }
        if (index + 6 > length)
            return false;
        if (text[index + 5] == ']')
        {
            int six = MatchTag(text, index, WidgetTextTexts.SixCharacterTags);
            if (six >= 0)
            {
                if (six < 2)
                    sub = 0;
                index += 6;
                return true;
            }
        }
        if (MatchTag(text, index, LinkOpeningTag) == 0)
        {
            int closing = text.IndexOf(']', index + 4);
            index = closing != -1 ? closing + 1 : length;
            return true;
        }
        if (index + 8 > length)
            return false;
        if (text[index + 7] == ']')
            return ParseColorTag(text, ref index, 6, colors, premultiply);
        if (index + 10 > length || text[index + 9] != ']')
            return false;
        return ParseColorTag(text, ref index, 8, colors, premultiply);
    }

    static readonly string[] LinkOpeningTag = { WidgetTextTexts.LinkOpening };

    // Six digits inherit the alpha of the colour below them; eight bring their own. Digits that
    // do not survive re-encoding (not hexadecimal) make no tag.
    static bool ParseColorTag(string text, ref int index, int digits, BetterList<Color> colors, bool premultiply)
    {
        Color c = digits == 6 ? ParseColor24(text, index + 1) : ParseColor32(text, index + 1);
        string encoded = digits == 6 ? EncodeColor24(c) : EncodeColor32(c);
        if (!SameDigits(encoded, text, index + 1))
            return false;
        if (colors != null)
        {
            float alpha = digits == 6 ? (colors.size > 0 ? colors[colors.size - 1].a : 1f) : c.a;
            c.a = alpha;
            if (premultiply && alpha != 1f)
                c = Color.Lerp(invisibleColor, c, alpha);
            colors.Add(c);
        }
        index += digits + 2;
        return true;
    }

    // Compared in upper case without the culture: lower-case digits are digits in every locale.
    static bool SameDigits(string encoded, string text, int offset)
    {
        for (int i = 0; i < encoded.Length; ++i)
            if (char.ToUpperInvariant(text[offset + i]) != encoded[i])
                return false;
        return true;
    }

    // The number of the tag found at index, or -1; compared in place, so no tag text is made.
    static int MatchTag(string text, int index, string[] tags)
    {
        for (int t = 0; t < tags.Length; ++t)
        {
            string tag = tags[t];
            if (index + tag.Length > text.Length)
                continue;
            if (string.CompareOrdinal(text, index, tag, 0, tag.Length) == 0)
                return t;
        }
        return -1;
    }

    static void SetStyle(int style, bool on, ref bool bold, ref bool italic, ref bool underline, ref bool strike)
    {
        switch (style)
        {
            case 0: bold = on; break;
            case 1: italic = on; break;
            case 2: underline = on; break;
            default: strike = on; break;
        }
    }

    public static string StripSymbols(string text)
    {
        if (text == null)
            return null;
        for (int i = 0; i < text.Length; )
        {
            if (text[i] == '[')
            {
                int end = i;
                if (ParseSymbol(text, ref end))
                {
                    text = text.Remove(i, end - i);
                    continue;
                }
            }
            ++i;
        }
        return text;
    }
}
