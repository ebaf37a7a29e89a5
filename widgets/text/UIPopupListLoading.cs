using System.Collections;
using TolvarEngine;
using VuzerAroved;

// The lazy loads of the list's atlas and bitmap font from the folder of the resolution
// definition in use. The routines run on the framework's coroutine runner, which ends them once
// the popup is destroyed; OnDestroy releases the references being loaded.
public partial class UIPopupList
{
    [System.NonSerialized] RData mPendingAtlas;
    [System.NonSerialized] bool mAtlasLoading;
    [System.NonSerialized] UIPanel mCachedPanel;
    [System.NonSerialized] RData mPendingFont;
    [System.NonSerialized] bool mFontLoading;

    UIPanel Panel
    {
        get
        {
            if (mCachedPanel == null)
                mCachedPanel = WidgetTools.FindInParents<UIPanel>(transform);
            return mCachedPanel;
        }
    }

    // One load of each at a time: the routine outlives a disabled popup, so enabling it again
    // while the load runs must not start a second one, whose reference the first would take
    // and the second never give back.
    public void LoadAtlas()
    {
        if (!mAtlasLoading && WidgetTools.GetActive(gameObject) && !RData.IsNullOrEmpty(m_RdataAtlas))
            this.StartCoroutineAdvanced(LoadAtlasRoutine());
    }

    public void LoadFont()
    {
        if (!mFontLoading && WidgetTools.GetActive(gameObject) && !RData.IsNullOrEmpty(m_RDataFont))
            this.StartCoroutineAdvanced(LoadFontRoutine());
    }

    IEnumerator LoadAtlasRoutine()
    {
        mAtlasLoading = true;
        if (!RData.IsNullOrEmpty(m_RdataAtlas) && mAtlas == null)
        {
            string key;
            mPendingAtlas = InDefinitionFolder(m_RdataAtlas, out key);
            if (Application.isPlaying)
                yield return mPendingAtlas.Load();
            GameObject loaded = TakeLoaded(ref mPendingAtlas);
            TakePixelScale(key);
            if (loaded != null)
                mAtlas = loaded.GetComponent<UIAtlas>();
        }
        mAtlasLoading = false;
    }

    IEnumerator LoadFontRoutine()
    {
        mFontLoading = true;
        if (!RData.IsNullOrEmpty(m_RDataFont) && mBitmapFont == null)
        {
            string key;
            mPendingFont = InDefinitionFolder(m_RDataFont, out key);
            if (Application.isPlaying)
                yield return mPendingFont.Load();
            GameObject loaded = TakeLoaded(ref mPendingFont);
            TakePixelScale(key);
            if (loaded != null)
                mBitmapFont = loaded.GetComponent<UIFont>();
        }
        mFontLoading = false;
    }

    // The variant in the definition's folder when it exists (its key then is the empty text,
    // which names the definition in use), else the reference as given, keyed by its folder.
    static RData InDefinitionFolder(RData reference, out string key)
    {
        string path = WidgetRetinaManager.FolderOfCurrentDef(reference.path);
        RData variant = WidgetRetinaManager.ReferenceInFolder(reference, path);
        if (RData.IsNullOrEmpty(variant))
        {
            key = path;
            return reference;
        }
        key = "";
        return variant;
    }

    static GameObject TakeLoaded(ref RData pending)
    {
        if (pending == null)
            return null;
        GameObject loaded = pending.target as GameObject;
        pending.Dispose();
        pending = null;
        return loaded;
    }

    void TakePixelScale(string key)
    {
        UIPanel p = Panel;
        if (p != null && p.root != null)
            pixelScale = SetPixelPerfect(key);
    }

    public float SetPixelPerfect(string key)
    {
        return UISprite.DefinitionPixelSize(Panel, key);
    }

    void OnDestroy()
    {
        if (mPendingAtlas != null)
        {
            mPendingAtlas.Dispose();
            mPendingAtlas = null;
        }
        if (mPendingFont != null)
        {
            mPendingFont.Dispose();
            mPendingFont = null;
        }
    }
}
