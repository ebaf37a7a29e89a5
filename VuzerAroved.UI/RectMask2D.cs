using System;
using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // Clips the maskable graphics below it to the common rect of itself and the rect masks
    // above it, and culls those wholly outside. Runs once a frame from the clipper registry.
    [AddComponentMenu("UI/2D Rect Mask", 13)]
    [ExecuteInEditMode]
    [DisallowMultipleComponent]
    [RequireComponent(typeof(RectTransform))]
    public class RectMask2D : UIBehaviour, IClipper, ICanvasRaycastFilter
    {
        [NonSerialized] readonly RectangularVertexClipper m_VertexClipper = new RectangularVertexClipper();
        [NonSerialized] RectTransform m_RectTransform;
        [NonSerialized] readonly List<IClippable> m_ClipTargets = new List<IClippable>();
        [NonSerialized] bool m_ShouldRecalculateClipRects;
        [NonSerialized] readonly List<RectMask2D> m_Clippers = new List<RectMask2D>();
        [NonSerialized] Rect m_LastClipRectCanvasSpace;
        [NonSerialized] bool m_LastValidClipRect;
        [NonSerialized] bool m_ForceClip;

        protected RectMask2D()
        {
        }

        // The top-most canvas above the mask: the space of its clip rect.
        Canvas RootCanvas()
        {
            List<Canvas> canvases = ListPool<Canvas>.Get();
            gameObject.GetComponentsInParent(false, canvases);
            Canvas root = canvases.Count > 0 ? canvases[canvases.Count - 1] : null;
            ListPool<Canvas>.Release(canvases);
            return root;
        }

        public Rect canvasRect
        {
            get { return m_VertexClipper.GetCanvasRect(rectTransform, RootCanvas()); }
        }

        internal Transform clipCanvasTransform
        {
            get
            {
                Canvas root = RootCanvas();
                return root != null ? root.transform : null;
            }
        }

        public RectTransform rectTransform
        {
            get { return m_RectTransform ?? (m_RectTransform = GetComponent<RectTransform>()); }
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            m_ShouldRecalculateClipRects = true;
            ClipperRegistry.Register(this);
            MaskUtilities.Notify2DMaskStateChanged(this);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            m_ClipTargets.Clear();
            m_Clippers.Clear();
            ClipperRegistry.Unregister(this);
            MaskUtilities.Notify2DMaskStateChanged(this);
        }

        public virtual bool IsRaycastLocationValid(Vector2 sp, Camera eventCamera)
        {
            if (!isActiveAndEnabled)
                return true;
            return RectTransformUtility.RectangleContainsScreenPoint(rectTransform, sp, eventCamera);
        }

        // With no canvas above there is no space to clip in: the targets are neither clipped nor
        // culled.
        public virtual void PerformClipping()
        {
            if (RootCanvas() == null)
            {
                if (m_ForceClip || m_LastValidClipRect)
                {
                    for (int i = 0; i < m_ClipTargets.Count; ++i)
                        m_ClipTargets[i].SetClipRect(new Rect(), false);
                    m_LastClipRectCanvasSpace = new Rect();
                    m_LastValidClipRect = false;
                    m_ForceClip = false;
                }
                return;
            }
            if (m_ShouldRecalculateClipRects)
            {
                MaskUtilities.GetRectMasksForClip(this, m_Clippers);
                m_ShouldRecalculateClipRects = false;
            }
            bool validRect = true;
            Rect clipRect = Clipping.FindCullAndClipWorldRect(m_Clippers, out validRect);
            if (clipRect != m_LastClipRectCanvasSpace || m_ForceClip)
            {
                for (int i = 0; i < m_ClipTargets.Count; ++i)
                    m_ClipTargets[i].SetClipRect(clipRect, validRect);
                m_LastClipRectCanvasSpace = clipRect;
                m_LastValidClipRect = validRect;
                m_ForceClip = false;
            }
            for (int i = 0; i < m_ClipTargets.Count; ++i)
                m_ClipTargets[i].Cull(m_LastClipRectCanvasSpace, m_LastValidClipRect);
        }

        public void AddClippable(IClippable clippable)
        {
            if (clippable == null)
                return;
            if (!m_ClipTargets.Contains(clippable))
                m_ClipTargets.Add(clippable);
            m_ForceClip = true;
        }

        public void RemoveClippable(IClippable clippable)
        {
            if (clippable == null)
                return;
            clippable.SetClipRect(new Rect(), false);
            m_ClipTargets.Remove(clippable);
            m_ForceClip = true;
        }

        protected override void OnTransformParentChanged()
        {
            base.OnTransformParentChanged();
            m_ShouldRecalculateClipRects = true;
        }

        protected override void OnCanvasHierarchyChanged()
        {
            base.OnCanvasHierarchyChanged();
            m_ShouldRecalculateClipRects = true;
        }
    }
}
