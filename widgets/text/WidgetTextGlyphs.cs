using VuzerAroved;

// Glyph metrics from whichever font is set: the bitmap table (pixels, kerned) or the dynamic
// font's texture at finalSize (whole units, against the measured baseline).
public static partial class WidgetText
{
    // Corners relative to the pen (x right, y up from the line top); texture coordinates are
    // pixels for bitmap fonts until printing converts them. One shared instance is refilled by
    // every GetGlyph.
    public class GlyphInfo
    {
        public Vector2 pos0;
        public Vector2 pos1;
        public Vector2 uv0;
        public Vector2 uv1;
        public float advance = 0f;
        public int channel = 0;
        public bool uvRotated = false;
    }

    public static float GetGlyphWidth(int ch, int prev)
    {
        if (mGlyphTable != null)
        {
            BMGlyph glyph = mGlyphTable.GetGlyph(ch);
            if (glyph == null)
                return 0f;
            int advance = glyph.advance;
            if (prev != 0)
                advance += glyph.GetKerning(prev);
            return advance * fontScale;
        }
        if (mHasDynamicFont && mDynamicFont.GetCharacterInfo((char)ch, out tempCharInfo, finalSize, fontStyle))
            return tempCharInfo.advance * fontScale * pixelDensity;
        return 0f;
    }

    public static GlyphInfo GetGlyph(int ch, int prev)
    {
        if (mGlyphTable != null)
            return BitmapGlyph(ch, prev);
        if (mHasDynamicFont)
            return DynamicGlyph(ch);
        return null;
    }

    static GlyphInfo BitmapGlyph(int ch, int prev)
    {
        BMGlyph bmg = mGlyphTable.GetGlyph(ch);
        if (bmg == null)
            return null;
        int kerning = prev != 0 ? bmg.GetKerning(prev) : 0;
        GlyphInfo glyph = sharedGlyph;
        glyph.pos0.x = bmg.offsetX + kerning;
        glyph.pos1.y = -bmg.offsetY;
        glyph.pos1.x = glyph.pos0.x + bmg.width;
        glyph.pos0.y = glyph.pos1.y - bmg.height;
        glyph.uv0.x = bmg.x;
        glyph.uv0.y = bmg.y + bmg.height;
        glyph.uv1.x = bmg.x + bmg.width;
        glyph.uv1.y = bmg.y;
        glyph.advance = bmg.advance + kerning;
        glyph.channel = bmg.channel;
        glyph.uvRotated = false;
        if (fontScale != 1f)
            Scale(glyph, fontScale);
        return glyph;
    }

    static GlyphInfo DynamicGlyph(int ch)
    {
        if (!mDynamicFont.GetCharacterInfo((char)ch, out tempCharInfo, finalSize, fontStyle))
            return null;
        GlyphInfo glyph = sharedGlyph;
        glyph.pos0.x = tempCharInfo.minX;
        glyph.pos1.x = glyph.pos0.x + (tempCharInfo.maxX - tempCharInfo.minX);
        glyph.pos0.y = tempCharInfo.maxY - baseline;
        glyph.pos1.y = glyph.pos0.y - tempCharInfo.glyphHeight;
        glyph.uv0 = tempCharInfo.uvTopLeft;
        glyph.uv1 = tempCharInfo.uvBottomRight;
        glyph.advance = tempCharInfo.advance;
        glyph.channel = 0;
        glyph.uvRotated = glyph.uv0.y > glyph.uv1.y;
        glyph.pos0.x = Mathf.Round(glyph.pos0.x);
        glyph.pos0.y = Mathf.Round(glyph.pos0.y);
        glyph.pos1.x = Mathf.Round(glyph.pos1.x);
        glyph.pos1.y = Mathf.Round(glyph.pos1.y);
        float scale = fontScale * pixelDensity;
        if (scale != 1f)
            Scale(glyph, scale);
        return glyph;
    }

    static void Scale(GlyphInfo glyph, float scale)
    {
        glyph.pos0 *= scale;
        glyph.pos1 *= scale;
        glyph.advance *= scale;
    }
}
