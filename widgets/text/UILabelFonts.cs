using System.Collections;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Which font a label draws with, the lazy load of a bitmap font held as a data reference, and
// the registration of labels as users of a dynamic font: the rebuild handler is subscribed once
// per distinct dynamic font in use, not once per label.
public partial class UILabel
{
    public UIFont bitmapFont
    {
        get
        {
            if (mBitmapFont == null && !mFontLoadStarted)
                LoadAtlas();
            return mBitmapFont;
        }
        set
        {
            if (mBitmapFont == value)
                return;
            RemoveFromPanel();
            mBitmapFont = value;
            mTrueTypeFont = null;
            MarkAsChanged();
        }
    }

    public UIFont font
    {
        get { return bitmapFont; }
        set { bitmapFont = value; }
    }

    public Font trueTypeFont
    {
        get
        {
            if (mTrueTypeFont != null)
                return mTrueTypeFont;
            return mBitmapFont != null ? mBitmapFont.dynamicFont : null;
        }
        set
        {
            if (mTrueTypeFont == value)
                return;
            SetActiveFont(null);
            RemoveFromPanel();
            mTrueTypeFont = value;
            mChanged = true;
            mNeedsProcessing = true;
            mBitmapFont = null;
            SetActiveFont(value);
            ProcessAndRequest();
            if (mActiveFont != null)
                base.MarkAsChanged();
        }
    }

    public Object ambigiousFont
    {
        get
        {
            UIFont bitmap = bitmapFont;
            return bitmap != null ? (Object)bitmap : mTrueTypeFont;
        }
        set
        {
            UIFont bitmap = value as UIFont;
            if (bitmap != null)
                bitmapFont = bitmap;
            else
                trueTypeFont = value as Font;
        }
    }

    void SetActiveFont(Font fnt)
    {
        if (mActiveFont == fnt)
            return;
        Font old = mActiveFont;
        if (old != null)
        {
            int count;
            if (mFontUseCount.TryGetValue(old, out count))
            {
                count = Mathf.Max(0, --count);
                if (count == 0)
                {
                    mFontUseCount.Remove(old);
                    Font.textureRebuilt -= OnFontTextureChanged;
                }
                else
                {
                    mFontUseCount[old] = count;
                }
            }
            else
            {
                Font.textureRebuilt -= OnFontTextureChanged;
            }
        }
        mActiveFont = fnt;
        if (fnt == null)
            return;
        int used;
        if (!mFontUseCount.TryGetValue(fnt, out used))
            Font.textureRebuilt += OnFontTextureChanged;
        mFontUseCount[fnt] = used + 1;
    }

    // The number of dynamic fonts the rebuild handler is subscribed for.
    public static int dynamicFontsInUse { get { return mFontUseCount.Count; } }

    // Whichever font was rebuilt, every dynamic label asks for its characters again and is
    // rebuilt from the new texture coordinates.
    static void OnFontTextureChanged(Font font)
    {
        OnFontTextureChanged();
    }

    static void OnFontTextureChanged()
    {
        for (int i = 0; i < mLabelList.size; ++i)
        {
            UILabel label = mLabelList[i];
            if (label == null)
                continue;
            Font fnt = label.trueTypeFont;
            if (fnt == null)
                continue;
            fnt.RequestCharactersInTexture(label.mText, label.mFinalFontSize, label.mFontStyle);
            label.MarkAsChanged();
        }
    }

    // The bitmap font's data reference, in the default definition's folder; loaded on first use.
    public RData fontReference
    {
        get { return m_RDataFont; }
        set { m_RDataFont = value; }
    }

    public bool IsFontLoading()
    {
        return mFontLoadStarted;
    }

    public void LoadAtlas()
    {
        if (mFontLoadStarted || RData.IsNullOrEmpty(m_RDataFont))
            return;
        this.StartCoroutineAdvanced(LoadAtlasRoutine());
    }

    IEnumerator LoadAtlasRoutine()
    {
        mFontLoadStarted = true;
        if (!RData.IsNullOrEmpty(m_RDataFont) && mBitmapFont == null)
        {
            mLoadingFont = m_RDataFont;
            string path = ChooseDefinitionFont();
            if (Application.isPlaying)
            {
                yield return mLoadingFont.Load();
                TakeLoadedFont();
                TakeDefinitionSpacing(path);
            }
        }
        mFontLoadStarted = false;
        MarkAsChanged();
    }

    void TakeLoadedFont()
    {
        if (mLoadingFont == null)
            return;
        GameObject loaded = mLoadingFont.target as GameObject;
        mLoadingFont.Dispose();
        mLoadingFont = null;
        if (loaded != null)
            mBitmapFont = loaded.GetComponent<UIFont>();
    }
}
