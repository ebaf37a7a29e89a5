using VuzerAroved;

// A widget drawing an engine sprite (a rectangle of a texture, possibly trimmed by the engine)
// with the sprite geometry, through its own material or, without one, a shader the panel's
// draw call makes a material of. Main thread only.
// UITexture overrides material and shader in nearly the same words, each with its own rule for
// what a change clears; UIBasicSprite holds what the two share.
public class UI2DSprite : UIBasicSprite
{
    [SerializeField] Sprite mSprite;
    [SerializeField] Material mMat;
    [SerializeField] Shader mShader;
    [SerializeField] Vector4 mBorder = Vector4.zero;

    // A sprite to switch to at the widget's next refresh.
    [System.NonSerialized] public Sprite pendingSprite;
    [System.NonSerialized] int mPremultipliedState = -1;

    // A new sprite may bring another texture, so the widget joins a panel again.
    public Sprite sprite2D
    {
        get { return mSprite; }
        set
        {
            if (mSprite == value)
                return;
            RemoveFromPanel();
            mSprite = value;
            pendingSprite = null;
            CreatePanel();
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
            mShader = value;
            if (mMat == null)
            {
                mPremultipliedState = -1;
                MarkAsChanged();
            }
        }
    }

    public override Texture mainTexture
    {
        get
        {
            if (mSprite != null)
                return mSprite.texture;
            return (mMat != null) ? mMat.mainTexture : null;
        }
    }

    public override bool premultipliedAlpha
    {
        get
        {
            if (mPremultipliedState == -1)
            {
                Shader sh = shader;
                mPremultipliedState = (sh != null && UIAtlas.IsPremultiplied(sh)) ? 1 : 0;
            }
            return mPremultipliedState == 1;
        }
    }

    public override Vector4 border
    {
        get { return mBorder; }
        set { SetBorder(ref mBorder, value); }
    }

    // The trimmed margins are added back (scaled to the widget for simple and filled types).
    public override Vector4 drawingDimensions
    {
        get
        {
            if (mSprite == null)
                return PaddedDrawingDimensions(false, 0, 0, 0, 0, 0, 0, mBorder);
            Rect rect = mSprite.rect;
            Rect texRect = mSprite.textureRect;
            Vector2 texOffset = mSprite.textureRectOffset;
            int padLeft = Mathf.RoundToInt(texOffset.x);
            int padBottom = Mathf.RoundToInt(texOffset.y);
            int padRight = Mathf.RoundToInt(rect.width - texRect.width - texOffset.x);
            int padTop = Mathf.RoundToInt(rect.height - texRect.height - texOffset.y);
            return PaddedDrawingDimensions(true, Mathf.RoundToInt(rect.width), Mathf.RoundToInt(rect.height), padLeft, padBottom,
                                           padRight, padTop, mBorder);
        }
    }

    public override void MakePixelPerfect()
    {
        base.MakePixelPerfect();
        if (mType == Type.Tiled || mainTexture == null || mSprite == null)
            return;
        if (mType != Type.Simple && mType != Type.Filled && hasBorder)
            return;
        Rect rect = mSprite.rect;
        width = EvenSize(rect.width);
        height = EvenSize(rect.height);
    }

    protected override void OnUpdate()
    {
        if (pendingSprite != null)
        {
            if (pendingSprite != mSprite)
                sprite2D = pendingSprite;
            pendingSprite = null;
        }
        base.OnUpdate();
    }

    public override void OnFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        Texture tex = mainTexture;
        if (tex == null)
            return;
        Rect outer = (mSprite != null) ? mSprite.textureRect : new Rect(0f, 0f, tex.width, tex.height);
        FillTexture(verts, uvs, cols, tex, outer, mBorder);
    }
}
