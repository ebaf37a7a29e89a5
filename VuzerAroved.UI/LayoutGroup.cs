using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // Sizes and places the child rects of its own rect, and is a layout element itself so that
    // groups nest: the totals it reports are what its children need.
    [DisallowMultipleComponent]
    [ExecuteInEditMode]
    [RequireComponent(typeof(RectTransform))]
    public abstract class LayoutGroup : UIBehaviour, ILayoutElement, ILayoutGroup
    {
        // Anchors, anchored position and size delta of a placed child.
        const DrivenTransformProperties kDrivenChildProperties =
            DrivenTransformProperties.Anchors | DrivenTransformProperties.AnchoredPosition | DrivenTransformProperties.SizeDelta;

        [SerializeField] protected RectOffset m_Padding = new RectOffset();
        [FormerlySerializedAs("m_Alignment")] [SerializeField] protected TextAnchor m_ChildAlignment = TextAnchor.UpperLeft;

        [System.NonSerialized] RectTransform m_Rect;
        protected DrivenRectTransformTracker m_Tracker;
        Vector2 m_TotalMinSize = Vector2.zero;
        Vector2 m_TotalPreferredSize = Vector2.zero;
        Vector2 m_TotalFlexibleSize = Vector2.zero;
        [System.NonSerialized] readonly List<RectTransform> m_RectChildren = new List<RectTransform>();

        protected LayoutGroup()
        {
        }

        public RectOffset padding
        {
            get { return m_Padding; }
            set { SetProperty(ref m_Padding, value); }
        }

        public TextAnchor childAlignment
        {
            get { return m_ChildAlignment; }
            set { SetProperty(ref m_ChildAlignment, value); }
        }

        protected RectTransform rectTransform
        {
            get
            {
                if (m_Rect == null)
                    m_Rect = GetComponent<RectTransform>();
                return m_Rect;
            }
        }

        protected List<RectTransform> rectChildren
        {
            get { return m_RectChildren; }
        }

        public virtual void CalculateLayoutInputHorizontal()
        {
            m_RectChildren.Clear();
            List<Component> ignorers = ListPool<Component>.Get();
            for (int i = 0; i < rectTransform.childCount; i++)
            {
                RectTransform child = rectTransform.GetChild(i) as RectTransform;
                if (child == null || !child.gameObject.activeInHierarchy)
                    continue;
                // A disabled ignorer still asks to be left alone; one that does not ignore is enough.
                child.GetComponents(typeof(ILayoutIgnorer), ignorers);
                bool takesPart = ignorers.Count == 0;
                for (int j = 0; j < ignorers.Count && !takesPart; j++)
                {
                    if (!((ILayoutIgnorer)ignorers[j]).ignoreLayout)
                        takesPart = true;
                }
                if (takesPart)
                    m_RectChildren.Add(child);
            }
            ListPool<Component>.Release(ignorers);
            m_Tracker.Clear();
        }

        public abstract void CalculateLayoutInputVertical();

        public virtual float minWidth { get { return GetTotalMinSize(0); } }

        public virtual float preferredWidth { get { return GetTotalPreferredSize(0); } }

        public virtual float flexibleWidth { get { return GetTotalFlexibleSize(0); } }

        public virtual float minHeight { get { return GetTotalMinSize(1); } }

        public virtual float preferredHeight { get { return GetTotalPreferredSize(1); } }

        public virtual float flexibleHeight { get { return GetTotalFlexibleSize(1); } }

        public virtual int layoutPriority { get { return 0; } }

        public abstract void SetLayoutHorizontal();

        public abstract void SetLayoutVertical();

        protected override void OnEnable()
        {
            base.OnEnable();
            SetDirty();
        }

        // Releases the children it drove; whatever lays out above it must see the change.
        protected override void OnDisable()
        {
            m_Tracker.Clear();
            LayoutRebuilder.MarkLayoutForRebuild(rectTransform);
            base.OnDisable();
        }

        protected override void OnDidApplyAnimationProperties()
        {
            SetDirty();
        }

        protected float GetTotalMinSize(int axis)
        {
            return m_TotalMinSize[axis];
        }

        protected float GetTotalPreferredSize(int axis)
        {
            return m_TotalPreferredSize[axis];
        }

        protected float GetTotalFlexibleSize(int axis)
        {
            return m_TotalFlexibleSize[axis];
        }

        // Where a run of `requiredSpaceWithoutPadding` starts on the axis: the surplus (or the
        // shortfall) goes before it as the alignment's column or row says.
        protected float GetStartOffset(int axis, float requiredSpaceWithoutPadding)
        {
            float requiredSpace = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal : padding.vertical);
            float availableSpace = rectTransform.rect.size[axis];
            float surplusSpace = availableSpace - requiredSpace;
            float alignmentOnAxis = axis == 0 ? ((int)childAlignment % 3) * 0.5f : ((int)childAlignment / 3) * 0.5f;
            return (axis == 0 ? padding.left : padding.top) + surplusSpace * alignmentOnAxis;
        }

        protected void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
        {
            m_TotalMinSize[axis] = totalMin;
            m_TotalPreferredSize[axis] = totalPreferred;
            m_TotalFlexibleSize[axis] = totalFlexible;
        }

        protected void SetChildAlongAxis(RectTransform rect, int axis, float pos, float size)
        {
            if (rect == null)
                return;
            m_Tracker.Add(this, rect, kDrivenChildProperties);
            rect.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform.Edge.Left : RectTransform.Edge.Top, pos, size);
        }

        public bool isRootLayoutGroup
        {
            get
            {
                Transform parent = transform.parent;
                if (parent == null)
                    return true;
                return parent.GetComponent(typeof(ILayoutGroup)) == null;
            }
        }

        protected override void OnRectTransformDimensionsChange()
        {
            base.OnRectTransformDimensionsChange();
            if (isRootLayoutGroup)
                SetDirty();
        }

        protected virtual void OnTransformChildrenChanged()
        {
            SetDirty();
        }

        protected void SetProperty<T>(ref T currentValue, T newValue)
        {
            if ((currentValue == null && newValue == null) || (currentValue != null && currentValue.Equals(newValue)))
                return;
            currentValue = newValue;
            SetDirty();
        }

        protected void SetDirty()
        {
            if (!IsActive())
                return;
            LayoutRebuilder.MarkLayoutForRebuild(rectTransform);
        }
    }
}
