using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Wrapping and measuring: the label's settings copied into the text engine, the fitting loop
// that shrinks or sizes the label, and the natural and pixel-perfect sizes.
public partial class UILabel
{
    // Shrinking steps the size by two, to limit the number of wrap passes.
    const int ShrinkStep = 2;

    public string processedText
    {
        get
        {
            if (mProcessedWidth != mWidth || mProcessedHeight != mHeight)
            {
                mProcessedWidth = mWidth;
                mProcessedHeight = mHeight;
                mNeedsProcessing = true;
            }
            if (mNeedsProcessing)
                ProcessText();
            return mWrappedText;
        }
    }

    public Vector2 printedSize
    {
        get
        {
            if (mNeedsProcessing)
                ProcessText();
            return mMeasuredSize;
        }
    }

    public override Vector2 localSize
    {
        get
        {
            if (mNeedsProcessing)
                ProcessText();
            return base.localSize;
        }
    }

    public override Vector3[] localCorners
    {
        get
        {
            if (mNeedsProcessing)
                ProcessText();
            return base.localCorners;
        }
    }

    public override Vector3[] worldCorners
    {
        get
        {
            if (mNeedsProcessing)
                ProcessText();
            return base.worldCorners;
        }
    }

    public override Vector4 drawingDimensions
    {
        get
        {
            if (mNeedsProcessing)
                ProcessText();
            return base.drawingDimensions;
        }
    }

    public override Vector3[] GetSides(Transform relativeTo)
    {
        if (mNeedsProcessing)
            ProcessText();
        return base.GetSides(relativeTo);
    }

    public void ProcessAndRequest()
    {
        if (ambigiousFont != null)
            ProcessText(false, true);
    }

    public void ProcessText()
    {
        ProcessText(false, true);
    }

    // The size of the bitmap font's glyphs against the label's size. A font whose size is not
    // positive draws at its own size (scale 1) and is reported once.
    float BitmapSizeScale()
    {
        int size = mBitmapFont != null ? mBitmapFont.defaultSize : 0;
        if (size > 0)
            return (float)mFontSize / size;
        if (mBitmapFont != null && mBadSizeFontReported != mBitmapFont)
        {
            mBadSizeFontReported = mBitmapFont;
            Debug.LogWarning(string.Format(WidgetTextTexts.FontSizeWarning, mBitmapFont.name, size), this);
        }
        return 1f;
    }

    [System.NonSerialized] UIFont mBadSizeFontReported;

    float GlyphScale(bool dynamic)
    {
        return dynamic ? mFitScale : pixelSizeFont * mFitScale * BitmapSizeScale();
    }

    void ProcessText(bool legacyMode, bool full)
    {
        if (!isValid)
            return;
        mChanged = true;
        mNeedsProcessing = false;
        WidgetText.rectWidth = legacyMode ? (mMaxLineWidth != 0 ? mMaxLineWidth : UnboundedArea) : width;
        WidgetText.rectHeight = legacyMode ? (mMaxLineHeight != 0 ? mMaxLineHeight : UnboundedArea) : height;
        mFinalFontSize = Mathf.Abs(legacyMode ? Mathf.RoundToInt(cachedTransform.localScale.x) : defaultFontSize);
        mFitScale = 1f;
        if (WidgetText.rectWidth < 1f || WidgetText.rectHeight < 0f)
        {
            mWrappedText = "";
            return;
        }
        bool dynamic = trueTypeFont != null;
        if (dynamic && keepCrisp)
        {
            UIRoot rt = root;
            if (rt != null)
                mPixelDensity = rt.pixelSizeAdjustment;
        }
        else
        {
            mPixelDensity = 1f;
        }
        if (full)
            UpdateWidgetText();
        if (mOverflow == Overflow.FitBoth)
        {
            WidgetText.rectWidth = UnboundedArea;
            WidgetText.rectHeight = UnboundedArea;
        }
        else if (mOverflow == Overflow.FitHeight)
        {
            WidgetText.rectHeight = UnboundedArea;
        }
        if (mFinalFontSize > 0)
            FitText(legacyMode, dynamic);
        else
        {
            cachedTransform.localScale = Vector3.one;
            mWrappedText = "";
            mFitScale = 1f;
        }
        if (full)
            ClearTextFonts();
    }

    // Tries the label's size and then smaller ones until the text fits (Shrink), or takes the
    // first size and measures it.
    void FitText(bool legacyMode, bool dynamic)
    {
        bool crisp = keepCrisp;
        for (int ps = mFinalFontSize; ps > 0; ps -= ShrinkStep)
        {
            if (crisp)
            {
                mFinalFontSize = ps;
                WidgetText.fontSize = ps;
            }
            else
            {
                mFitScale = (float)ps / mFinalFontSize;
                WidgetText.fontScale = GlyphScale(dynamic);
            }
            WidgetText.Update(false);
            bool fits = WidgetText.WrapText(mText, out mWrappedText, true);
            if (mOverflow == Overflow.Shrink && !fits && ps - ShrinkStep > 0)
                continue;
            if (mOverflow == Overflow.Shrink && !fits)
                break;
            TakeMeasuredSize(legacyMode);
            break;
        }
    }

    void TakeMeasuredSize(bool legacyMode)
    {
        mMeasuredSize = WidgetText.CalculatePrintedSize(mWrappedText);
        if (mOverflow == Overflow.FitBoth)
        {
            mWidth = EvenSize(Mathf.Max(minWidth, Mathf.RoundToInt(mMeasuredSize.x)));
            mHeight = EvenSize(Mathf.Max(minHeight, Mathf.RoundToInt(mMeasuredSize.y)));
        }
        else if (mOverflow == Overflow.FitHeight)
        {
            mHeight = EvenSize(Mathf.Max(minHeight, Mathf.RoundToInt(mMeasuredSize.y)));
        }
        if (legacyMode)
        {
            width = Mathf.RoundToInt(mMeasuredSize.x);
            height = Mathf.RoundToInt(mMeasuredSize.y);
            cachedTransform.localScale = Vector3.one;
        }
    }

    // Even sizes keep a centred pivot on whole pixels.
    static int EvenSize(int size)
    {
        return (size & 1) == 1 ? size + 1 : size;
    }

    static void ClearTextFonts()
    {
        WidgetText.bitmapFont = null;
        WidgetText.dynamicFont = null;
    }

    public void UpdateWidgetText()
    {
        UIFont bitmap = mBitmapFont;
        WidgetText.fontSize = mFinalFontSize;
        WidgetText.fontStyle = mFontStyle;
        WidgetText.rectWidth = mWidth;
        WidgetText.rectHeight = mHeight;
        WidgetText.applyGradient = mApplyGradient && (bitmap == null || !bitmap.packedFontShader);
        WidgetText.gradientTop = mGradientTop;
        WidgetText.gradientBottom = mGradientBottom;
        WidgetText.supportEncoding = mEncoding;
        WidgetText.premultiply = mPremultipliedShader;
        WidgetText.symbolStyle = mSymbols;
        WidgetText.maxLineCount = mMaxLineCount;
        WidgetText.spacingX = ScaledSpacing(mSpacingX);
        WidgetText.spacingY = ScaledSpacing(mSpacingY);
        bool dynamic = trueTypeFont != null;
        WidgetText.fontScale = GlyphScale(dynamic);
        SetTextFonts(bitmap);
        float density = WidgetText.pixelDensity;
        if (dynamic && keepCrisp)
        {
            UIRoot rt = root;
            if (rt != null)
                density = rt.pixelSizeAdjustment;
        }
        else
        {
            density = 1f;
        }
        WidgetText.pixelDensity = density;
        if (mPixelDensity != density)
        {
            ProcessText(false, false);
            WidgetText.rectWidth = mWidth;
            WidgetText.rectHeight = mHeight;
        }
        WidgetText.alignment = ConcreteAlignment();
        WidgetText.Update();
    }

    // A font forwarding to a dynamic one draws with that engine font.
    void SetTextFonts(UIFont bitmap)
    {
        if (bitmap == null)
        {
            WidgetText.dynamicFont = trueTypeFont;
            WidgetText.bitmapFont = null;
            return;
        }
        UIFont last = bitmap;
        for (int guard = 0; last.replacement != null && guard < 64; ++guard)
            last = last.replacement;
        if (last.isDynamic)
        {
            WidgetText.dynamicFont = last.dynamicFont;
            WidgetText.bitmapFont = null;
        }
        else
        {
            WidgetText.bitmapFont = last;
            WidgetText.dynamicFont = null;
        }
    }

    WidgetText.Alignment ConcreteAlignment()
    {
        if (mAlignment != WidgetText.Alignment.Automatic)
            return mAlignment;
        switch (pivot)
        {
            case Pivot.TopLeft:
            case Pivot.Left:
            case Pivot.BottomLeft:
                return WidgetText.Alignment.Left;
            case Pivot.TopRight:
            case Pivot.Right:
            case Pivot.BottomRight:
                return WidgetText.Alignment.Right;
            default:
                return WidgetText.Alignment.Center;
        }
    }

    public void AssumeNaturalSize()
    {
        if (ambigiousFont == null)
            return;
        mWidth = UnboundedSize;
        mHeight = UnboundedSize;
        ProcessText(false, true);
        mWidth = EvenSize(Mathf.RoundToInt(mMeasuredSize.x));
        mHeight = EvenSize(Mathf.RoundToInt(mMeasuredSize.y));
        MarkAsChanged();
    }

    // Never smaller than the text or the font.
    public override void MakePixelPerfect()
    {
        if (ambigiousFont == null)
        {
            base.MakePixelPerfect();
            return;
        }
        Vector3 pos = cachedTransform.localPosition;
        pos.x = Mathf.RoundToInt(pos.x);
        pos.y = Mathf.RoundToInt(pos.y);
        pos.z = Mathf.RoundToInt(pos.z);
        cachedTransform.localPosition = pos;
        cachedTransform.localScale = Vector3.one;
        if (mOverflow == Overflow.FitBoth)
        {
            AssumeNaturalSize();
            return;
        }
        int w = width;
        int h = height;
        Overflow over = mOverflow;
        if (over != Overflow.FitHeight)
            mWidth = UnboundedSize;
        mHeight = UnboundedSize;
        mOverflow = Overflow.Shrink;
        ProcessText(false, true);
        mOverflow = over;
        UIFont bitmap = bitmapFont;
        int minX = Mathf.Max(Mathf.RoundToInt(mMeasuredSize.x), bitmap != null ? bitmap.defaultSize : minWidth);
        int minY = Mathf.Max(Mathf.RoundToInt(mMeasuredSize.y), bitmap != null ? bitmap.defaultSize : minHeight);
        mWidth = Mathf.Max(w, minX);
        mHeight = Mathf.Max(h, minY);
        MarkAsChanged();
    }

    public bool Wrap(string text, out string final)
    {
        return Wrap(text, out final, UnboundedArea);
    }

    public bool Wrap(string text, out string final, int height)
    {
        UpdateWidgetText();
        WidgetText.rectHeight = height;
        bool fits = WidgetText.WrapText(text, out final);
        ClearTextFonts();
        return fits;
    }

    public int CalculateOffsetToFit(string text)
    {
        UpdateWidgetText();
        WidgetText.supportEncoding = false;
        WidgetText.symbolStyle = WidgetText.SymbolStyle.None;
        int offset = WidgetText.CalculateOffsetToFit(text);
        ClearTextFonts();
        return offset;
    }
}
