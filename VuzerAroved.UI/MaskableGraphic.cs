using System;
using VuzerAroved;
using VuzerAroved.Rendering;

namespace VuzerAroved.UI
{
    // A graphic that stencil masks above it and the nearest rect mask clip.
    public abstract class MaskableGraphic : Graphic, IClippable, IMaskable, IMaterialModifier
    {
        [NonSerialized] protected bool m_ShouldRecalculateStencil = true;
        [NonSerialized] protected Material m_MaskMaterial;
        [NonSerialized] RectMask2D m_ParentMask;
        [NonSerialized] bool m_Maskable = true;
        [SerializeField] CullStateChangedEvent m_OnCullStateChanged = new CullStateChangedEvent();
        [NonSerialized] protected int m_StencilValue;
        readonly Vector3[] m_Corners = new Vector3[4];
        [NonSerialized] readonly RectangularVertexClipper m_VertexClipper = new RectangularVertexClipper();

        public CullStateChangedEvent onCullStateChanged
        {
            get { return m_OnCullStateChanged; }
            set { m_OnCullStateChanged = value; }
        }

        public bool maskable
        {
            get { return m_Maskable; }
            set
            {
                if (value == m_Maskable)
                    return;
                m_Maskable = value;
                m_ShouldRecalculateStencil = true;
                SetMaterialDirty();
            }
        }

        public virtual Material GetModifiedMaterial(Material baseMaterial)
        {
            Material toUse = baseMaterial;
            if (m_ShouldRecalculateStencil)
            {
                Transform rootCanvas = MaskUtilities.FindRootSortOverrideCanvas(transform);
                m_StencilValue = maskable ? MaskUtilities.GetStencilDepth(transform, rootCanvas) : 0;
                m_ShouldRecalculateStencil = false;
            }
            // The graphic of a mask takes its material from the mask.
            if (m_StencilValue > 0 && GetComponent<Mask>() == null)
            {
                int value = (1 << m_StencilValue) - 1;
                Material maskMat = StencilMaterial.Add(toUse, value, StencilOp.Keep, CompareFunction.Equal, ColorWriteMask.All, value, 0);
                StencilMaterial.Remove(m_MaskMaterial);
                m_MaskMaterial = maskMat;
                toUse = m_MaskMaterial;
            }
            return toUse;
        }

        // The clip rect is in the space of the clipping mask's top-most canvas, so the graphic is
        // measured there too: its own canvas may be a nested one that moved.
        public virtual void Cull(Rect clipRect, bool validRect)
        {
            if (!canvasRenderer.hasMoved)
                return;
            bool cull = !validRect || !clipRect.Overlaps(ClipSpaceRect(), true);
            bool cullingChanged = canvasRenderer.cull != cull;
            canvasRenderer.cull = cull;
            if (cullingChanged)
            {
                m_OnCullStateChanged.Invoke(cull);
                SetVerticesDirty();
            }
        }

        Rect ClipSpaceRect()
        {
            if (m_ParentMask == null)
                return canvasRect;
            return m_VertexClipper.GetCanvasRect(rectTransform, m_ParentMask.clipCanvasTransform);
        }

        public virtual void SetClipRect(Rect clipRect, bool validRect)
        {
            if (validRect)
                canvasRenderer.EnableRectClipping(clipRect);
            else
                canvasRenderer.DisableRectClipping();
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            m_ShouldRecalculateStencil = true;
            UpdateClipParent();
            SetMaterialDirty();
            if (GetComponent<Mask>() != null)
                MaskUtilities.NotifyStencilStateChanged(this);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            m_ShouldRecalculateStencil = true;
            SetMaterialDirty();
            UpdateClipParent();
            StencilMaterial.Remove(m_MaskMaterial);
            m_MaskMaterial = null;
            if (GetComponent<Mask>() != null)
                MaskUtilities.NotifyStencilStateChanged(this);
        }

        protected override void OnTransformParentChanged()
        {
            base.OnTransformParentChanged();
            if (!isActiveAndEnabled)
                return;
            m_ShouldRecalculateStencil = true;
            UpdateClipParent();
            SetMaterialDirty();
        }

        [Obsolete("Not used anymore.", true)]
        public virtual void ParentMaskStateChanged()
        {
        }

        protected override void OnCanvasHierarchyChanged()
        {
            base.OnCanvasHierarchyChanged();
            if (!isActiveAndEnabled)
                return;
            m_ShouldRecalculateStencil = true;
            UpdateClipParent();
            SetMaterialDirty();
        }

        // The rect in the space of the graphic's own canvas.
        Rect canvasRect
        {
            get
            {
                rectTransform.GetWorldCorners(m_Corners);
                if (canvas)
                {
                    Transform canvasTransform = canvas.transform;
                    for (int i = 0; i < 4; ++i)
                        m_Corners[i] = canvasTransform.InverseTransformPoint(m_Corners[i]);
                }
                return new Rect(m_Corners[0].x, m_Corners[0].y, m_Corners[2].x - m_Corners[0].x, m_Corners[2].y - m_Corners[0].y);
            }
        }

        void UpdateClipParent()
        {
            RectMask2D newParent = (maskable && IsActive()) ? MaskUtilities.GetRectMaskForClippable(this) : null;
            if (m_ParentMask != null && newParent != m_ParentMask)
                m_ParentMask.RemoveClippable(this);
            if (newParent != null)
                newParent.AddClippable(this);
            m_ParentMask = newParent;
        }

        public virtual void RecalculateClipping()
        {
            UpdateClipParent();
        }

        public virtual void RecalculateMasking()
        {
            m_ShouldRecalculateStencil = true;
            SetMaterialDirty();
        }

        RectTransform IClippable.rectTransform
        {
            get { return rectTransform; }
        }
    }
}
