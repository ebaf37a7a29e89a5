using VuzerAroved;

// Filling the label's quads: the printed text moved to the pivot, then its shadow or outline
// copies, which are put first in the lists so they are drawn behind the text.
public partial class UILabel
{
    public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        if (!isValid)
            return;
        int offset = verts.size;
        Color col = color;
        col.a = finalAlpha;
        if (mBitmapFont != null && mBitmapFont.premultipliedAlphaShader)
            col = WidgetTools.ApplyPMA(col);
        string text = processedText;
        int start = verts.size;
        UpdateWidgetText();
        WidgetText.tint = col;
        WidgetText.Print(text, verts, uvs, cols);
        ClearTextFonts();
        ApplyOffset(verts, start);
        if (mBitmapFont != null && mBitmapFont.packedFontShader)
            return;
        offset = ApplyEffects(verts, uvs, cols, offset);
        if (postFillCallback != null)
            postFillCallback(this, offset, verts, uvs, cols);
    }

    // A shadow is one copy; an outline four, each pass copying what the pass before added.
    int ApplyEffects(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols, int offset)
    {
        if (mEffectStyle == Effect.None)
            return offset;
        int end = verts.size;
        float x = mEffectDistance.x;
        float y = mEffectDistance.y;
        ApplyShadow(verts, uvs, cols, offset, end, x, -y);
        if (mEffectStyle != Effect.Outline)
            return offset;
        offset = end;
        end = verts.size;
        ApplyShadow(verts, uvs, cols, offset, end, -x, y);
        offset = end;
        end = verts.size;
        ApplyShadow(verts, uvs, cols, offset, end, x, y);
        offset = end;
        end = verts.size;
        ApplyShadow(verts, uvs, cols, offset, end, -x, -y);
        return offset;
    }

    // Appends a copy of the vertices start .. end - 1 (which keeps the text's place and colour)
    // and turns the originals into the effect: moved by (x, y) in the effect colour.
    public void ApplyShadow(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                            int start, int end, float x, float y)
    {
        Color c = mEffectColor;
        c.a *= finalAlpha;
        bool premultiplied = mBitmapFont != null && mBitmapFont.premultipliedAlphaShader;
        Color32 ec = premultiplied ? WidgetTools.ApplyPMA(c) : c;
        for (int i = start; i < end; ++i)
        {
            verts.Add(verts.buffer[i]);
            uvs.Add(uvs.buffer[i]);
            cols.Add(cols.buffer[i]);
            Vector3 v = verts.buffer[i];
            v.x += x;
            v.y += y;
            verts.buffer[i] = v;
            Color32 uc = cols.buffer[i];
            if (uc.a == 255)
            {
                cols.buffer[i] = ec;
            }
            else
            {
                Color fc = c;
                fc.a = (uc.a / 255f * c.a);
                cols.buffer[i] = premultiplied ? WidgetTools.ApplyPMA(fc) : fc;
            }
        }
    }

    // Text is printed from the top-left of the area; this moves it into the widget's rectangle
    // at its pivot, vertically by the printed height for bottom pivots.
    public Vector2 ApplyOffset(BetterList<Vector3> verts, int start)
    {
        Vector2 po = pivotOffset;
        float fx = Mathf.Lerp(0f, -mWidth, po.x);
        float fy = Mathf.Lerp(mHeight, 0f, po.y) + Mathf.Lerp(mMeasuredSize.y - mHeight, 0f, po.y);
        fx = Mathf.Round(fx);
        fy = Mathf.Round(fy);
        for (int i = start; i < verts.size; ++i)
        {
            verts.buffer[i].x += fx;
            verts.buffer[i].y += fy;
        }
        return new Vector2(fx, fy);
    }
}
