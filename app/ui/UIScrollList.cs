using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // The app's virtualised list: one record per entry, views only for a window of entries
    // around the one under the list camera's centre, recycled through one pool per prefab. The
    // entries stand still in the list's transform; the list camera moves over them and the window
    // follows it (the layout half of the class). Filling is spread over frames: the pools first,
    // then the first window. Invariants after every operation: QtyToDisplay = min(entries, max
    // views); exactly the entries IndexStart .. IndexEnd have a view, an active child of the
    // list's transform; idle views are inactive children of the pool root, each in its own
    // prefab's pool. Main thread only.
    public partial class UIScrollList : RezuZarozuzer
    {
        public delegate void OnReposition();

        public Camera m_ScrollCamera;
        public UIScrollBar m_ScrollBar;
        public Component m_TouchReceiver;
        public bool m_Vertical;
        public ScrollAlignment m_Alignment = ScrollAlignment.Min;
        public float m_CrossOffset;
        public Vector2 m_Padding = Vector2.zero;
        public ScrollConstraint m_Constraint = ScrollConstraint.EntryCenters;
        public ScrollBarMode m_ScrollBarMode = ScrollBarMode.Always;
        public float m_DragScale = 1f;
        public bool m_AutoFreezeDrag = true;
        public bool m_CenterOnChild;
        public bool m_HideWhileInit;
        public int m_PoolBatchSize = 10;
        public int m_InitBatchSize = 10;

        static DefaultLogWrapper s_Log;

        // Every list, subclasses included, reports under the one name of this class.
        static DefaultLogWrapper Log
        {
            get { return s_Log ?? (s_Log = Debug.GetInternalLogger(typeof(UIScrollList).Assembly, Debug.GenerateLoggerName(typeof(UIScrollList), string.Empty))); }
        }

        readonly List<ChildData> children = new List<ChildData>();
        Dictionary<RData, PoolData> pools = new Dictionary<RData, PoolData>();
        int qtyToDisplay;
        protected int m_MaxDisplayCount;
        protected int m_HalfWindow;
        protected int indexStart;
        protected int indexCenter;
        protected int m_StartIndex;
        protected float m_StartScrollStrength;
        protected bool m_Initializing;
        protected bool m_Clearing;
        int savedCullingMask;
        Coroutine poolRoutine;
        // The progressive fill after the pools; Clear stops it with the pooling, or a fill begun
        // before a Clear would go on adding views to the entries of the next one.
        protected Coroutine fillRoutine;

        UIPanel panel;
        UIScreen screen;
        UIRoot root;
        SpringPosition springPosition;
        UIDraggableScrollCamera dragCamera;
        UIViewport viewPort;
        Transform scrolled;
        Transform listTransform;
        Transform poolRoot;

        public event Action OnEndInitScroll;
        public event Action<int> OnCenterIndexChanged;

        public List<ChildData> Children { get { return children; } }
        public IDictionary<RData, PoolData> Pools { get { return pools; } }
        public Transform PoolRoot { get { return poolRoot; } }
        public Transform ScrolledTransform { get { return scrolled; } }
        public UIDraggableScrollCamera DragCamera { get { return dragCamera; } }
        public UIViewport ViewPort { get { return viewPort; } }
        public bool InitDone { get; private set; }
        public bool IsInited { get; private set; }
        public virtual bool IgnoreConstraint { get { return false; } }

        public int QtyToDisplay
        {
            get { return qtyToDisplay; }
            set
            {
                if (value == qtyToDisplay)
                    return;
                qtyToDisplay = Mathf.Min(value, m_MaxDisplayCount);
            }
        }

        public virtual int IndexStart
        {
            get { return indexStart; }
            set { if (value != indexStart) SetIndexStart(value); }
        }

        public int IndexCenter
        {
            get { return GetIndexCenter(); }
            set { if (value != indexCenter) SetIndexCenter(value); }
        }

        public int IndexEnd { get { return GetIndexEnd(); } }
        public int IndexEndDisplay { get { return GetIndexEnd(); } }
        public int IndexStartDisplay { get { return IndexStart; } }
        public int HalfQtyTodisplay { get { return QtyToDisplay / 2; } }

        public virtual int GetIndexCenter() { return indexCenter; }
        public virtual void SetIndexCenter(int value) { indexCenter = value; }
        public virtual void SetIndexStart(int value) { indexStart = value; }

        public virtual int GetIndexEnd()
        {
            if (children.Count > 0 && QtyToDisplay < Mathf.Min(children.Count, m_MaxDisplayCount))
                Log.Error(string.Format(AppUiTexts.ListWindowOutOfStep, name, QtyToDisplay, children.Count, m_MaxDisplayCount), this);
            return IndexStart + QtyToDisplay - 1;
        }

        // Searched once: a list without a root would otherwise search its parents at every
        // placement.
        bool rootSearched;

        public UIRoot Root
        {
            get
            {
                if (!rootSearched || (object)root != null && root == null)
                {
                    root = WidgetTools.FindInParents<UIRoot>(gameObject);
                    rootSearched = true;
                }
                return root;
            }
        }

        public SpringPosition SpringPos
        {
            get
            {
                if (springPosition == null && m_ScrollCamera != null)
                    springPosition = m_ScrollCamera.GetComponent<SpringPosition>();
                return springPosition;
            }
        }

        // ---- Lifecycle -----------------------------------------------------------------------

        protected virtual void Awake()
        {
            listTransform = transform;
            GameObject pool = WidgetTools.AddChild(transform.parent != null ? transform.parent.gameObject : gameObject);
            pool.name = AppUiTexts.PoolRootName;
            poolRoot = pool.transform;
            if (m_ScrollCamera == null)
            {
                Log.Warn(string.Format(AppUiTexts.ListWithoutCamera, name), this);
                return;
            }
            dragCamera = m_ScrollCamera.GetComponent<UIDraggableScrollCamera>();
            viewPort = m_ScrollCamera.GetComponent<UIViewport>();
            scrolled = dragCamera != null ? dragCamera.transform : m_ScrollCamera.transform;
            if (dragCamera != null)
            {
                dragCamera.scale = m_Vertical ? new Vector2(0f, m_DragScale) : new Vector2(m_DragScale, 0f);
                dragCamera.ScrollRef = this;
            }
        }

        void Start() { Init(); }

        public virtual void Init()
        {
            panel = WidgetTools.FindInParents<UIPanel>(gameObject);
            if (m_ScrollCamera != null)
            {
                AddListCamera(panel != null ? WidgetTools.FindInParents<UIScreen>(panel.gameObject) : null);
                screen = GetScreenRef();
                AddListCamera(screen);
            }
            if (Application.isPlaying)
            {
                RefreshValueDimensions();
                if (m_ScrollBar != null)
                {
                    EventDelegate.Add(m_ScrollBar.onChange, OnChangeValueScrollBar);
                    m_ScrollBar.onDragFinished += OnDragFinishedValueScrollBar;
                    m_ScrollBar.alpha = m_ScrollBarMode == ScrollBarMode.Always || AllRenderCanBeDisplay() ? 1f : 0f;
                }
                SetScrollbars();
            }
            InitDone = true;
        }

        void AddListCamera(UIScreen owner)
        {
            if (owner != null && !owner.m_Cameras.Contains(m_ScrollCamera))
                owner.m_Cameras.Add(m_ScrollCamera);
        }

        public virtual UIScreen GetScreenRef() { return WidgetTools.FindInParents<UIScreen>(gameObject); }

        protected virtual void OnDestroy()
        {
            Clear();
            if (m_ScrollBar != null)
                m_ScrollBar.onDragFinished -= OnDragFinishedValueScrollBar;
            if (screen != null && screen.m_Cameras.Contains(m_ScrollCamera))
                screen.m_Cameras.Remove(m_ScrollCamera);
        }

        // ---- Filling -------------------------------------------------------------------------

        public virtual void InitScrollList(int maxDisplayCount, List<DataModelScroll> data) { InitScrollList(0, 0, maxDisplayCount, data, null); }
        public virtual void InitScrollList(int maxDisplayCount, List<DataModelScroll> data, Action onEnd) { InitScrollList(0, 0, maxDisplayCount, data, onEnd); }
        public virtual void InitScrollList(int startIndex, int maxDisplayCount, List<DataModelScroll> data) { InitScrollList(startIndex, 0, maxDisplayCount, data, null); }
        public virtual void InitScrollList(int startIndex, int maxDisplayCount, List<DataModelScroll> data, Action onEnd) { InitScrollList(startIndex, 0, maxDisplayCount, data, onEnd); }
        public virtual void InitScrollList(int startIndex, int scrollStrength, int maxDisplayCount, List<DataModelScroll> data) { InitScrollList(startIndex, scrollStrength, maxDisplayCount, data, null); }

        // A filled list is refilled only after Clear. The start index is capped at the last
        // entry: the count itself would address past the list.
        public virtual void InitScrollList(int startIndex, int scrollStrength, int maxDisplayCount, List<DataModelScroll> data, Action onEnd)
        {
            if (m_Initializing || IsInited)
            {
                Log.Error(string.Format(AppUiTexts.ListAlreadyFilled, name), this);
                return;
            }
            m_Initializing = true;
            if (m_HideWhileInit && m_ScrollCamera != null)
            {
                savedCullingMask = m_ScrollCamera.cullingMask;
                m_ScrollCamera.cullingMask = 0;
            }
            if (m_ScrollBar != null && data.Count == 0 && m_ScrollBar.foregroundWidget != null)
                m_ScrollBar.foregroundWidget.gameObject.SetActive(false);
            if (dragCamera != null)
                dragCamera.CenterOnChild = m_CenterOnChild;
            m_MaxDisplayCount = maxDisplayCount;
            QtyToDisplay = data.Count;
            m_StartIndex = Mathf.Max(0, Mathf.Min(startIndex, data.Count - 1));
            indexCenter = 0;
            IndexStart = 0;
            m_HalfWindow = maxDisplayCount / 2;
            OnEndInitScroll = onEnd;
            m_StartScrollStrength = scrollStrength;
            m_ScrollBarSetByList = true;
            if (scrolled != null)
                scrolled.localPosition = Vector3.zero;
            listTransform.localPosition = Vector3.zero;
            foreach (DataModelScroll model in data)
                children.Add(new ChildData(new Bounds(), null, model));
            if (poolRoutine != null)
                StopCoroutine(poolRoutine);
            poolRoutine = StartCoroutine(PoolModel());
        }

        public virtual IEnumerator PoolModel()
        {
            pools = new Dictionary<RData, PoolData>();
            ForgetPoolLookup();
            foreach (RData prefab in DistinctPrefabs())
            {
                List<ScrollableRenderer> views = new List<ScrollableRenderer>();
                for (int k = 1; k <= QtyToDisplay + 1; k++)
                {
                    ScrollableRenderer view = GeneratePoolModel(prefab);
                    if (k % m_PoolBatchSize == 0)
                        yield return null;
                    if (view != null)
                        views.Add(view);
                }
                if (views.Count == 0)
                    Log.Error(string.Format(AppUiTexts.PrefabWithoutRenderer, prefab), this);
                else
                    pools[prefab] = new PoolData(views[0].RendererBoundsRefresh, views);
                ForgetPoolLookup();
            }
            foreach (ChildData child in children)
            {
                PoolData pool;
                if (pools.TryGetValue(child.DataModel.Prefab, out pool))
                    child.Bounds = pool.Bounds;
            }
            poolRoutine = null;
            InitProgress();
        }

        List<RData> DistinctPrefabs()
        {
            List<RData> prefabs = new List<RData>();
            foreach (ChildData child in children)
            {
                if (!prefabs.Contains(child.DataModel.Prefab))
                    prefabs.Add(child.DataModel.Prefab);
            }
            return prefabs;
        }

        public virtual void InitProgress() { fillRoutine = StartCoroutine(InitProgressive()); }

        public IEnumerator InitProgressive()
        {
            yield return null;
            if (children.Count == 0)
            {
                EndInitScroll();
                yield break;
            }
            int start = m_StartScrollStrength != 0f ? 0 : m_StartIndex;
            children[start].Position = SetPosition(children[start].Bounds);
            indexCenter = start;
            int first = start + QtyToDisplay / 2 < children.Count ? start - QtyToDisplay / 2 : children.Count - m_MaxDisplayCount;
            IndexStart = Mathf.Max(0, first);
            RefreshPosition();
            SetAlignmentScroll();
            AddItemInternalInit(IndexStart, GetModelIndexFromPool(IndexStart));
            for (int i = IndexStart + 1; i <= GetIndexEnd(); i++)
            {
                AddItemInternal(i, GetModelIndexFromPool(i), false);
                if ((i + 1) % m_InitBatchSize == 0)
                    yield return null;
            }
            EndInitScroll();
        }

        // A fill stopped half-way never reaches EndInitScroll, which shows a hidden list again.
        void StopFill()
        {
            if (!m_Initializing)
                return;
            if (poolRoutine != null)
                StopCoroutine(poolRoutine);
            if (fillRoutine != null)
                StopCoroutine(fillRoutine);
            poolRoutine = null;
            fillRoutine = null;
            if (m_HideWhileInit && m_ScrollCamera != null)
                m_ScrollCamera.cullingMask = savedCullingMask;
        }

        public virtual void EndInitScroll()
        {
            fillRoutine = null;
            IsInited = true;
            CheckAutoFreezeDrag();
            SetScrollbars();
            if (m_StartScrollStrength > 0f && children.Count > 0)
                ScrollTo(m_StartIndex, m_StartScrollStrength, null);
            if (OnEndInitScroll != null)
                OnEndInitScroll();
            if (m_HideWhileInit && m_ScrollCamera != null)
                m_ScrollCamera.cullingMask = savedCullingMask;
            m_Initializing = false;
        }

        // ---- Pools ---------------------------------------------------------------------------

        // Null when the prefab's copy has no view component (the copy stays where it is).
        public virtual ScrollableRenderer GeneratePoolModel(RData prefab)
        {
            ScrollableRenderer view = Instantiate(prefab);
            if (view == null)
                return null;
            Park(view);
            view.m_RDataRef = prefab;
            view.UIDragCameraRef = dragCamera;
            view.CalculBounds();
            return view;
        }

        static ScrollableRenderer Instantiate(RData prefab)
        {
            GameObject original = prefab == null ? null : prefab.target as GameObject;
            if (original == null)
                return null;
            GameObject copy = (GameObject)VuzerAroved.Object.Instantiate(original);
            return copy.GetComponent<ScrollableRenderer>();
        }

        public virtual void AddModelOnPool(RData prefab, int count)
        {
            List<ScrollableRenderer> views = new List<ScrollableRenderer>();
            for (int i = 0; i < count; i++)
            {
                ScrollableRenderer view = GeneratePoolModel(prefab);
                if (view == null)
                    Log.Error(string.Format(AppUiTexts.PrefabWithoutRenderer, prefab), this);
                else
                    views.Add(view);
            }
            if (views.Count == 0)
            {
                Log.Error(string.Format(AppUiTexts.PrefabWithoutRenderer, prefab), this);
                return;
            }
            PoolData pool;
            if (pools.TryGetValue(prefab, out pool))
            {
                pool.Renderers.AddRange(views);
                pool.CreatedCount += views.Count;
            }
            else
            {
                pools[prefab] = new PoolData(views[0].RendererBoundsRefresh, views);
                ForgetPoolLookup();
            }
        }

        public virtual ScrollableRenderer GetModelFromPool(RData prefab)
        {
            PoolData pool;
            if (!TryGetPool(prefab, out pool))
            {
                Log.Error(string.Format(AppUiTexts.PrefabWithoutPool, prefab), this);
                return null;
            }
            ScrollableRenderer view;
            if (pool.Renderers.Count > 0)
            {
                view = pool.Renderers[0];
                pool.Renderers.RemoveAt(0);
            }
            else
            {
                view = Instantiate(prefab);
                if (view == null)
                {
                    Log.Error(string.Format(AppUiTexts.PrefabWithoutRenderer, prefab), this);
                    return null;
                }
                view.m_RDataRef = prefab;
            }
            view.ViewTransform.ChangeParentKeepScale(listTransform);
            view.listParent = listTransform;
            view.ViewObject.SetActive(true);
            return view;
        }

        public virtual ScrollableRenderer GetModelIndexFromPool(int index)
        {
            return GetModelFromPool(children[index].DataModel.Prefab);
        }

        // The last pool found, by reference to its key: a window slide looks the same prefab up
        // twice, and hashing its GUID text costs as much as an engine call. Every change of the
        // pools dictionary forgets it.
        RData lastPoolKey;
        PoolData lastPool;

        bool TryGetPool(RData prefab, out PoolData pool)
        {
            if (ReferenceEquals(prefab, lastPoolKey) && lastPool != null)
            {
                pool = lastPool;
                return true;
            }
            if (prefab == null || !pools.TryGetValue(prefab, out pool))
            {
                pool = null;
                return false;
            }
            lastPoolKey = prefab;
            lastPool = pool;
            return true;
        }

        void ForgetPoolLookup()
        {
            lastPoolKey = null;
            lastPool = null;
        }

        // An idle view: inactive under the pool root.
        void Park(ScrollableRenderer view)
        {
            view.ViewTransform.ChangeParentKeepScale(poolRoot);
            view.listParent = poolRoot;
            view.ViewObject.SetActive(false);
        }

        public virtual void PushRendererOnPool(ScrollableRenderer view)
        {
            if (view == null)
                return;
            if (RData.IsNullOrEmpty(view.m_RDataRef))
            {
                Destroy(view.gameObject);
                return;
            }
            view.OnPool();
            Park(view);
            PoolData pool;
            if (!TryGetPool(view.m_RDataRef, out pool))
            {
                pool = new PoolData(view.RendererBoundsRefresh, new List<ScrollableRenderer>());
                pools[view.m_RDataRef] = pool;
                ForgetPoolLookup();
            }
            pool.Renderers.Add(view);
        }

        public virtual void ClearPool()
        {
            foreach (PoolData pool in pools.Values)
            {
                foreach (ScrollableRenderer view in pool.Renderers)
                {
                    if (view != null)
                        Destroy(view.gameObject);
                }
                pool.Renderers.Clear();
            }
            pools.Clear();
            ForgetPoolLookup();
        }

        // ---- Binding views to entries --------------------------------------------------------

        // A view just taken from its pool is already under the list. The list tracks where it put
        // each view (listParent); code that moves a view elsewhere clears that field.
        public virtual void ParentModel(ScrollableRenderer view)
        {
            if (ReferenceEquals(view.listParent, listTransform))
                return;
            view.ViewTransform.ChangeParentKeepScale(listTransform);
            view.listParent = listTransform;
        }

        public virtual void SetModel(int index, ScrollableRenderer view)
        {
            Bind(index, view, view.transform.localPosition);
        }

        // The binding with the position the caller has just written, read back from no engine.
        void Bind(int index, ScrollableRenderer view, Vector3 position)
        {
            ChildData child = children[index];
            child.Renderer = view;
            child.Position = position;
            view.OnUnPool(child.DataModel.Data);
        }

        public virtual void AddItemInternal(int index, ScrollableRenderer view, bool before)
        {
            if (view == null)
                return;
            ParentModel(view);
            Vector3 position = RepositionVariableSize(index, before);
            view.ViewTransform.localPosition = position;
            Bind(index, view, position);
        }

        public virtual void AddItemInternalInit(int index, ScrollableRenderer view)
        {
            if (view == null)
                return;
            ParentModel(view);
            Vector3 position = children[index].Position;
            view.ViewTransform.localPosition = position;
            Bind(index, view, position);
        }

        public virtual void RemoveItemInternal(int index)
        {
            ScrollableRenderer view = children[index].Renderer;
            children[index].Renderer = null;
            PushRendererOnPool(view);
        }

        // ---- Search and clearing -------------------------------------------------------------

        public virtual int FindIndexInChildren(object data)
        {
            if (!IsInited || children.Count == 0)
                return -1;
            for (int i = 0; i < children.Count; i++)
            {
                if (ReferenceEquals(children[i].DataModel.Data, data))
                    return i;
            }
            return -1;
        }

        public virtual void Clear()
        {
            StopFill();
            m_Clearing = true;
            foreach (ChildData child in children)
            {
                PushRendererOnPool(child.Renderer);
                child.Renderer = null;
            }
            ClearPool();
            // Views a stopped pooling had made but not yet pooled are parked there too.
            if (poolRoot != null)
                for (int i = poolRoot.childCount - 1; i >= 0; --i)
                    Destroy(poolRoot.GetChild(i).gameObject);
            children.Clear();
            m_Initializing = false;
            IsInited = false;
            qtyToDisplay = 0;
            m_Clearing = false;
            SetScrollbars();
        }
    }
}
