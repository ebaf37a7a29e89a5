using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Events;
using VuzerAroved.Serialization;
using VuzerAroved.UI.CoroutineTween;

namespace VuzerAroved.UI
{
    // The base of every drawable element of a canvas. Setters only mark what is out of date and
    // queue the graphic; the rebuild pass regenerates its mesh and material once a frame and
    // hands them to the canvas renderer.
    [DisallowMultipleComponent]
    [RequireComponent(typeof(CanvasRenderer))]
    [RequireComponent(typeof(RectTransform))]
    [ExecuteInEditMode]
    public abstract class Graphic : UIBehaviour, ICanvasElement
    {
        static protected Material s_DefaultUI = null;
        static protected Texture2D s_WhiteTexture = null;
        static Mesh s_Mesh;
        static readonly VertexHelper s_VertexHelper = new VertexHelper();

        [FormerlySerializedAs("m_Mat")]
        [SerializeField] protected Material m_Material;
        [SerializeField] Color m_Color = Color.white;
        [SerializeField] bool m_RaycastTarget = true;

        [NonSerialized] RectTransform m_RectTransform;
        [NonSerialized] CanvasRenderer m_CanvasRender;
        [NonSerialized] Canvas m_Canvas;
        [NonSerialized] bool m_VertsDirty;
        [NonSerialized] bool m_MaterialDirty;
        [NonSerialized] protected DerudAction m_OnDirtyLayoutCallback;
        [NonSerialized] protected DerudAction m_OnDirtyVertsCallback;
        [NonSerialized] protected DerudAction m_OnDirtyMaterialCallback;
        [NonSerialized] readonly TweenRunner<ColorTween> m_ColorTweenRunner;

        protected Graphic()
        {
            m_ColorTweenRunner = new TweenRunner<ColorTween>();
            m_ColorTweenRunner.Init(this);
            useLegacyMeshGeneration = true;
        }

        protected bool useLegacyMeshGeneration { get; set; }

        public static Material defaultGraphicMaterial
        {
            get
            {
                if (s_DefaultUI == null)
                    s_DefaultUI = Canvas.GetDefaultCanvasMaterial();
                return s_DefaultUI;
            }
        }

        public virtual Color color
        {
            get { return m_Color; }
            set { if (SetPropertyUtility.SetColor(ref m_Color, value)) SetVerticesDirty(); }
        }

        public virtual bool raycastTarget
        {
            get { return m_RaycastTarget; }
            set { m_RaycastTarget = value; }
        }

        public virtual void SetAllDirty()
        {
            SetLayoutDirty();
            SetVerticesDirty();
            SetMaterialDirty();
        }

        public virtual void SetLayoutDirty()
        {
            if (!IsActive())
                return;
            LayoutRebuilder.MarkLayoutForRebuild(rectTransform);
            if (m_OnDirtyLayoutCallback != null)
                m_OnDirtyLayoutCallback();
        }

        public virtual void SetVerticesDirty()
        {
            if (!IsActive())
                return;
            m_VertsDirty = true;
            CanvasUpdateRegistry.RegisterCanvasElementForGraphicRebuild(this);
            if (m_OnDirtyVertsCallback != null)
                m_OnDirtyVertsCallback();
        }

        public virtual void SetMaterialDirty()
        {
            if (!IsActive())
                return;
            m_MaterialDirty = true;
            CanvasUpdateRegistry.RegisterCanvasElementForGraphicRebuild(this);
            if (m_OnDirtyMaterialCallback != null)
                m_OnDirtyMaterialCallback();
        }

        protected override void OnRectTransformDimensionsChange()
        {
            if (!gameObject.activeInHierarchy)
                return;
            // A size change during the layout stages is the layout's own doing.
            if (CanvasUpdateRegistry.IsRebuildingLayout())
            {
                SetVerticesDirty();
            }
            else
            {
                SetVerticesDirty();
                SetLayoutDirty();
            }
        }

        protected override void OnBeforeTransformParentChanged()
        {
            GraphicRegistry.UnregisterGraphicForCanvas(canvas, this);
            LayoutRebuilder.MarkLayoutForRebuild(rectTransform);
        }

        protected override void OnTransformParentChanged()
        {
            base.OnTransformParentChanged();
            m_Canvas = null;
            if (!IsActive())
                return;
            CacheCanvas();
            GraphicRegistry.RegisterGraphicForCanvas(canvas, this);
            SetAllDirty();
        }

        public int depth
        {
            get { return canvasRenderer.absoluteDepth; }
        }

        public RectTransform rectTransform
        {
            get
            {
                if (ReferenceEquals(m_RectTransform, null))
                    m_RectTransform = GetComponent<RectTransform>();
                return m_RectTransform;
            }
        }

        public Canvas canvas
        {
            get
            {
                if (m_Canvas == null)
                    CacheCanvas();
                return m_Canvas;
            }
        }

        // The nearest enabled canvas at or above the graphic; disabled ones are passed over.
        void CacheCanvas()
        {
            List<Canvas> list = ListPool<Canvas>.Get();
            gameObject.GetComponentsInParent(false, list);
            if (list.Count > 0)
            {
                for (int i = 0; i < list.Count; ++i)
                {
                    if (list[i].isActiveAndEnabled)
                    {
                        m_Canvas = list[i];
                        break;
                    }
                }
            }
            else
            {
                m_Canvas = null;
            }
            ListPool<Canvas>.Release(list);
        }

        public CanvasRenderer canvasRenderer
        {
            get
            {
                if (m_CanvasRender == null)
                    m_CanvasRender = GetComponent<CanvasRenderer>();
                return m_CanvasRender;
            }
        }

        public virtual Material defaultMaterial
        {
            get { return defaultGraphicMaterial; }
        }

        public virtual Material material
        {
            get { return m_Material != null ? m_Material : defaultMaterial; }
            set
            {
                if (m_Material == value)
                    return;
                m_Material = value;
                SetMaterialDirty();
            }
        }

        public virtual Material materialForRendering
        {
            get
            {
                List<Component> components = ListPool<Component>.Get();
                GetComponents(typeof(IMaterialModifier), components);
                Material currentMaterial = material;
                for (int i = 0; i < components.Count; i++)
                    currentMaterial = ((IMaterialModifier)components[i]).GetModifiedMaterial(currentMaterial);
                ListPool<Component>.Release(components);
                return currentMaterial;
            }
        }

        public virtual Texture mainTexture
        {
            get { return s_WhiteTexture; }
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            CacheCanvas();
            GraphicRegistry.RegisterGraphicForCanvas(canvas, this);
            if (s_WhiteTexture == null)
                s_WhiteTexture = Texture2D.whiteTexture;
            SetAllDirty();
        }

        protected override void OnDisable()
        {
            GraphicRegistry.UnregisterGraphicForCanvas(canvas, this);
            CanvasUpdateRegistry.UnRegisterCanvasElementForRebuild(this);
            if (canvasRenderer != null)
                canvasRenderer.Clear();
            LayoutRebuilder.MarkLayoutForRebuild(rectTransform);
            base.OnDisable();
        }

        protected override void OnCanvasHierarchyChanged()
        {
            Canvas currentCanvas = m_Canvas;
            m_Canvas = null;
            if (!IsActive())
                return;
            CacheCanvas();
            if (currentCanvas != m_Canvas)
            {
                GraphicRegistry.UnregisterGraphicForCanvas(currentCanvas, this);
                if (IsActive())
                    GraphicRegistry.RegisterGraphicForCanvas(canvas, this);
            }
        }

        // A culled graphic keeps its dirt: the clipping marks it again once it shows.
        public virtual void Rebuild(CanvasUpdate update)
        {
            if (canvasRenderer.cull)
                return;
            if (update != CanvasUpdate.GraphicMain)
                return;
            if (m_VertsDirty)
            {
                UpdateGeometry();
                m_VertsDirty = false;
            }
            if (m_MaterialDirty)
            {
                UpdateMaterial();
                m_MaterialDirty = false;
            }
        }

        public virtual void LayoutComplete()
        {
        }

        public virtual void GraphicUpdateComplete()
        {
        }

        protected virtual void UpdateMaterial()
        {
            if (!IsActive())
                return;
            canvasRenderer.materialCount = 1;
            canvasRenderer.SetMaterial(materialForRendering, 0);
            canvasRenderer.SetTexture(mainTexture);
        }

        protected virtual void UpdateGeometry()
        {
            if (useLegacyMeshGeneration)
                DoLegacyMeshGeneration();
            else
                DoMeshGeneration();
        }

        void DoMeshGeneration()
        {
            // A NaN size fails both tests and draws nothing.
            if (rectTransform != null && rectTransform.rect.width >= 0 && rectTransform.rect.height >= 0)
                OnPopulateMesh(s_VertexHelper);
            else
                s_VertexHelper.Clear();

            List<Component> components = ListPool<Component>.Get();
            GetComponents(typeof(IMeshModifier), components);
            for (int i = 0; i < components.Count; i++)
                ((IMeshModifier)components[i]).ModifyMesh(s_VertexHelper);
            ListPool<Component>.Release(components);

            s_VertexHelper.FillMesh(workerMesh);
            canvasRenderer.SetMesh(workerMesh);
        }

        void DoLegacyMeshGeneration()
        {
            if (rectTransform != null && rectTransform.rect.width >= 0 && rectTransform.rect.height >= 0)
            {
#pragma warning disable 618
                OnPopulateMesh(workerMesh);
#pragma warning restore 618
            }
            else
            {
                workerMesh.Clear();
            }

            List<Component> components = ListPool<Component>.Get();
            GetComponents(typeof(IMeshModifier), components);
            for (int i = 0; i < components.Count; i++)
            {
#pragma warning disable 618
                ((IMeshModifier)components[i]).ModifyMesh(workerMesh);
#pragma warning restore 618
            }
            ListPool<Component>.Release(components);
            canvasRenderer.SetMesh(workerMesh);
        }

        // One mesh serves every graphic, one at a time on the main thread; it survives scene
        // changes and the unused-asset sweep.
        protected static Mesh workerMesh
        {
            get
            {
                if (s_Mesh == null)
                {
                    s_Mesh = new Mesh();
                    s_Mesh.name = "Shared UI Mesh";
                    s_Mesh.hideFlags = (HideFlags)61;
                }
                return s_Mesh;
            }
        }

        [Obsolete("Use OnPopulateMesh instead.", true)]
        protected virtual void OnFillVBO(List<UIVertex> vbo)
        {
        }

        [Obsolete("Use OnPopulateMesh(VertexHelper vh) instead.", false)]
        protected virtual void OnPopulateMesh(Mesh m)
        {
            OnPopulateMesh(s_VertexHelper);
            s_VertexHelper.FillMesh(m);
        }

        protected virtual void OnPopulateMesh(VertexHelper vh)
        {
            Rect r = GetPixelAdjustedRect();
            Vector4 v = new Vector4(r.x, r.y, r.x + r.width, r.y + r.height);
            Color32 color32 = color;
            vh.Clear();
            vh.AddVert(new Vector3(v.x, v.y), color32, new Vector2(0f, 0f));
            vh.AddVert(new Vector3(v.x, v.w), color32, new Vector2(0f, 1f));
            vh.AddVert(new Vector3(v.z, v.w), color32, new Vector2(1f, 1f));
            vh.AddVert(new Vector3(v.z, v.y), color32, new Vector2(1f, 0f));
            vh.AddTriangle(0, 1, 2);
            vh.AddTriangle(2, 3, 0);
        }

        protected override void OnDidApplyAnimationProperties()
        {
            SetAllDirty();
        }

        public virtual void SetNativeSize()
        {
        }

        // Walks up from the graphic asking every raycast filter; a group that ignores its
        // parents silences the groups above it, not the other filters; a canvas that overrides
        // sorting ends the walk.
        public virtual bool Raycast(Vector2 sp, Camera eventCamera)
        {
            if (!isActiveAndEnabled)
                return false;
            Transform t = transform;
            List<Component> components = ListPool<Component>.Get();
            bool ignoreParentGroups = false;
            bool continueTraversal = true;
            while (t != null)
            {
                t.GetComponents(components);
                for (int i = 0; i < components.Count; i++)
                {
                    Canvas c = components[i] as Canvas;
                    if (c != null && c.overrideSorting)
                        continueTraversal = false;
                    ICanvasRaycastFilter filter = components[i] as ICanvasRaycastFilter;
                    if (filter == null)
                        continue;
                    bool raycastValid = true;
                    CanvasGroup group = components[i] as CanvasGroup;
                    if (group != null)
                    {
                        if (!ignoreParentGroups)
                        {
                            raycastValid = filter.IsRaycastLocationValid(sp, eventCamera);
                            if (raycastValid)
                                ignoreParentGroups = group.ignoreParentGroups;
                        }
                    }
                    else
                    {
                        raycastValid = filter.IsRaycastLocationValid(sp, eventCamera);
                    }
                    if (!raycastValid)
                    {
                        ListPool<Component>.Release(components);
                        return false;
                    }
                }
                t = continueTraversal ? t.parent : null;
            }
            ListPool<Component>.Release(components);
            return true;
        }

        public Vector2 PixelAdjustPoint(Vector2 point)
        {
            if (!canvas || !canvas.pixelPerfect)
                return point;
            return RectTransformUtility.PixelAdjustPoint(point, transform, canvas);
        }

        public Rect GetPixelAdjustedRect()
        {
            if (!canvas || !canvas.pixelPerfect)
                return rectTransform.rect;
            return RectTransformUtility.PixelAdjustRect(rectTransform, canvas);
        }

        public virtual void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
        {
            CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
        }

        // Fades the renderer's colour only, never `color`.
        public virtual void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
        {
            if (canvasRenderer == null || (!useRGB && !useAlpha))
                return;
            Color currentColor = canvasRenderer.GetColor();
            if (currentColor.Equals(targetColor))
                return;
            ColorTweenMode mode = (useRGB && useAlpha) ? ColorTweenMode.All : (useRGB ? ColorTweenMode.RGB : ColorTweenMode.Alpha);
            ColorTween colorTween = new ColorTween { duration = duration, startColor = currentColor, targetColor = targetColor };
            colorTween.AddOnChangedCallback(canvasRenderer.SetColor);
            colorTween.ignoreTimeScale = ignoreTimeScale;
            colorTween.tweenMode = mode;
            m_ColorTweenRunner.StartTween(colorTween);
        }

        static Color CreateColorFromAlpha(float alpha)
        {
            Color alphaColor = Color.black;
            alphaColor.a = alpha;
            return alphaColor;
        }

        public virtual void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
        {
            CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
        }

        public void RegisterDirtyLayoutCallback(DerudAction action)
        {
            m_OnDirtyLayoutCallback += action;
        }

        public void UnregisterDirtyLayoutCallback(DerudAction action)
        {
            m_OnDirtyLayoutCallback -= action;
        }

        public void RegisterDirtyVerticesCallback(DerudAction action)
        {
            m_OnDirtyVertsCallback += action;
        }

        public void UnregisterDirtyVerticesCallback(DerudAction action)
        {
            m_OnDirtyVertsCallback -= action;
        }

        public void RegisterDirtyMaterialCallback(DerudAction action)
        {
            m_OnDirtyMaterialCallback += action;
        }

        public void UnregisterDirtyMaterialCallback(DerudAction action)
        {
            m_OnDirtyMaterialCallback -= action;
        }

        Transform ICanvasElement.transform
        {
            get { return transform; }
        }

        bool ICanvasElement.IsDestroyed()
        {
            return IsDestroyed();
        }
    }
}
