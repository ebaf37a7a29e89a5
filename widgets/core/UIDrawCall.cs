using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// One batch on screen: a game object of its own with a mesh, a filter, a renderer and a
// material made for the batch. Panels append the panel-space quads of consecutive widgets that
// share material, texture and shader and ask the call to upload them; just before it is drawn
// it hands its panel's clip regions (and those of the clipping panels above) to the material.
// Calls are pooled: a released call is deactivated and kept for reuse. Main thread only: the
// class-wide lists and the index-buffer cache are not locked.
public class UIDrawCall : RezuZarozuzer
{
    // Below the 16-bit index limit: the largest batch is 64996 vertices (16249 quads).
    const int VertexLimit = 65000;
    // Index buffers are shared by length; more than this many cached evicts the oldest.
    const int MostCachedIndexBuffers = 10;
    const int MostClipRegions = 4;
    const int HideAndDontSave = 52;
    const int HideAndDontSaveNotEditable = 60;
    // A clip edge of zero softness is this sharp: a hard edge.
    const float HardEdgeSharpness = 1000f;
    const float MostClipTilt = 0.001f;
    const float DegreesToRadians = 0.017453292f;

    static BetterList<UIDrawCall> mActiveList = new BetterList<UIDrawCall>();
    static BetterList<UIDrawCall> mInactiveList = new BetterList<UIDrawCall>();
    static List<int[]> indexBufferCache = new List<int[]>(MostCachedIndexBuffers);
    static int[] clipRangeIds;
    static int[] clipArgsIds;

    public int minDepth = int.MaxValue;
    public int maxDepth = int.MinValue;
    public UIPanel ownerPanel;
    public UIPanel panel;
    public bool alwaysVisible;

    public BetterList<Vector3> vertices = new BetterList<Vector3>();
    public BetterList<Vector3> normals = new BetterList<Vector3>();
    public BetterList<Vector4> tangents = new BetterList<Vector4>();
    public BetterList<Vector2> texCoords = new BetterList<Vector2>();
    public BetterList<Color32> colors = new BetterList<Color32>();

    Material mBaseMaterial;
    Texture mMainTexture;
    Shader mShader;
    int mClipCount;
    Transform mTrans;
    Mesh mMesh;
    MeshFilter mFilter;
    MeshRenderer mRenderer;
    Material mDynamicMat;
    int[] mIndices;
    bool mRebuildMat = true;
    bool mLegacyShader;
    bool mShaderMissing;
    int mRenderQueue = 3000;
    int mTriangles;

    // Set by the panel when a widget of the batch changed; cleared when it refills the call.
    public bool needsRefill;

    public static BetterList<UIDrawCall> list { get { return mActiveList; } }
    public static BetterList<UIDrawCall> activeList { get { return mActiveList; } }
    public static BetterList<UIDrawCall> inactiveList { get { return mInactiveList; } }

    public int renderQueue
    {
        get { return mRenderQueue; }
        set
        {
            if (mRenderQueue == value)
                return;
            mRenderQueue = value;
            if (mDynamicMat != null)
                mDynamicMat.renderQueue = value;
        }
    }

    public int sortingOrder
    {
        get { return (mRenderer != null) ? mRenderer.sortingOrder : 0; }
        set
        {
            if (mRenderer != null && mRenderer.sortingOrder != value)
                mRenderer.sortingOrder = value;
        }
    }

    public int finalRenderQueue
    {
        get { return (mDynamicMat != null) ? mDynamicMat.renderQueue : mRenderQueue; }
    }

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public Material baseMaterial
    {
        get { return mBaseMaterial; }
        set
        {
            if (mBaseMaterial != value)
            {
                mBaseMaterial = value;
                mRebuildMat = true;
            }
        }
    }

    public Material dynamicMaterial { get { return mDynamicMat; } }

    public Texture mainTexture
    {
        get { return mMainTexture; }
        set
        {
            mMainTexture = value;
            if (mDynamicMat != null)
                mDynamicMat.mainTexture = value;
        }
    }

    public Shader shader
    {
        get { return mShader; }
        set
        {
            if (mShader != value)
            {
                mShader = value;
                mRebuildMat = true;
            }
        }
    }

    public int triangles { get { return (mMesh != null) ? mTriangles : 0; } }

    public bool isClipped { get { return mClipCount != 0; } }

    // The number of clip regions the current material was made for.
    public int clipRegionCount { get { return mClipCount; } }

    public bool legacyClipShader { get { return mLegacyShader; } }

    // The index buffer last given to the mesh (shared with the cache).
    public int[] indexBuffer { get { return mIndices; } }

    public static int cachedIndexBufferCount { get { return indexBufferCache.Count; } }

    public static UIDrawCall Create(UIPanel panel, Material mat, Texture tex, Shader shader)
    {
        return Create(null, panel, mat, tex, shader);
    }

    public static UIDrawCall Create(string name, UIPanel pan, Material mat, Texture tex, Shader shader)
    {
        UIDrawCall dc = Create(name);
        dc.gameObject.layer = pan.cachedGameObject.layer;
        dc.baseMaterial = mat;
        dc.mainTexture = tex;
        dc.shader = shader;
        dc.renderQueue = pan.baseRenderQueue;
        dc.sortingOrder = pan.sortingOrder;
        dc.ownerPanel = pan;
        return dc;
    }

    // A pooled call keeps its mesh, components and index buffer; its material went with its
    // disable, and its enable marks the material for rebuilding.
    static UIDrawCall Create(string name)
    {
        if (mInactiveList.size > 0)
        {
            UIDrawCall pooled = mInactiveList.Pop();
            mActiveList.Add(pooled);
            if (name != null)
                pooled.name = name;
            pooled.gameObject.SetActive(true);
            return pooled;
        }
        GameObject go = new GameObject(name);
        Object.DontDestroyOnLoad(go);
        UIDrawCall created = go.AddComponent<UIDrawCall>();
        mActiveList.Add(created);
        return created;
    }

    public static int Count(UIPanel panel)
    {
        int count = 0;
        for (int i = 0; i < mActiveList.size; ++i)
            if (mActiveList.buffer[i].ownerPanel == panel)
                ++count;
        return count;
    }

    // The base shader name with the legacy fragment modernised and any clip-count suffix,
    // hidden prefix and legacy clip suffix taken off.
    public static string NormalizeShaderName(string name)
    {
        name = name.Replace(WidgetCoreTexts.LegacyShaderFragment, WidgetCoreTexts.CurrentShaderFragment);
        if (name.Length > 2 && name[name.Length - 2] == ' ')
        {
            char last = name[name.Length - 1];
            if (last >= '1' && last <= '9')
                name = name.Substring(0, name.Length - 2);
        }
        if (name.StartsWith(WidgetCoreTexts.HiddenShaderPrefix))
            name = name.Substring(WidgetCoreTexts.HiddenShaderPrefix.Length);
        return name.Replace(WidgetCoreTexts.LegacyClipSuffix, "");
    }

    string BaseShaderName()
    {
        if (mShader != null)
            return mShader.name;
        if (mBaseMaterial != null)
            return mBaseMaterial.shader.name;
        return WidgetCoreTexts.DefaultShader;
    }

    void CreateMaterial()
    {
        mLegacyShader = false;
        mClipCount = panel.clipCount;
        string shaderName = NormalizeShaderName(BaseShaderName());
        bool found = FindShaderVariant(shaderName);
        mDynamicMat = null;
        mShaderMissing = (mBaseMaterial == null && mShader == null);
        if (mShaderMissing)
        {
            // No widget shader and none under the default name: there is nothing to draw with.
            Debug.LogError(string.Format(WidgetCoreTexts.NoShaderError, shaderName, mClipCount));
            return;
        }
        if (mBaseMaterial != null)
        {
            mDynamicMat = new Material(mBaseMaterial);
            mDynamicMat.hideFlags = (HideFlags)HideAndDontSaveNotEditable;
            mDynamicMat.CopyPropertiesFromMaterial(mBaseMaterial);
            string[] keywords = mBaseMaterial.shaderKeywords;
            for (int i = 0; i < keywords.Length; ++i)
                mDynamicMat.EnableKeyword(keywords[i]);
            if (found)
                mDynamicMat.shader = mShader;
            else if (mClipCount != 0)
                Debug.LogError(string.Format(WidgetCoreTexts.MissingClipShaderError, shaderName, mClipCount));
        }
        else
        {
            // Only a batch with a base material reports a missing clipped variant; one on a
            // widget's own shader draws unclipped quietly, or every rebuild of such a widget
            // under clipping panels would log again.
            mDynamicMat = new Material(mShader);
            mDynamicMat.hideFlags = (HideFlags)HideAndDontSaveNotEditable;
        }
    }

    // Each clip count has its own variant, hidden first, then visible, then (for one region)
    // the legacy single-region shader. Answers whether one was found. A miss keeps `shader`:
    // the batch draws with the widget's own shader, and finds its variants again once the
    // clip count changes.
    bool FindShaderVariant(string shaderName)
    {
        Shader found;
        if (mClipCount == 0)
        {
            found = Shader.Find(shaderName);
        }
        else
        {
            string variant = shaderName + " " + mClipCount;
            found = Shader.Find(WidgetCoreTexts.HiddenShaderPrefix + variant);
            if (found == null)
                found = Shader.Find(variant);
            if (found == null && mClipCount == 1)
            {
                found = Shader.Find(shaderName + WidgetCoreTexts.LegacyClipSuffix);
                mLegacyShader = (found != null);
            }
        }
        if (found == null)
            return false;
        shader = found;
        return true;
    }

    Material RebuildMaterial()
    {
        WidgetTools.DestroyImmediate(mDynamicMat);
        CreateMaterial();
        if (mDynamicMat == null)
        {
            if (mRenderer != null)
                mRenderer.sharedMaterials = new Material[] { };
            return null;
        }
        mDynamicMat.renderQueue = mRenderQueue;
        if (mMainTexture != null)
            mDynamicMat.mainTexture = mMainTexture;
        if (mRenderer != null)
            mRenderer.sharedMaterials = new Material[] { mDynamicMat };
        return mDynamicMat;
    }

    // A batch left without a material for want of a shader is not retried (nor its error
    // logged again) every frame: only a change of material, shader or clip count retries it.
    void UpdateMaterials()
    {
        if (mRebuildMat || (mDynamicMat == null && !mShaderMissing) || mClipCount != panel.clipCount)
        {
            RebuildMaterial();
            mRebuildMat = false;
        }
        else if (mRenderer.sharedMaterial != mDynamicMat)
        {
            mRenderer.sharedMaterials = new Material[] { mDynamicMat };
        }
    }

    // Uploads the batch buffers into the mesh and empties them (capacity kept) in every case.
    public void UpdateGeometry()
    {
        int count = vertices.size;
        if (count > 0 && count == texCoords.size && count == colors.size && (count % 4) == 0)
            UploadQuads(count);
        else
            RejectQuads(count);
        vertices.Clear();
        texCoords.Clear();
        colors.Clear();
        normals.Clear();
        tangents.Clear();
    }

    // The call's own mesh is the one the filter shows. The filter's `mesh` getter would make a
    // copy of it (the filter does not own it), which nothing destroys.
    void RejectQuads(int count)
    {
        if (mMesh != null)
            mMesh.Clear();
        Debug.LogError(string.Format(WidgetCoreTexts.QuadCountError, count, texCoords.size, colors.size));
    }

    void UploadQuads(int count)
    {
        if (mFilter == null)
            mFilter = gameObject.GetComponent<MeshFilter>();
        if (mFilter == null)
            mFilter = gameObject.AddComponent<MeshFilter>();
        if (count < VertexLimit)
            FillMesh(count);
        else
            RefuseOversizedBatch(count);
        if (mRenderer == null)
            mRenderer = gameObject.GetComponent<MeshRenderer>();
        if (mRenderer == null)
            mRenderer = gameObject.AddComponent<MeshRenderer>();
        UpdateMaterials();
    }

    void RefuseOversizedBatch(int count)
    {
        mTriangles = 0;
        if (mMesh != null)
            mMesh.Clear();
        Debug.LogError(string.Format(WidgetCoreTexts.TooManyVerticesError, count));
    }

    void FillMesh(int count)
    {
        int indexCount = (count >> 1) * 3;
        bool setIndices = (mIndices == null || mIndices.Length != indexCount);
        if (mMesh == null)
        {
            mMesh = new Mesh();
            mMesh.hideFlags = (HideFlags)HideAndDontSave;
            mMesh.name = (mBaseMaterial != null) ? mBaseMaterial.name : WidgetCoreTexts.DefaultMeshName;
            mMesh.MarkDynamic();
            setIndices = true;
        }
        bool trim = NeedsTrim(count);
        mTriangles = count >> 1;
        if (trim || vertices.buffer.Length > VertexLimit)
            setIndices |= GiveTrimmedArrays(count, trim);
        else
            setIndices |= GiveBackingArrays();
        if (setIndices)
        {
            mIndices = GenerateCachedIndexBuffer(count, indexCount);
            mMesh.triangles = mIndices;
        }
        if (trim || !alwaysVisible)
            mMesh.RecalculateBounds();
        mFilter.mesh = mMesh;
    }

    // Trimmed when the streams' storage lengths disagree, when a non-sequential panel's mesh
    // no longer matches the storage, or when more than half of the storage is spare.
    bool NeedsTrim(int count)
    {
        int length = vertices.buffer.Length;
        if (texCoords.buffer.Length != length || colors.buffer.Length != length)
            return true;
        if (normals.buffer != null && normals.buffer.Length != length)
            return true;
        if (tangents.buffer != null && tangents.buffer.Length != length)
            return true;
        if (panel != null && panel.queueMode != UIPanel.RenderQueue.Sequential && mMesh.vertexCount != length)
            return true;
        return (count << 1) < length;
    }

    // The lists keep the trimmed arrays, so the next upload of the same count finds them full
    // and takes the copy-free branch. Returns whether the mesh was cleared.
    bool GiveTrimmedArrays(int count, bool trim)
    {
        bool cleared = false;
        if (trim || mMesh.vertexCount != count)
        {
            mMesh.Clear();
            cleared = true;
        }
        mMesh.vertices = vertices.ToArray();
        mMesh.uv = texCoords.ToArray();
        mMesh.colors32 = colors.ToArray();
        if (normals.size > 0)
            mMesh.normals = normals.ToArray();
        else
            normals.ToArray();
        if (tangents.size > 0)
            mMesh.tangents = tangents.ToArray();
        else
            tangents.ToArray();
        return cleared;
    }

    // The spare tail goes along: the index buffer never refers to it.
    bool GiveBackingArrays()
    {
        bool cleared = false;
        if (mMesh.vertexCount != vertices.buffer.Length)
        {
            mMesh.Clear();
            cleared = true;
        }
        mMesh.vertices = vertices.buffer;
        mMesh.uv = texCoords.buffer;
        mMesh.colors32 = colors.buffer;
        if (normals.buffer != null)
            mMesh.normals = normals.buffer;
        if (tangents.buffer != null)
            mMesh.tangents = tangents.buffer;
        return cleared;
    }

    // Triangles (0, 1, 2) and (2, 3, 0) of every quad. Arrays are shared by all calls and
    // never modified.
    public static int[] GenerateCachedIndexBuffer(int vertexCount, int indexCount)
    {
        for (int i = 0; i < indexBufferCache.Count; ++i)
            if (indexBufferCache[i].Length == indexCount)
                return indexBufferCache[i];
        int[] indices = new int[indexCount];
        int index = 0;
        for (int i = 0; i < vertexCount; i += 4)
        {
            indices[index++] = i;
            indices[index++] = i + 1;
            indices[index++] = i + 2;
            indices[index++] = i + 2;
            indices[index++] = i + 3;
            indices[index++] = i;
        }
        if (indexBufferCache.Count > MostCachedIndexBuffers)
            indexBufferCache.RemoveAt(0);
        indexBufferCache.Add(indices);
        return indices;
    }

    void OnWillRenderObject()
    {
        UpdateMaterials();
        if (mDynamicMat == null || mClipCount == 0)
            return;
        if (mLegacyShader)
            SetLegacyClipping();
        else
            SetClippingOfPanels();
    }

    void SetLegacyClipping()
    {
        Vector4 cr = panel.shaderClipRange;
        Vector2 soft = panel.clipSoftness;
        Vector2 sharpness = new Vector2(HardEdgeSharpness, HardEdgeSharpness);
        if (soft.x > 0f)
            sharpness.x = cr.z / soft.x;
        if (soft.y > 0f)
            sharpness.y = cr.w / soft.y;
        mDynamicMat.mainTextureOffset = new Vector2(-cr.x / cr.z, -cr.y / cr.w);
        mDynamicMat.mainTextureScale = new Vector2(1f / cr.z, 1f / cr.w);
        mDynamicMat.SetVector(WidgetCoreTexts.LegacyClipSharpness, new Vector4(sharpness.x, sharpness.y, 0f, 0f));
    }

    // Region i is the i-th clipping panel from the call's own panel upward; panels that do not
    // clip take no index.
    void SetClippingOfPanels()
    {
        int i = 0;
        for (UIPanel p = panel; p != null; p = p.parentPanel)
        {
            if (!p.hasClipping)
                continue;
            float angle = 0f;
            Vector4 cr = p.shaderClipRange;
            if (p != panel)
            {
                Vector3 pos = p.cachedTransform.InverseTransformPoint(panel.cachedTransform.position);
                cr.x -= pos.x;
                cr.y -= pos.y;
                Vector3 v0 = panel.cachedTransform.rotation.eulerAngles;
                Vector3 v1 = p.cachedTransform.rotation.eulerAngles;
                Vector3 diff = v1 - v0;
                diff.x = WidgetMath.WrapAngle(diff.x);
                diff.y = WidgetMath.WrapAngle(diff.y);
                diff.z = WidgetMath.WrapAngle(diff.z);
                if (Mathf.Abs(diff.x) > MostClipTilt || Mathf.Abs(diff.y) > MostClipTilt)
                    Debug.LogWarning(WidgetCoreTexts.RotatedClipWarning, panel);
                angle = diff.z;
            }
            SetClipping(i++, cr, p.clipSoftness, angle);
        }
    }

    // Region rectangle as offset and inverse half-size. Regions past the fourth are not passed.
    void SetClipping(int index, Vector4 cr, Vector2 soft, float angle)
    {
        if (index >= MostClipRegions)
            return;
        EnsureClipPropertyIds();
        mDynamicMat.SetVector(clipRangeIds[index], new Vector4(-cr.x / cr.z, -cr.y / cr.w, 1f / cr.z, 1f / cr.w));
        mDynamicMat.SetVector(clipArgsIds[index], ClipArguments(cr, soft, angle));
    }

    // The edge sharpness of a region (half-size over softness; a hard edge without softness)
    // and the sine and cosine of its angle in degrees, negated: the shader turns points back.
    public static Vector4 ClipArguments(Vector4 cr, Vector2 soft, float angle)
    {
        angle *= -DegreesToRadians;
        Vector2 sharpness = new Vector2(HardEdgeSharpness, HardEdgeSharpness);
        if (soft.x > 0f)
            sharpness.x = cr.z / soft.x;
        if (soft.y > 0f)
            sharpness.y = cr.w / soft.y;
        return new Vector4(sharpness.x, sharpness.y, Mathf.Sin(angle), Mathf.Cos(angle));
    }

    static void EnsureClipPropertyIds()
    {
        if (clipRangeIds != null)
            return;
        clipRangeIds = new int[MostClipRegions];
        clipArgsIds = new int[MostClipRegions];
        for (int i = 0; i < MostClipRegions; ++i)
        {
            clipRangeIds[i] = Shader.PropertyToID(WidgetCoreTexts.ClipRangeProperties[i]);
            clipArgsIds[i] = Shader.PropertyToID(WidgetCoreTexts.ClipArgsProperties[i]);
        }
    }

    void OnEnable()
    {
        mRebuildMat = true;
    }

    // The mesh and the index buffer stay for reuse from the pool.
    void OnDisable()
    {
        minDepth = int.MaxValue;
        maxDepth = int.MinValue;
        panel = null;
        ownerPanel = null;
        mBaseMaterial = null;
        mMainTexture = null;
        WidgetTools.DestroyImmediate(mDynamicMat);
        mDynamicMat = null;
        if (mRenderer != null)
            mRenderer.sharedMaterials = new Material[] { };
    }

    void OnDestroy()
    {
        WidgetTools.DestroyImmediate(mMesh);
        mMesh = null;
    }

    // Play mode: back to the pool (a call not in the active list is left alone).
    public static void Destroy(UIDrawCall dc)
    {
        if (!dc)
            return;
        if (Application.isPlaying)
        {
            if (mActiveList.Remove(dc))
            {
                dc.gameObject.SetActive(false);
                mInactiveList.Add(dc);
            }
        }
        else
        {
            mActiveList.Remove(dc);
            WidgetTools.DestroyImmediate(dc.gameObject);
        }
    }

    // The deactivated calls do not go to the pool.
    public static void ClearAll()
    {
        bool playing = Application.isPlaying;
        for (int i = mActiveList.size; i > 0; )
        {
            UIDrawCall dc = mActiveList.buffer[--i];
            if (!dc)
                continue;
            if (playing)
                dc.gameObject.SetActive(false);
            else
                WidgetTools.DestroyImmediate(dc.gameObject);
        }
        mActiveList.Clear();
    }

    public static void ReleaseInactive()
    {
        for (int i = mInactiveList.size; i > 0; )
        {
            UIDrawCall dc = mInactiveList.buffer[--i];
            if (dc)
                WidgetTools.DestroyImmediate(dc.gameObject);
        }
        mInactiveList.Clear();
    }

    public static void ReleaseAll()
    {
        ClearAll();
        ReleaseInactive();
    }
}
