using VuzerAroved;

// The base of every widget drawing a rectangle of a texture: turns the drawing rectangle, the
// outer and inner UV rectangles and the sprite settings into quads (one, nine slices, tiles,
// a partial fill or an advanced nine-slice). A subclass supplies the drawing rectangle, the UV
// rectangles (through Fill), the border, the pixel size and the texture. Fills write straight
// into the widget's geometry lists and share two static four-element scratch arrays, so they
// run on the main thread only, one sprite at a time.
public abstract partial class UIBasicSprite : UIWidget
{
    public enum Type
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
        Advanced = 4,
    }

    public enum FillDirection
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    }

    public enum AdvancedType
    {
        Invisible = 0,
        Sliced = 1,
        Tiled = 2,
    }

    public enum Flip
    {
        Nothing = 0,
        Horizontally = 1,
        Vertically = 2,
        Both = 3,
    }

    [SerializeField] protected Type mType = Type.Simple;
    [SerializeField] protected FillDirection mFillDirection = FillDirection.Radial360;
    [SerializeField] protected float mFillAmount = 1f;
    [SerializeField] protected bool mInvert = false;
    [SerializeField] protected Flip mFlip = Flip.Nothing;

    [System.NonSerialized] protected Rect mInnerUV = new Rect();
    [System.NonSerialized] protected Rect mOuterUV = new Rect();

    public AdvancedType centerType = AdvancedType.Sliced;
    public AdvancedType leftType = AdvancedType.Sliced;
    public AdvancedType rightType = AdvancedType.Sliced;
    public AdvancedType bottomType = AdvancedType.Sliced;
    public AdvancedType topType = AdvancedType.Sliced;

    protected static Vector2[] tempPositions = new Vector2[4];
    protected static Vector2[] tempUVs = new Vector2[4];

    public virtual Type type
    {
        get { return mType; }
        set
        {
            if (mType != value)
            {
                mType = value;
                MarkAsChanged();
            }
        }
    }

    public Flip flip
    {
        get { return mFlip; }
        set
        {
            if (mFlip != value)
            {
                mFlip = value;
                MarkAsChanged();
            }
        }
    }

    public FillDirection fillDirection
    {
        get { return mFillDirection; }
        set
        {
            if (mFillDirection != value)
            {
                mFillDirection = value;
                mChanged = true;
            }
        }
    }

    public float fillAmount
    {
        get { return mFillAmount; }
        set
        {
            float val = Mathf.Clamp01(value);
            if (mFillAmount != val)
            {
                mFillAmount = val;
                mChanged = true;
            }
        }
    }

    public bool invert
    {
        get { return mInvert; }
        set
        {
            if (mInvert != value)
            {
                mInvert = value;
                mChanged = true;
            }
        }
    }

    public override int minWidth
    {
        get
        {
            if (type == Type.Sliced || type == Type.Advanced)
            {
                Vector4 b = border * pixelSize;
                return Mathf.Max(base.minWidth, EvenSize(b.x + b.z));
            }
            return base.minWidth;
        }
    }

    public override int minHeight
    {
        get
        {
            if (type == Type.Sliced || type == Type.Advanced)
            {
                Vector4 b = border * pixelSize;
                return Mathf.Max(base.minHeight, EvenSize(b.y + b.w));
            }
            return base.minHeight;
        }
    }

    // Rounded to the nearest whole pixel, then raised to the next even number.
    protected static int EvenSize(float size)
    {
        int m = Mathf.RoundToInt(size);
        return ((m & 1) == 1) ? m + 1 : m;
    }

    public bool hasBorder
    {
        get
        {
            Vector4 br = border;
            return br.x != 0f || br.y != 0f || br.z != 0f || br.w != 0f;
        }
    }

    public virtual bool premultipliedAlpha { get { return false; } }

    public virtual float pixelSize { get { return 1f; } }

    // The outer UV rectangle's corners (u0x, u0y, u1x, u1y) in flip order.
    Vector4 drawingUVs
    {
        get
        {
            switch (mFlip)
            {
                case Flip.Horizontally: return new Vector4(mOuterUV.xMax, mOuterUV.yMin, mOuterUV.xMin, mOuterUV.yMax);
                case Flip.Vertically: return new Vector4(mOuterUV.xMin, mOuterUV.yMax, mOuterUV.xMax, mOuterUV.yMin);
                case Flip.Both: return new Vector4(mOuterUV.xMax, mOuterUV.yMax, mOuterUV.xMin, mOuterUV.yMin);
                default: return new Vector4(mOuterUV.xMin, mOuterUV.yMin, mOuterUV.xMax, mOuterUV.yMax);
            }
        }
    }

    // The widget's colour at its alpha down the hierarchy, premultiplied for such materials.
    Color32 drawingColor
    {
        get
        {
            Color colF = color;
            colF.a = finalAlpha;
            if (premultipliedAlpha)
                colF = WidgetTools.ApplyPMA(colF);
            return colF;
        }
    }

    bool flipsHorizontally { get { return mFlip == Flip.Horizontally || mFlip == Flip.Both; } }

    bool flipsVertically { get { return mFlip == Flip.Vertically || mFlip == Flip.Both; } }

    // Pads in pixels scaled by (px, py), the left and right (bottom and top) swapped by flips.
    protected void InsetBy(float padLeft, float padBottom, float padRight, float padTop, float px, float py,
                           ref float x0, ref float y0, ref float x1, ref float y1)
    {
        if (mFlip == Flip.Horizontally || mFlip == Flip.Both)
        {
            x0 += padRight * px;
            x1 -= padLeft * px;
        }
        else
        {
            x0 += padLeft * px;
            x1 -= padRight * px;
        }
        if (mFlip == Flip.Vertically || mFlip == Flip.Both)
        {
            y0 += padTop * py;
            y1 -= padBottom * py;
        }
        else
        {
            y0 += padBottom * py;
            y1 -= padTop * py;
        }
    }

    // Engine sprites and textures: the outer rectangle in pixels (origin bottom-left), the inner
    // one inside the border br (left, bottom, right, top), both turned into texture coordinates.
    protected void FillTexture(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                               Texture tex, Rect outer, Vector4 br)
    {
        Rect inner = outer;
        inner.xMin += br.x;
        inner.yMin += br.y;
        inner.xMax -= br.z;
        inner.yMax -= br.w;
        float w = tex.width;
        float h = tex.height;
        outer.xMin /= w;
        outer.xMax /= w;
        outer.yMin /= h;
        outer.yMax /= h;
        inner.xMin /= w;
        inner.xMax /= w;
        inner.yMin /= h;
        inner.yMax /= h;
        int offset = verts.size;
        Fill(verts, uvs, cols, outer, inner);
        if (postFillCallback != null)
            postFillCallback(this, offset, verts, uvs, cols);
    }

    // The widget's rectangle around its pivot less the padding of what it draws (in pixels of a
    // content of w x h, the padding included; none without content or when tiled), then less the
    // border br in the draw region. Simple and filled types scale the padding to the widget, and
    // pad a content of an odd size one more pixel on the right and at the top.
    protected Vector4 PaddedDrawingDimensions(bool hasContent, int w, int h, int padLeft, int padBottom, int padRight, int padTop,
                                              Vector4 br)
    {
        Vector2 offset = pivotOffset;
        float x0 = -offset.x * mWidth;
        float y0 = -offset.y * mHeight;
        float x1 = x0 + mWidth;
        float y1 = y0 + mHeight;
        if (hasContent && mType != Type.Tiled)
        {
            float px = 1f;
            float py = 1f;
            if (w > 0 && h > 0 && (mType == Type.Simple || mType == Type.Filled))
            {
                if ((w & 1) != 0) ++padRight;
                if ((h & 1) != 0) ++padTop;
                px = mWidth / (float)w;
                py = mHeight / (float)h;
            }
            InsetBy(padLeft, padBottom, padRight, padTop, px, py, ref x0, ref y0, ref x1, ref y1);
        }
        return DrawRegion(x0, y0, x1, y1, br);
    }

    // A material's shader, else the default texture shader (found once, kept in `fallback`).
    protected static Shader MaterialOrDefaultShader(Material material, ref Shader fallback)
    {
        if (material != null)
            return material.shader;
        if (fallback == null)
            fallback = Shader.Find(WidgetSpritesTexts.DefaultTextureShader);
        return fallback;
    }

    // A border of the widget's own, redrawn when it changes.
    protected void SetBorder(ref Vector4 field, Vector4 value)
    {
        if (field == value)
            return;
        field = value;
        MarkAsChanged();
    }

    // The rectangle (x0, y0)-(x1, y1) less the border br (left, bottom, right, top) in the
    // widget's draw region.
    protected Vector4 DrawRegion(float x0, float y0, float x1, float y1, Vector4 br)
    {
        float fw = br.x + br.z;
        float fh = br.y + br.w;
        return new Vector4(Mathf.Lerp(x0, x1 - fw, mDrawRegion.x), Mathf.Lerp(y0, y1 - fh, mDrawRegion.y),
                           Mathf.Lerp(x0 + fw, x1, mDrawRegion.z), Mathf.Lerp(y0 + fh, y1, mDrawRegion.w));
    }

    // Remembers both UV rectangles, then appends the quads of the sprite's type.
    protected void Fill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols, Rect outer, Rect inner)
    {
        mOuterUV = outer;
        mInnerUV = inner;
        switch (type)
        {
            case Type.Simple: SimpleFill(verts, uvs, cols); break;
            case Type.Sliced: SlicedFill(verts, uvs, cols); break;
            case Type.Filled: FilledFill(verts, uvs, cols); break;
            case Type.Tiled: TiledFill(verts, uvs, cols); break;
            case Type.Advanced: AdvancedFill(verts, uvs, cols); break;
        }
    }

    void SimpleFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Vector4 v = drawingDimensions;
        Vector4 u = drawingUVs;
        AddQuad(verts, uvs, cols, v.x, v.y, v.z, v.w, u.x, u.y, u.z, u.w, drawingColor);
    }

    static void AddQuad(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                        float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color32 c)
    {
        // Written in place, one capacity check a list: a screen of nine-slices runs this for
        // every quad it refills.
        int at = verts.Extend(4);
        Vector3[] v = verts.buffer;
        v[at].x = x0; v[at].y = y0; v[at].z = 0f;
        v[at + 1].x = x0; v[at + 1].y = y1; v[at + 1].z = 0f;
        v[at + 2].x = x1; v[at + 2].y = y1; v[at + 2].z = 0f;
        v[at + 3].x = x1; v[at + 3].y = y0; v[at + 3].z = 0f;
        at = uvs.Extend(4);
        Vector2[] u = uvs.buffer;
        u[at].x = u0; u[at].y = v0;
        u[at + 1].x = u0; u[at + 1].y = v1;
        u[at + 2].x = u1; u[at + 2].y = v1;
        u[at + 3].x = u1; u[at + 3].y = v0;
        at = cols.Extend(4);
        Color32[] k = cols.buffer;
        k[at] = c;
        k[at + 1] = c;
        k[at + 2] = c;
        k[at + 3] = c;
    }

    // One quad in the standard corner order, its colour given as floats.
    protected static void Fill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                               float v0x, float v1x, float v0y, float v1y, float u0x, float u1x, float u0y, float u1y, Color col)
    {
        AddQuad(verts, uvs, cols, v0x, v0y, v1x, v1y, u0x, u0y, u1x, u1y, col);
    }

    // The four slice lines (positions and UVs) of a nine-slice; a flip swaps the borders.
    void SetSliceLines(Vector4 v, Vector4 b)
    {
        tempPositions[0] = new Vector2(v.x, v.y);
        tempPositions[3] = new Vector2(v.z, v.w);
        if (flipsHorizontally)
        {
            tempPositions[1].x = tempPositions[0].x + b.z;
            tempPositions[2].x = tempPositions[3].x - b.x;
            tempUVs[3].x = mOuterUV.xMin;
            tempUVs[2].x = mInnerUV.xMin;
            tempUVs[1].x = mInnerUV.xMax;
            tempUVs[0].x = mOuterUV.xMax;
        }
        else
        {
            tempPositions[1].x = tempPositions[0].x + b.x;
            tempPositions[2].x = tempPositions[3].x - b.z;
            tempUVs[0].x = mOuterUV.xMin;
            tempUVs[1].x = mInnerUV.xMin;
            tempUVs[2].x = mInnerUV.xMax;
            tempUVs[3].x = mOuterUV.xMax;
        }
        if (flipsVertically)
        {
            tempPositions[1].y = tempPositions[0].y + b.w;
            tempPositions[2].y = tempPositions[3].y - b.y;
            tempUVs[3].y = mOuterUV.yMin;
            tempUVs[2].y = mInnerUV.yMin;
            tempUVs[1].y = mInnerUV.yMax;
            tempUVs[0].y = mOuterUV.yMax;
        }
        else
        {
            tempPositions[1].y = tempPositions[0].y + b.y;
            tempPositions[2].y = tempPositions[3].y - b.w;
            tempUVs[0].y = mOuterUV.yMin;
            tempUVs[1].y = mInnerUV.yMin;
            tempUVs[2].y = mInnerUV.yMax;
            tempUVs[3].y = mOuterUV.yMax;
        }
    }

    // The border times the pixel size, as the vector operator gives it, scaled where it is
    // (a fill asks for it twice; the operator's copies in and out cost more than the product).
    protected Vector4 ScaledBorder()
    {
        Vector4 b = border;
        float size = pixelSize;
        b.x *= size;
        b.y *= size;
        b.z *= size;
        b.w *= size;
        return b;
    }

    static bool IsZero(Vector4 b)
    {
        return b.x == 0f && b.y == 0f && b.z == 0f && b.w == 0f;
    }

    // Slice lines are not clamped: a widget smaller than its border gets overlapping quads.
    void SlicedFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Vector4 br = ScaledBorder();
        if (IsZero(br))
        {
            SimpleFill(verts, uvs, cols);
            return;
        }
        Color32 c = drawingColor;
        SetSliceLines(drawingDimensions, br);
        for (int x = 0; x < 3; ++x)
        {
            int x2 = x + 1;
            for (int y = 0; y < 3; ++y)
            {
                if (centerType == AdvancedType.Invisible && x == 1 && y == 1)
                    continue;
                int y2 = y + 1;
                AddQuad(verts, uvs, cols, tempPositions[x].x, tempPositions[y].y, tempPositions[x2].x, tempPositions[y2].y,
                        tempUVs[x].x, tempUVs[y].y, tempUVs[x2].x, tempUVs[y2].y, c);
            }
        }
    }
}
