using VuzerAroved;

// A widget drawing a whole texture, or the part of it given by a UV rectangle, with the sprite
// geometry, through its own material or, without one, a shader the panel's draw call makes a
// material of. Main thread only.
public class UITexture : UIBasicSprite
{
    [SerializeField] Rect mRect = new Rect(0f, 0f, 1f, 1f);
    [SerializeField] Texture mTexture;
    [SerializeField] Material mMat;
    [SerializeField] Shader mShader;
    [SerializeField] Vector4 mBorder = Vector4.zero;

    [System.NonSerialized] int mPremultipliedState = -1;

    public override Texture mainTexture
    {
        get
        {
            if (mTexture != null)
                return mTexture;
            return (mMat != null) ? mMat.mainTexture : null;
        }
        set
        {
            if (mTexture == value)
                return;
            RemoveFromPanel();
            mTexture = value;
            mPremultipliedState = -1;
            MarkAsChanged();
        }
    }

    public override Material material
    {
        get { return mMat; }
        set
        {
            if (mMat == value)
                return;
            RemoveFromPanel();
            mShader = null;
            mMat = value;
            mPremultipliedState = -1;
            MarkAsChanged();
        }
    }

    public override Shader shader
    {
        get
        {
            if (mMat != null)
                return mMat.shader;
            if (mShader == null)
                mShader = Shader.Find(WidgetSpritesTexts.DefaultTextureShader);
            return mShader;
        }
        set
        {
            if (mShader == value)
                return;
            RemoveFromPanel();
            mPremultipliedState = -1;
            mMat = null;
            mShader = value;
            MarkAsChanged();
        }
    }

    // Only a material's shader is read: a texture drawn with the default shader reports false.
    public override bool premultipliedAlpha
    {
        get
        {
            if (mPremultipliedState == -1)
                mPremultipliedState = UIAtlas.IsPremultiplied(mMat) ? 1 : 0;
            return mPremultipliedState == 1;
        }
    }

    public override Vector4 border
    {
        get { return mBorder; }
        set
        {
            if (mBorder != value)
            {
                mBorder = value;
                MarkAsChanged();
            }
        }
    }

    public Rect uvRect
    {
        get { return mRect; }
        set
        {
            if (mRect != value)
            {
                mRect = value;
                MarkAsChanged();
            }
        }
    }

    // Simple and filled textures of odd sizes leave one pixel's worth unused on the right (on
    // the left when flipped) and at the top (at the bottom when flipped).
    public override Vector4 drawingDimensions
    {
        get
        {
            Vector2 offset = pivotOffset;
            float x0 = -offset.x * mWidth;
            float y0 = -offset.y * mHeight;
            float x1 = x0 + mWidth;
            float y1 = y0 + mHeight;
            if (mTexture != null && mType != Type.Tiled)
                Inset(ref x0, ref y0, ref x1, ref y1);
            return DrawRegion(x0, y0, x1, y1, mBorder);
        }
    }

    void Inset(ref float x0, ref float y0, ref float x1, ref float y1)
    {
        int w = mTexture.width;
        int h = mTexture.height;
        int padRight = 0;
        int padTop = 0;
        float px = 1f;
        float py = 1f;
        if (w > 0 && h > 0 && (mType == Type.Simple || mType == Type.Filled))
        {
            if ((w & 1) != 0) padRight = 1;
            if ((h & 1) != 0) padTop = 1;
            px = mWidth / (float)w;
            py = mHeight / (float)h;
        }
        InsetBy(0f, 0f, padRight, padTop, px, py, ref x0, ref y0, ref x1, ref y1);
    }

    // The uvRect is not taken into account.
    public override void MakePixelPerfect()
    {
        base.MakePixelPerfect();
        if (mType == Type.Tiled)
            return;
        Texture tex = mainTexture;
        if (tex == null)
            return;
        if (mType != Type.Simple && mType != Type.Filled && hasBorder)
            return;
        width = EvenSize(tex.width);
        height = EvenSize(tex.height);
    }

    public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Texture tex = mainTexture;
        if (tex == null)
            return;
        Rect outer = new Rect(mRect.x * tex.width, mRect.y * tex.height, tex.width * mRect.width, tex.height * mRect.height);
        FillTexture(verts, uvs, cols, tex, outer, mBorder);
    }
}
