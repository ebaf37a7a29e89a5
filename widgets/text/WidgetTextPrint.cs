using VuzerAroved;

// Printing: the quads of a text (glyphs, symbols, underline and strike bars) with their texture
// coordinates and colours, each quad bottom-left, top-left, top-right, bottom-right. Text is
// normally wrapped already; a line that still does not fit is broken here, and a character that
// does not fit an empty line ends the print.
public static partial class WidgetText
{
    // The style of the text at the current character, as the markup set it.
    struct PrintStyle
    {
        public int sub;
        public bool bold;
        public bool italic;
        public bool underline;
        public bool strike;
    }

    // The colours in force: uc for plain text, gb and gt the gradient's bottom and top.
    struct PrintColors
    {
        public Color32 uc;
        public Color gb;
        public Color gt;
        public float sizePD;
    }

    struct Pen
    {
        public float x;
        public float y;
        public int lineStart;
    }

    public static void Print(string text, BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        if (string.IsNullOrEmpty(text))
            return;
        Pen pen = new Pen();
        pen.lineStart = verts.size;
        Prepare(text);
        colorStack.Add(Color.white);
        markupAlpha = 1f;
        try
        {
            if (PrintCharacters(text, verts, uvs, cols, ref pen) && alignment != Alignment.Left && pen.lineStart < verts.size)
                Align(verts, pen.lineStart, pen.x - finalSpacingX);
        }
        finally
        {
            colorStack.Clear();
        }
    }

    // False when a character did not fit an empty line and printing stopped.
    static bool PrintCharacters(string text, BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols, ref Pen pen)
    {
        PrintColors colors = new PrintColors();
        colors.gb = tint * gradientBottom;
        colors.gt = tint * gradientTop;
        colors.uc = tint;
        colors.sizePD = finalSize * pixelDensity;
        ReadTexCoordScale();
        PrintStyle style = new PrintStyle();
        int prev = 0;
        int textLength = text.Length;
        for (int i = 0; i < textLength; ++i)
        {
            int ch = text[i];
            if (ch == '\n')
            {
                if (alignment != Alignment.Left)
                {
                    Align(verts, pen.lineStart, pen.x - finalSpacingX);
                    pen.lineStart = verts.size;
                }
                pen.x = 0f;
                pen.y += finalLineHeight;
                prev = 0;
                continue;
            }
            if (ch < ' ')
            {
                prev = ch;
                continue;
            }
            if (supportEncoding && ch == '[' && ParseSymbol(text, ref i, colorStack, premultiply, ref style.sub, ref style.bold,
                                               ref style.italic, ref style.underline, ref style.strike))
            {
                ApplyMarkupColor(ref colors);
                --i;
                continue;
            }
            BMSymbol symbol = SymbolAt(text, i, textLength);
            if (symbol != null)
            {
                if (!PrintSymbol(symbol, verts, uvs, cols, ref pen, colors.uc))
                    return false;
                i += symbol.length - 1;
                prev = 0;
                continue;
            }
            GlyphInfo glyph = GetGlyph(ch, prev);
            if (glyph == null)
                continue;
            if (!PrintGlyph(glyph, ch, verts, uvs, cols, ref pen, ref colors, ref style))
                return false;
            prev = ch;
        }
        return true;
    }

    static void ApplyMarkupColor(ref PrintColors colors)
    {
        Color fc = tint * colorStack[colorStack.size - 1];
        fc.a *= markupAlpha;
        colors.uc = fc;
        for (int b = 0, bmax = colorStack.size - 2; b < bmax; ++b)
            fc.a *= colorStack[b].a;
        if (applyGradient)
        {
            colors.gb = gradientBottom * fc;
            colors.gt = gradientTop * fc;
        }
    }

    // A quad that does not fit the line moves to the start of the next one; false when the line
    // is empty and it cannot fit at all.
    static bool BreakLineFor(float fitWidth, BetterList<Vector3> verts, ref Pen pen,
                             ref float v0x, ref float v0y, ref float v1x, ref float v1y)
    {
        if (Mathf.RoundToInt(pen.x + fitWidth) <= rectWidth)
            return true;
        if (pen.x == 0f)
            return false;
        if (alignment != Alignment.Left && pen.lineStart < verts.size)
        {
            Align(verts, pen.lineStart, pen.x - finalSpacingX);
            pen.lineStart = verts.size;
        }
        v0x -= pen.x;
        v1x -= pen.x;
        v0y -= finalLineHeight;
        v1y -= finalLineHeight;
        pen.x = 0f;
        pen.y += finalLineHeight;
        return true;
    }

    static bool PrintSymbol(BMSymbol symbol, BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                            ref Pen pen, Color32 uc)
    {
        float s = fontScale;
        float v0x = pen.x + symbol.offsetX * s;
        float v1x = v0x + symbol.width * s;
        float v1y = -(pen.y + symbol.offsetY * s);
        float v0y = v1y - symbol.height * s;
        if (!BreakLineFor(symbol.advance * s, verts, ref pen, ref v0x, ref v0y, ref v1x, ref v1y))
            return false;
        AddQuad(verts, v0x, v0y, v1x, v1y);
        pen.x += finalSpacingX + symbol.advance * s;
        if (uvs != null)
        {
            Rect uv = symbol.uvRect;
            uvs.Add(new Vector2(uv.xMin, uv.yMin));
            uvs.Add(new Vector2(uv.xMin, uv.yMax));
            uvs.Add(new Vector2(uv.xMax, uv.yMax));
            uvs.Add(new Vector2(uv.xMax, uv.yMin));
        }
        if (cols != null)
        {
            Color32 col = uc;
            if (symbolStyle != SymbolStyle.Colored)
                col = new Color32(255, 255, 255, uc.a);
            AddColors(cols, col, 4);
        }
        return true;
    }

    static bool PrintGlyph(GlyphInfo glyph, int ch, BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                           ref Pen pen, ref PrintColors colors, ref PrintStyle style)
    {
        if (style.sub != 0)
            ShiftScript(glyph, style.sub);
        float v0x = glyph.pos0.x + pen.x;
        float v0y = glyph.pos0.y - pen.y;
        float v1x = glyph.pos1.x + pen.x;
        float v1y = glyph.pos1.y - pen.y;
        float fitWidth = glyph.advance;
        if (finalSpacingX < 0f)
            fitWidth += finalSpacingX;
        if (!BreakLineFor(fitWidth, verts, ref pen, ref v0x, ref v0y, ref v1x, ref v1y))
            return false;
        float lineX0 = pen.x;
        int drawn = ch;
        if (IsSpace(ch))
        {
            if (style.underline)
                drawn = '_';
            else if (style.strike)
                drawn = '-';
        }
        if (style.sub == 0)
            pen.x += finalSpacingX + glyph.advance;
        else
            pen.x += (finalSpacingX + glyph.advance) * 0.75f;
        if (IsSpace(drawn))
            return true;

        int passes = style.bold ? 4 : 1;
        if (uvs != null)
            AddGlyphUVs(glyph, uvs, passes);
        if (cols != null)
            AddGlyphColors(glyph, cols, ref colors, passes);
        AddGlyphVerts(verts, v0x, v0y, v1x, v1y, ref style);
        if (style.underline || style.strike)
            PrintBar(drawn, style.strike, verts, uvs, cols, lineX0, ref pen, ref colors);
        return true;
    }

    static void ShiftScript(GlyphInfo glyph, int sub)
    {
        glyph.pos0 *= 0.75f;
        glyph.pos1 *= 0.75f;
        float h = fontScale * fontSize;
        float shift = sub == 1 ? -h * 0.4f : h * 0.05f;
        glyph.pos0.y += shift;
        glyph.pos1.y += shift;
    }

    // Read once a print: a bitmap font's image rectangle and the size of a texture pixel in it.
    static Rect printUVRect;
    static float printInvX;
    static float printInvY;

    static void ReadTexCoordScale()
    {
        printUVRect = new Rect();
        printInvX = 0f;
        printInvY = 0f;
        if (bitmapFont == null)
            return;
        printUVRect = bitmapFont.uvRect;
        printInvX = printUVRect.width / bitmapFont.texWidth;
        printInvY = printUVRect.height / bitmapFont.texHeight;
    }

    static void ToTexCoords(GlyphInfo glyph)
    {
        if (mGlyphTable == null)
            return;
        Rect uvRect = printUVRect;
        float invX = printInvX;
        float invY = printInvY;
        glyph.uv0.x = uvRect.xMin + invX * glyph.uv0.x;
        glyph.uv1.x = uvRect.xMin + invX * glyph.uv1.x;
        glyph.uv0.y = uvRect.yMax - invY * glyph.uv0.y;
        glyph.uv1.y = uvRect.yMax - invY * glyph.uv1.y;
    }

    static void AddGlyphUVs(GlyphInfo glyph, BetterList<Vector2> uvs, int passes)
    {
        ToTexCoords(glyph);
        Vector2 uv0 = glyph.uv0;
        Vector2 uv1 = glyph.uv1;
        Vector2 second = glyph.uvRotated ? new Vector2(uv1.x, uv0.y) : new Vector2(uv0.x, uv1.y);
        Vector2 fourth = glyph.uvRotated ? new Vector2(uv0.x, uv1.y) : new Vector2(uv1.x, uv0.y);
        Reserve(uvs, 4 * passes);
        Vector2[] buffer = uvs.buffer;
        int n = uvs.size;
        for (int j = 0; j < passes; ++j)
        {
            buffer[n++] = uv0;
            buffer[n++] = second;
            buffer[n++] = uv1;
            buffer[n++] = fourth;
        }
        uvs.size = n;
    }

    static void AddGlyphColors(GlyphInfo glyph, BetterList<Color32> cols, ref PrintColors colors, int passes)
    {
        if (glyph.channel == 0 || glyph.channel == 15)
        {
            if (applyGradient)
            {
                SetGradientColors(glyph.pos0.y, glyph.pos1.y, ref colors);
                for (int j = 0; j < passes; ++j)
                    AddGradientColors(cols);
            }
            else
            {
                AddColors(cols, colors.uc, 4 * passes);
            }
            return;
        }
        // A packed font's shader reads the channel whose value lies above one half.
        Color col = colors.uc;
        col *= 0.49f;
        switch (glyph.channel)
        {
            case 1: col.b += 0.51f; break;
            case 2: col.g += 0.51f; break;
            case 4: col.r += 0.51f; break;
            case 8: col.a += 0.51f; break;
        }
        AddColors(cols, col, 4 * passes);
    }

    // The top of a full-height line takes gt, its bottom gb.
    static void SetGradientColors(float y0, float y1, ref PrintColors colors)
    {
        float t0 = (colors.sizePD + y0 / fontScale) / colors.sizePD;
        float t1 = (colors.sizePD + y1 / fontScale) / colors.sizePD;
        gradientColor0 = Color.Lerp(colors.gb, colors.gt, t0);
        gradientColor1 = Color.Lerp(colors.gb, colors.gt, t1);
    }

    static void AddGradientColors(BetterList<Color32> cols)
    {
        cols.Add(gradientColor0);
        cols.Add(gradientColor1);
        cols.Add(gradientColor1);
        cols.Add(gradientColor0);
    }

    static void AddColors(BetterList<Color32> cols, Color32 col, int count)
    {
        Reserve(cols, count);
        Color32[] buffer = cols.buffer;
        int n = cols.size;
        for (int j = 0; j < count; ++j)
            buffer[n++] = col;
        cols.size = n;
    }

    // Room for `count` more, so a glyph's vertices, coordinates and colours are written straight
    // into the storage with one capacity check each instead of one per element.
    static void Reserve<T>(BetterList<T> list, int count)
    {
        T[] buffer = list.buffer;
        int needed = list.size + count;
        if (buffer != null && needed <= buffer.Length)
            return;
        int capacity = buffer == null ? 32 : buffer.Length;
        while (capacity < needed)
            capacity <<= 1;
        T[] bigger = new T[capacity];
        if (buffer != null)
            System.Array.Copy(buffer, bigger, list.size);
        list.buffer = bigger;
    }

    static void AddGlyphVerts(BetterList<Vector3> verts, float v0x, float v0y, float v1x, float v1y, ref PrintStyle style)
    {
        float slant = style.italic ? fontSize * 0.1f * ((v1y - v0y) / fontSize) : 0f;
        if (!style.bold)
        {
            Reserve(verts, 4);
            Vector3[] buffer = verts.buffer;
            int n = verts.size;
            buffer[n] = new Vector3(v0x - slant, v0y);
            buffer[n + 1] = new Vector3(v0x + slant, v1y);
            buffer[n + 2] = new Vector3(v1x + slant, v1y);
            buffer[n + 3] = new Vector3(v1x - slant, v0y);
            verts.size = n + 4;
            return;
        }
        for (int j = 0; j < 4; ++j)
        {
            float a = boldOffsets[j * 2];
            float b = boldOffsets[j * 2 + 1];
            float s = a + slant;
            verts.Add(new Vector3(v0x - s, v0y + b));
            verts.Add(new Vector3(v0x + s, v1y + b));
            verts.Add(new Vector3(v1x + s, v1y + b));
            verts.Add(new Vector3(v1x - s, v0y + b));
        }
    }

    // One bar from the pen before the character to the pen after it, sampling a one-texel strip
    // in the middle of the dash glyph; neither scaled nor moved by sub- or superscript.
    static void PrintBar(int drawn, bool strike, BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                         float lineX0, ref Pen pen, ref PrintColors colors)
    {
        GlyphInfo dash = GetGlyph(strike ? '-' : '_', drawn);
        if (dash == null)
            return;
        if (uvs != null)
        {
            ToTexCoords(dash);
            float cx = (dash.uv0.x + dash.uv1.x) * 0.5f;
            uvs.Add(new Vector2(cx, dash.uv0.y));
            uvs.Add(new Vector2(cx, dash.uv1.y));
            uvs.Add(new Vector2(cx, dash.uv1.y));
            uvs.Add(new Vector2(cx, dash.uv0.y));
        }
        verts.Add(new Vector3(lineX0, dash.pos0.y - pen.y));
        verts.Add(new Vector3(lineX0, dash.pos1.y - pen.y));
        verts.Add(new Vector3(pen.x, dash.pos1.y - pen.y));
        verts.Add(new Vector3(pen.x, dash.pos0.y - pen.y));
        if (cols == null)
            return;
        if (applyGradient)
        {
            SetGradientColors(dash.pos0.y, dash.pos1.y, ref colors);
            AddGradientColors(cols);
        }
        else
        {
            AddColors(cols, colors.uc, 4);
        }
    }

    static void AddQuad(BetterList<Vector3> verts, float v0x, float v0y, float v1x, float v1y)
    {
        verts.Add(new Vector3(v0x, v0y));
        verts.Add(new Vector3(v0x, v1y));
        verts.Add(new Vector3(v1x, v1y));
        verts.Add(new Vector3(v1x, v0y));
    }
}
