using VuzerAroved;

// The glyph image of a bitmap font as an atlas sprite: resolved lazily, its padded rectangle is
// the font's uvRect, and the glyph table is trimmed to what the atlas keeps of the image.
public partial class UIFont
{
    public UISpriteData sprite
    {
        get { return last.ResolveSprite(); }
    }

    // A missing sprite is looked for under the font's own name; when that fails too the table's
    // sprite name is cleared and the font draws with the whole texture.
    UISpriteData ResolveSprite()
    {
        if (mCachedSprite != null)
            return mCachedSprite;
        if (mAtlas == null || mFont == null || string.IsNullOrEmpty(mFont.spriteName))
            return null;
        mCachedSprite = mAtlas.GetSprite(mFont.spriteName);
        if (mCachedSprite == null)
            mCachedSprite = mAtlas.GetSprite(name);
        if (mCachedSprite != null)
            UpdateUVRect();
        else
            mFont.spriteName = null;
        for (int i = 0, count = mSymbols.Count; i < count; ++i)
            mSymbols[i].MarkAsChanged();
        return mCachedSprite;
    }

    // With an atlas, the sprite's padded rectangle, or the whole texture while the sprite does not
    // resolve. Without one, the rectangle stored: the one set, or the sprite's kept when the atlas
    // was taken away, so the font goes on drawing the same image.
    public Rect uvRect
    {
        get
        {
            UIFont font = last;
            if (font.mAtlas == null)
                return font.mUVRect;
            return font.sprite != null ? font.mUVRect : new Rect(0f, 0f, 1f, 1f);
        }
        set
        {
            UIFont font = last;
            if (font.sprite != null || font.mUVRect == value)
                return;
            font.mUVRect = value;
            font.MarkAsChanged();
        }
    }

    public void UpdateUVRect()
    {
        if (mAtlas == null)
            return;
        Texture tex = mAtlas.texture;
        if (tex == null || mCachedSprite == null)
            return;
        UISpriteData s = mCachedSprite;
        mUVRect = new Rect(s.x - s.paddingLeft, s.y - s.paddingTop,
                           s.width + s.paddingLeft + s.paddingRight, s.height + s.paddingTop + s.paddingBottom);
        mUVRect = WidgetMath.ConvertToTexCoords(mUVRect, tex.width, tex.height);
        if (s.hasPadding)
            Trim();
    }

    // Cuts every glyph to the sprite without its padding, in the coordinates of the padded image
    // the table was made for.
    void Trim()
    {
        Texture tex = mAtlas != null ? mAtlas.texture : null;
        if (tex == null || mCachedSprite == null || mFont == null)
            return;
        Rect full = WidgetMath.ConvertToPixels(mUVRect, tex.width, tex.height, true);
        UISpriteData s = mCachedSprite;
        Rect trimmed = new Rect(s.x, s.y, s.width, s.height);
        int xMin = Mathf.RoundToInt(trimmed.xMin - full.xMin);
        int yMin = Mathf.RoundToInt(trimmed.yMin - full.yMin);
        int xMax = Mathf.RoundToInt(trimmed.xMax - full.xMin);
        int yMax = Mathf.RoundToInt(trimmed.yMax - full.yMin);
        mFont.Trim(xMin, yMin, xMax, yMax);
    }
}
