using VuzerAroved;

namespace VuzerAroved.UI
{
    // The rect transform a self-fitting layout component sizes (its own, looked up once) and the
    // tracker of the properties it drives there.
    struct FittedRect
    {
        RectTransform m_Rect;
        public DrivenRectTransformTracker tracker;

        public RectTransform Of(Component owner)
        {
            if (m_Rect == null)
                m_Rect = owner.GetComponent<RectTransform>();
            return m_Rect;
        }

        // Gives back what the component drove and lays the rect out again without it.
        public void Release(Component owner)
        {
            tracker.Clear();
            LayoutRebuilder.MarkLayoutForRebuild(Of(owner));
        }
    }

    // Sizes its own rect transform to its minimum or preferred layout size on either axis.
    // AspectRatioFitter writes the same engine messages again: each class of the API derives
    // from UIBehaviour itself; FittedRect holds what their bodies share.
    [AddComponentMenu("Layout/Content Size Fitter", 141)]
    [ExecuteInEditMode]
    [RequireComponent(typeof(RectTransform))]
    public class ContentSizeFitter : UIBehaviour, ILayoutSelfController
    {
        public enum FitMode
        {
            Unconstrained = 0,
            MinSize = 1,
            PreferredSize = 2
        }

        [SerializeField] protected FitMode m_HorizontalFit = FitMode.Unconstrained;
        [SerializeField] protected FitMode m_VerticalFit = FitMode.Unconstrained;

        FittedRect m_Fitted;

        protected ContentSizeFitter()
        {
        }

        public FitMode horizontalFit
        {
            get { return m_HorizontalFit; }
            set { if (SetPropertyUtility.SetStruct(ref m_HorizontalFit, value)) SetDirty(); }
        }

        public FitMode verticalFit
        {
            get { return m_VerticalFit; }
            set { if (SetPropertyUtility.SetStruct(ref m_VerticalFit, value)) SetDirty(); }
        }

        RectTransform rectTransform { get { return m_Fitted.Of(this); } }

        protected override void OnEnable()
        {
            base.OnEnable();
            SetDirty();
        }

        protected override void OnDisable()
        {
            m_Fitted.Release(this);
            base.OnDisable();
        }

        protected override void OnRectTransformDimensionsChange()
        {
            SetDirty();
        }

        void HandleSelfFittingAlongAxis(int axis)
        {
            FitMode fitting = axis == 0 ? horizontalFit : verticalFit;
            if (fitting == FitMode.Unconstrained)
                return;
            m_Fitted.tracker.Add(this, rectTransform, axis == 0 ? DrivenTransformProperties.SizeDeltaX : DrivenTransformProperties.SizeDeltaY);
            if (fitting == FitMode.MinSize)
                rectTransform.SetSizeWithCurrentAnchors((RectTransform.Axis)axis, LayoutUtility.GetMinSize(rectTransform, axis));
            else
                rectTransform.SetSizeWithCurrentAnchors((RectTransform.Axis)axis, LayoutUtility.GetPreferredSize(rectTransform, axis));
        }

        public virtual void SetLayoutHorizontal()
        {
            m_Fitted.tracker.Clear();
            HandleSelfFittingAlongAxis(0);
        }

        public virtual void SetLayoutVertical()
        {
            HandleSelfFittingAlongAxis(1);
        }

        protected void SetDirty()
        {
            if (!IsActive())
                return;
            LayoutRebuilder.MarkLayoutForRebuild(rectTransform);
        }
    }

    // Keeps its own rect transform at a width-to-height ratio, driven by one side or the parent.
    // ContentSizeFitter writes the same engine messages again: each class of the API derives
    // from UIBehaviour itself; FittedRect holds what their bodies share.
    [AddComponentMenu("Layout/Aspect Ratio Fitter", 142)]
    [ExecuteInEditMode]
    [RequireComponent(typeof(RectTransform))]
    [DisallowMultipleComponent]
    public class AspectRatioFitter : UIBehaviour, ILayoutSelfController
    {
        public enum AspectMode
        {
            None = 0,
            WidthControlsHeight = 1,
            HeightControlsWidth = 2,
            FitInParent = 3,
            EnvelopeParent = 4
        }

        [SerializeField] AspectMode m_AspectMode = AspectMode.None;
        [SerializeField] float m_AspectRatio = 1;

        FittedRect m_Fitted;

        protected AspectRatioFitter()
        {
        }

        public AspectMode aspectMode
        {
            get { return m_AspectMode; }
            set { if (SetPropertyUtility.SetStruct(ref m_AspectMode, value)) SetDirty(); }
        }

        public float aspectRatio
        {
            get { return m_AspectRatio; }
            set { if (SetPropertyUtility.SetStruct(ref m_AspectRatio, value)) SetDirty(); }
        }

        RectTransform rectTransform { get { return m_Fitted.Of(this); } }

        protected override void OnEnable()
        {
            base.OnEnable();
            SetDirty();
        }

        protected override void OnDisable()
        {
            m_Fitted.Release(this);
            base.OnDisable();
        }

        protected override void OnRectTransformDimensionsChange()
        {
            UpdateRect();
        }

        void UpdateRect()
        {
            if (!IsActive())
                return;
            m_Fitted.tracker.Clear();
            switch (m_AspectMode)
            {
                case AspectMode.HeightControlsWidth:
                    m_Fitted.tracker.Add(this, rectTransform, DrivenTransformProperties.SizeDeltaX);
                    rectTransform.SetSizeWithCurrentAnchors(RectTransform.Axis.Horizontal, rectTransform.rect.height * m_AspectRatio);
                    break;
                case AspectMode.WidthControlsHeight:
                    m_Fitted.tracker.Add(this, rectTransform, DrivenTransformProperties.SizeDeltaY);
                    rectTransform.SetSizeWithCurrentAnchors(RectTransform.Axis.Vertical, rectTransform.rect.width / m_AspectRatio);
                    break;
                case AspectMode.FitInParent:
                case AspectMode.EnvelopeParent:
                    m_Fitted.tracker.Add(this, rectTransform, DrivenTransformProperties.Anchors | DrivenTransformProperties.AnchoredPosition | DrivenTransformProperties.SizeDelta);
                    rectTransform.anchorMin = Vector2.zero;
                    rectTransform.anchorMax = Vector2.one;
                    rectTransform.anchoredPosition = Vector2.zero;
                    Vector2 sizeDelta = Vector2.zero;
                    Vector2 parentSize = GetParentSize();
                    if ((parentSize.y * aspectRatio < parentSize.x) ^ (m_AspectMode == AspectMode.FitInParent))
                        sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / aspectRatio, 1);
                    else
                        sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * aspectRatio, 0);
                    rectTransform.sizeDelta = sizeDelta;
                    break;
            }
        }

        float GetSizeDeltaToProduceSize(float size, int axis)
        {
            return size - GetParentSize()[axis] * (rectTransform.anchorMax[axis] - rectTransform.anchorMin[axis]);
        }

        Vector2 GetParentSize()
        {
            RectTransform parent = rectTransform.parent as RectTransform;
            if (!parent)
                return Vector2.zero;
            return parent.rect.size;
        }

        public virtual void SetLayoutHorizontal()
        {
        }

        public virtual void SetLayoutVertical()
        {
        }

        protected void SetDirty()
        {
            UpdateRect();
        }
    }
}
