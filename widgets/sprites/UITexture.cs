using VuzerAroved;

// A widget drawing a whole texture, or the part of it given by a UV rectangle, with the sprite
// geometry, through its own material or, without one, a shader the panel's draw call makes a
// material of. Main thread only.
// UI2DSprite overrides material and shader in nearly the same words, each with its own rule for
// what a change clears; UIBasicSprite holds what the two share.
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
        get { return MaterialOrDefaultShader(mMat, ref mShader); }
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
        set { SetBorder(ref mBorder, value); }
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
            bool hasTexture = mTexture != null;
            return PaddedDrawingDimensions(hasTexture, hasTexture ? mTexture.width : 0, hasTexture ? mTexture.height : 0, 0, 0, 0, 0,
                                           mBorder);
        }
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
