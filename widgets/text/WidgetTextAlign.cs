using VuzerAroved;

// Horizontal alignment of one printed line (the vertices from start to the end of the list) in
// rectWidth. Left and Automatic leave it as printed.
public static partial class WidgetText
{
    // Lines filling less than this share of the width stay left-aligned when justified, so the
    // last line of a paragraph is not stretched.
    const float JustifyFromShare = 0.65f;

    public static void Align(BetterList<Vector3> verts, int indexOffset, float printedWidth)
    {
        switch (alignment)
        {
            case Alignment.Right:
                Shift(verts, indexOffset, rectWidth - printedWidth);
                break;
            case Alignment.Center:
                Shift(verts, indexOffset, CentreShift(printedWidth));
                break;
            case Alignment.Justified:
                Justify(verts, indexOffset, printedWidth);
                break;
        }
    }

    // Half the free width, plus half a scaled pixel when exactly one of the free width and the
    // area width is odd, so centred glyphs land on whole pixels.
    static float CentreShift(float printedWidth)
    {
        float shift = (rectWidth - printedWidth) * 0.5f;
        if (shift < 0f)
            return shift;
        bool oddFree = (Mathf.RoundToInt(rectWidth - printedWidth) & 1) != 0;
        bool oddWidth = (Mathf.RoundToInt(rectWidth) & 1) != 0;
        if (oddFree != oddWidth)
            shift += 0.5f * fontScale;
        return shift;
    }

    static void Shift(BetterList<Vector3> verts, int indexOffset, float shift)
    {
        if (shift < 0f)
            return;
        for (int i = indexOffset; i < verts.size; ++i)
            verts.buffer[i].x += shift;
    }

    // Glyphs keep their widths while the gaps grow: the first quad stays, the last reaches the
    // right edge, the ones between are spread evenly and put on whole units.
    static void Justify(BetterList<Vector3> verts, int indexOffset, float printedWidth)
    {
        if (printedWidth < rectWidth * JustifyFromShare)
            return;
        if ((rectWidth - printedWidth) * 0.5f < 1f)
            return;
        int quads = (verts.size - indexOffset) / 4;
        if (quads < 1)
            return;
        float step = 1f / (quads - 1);
        float scale = rectWidth / printedWidth;
        for (int i = indexOffset + 4, k = 1; i + 3 < verts.size; ++k)
        {
            float x0 = verts.buffer[i].x;
            float x1 = verts.buffer[i + 2].x;
            float w = x1 - x0;
            float p = k * step;
            float left = Mathf.Round(Mathf.Lerp(x0 * scale, x1 * scale - w, p));
            float right = Mathf.Round(Mathf.Lerp(x0 * scale + w, x1 * scale, p));
            verts.buffer[i++].x = left;
            verts.buffer[i++].x = left;
            verts.buffer[i++].x = right;
            verts.buffer[i++].x = right;
        }
    }
}
