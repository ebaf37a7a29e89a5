using System;
using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// The text widget: a string in a bitmap or a dynamic font, wrapped to its rectangle and printed
// into its quads when its panel refills it. Text that does not fit is shrunk, clamped or makes
// the widget grow. A bitmap font held as a data reference loads lazily from the folder of the
// resolution definition in use. Every label with a dynamic font asks for its characters again
// whenever any dynamic font rebuilds its texture. Main thread only; the class-wide lists and
// counts below are shared by all labels without locks.
public partial class UILabel : UIWidget
{
    public enum Effect
    {
        None,
        Shadow,
        Outline,
    }

    public enum Overflow
    {
        Shrink,
        Clamp,
        FitBoth,
        FitHeight,
    }

    public enum Crispness
    {
        Never,
        Default,
        Always,
    }

    public Crispness crispness = Crispness.Default;

    [SerializeField] UIFont mBitmapFont;
    [SerializeField] float m_RelativeSize = 1f;
    [SerializeField] TolvarEngine.RData m_RDataFont;
    [SerializeField] Font mTrueTypeFont;
    [SerializeField] string mText = "";
    [SerializeField] int mFontSize = 16;
    [SerializeField] FontStyle mFontStyle = FontStyle.Normal;
    [SerializeField] WidgetText.Alignment mAlignment = WidgetText.Alignment.Automatic;
    [SerializeField] bool mEncoding = true;
    [SerializeField] int mMaxLineCount = 0;
    [SerializeField] Effect mEffectStyle = Effect.None;
    [SerializeField] Color mEffectColor = Color.black;
    [SerializeField] WidgetText.SymbolStyle mSymbols = WidgetText.SymbolStyle.Normal;
    [SerializeField] Vector2 mEffectDistance = Vector2.one;
    [SerializeField] Overflow mOverflow = Overflow.Shrink;
    [SerializeField] Material mMaterial;
    [SerializeField] bool mApplyGradient = false;
    [SerializeField] Color mGradientTop = Color.white;
    [SerializeField] Color mGradientBottom = new Color(0.7f, 0.7f, 0.7f);
    [SerializeField] int mSpacingX = 0;
    [SerializeField] int mSpacingY = 0;
    [SerializeField] bool mShrinkToFit = false;
    [SerializeField] int mMaxLineWidth = 0;
    [SerializeField] int mMaxLineHeight = 0;
    [SerializeField] float mLineWidth = 0;
    [SerializeField] bool mMultiline = true;

    // Set by the lazy load from the resolution definition: spacing is divided by it.
    [NonSerialized] float mSpacingFactor = 1f;
    [NonSerialized] Font mActiveFont;
    [NonSerialized] float mPixelDensity = 1f;
    [NonSerialized] bool mNeedsProcessing = true;
    [NonSerialized] string mWrappedText = null;
    [NonSerialized] bool mPremultipliedShader = false;
    [NonSerialized] Vector2 mMeasuredSize = Vector2.zero;
    [NonSerialized] float mFitScale = 1f;
    [NonSerialized] int mFinalFontSize = 0;
    [NonSerialized] int mProcessedWidth = 0;
    [NonSerialized] int mProcessedHeight = 0;
    [NonSerialized] TolvarEngine.RData mLoadingFont;
    [NonSerialized] bool mFontLoadStarted = false;

    static BetterList<UILabel> mLabelList = new BetterList<UILabel>();
    static Dictionary<Font, int> mFontUseCount = new Dictionary<Font, int>();
    static BetterList<Vector3> mPositionScratch = new BetterList<Vector3>();
    static BetterList<int> mIndexScratch = new BetterList<int>();

    const int MaxFontSize = 256;
    // Wide and tall enough for any text: the sizes a label measures its natural size in.
    const int UnboundedSize = 100000;
    const int UnboundedArea = 1000000;
    const float EffectDistanceEpsilon = 1e-10f;

    // Changes that need the text wrapped again now, or at the next query or fill.
    void Reprocess()
    {
        mChanged = true;
        mNeedsProcessing = true;
        ProcessAndRequest();
    }

    void Mark()
    {
        mChanged = true;
        mNeedsProcessing = true;
    }

    public string text
    {
        get { return mText; }
        set
        {
            if (mText == value)
                return;
            if (string.IsNullOrEmpty(value))
            {
                if (!string.IsNullOrEmpty(mText))
                {
                    mText = "";
                    MarkAsChanged();
                    ProcessAndRequest();
                }
            }
            else
            {
                mText = value;
                MarkAsChanged();
                ProcessAndRequest();
            }
            if (autoResizeCollider)
                ResizeCollider();
        }
    }

    public bool supportEncoding
    {
        get { return mEncoding; }
        set { if (mEncoding != value) { mEncoding = value; Mark(); } }
    }

    public WidgetText.Alignment alignment
    {
        get { return mAlignment; }
        set { if (mAlignment != value) { mAlignment = value; Reprocess(); } }
    }

    public FontStyle fontStyle
    {
        get { return mFontStyle; }
        set { if (mFontStyle != value) { mFontStyle = value; Reprocess(); } }
    }

    public int fontSize
    {
        get
        {
            UIFont font = bitmapFont;
            return font != null ? font.defaultSize : mFontSize;
        }
        set
        {
            value = Mathf.Clamp(value, 0, MaxFontSize);
            if (mFontSize != value)
            {
                mFontSize = value;
                Reprocess();
            }
        }
    }

    public int defaultFontSize
    {
        get
        {
            if (trueTypeFont != null)
                return mFontSize;
            UIFont font = bitmapFont;
            return font != null ? font.defaultSize : 16;
        }
    }

    public WidgetText.SymbolStyle symbolStyle
    {
        get { return mSymbols; }
        set { if (mSymbols != value) { mSymbols = value; Mark(); } }
    }

    public Overflow overflowMethod
    {
        get { return mOverflow; }
        set { if (mOverflow != value) { mOverflow = value; Mark(); } }
    }

    public Effect effectStyle
    {
        get { return mEffectStyle; }
        set { if (mEffectStyle != value) { mEffectStyle = value; Mark(); } }
    }

    public Color effectColor
    {
        get { return mEffectColor; }
        set
        {
            if (mEffectColor == value)
                return;
            mEffectColor = value;
            if (mEffectStyle != Effect.None)
                Mark();
        }
    }

    public Vector2 effectDistance
    {
        get { return mEffectDistance; }
        set
        {
            if ((mEffectDistance - value).sqrMagnitude < EffectDistanceEpsilon)
                return;
            mEffectDistance = value;
            Mark();
        }
    }

    public int maxLineCount
    {
        get { return mMaxLineCount; }
        set
        {
            if (mMaxLineCount == value)
                return;
            mMaxLineCount = Mathf.Max(value, 0);
            Mark();
            if (mOverflow == Overflow.Shrink)
                MakePixelPerfect();
        }
    }

    public bool multiLine
    {
        get { return mMaxLineCount != 1; }
        set
        {
            if ((mMaxLineCount != 1) == value)
                return;
            mMaxLineCount = value ? 0 : 1;
            Mark();
        }
    }

    public bool shrinkToFit
    {
        get { return mOverflow == Overflow.Shrink; }
        set
        {
            if (value)
                overflowMethod = Overflow.Shrink;
        }
    }

    public bool applyGradient
    {
        get { return mApplyGradient; }
        set { if (mApplyGradient != value) { mApplyGradient = value; MarkAsChanged(); } }
    }

    public Color gradientTop
    {
        get { return mGradientTop; }
        set
        {
            if (mGradientTop == value)
                return;
            mGradientTop = value;
            if (mApplyGradient)
                MarkAsChanged();
        }
    }

    public Color gradientBottom
    {
        get { return mGradientBottom; }
        set
        {
            if (mGradientBottom == value)
                return;
            mGradientBottom = value;
            if (mApplyGradient)
                MarkAsChanged();
        }
    }

    public int spacingX
    {
        get { return ScaledSpacing(mSpacingX); }
        set { if (mSpacingX != value) { mSpacingX = value; MarkAsChanged(); } }
    }

    public int spacingY
    {
        get { return ScaledSpacing(mSpacingY); }
        set { if (mSpacingY != value) { mSpacingY = value; MarkAsChanged(); } }
    }

    // Truncated toward zero, as the resolution definitions' spacing was authored.
    int ScaledSpacing(int spacing)
    {
        return mSpacingFactor > 0f ? (int)(spacing / mSpacingFactor) : spacing;
    }

    public override Material material
    {
        get
        {
            if (mMaterial != null)
                return mMaterial;
            UIFont font = bitmapFont;
            if (font != null)
                return font.material;
            return mTrueTypeFont != null ? mTrueTypeFont.material : null;
        }
        set
        {
            if (mMaterial == value)
                return;
            MarkAsChanged();
            mMaterial = value;
            MarkAsChanged();
        }
    }

    public bool keepCrisp
    {
        get { return trueTypeFont != null && crispness == Crispness.Always; }
    }

    public bool isValid
    {
        get { return bitmapFont != null || mTrueTypeFont != null; }
    }

    // Relative size of the bitmap font's glyphs against the label's size.
    public float pixelSizeFont
    {
        get { return bitmapFont != null ? Mathf.Max(0f, m_RelativeSize) : 1f; }
    }

    public int lineWidth
    {
        get { return width; }
        set { width = value; }
    }

    public int lineHeight
    {
        get { return height; }
        set { height = value; }
    }

    public bool shouldBeProcessed
    {
        get { return mNeedsProcessing; }
        set
        {
            if (value)
            {
                mChanged = true;
                mNeedsProcessing = true;
            }
            else
            {
                mNeedsProcessing = false;
            }
        }
    }

    public override bool isAnchoredHorizontally
    {
        get { return base.isAnchoredHorizontally || mOverflow == Overflow.FitBoth; }
    }

    public override bool isAnchoredVertically
    {
        get
        {
            return base.isAnchoredVertically || mOverflow == Overflow.FitBoth || mOverflow == Overflow.FitHeight;
        }
    }

    public override void MarkAsChanged()
    {
        mNeedsProcessing = true;
        mChanged = true;
        base.MarkAsChanged();
    }

    protected override void OnInit()
    {
        base.OnInit();
        mLabelList.Add(this);
        SetActiveFont(trueTypeFont);
    }

    protected override void OnDisable()
    {
        SetActiveFont(null);
        mLabelList.Remove(this);
        base.OnDisable();
    }

    // Stands in for the widget's own: leaves the panel, and releases a font still loading.
    void OnDestroy()
    {
        RemoveFromPanel();
        if (mLoadingFont != null)
        {
            mLoadingFont.Dispose();
            mLoadingFont = null;
        }
    }

    protected override void OnStart()
    {
        base.OnStart();
        if (mLineWidth > 0f)
        {
            mMaxLineWidth = Mathf.RoundToInt(mLineWidth);
            mLineWidth = 0f;
        }
        if (!mMultiline)
        {
            mMaxLineCount = 1;
            mMultiline = true;
        }
        mPremultipliedShader = UIAtlas.IsPremultiplied(material);
        ProcessAndRequest();
    }

    // A label whose size its anchors dictate cannot size itself.
    protected override void OnAnchor()
    {
        if (mOverflow == Overflow.FitHeight)
        {
            if (topAnchor.target && bottomAnchor.target)
                overflowMethod = Overflow.Shrink;
        }
        else if (mOverflow == Overflow.FitBoth && isFullyAnchored)
        {
            overflowMethod = Overflow.Shrink;
        }
        base.OnAnchor();
    }

    // Older labels kept their limits in other fields.
    protected override void UpgradeFrom265()
    {
        ProcessText(true, true);
        if (mShrinkToFit)
        {
            overflowMethod = Overflow.Shrink;
            mMaxLineCount = 0;
        }
        if (mMaxLineWidth != 0)
        {
            width = mMaxLineWidth;
            overflowMethod = mMaxLineCount > 0 ? Overflow.FitHeight : Overflow.Shrink;
        }
        else
        {
            overflowMethod = Overflow.FitBoth;
        }
        if (mMaxLineHeight != 0)
            height = mMaxLineHeight;
        UIFont font = bitmapFont;
        if (font != null)
        {
            int min = Mathf.RoundToInt(font.defaultSize * pixelSizeFont);
            if (height < min)
                height = min;
        }
        mMaxLineWidth = 0;
        mMaxLineHeight = 0;
        mShrinkToFit = false;
        WidgetTools.UpdateWidgetCollider(gameObject, true);
    }
}
