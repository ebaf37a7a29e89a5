using System.Collections;
using TolvarEngine;
using VuzerAroved;

// The lazy atlas load and atlas switching. The load routine runs on the framework's coroutine
// runner, which ends it once the sprite is destroyed; the sprite's OnDestroy releases the
// reference being loaded, so the routine never releases it a second time.
public partial class UISprite
{
    [System.NonSerialized] RData mLoadingAtlas;
    [System.NonSerialized] bool mAtlasLoading;

    public bool IsAtlasLoading()
    {
        return mAtlasLoading;
    }

    public void LoadAtlas()
    {
        if (mAtlasLoading || RData.IsNullOrEmpty(m_RdataAtlas))
            return;
        mAtlasLoading = true;
        this.StartCoroutineAdvanced(LoadAtlasRoutine());
    }

    IEnumerator LoadAtlasRoutine()
    {
        mAtlasLoading = true;
        GameObject loaded = null;
        string loadedPath = null;
        if (!RData.IsNullOrEmpty(m_RdataAtlas) && mAtlas == null)
        {
            mLoadingAtlas = InDefinitionFolder(m_RdataAtlas);
            loadedPath = mLoadingAtlas.path;
            if (Application.isPlaying)
                yield return mLoadingAtlas.Load();
            if (this == null || mLoadingAtlas == null)
                yield break;
            loaded = mLoadingAtlas.target as GameObject;
            mLoadingAtlas.Dispose();
            mLoadingAtlas = null;
            UIPanel p = Panel;
            if (p != null && p.root != null)
                mPixelSizeFactor = SetPixelPerfect(loadedPath);
            if (loaded != null)
                mAtlas = loaded.GetComponent<UIAtlas>();
        }
        mAtlasLoading = false;
        MarkAsChanged();
    }

    // The reference in the folder of the definition in use when that asset exists, else as given.
    static RData InDefinitionFolder(RData reference)
    {
        if (!WidgetRetinaManager.IsInstantiated)
            return reference;
        string path = (reference.path ?? "").Replace(WidgetRetinaTexts.DefaultDefinitionName,
                                                      WidgetRetinaManager.Instance.CurrentDefUsed);
        RData resolved = WidgetRetinaManager.ReferenceInFolder(reference, path);
        return RData.IsNullOrEmpty(resolved) ? reference : resolved;
    }

    // The resolution factor of the definition whose folder the path names.
    public float SetPixelPerfect(string path)
    {
        return DefinitionPixelSize(Panel, path);
    }

    // The factor for the root above the panel; 1 without the retina manager or a root. Popup
    // lists ask it for their lists' atlases and fonts too.
    internal static float DefinitionPixelSize(UIPanel p, string path)
    {
        UIRoot r = (p != null) ? p.root : null;
        if (!WidgetRetinaManager.IsInstantiated || r == null)
            return 1f;
        int height = (r.scalingStyle == UIRoot.Scaling.FixedHeight) ? r.manualHeight : 0;
        return WidgetRetinaManager.Instance.GetPixelSize(height, path);
    }

    // The atlas asset of that name beside the current one (the current name replaced in the
    // folder path too). Only while the retina manager runs.
    public void ChangeAtlas(string atlasName)
    {
        if (!WidgetRetinaManager.IsInstantiated || (object)m_RdataAtlas == null)
            return;
        string path = (m_RdataAtlas.path ?? "").Replace(m_RdataAtlas.name, atlasName);
        RData reference = new RData(path, atlasName, m_RdataAtlas.Data.m_TypeName);
        m_RdataAtlas = reference;
        ChangeAtlas(reference);
    }

    // During a load the change waits for its end; otherwise the next use of `atlas` loads it.
    public void ChangeAtlas(RData reference)
    {
        if (!WidgetRetinaManager.IsInstantiated)
            return;
        if (mAtlasLoading)
        {
            StartCoroutine(ChangeAtlasRoutine(reference));
            return;
        }
        m_RdataAtlas = reference;
        mAtlas = null;
    }

    IEnumerator ChangeAtlasRoutine(RData reference)
    {
        while (mAtlasLoading)
            yield return 0;
        m_RdataAtlas = reference;
        mAtlas = null;
        LoadAtlas();
    }

    void OnDestroy()
    {
        RemoveFromPanel();
        mAtlas = null;
        if (mLoadingAtlas != null)
        {
            mLoadingAtlas.Dispose();
            mLoadingAtlas = null;
        }
    }
}
