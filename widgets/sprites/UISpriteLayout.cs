using VuzerAroved;

// The border (with its ratio), the sizes and the drawing rectangle of an atlas sprite, and
// its geometry.
public partial class UISprite
{
    public override Vector4 border
    {
        get
        {
            if (type != Type.Sliced && type != Type.Advanced)
                return Vector4.zero;
            UISpriteData sp = GetAtlasSprite();
            if (sp == null)
                return Vector4.zero;
            Vector4 b = new Vector4(sp.borderLeft, sp.borderBottom, sp.borderRight, sp.borderTop);
            m_SlicedHorizontal = Mathf.Clamp(m_SlicedHorizontal, 0f, width);
            m_SlicedVertical = Mathf.Clamp(m_SlicedVertical, 0f, height);
            return RatioBorder(b, sp);
        }
    }

    // Borders summing to 0 on the ratio's axis give a zero border rather than a division by 0.
    Vector4 RatioBorder(Vector4 b, UISpriteData sp)
    {
        float horizontal = Ratio(m_SlicedHorizontal, sp.borderLeft + sp.borderRight);
        float vertical = Ratio(m_SlicedVertical, sp.borderBottom + sp.borderTop);
        float f;
        switch (m_SlicedRatio)
        {
            case SlicedRatio.Both:
                return new Vector4(b.x * horizontal, b.y * vertical, b.z * horizontal, b.w * vertical);
            case SlicedRatio.Vertical:
                f = vertical;
                break;
            case SlicedRatio.Horizontal:
                f = horizontal;
                break;
            default:
                f = 1f;
                break;
        }
        return (f == 0f) ? Vector4.zero : b * f;
    }

    float Ratio(float wanted, int borders)
    {
        return (borders == 0) ? 0f : (wanted / mPixelSizeFactor) / borders;
    }

    public override int minWidth
    {
        get
        {
            if (type != Type.Sliced && type != Type.Advanced)
                return base.minWidth;
            Vector4 b = border * pixelSize;
            float size = b.x + b.z;
            UISpriteData sp = GetAtlasSprite();
            int m = Mathf.RoundToInt(size) + ((sp != null) ? sp.paddingLeft + sp.paddingRight : 0);
            return Mathf.Max(base.minWidth, ((m & 1) == 1) ? m + 1 : m);
        }
    }

    public override int minHeight
    {
        get
        {
            if (type != Type.Sliced && type != Type.Advanced)
                return base.minHeight;
            Vector4 b = border * pixelSize;
            float size = b.y + b.w;
            UISpriteData sp = GetAtlasSprite();
            int m = Mathf.RoundToInt(size) + ((sp != null) ? sp.paddingBottom + sp.paddingTop : 0);
            return Mathf.Max(base.minHeight, ((m & 1) == 1) ? m + 1 : m);
        }
    }

    // The widget's rectangle less the sprite's padding (scaled to the widget for simple and
    // filled sprites, whose odd sizes get one more pixel of padding), in the draw region.
    public override Vector4 drawingDimensions
    {
        get
        {
            UISpriteData sp = GetAtlasSprite();
            Vector4 br = (mAtlas != null) ? ScaledBorder() : Vector4.zero;
            if (sp == null)
                return PaddedDrawingDimensions(false, 0, 0, 0, 0, 0, 0, br);
            return PaddedDrawingDimensions(true, sp.width + sp.paddingLeft + sp.paddingRight, sp.height + sp.paddingBottom + sp.paddingTop,
                                           sp.paddingLeft, sp.paddingBottom, sp.paddingRight, sp.paddingTop, br);
        }
    }

    public override void MakePixelPerfect()
    {
        if (!isValid)
            return;
        base.MakePixelPerfect();
        if (mType == Type.Tiled)
            return;
        UISpriteData sp = GetAtlasSprite();
        if (sp == null || mainTexture == null)
            return;
        if (mType == Type.Simple || mType == Type.Filled || !sp.hasBorder)
        {
            Vector2 size = GetPixelPerfect();
            width = (int)size.x;
            height = (int)size.y;
        }
    }

    // The sprite's padded size in widget units, raised to even numbers; (1, 1) without sprite.
    public Vector2 GetPixelPerfect()
    {
        UISpriteData sp = GetAtlasSprite();
        if (sp == null || mainTexture == null)
            return Vector2.one;
        int x = EvenSize(pixelSize * (sp.width + sp.paddingLeft + sp.paddingRight));
        int y = EvenSize(pixelSize * (sp.height + sp.paddingTop + sp.paddingBottom));
        return new Vector2(x, y);
    }

    public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Texture tex = mainTexture;
        if (tex == null)
            return;
        // An empty name draws the atlas's first sprite, as the lookup gives it.
        if (mCachedSprite == null)
            mCachedSprite = string.IsNullOrEmpty(mSpriteName) ? GetAtlasSprite() : atlas.GetSprite(mSpriteName);
        if (mCachedSprite == null)
            return;
        Rect outer = new Rect(mCachedSprite.x, mCachedSprite.y, mCachedSprite.width, mCachedSprite.height);
        Rect inner = new Rect(mCachedSprite.x + mCachedSprite.borderLeft, mCachedSprite.y + mCachedSprite.borderTop,
                              mCachedSprite.width - mCachedSprite.borderLeft - mCachedSprite.borderRight,
                              mCachedSprite.height - mCachedSprite.borderBottom - mCachedSprite.borderTop);
        // The size asked of the engine once for both rectangles.
        int texWidth = tex.width, texHeight = tex.height;
        outer = WidgetMath.ConvertToTexCoords(outer, texWidth, texHeight);
        inner = WidgetMath.ConvertToTexCoords(inner, texWidth, texHeight);
        int offset = verts.size;
        Fill(verts, uvs, cols, outer, inner);
        if (postFillCallback != null)
            postFillCallback(this, offset, verts, uvs, cols);
    }
}
