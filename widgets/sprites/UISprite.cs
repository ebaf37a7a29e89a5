using System;
using TolvarEngine;
using VuzerAroved;

// The widget drawing one named sprite of an atlas. The saved scene holds a data reference to
// the asset carrying the atlas; the atlas is loaded lazily, from the folder of the resolution
// definition in use, the first time anything asks for it, and the sprite draws nothing until
// then. Main thread only.
public partial class UISprite : UIBasicSprite
{
    public enum SlicedRatio
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
    }

    [SerializeField] RData m_RdataAtlas;
    [NonSerialized] UIAtlas mAtlas;
    [SerializeField] string mSpriteName;
    // Older data kept "no centre" here; converted once into centerType.
    [SerializeField] bool mFillCenter = true;
    [SerializeField] float m_SlicedHorizontal = 0f;
    [SerializeField] float m_SlicedVertical = 0f;
    [SerializeField] SlicedRatio m_SlicedRatio = SlicedRatio.None;
    // The resolution factor found when the atlas was loaded; multiplies the atlas pixel size.
    [SerializeField] float mPixelSizeFactor = 1f;

    [NonSerialized] protected UISpriteData mCachedSprite;
    [NonSerialized] protected bool mSpriteSet = false;

    // Reading it may start the lazy load; it is null while that runs. UIPopupList reads its
    // own atlas the same way: each has its own loading state and a different setter.
    public UIAtlas atlas
    {
        get
        {
            if (mAtlas == null && !mAtlasLoading)
                LoadAtlas();
            return mAtlas;
        }
        set
        {
            if (mAtlas == value)
                return;
            RemoveFromPanel();
            mAtlas = value;
            mSpriteSet = false;
            mCachedSprite = null;
            if (string.IsNullOrEmpty(mSpriteName) && mAtlas != null && mAtlas.spriteList.Count > 0)
            {
                SetAtlasSprite(mAtlas.spriteList[0]);
                mSpriteName = mCachedSprite.name;
            }
            if (!string.IsNullOrEmpty(mSpriteName))
            {
                string sprite = mSpriteName;
                mSpriteName = "";
                spriteName = sprite;
                MarkAsChanged();
            }
        }
    }

    public RData atlasReference
    {
        get { return m_RdataAtlas; }
        set { m_RdataAtlas = value; }
    }

    public string spriteName
    {
        get { return mSpriteName; }
        set
        {
            if (string.IsNullOrEmpty(value))
            {
                if (string.IsNullOrEmpty(mSpriteName))
                    return;
                mSpriteName = "";
            }
            else if (mSpriteName != value)
            {
                mSpriteName = value;
            }
            else
            {
                return;
            }
            mCachedSprite = null;
            mChanged = true;
            mSpriteSet = false;
        }
    }

    public bool isValid { get { return GetAtlasSprite() != null; } }

    [Obsolete("Use 'centerType' instead")]
    public bool fillCenter
    {
        get { return centerType != AdvancedType.Invisible; }
        set
        {
            if (value != (centerType != AdvancedType.Invisible))
            {
                centerType = value ? AdvancedType.Sliced : AdvancedType.Invisible;
                MarkAsChanged();
            }
        }
    }

    public SlicedRatio SlicedRatioType
    {
        get { return m_SlicedRatio; }
        set
        {
            if (m_SlicedRatio != value)
            {
                m_SlicedRatio = value;
                MarkAsChanged();
            }
        }
    }

    public float SlicedHoriz
    {
        get { return m_SlicedHorizontal; }
        set
        {
            m_SlicedHorizontal = value;
            MarkAsChanged();
        }
    }

    public float SlicedVert
    {
        get { return m_SlicedVertical; }
        set
        {
            m_SlicedVertical = value;
            MarkAsChanged();
        }
    }

    public override Material material
    {
        get
        {
            UIAtlas a = atlas;
            return (a != null) ? a.spriteMaterial : null;
        }
    }

    public override bool premultipliedAlpha { get { return mAtlas != null && mAtlas.premultipliedAlpha; } }

    // Reads the field: asking for the pixel size starts no load.
    public override float pixelSize { get { return ((mAtlas != null) ? mAtlas.pixelSize : 1f) * mPixelSizeFactor; } }

    public float pixelSizeFactor { get { return mPixelSizeFactor; } }

    public void SetAtlasSprite(UISpriteData sp)
    {
        mChanged = true;
        mSpriteSet = true;
        if (sp != null)
        {
            mCachedSprite = sp;
            mSpriteName = mCachedSprite.name;
        }
        else
        {
            mSpriteName = (mCachedSprite != null) ? mCachedSprite.name : "";
            mCachedSprite = sp;
        }
    }

    // A name the atlas does not hold gives none; an empty name takes the atlas's first sprite.
    public UISpriteData GetAtlasSprite()
    {
        if (!mSpriteSet)
            mCachedSprite = null;
        else if (mCachedSprite != null)
            return mCachedSprite;
        UIAtlas a = atlas;
        if (a == null)
            return mCachedSprite;
        if (!string.IsNullOrEmpty(mSpriteName))
        {
            UISpriteData sp = a.GetSprite(mSpriteName);
            if (sp == null)
                return null;
            SetAtlasSprite(sp);
        }
        if (mCachedSprite == null && a.spriteList.Count > 0)
        {
            UISpriteData sp = a.spriteList[0];
            if (sp == null)
                return null;
            SetAtlasSprite(sp);
            mSpriteName = sp.name;
        }
        return mCachedSprite;
    }

    protected override void OnInit()
    {
        if (!mFillCenter)
        {
            mFillCenter = true;
            centerType = AdvancedType.Invisible;
        }
        base.OnInit();
    }

    // A changed sprite looks its sprite up again on the next fill.
    protected override void OnUpdate()
    {
        base.OnUpdate();
        if (mChanged || !mSpriteSet)
        {
            mSpriteSet = true;
            mCachedSprite = null;
            mChanged = true;
        }
    }
}
