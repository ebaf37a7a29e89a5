using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // The list's layout half: where entries stand, how the window of views follows the list
    // camera, springs to an entry, the camera's limits and the scroll bar. Positions are local
    // positions in the list's transform, which shares its parent space with the scrolled camera.
    // The scroll coordinate grows from the first entry toward the last: −y in a vertical list
    // (it runs downward), x in a horizontal one.
    public partial class UIScrollList
    {
        protected Vector2 m_ScrollSize;
        protected Vector2 m_ViewSize;
        Vector3 m_LastCameraPosition = Vector3.zero;
        protected bool m_ScrollBarSetByList;
        protected bool m_ScrollBarDragged;

        public float SizePixelScroll { get { return m_Vertical ? m_ScrollSize.y : m_ScrollSize.x; } }
        public float SizePixelView { get { return m_Vertical ? m_ViewSize.y : m_ViewSize.x; } }
        public ChildData FirstRenderer { get { return children.Count == 0 ? null : children[Mathf.Clamp(IndexStart, 0, children.Count - 1)]; } }
        public ChildData LastRenderer { get { return children.Count == 0 ? null : children[children.Count - 1]; } }

        bool FixedSizeRoot { get { return Root != null && Root.scalingStyle == UIRoot.Scaling.FixedHeight; } }

        float ScreenFraction(float value)
        {
            if ((object)viewPort == null || viewPort == null)
                return 0f;
            if (FixedSizeRoot || viewPort.sourceCamera == null)
                return value;
            return value * viewPort.sourceCamera.pixelHeight;
        }

        public float PaddingX { get { return ScreenFraction(m_Padding.x); } }
        public float PaddingY { get { return ScreenFraction(m_Padding.y); } }
        public float OffsetPosition { get { return FixedSizeRoot ? m_CrossOffset : m_CrossOffset * m_ViewSize.y; } }

        public bool FreezeDrag
        {
            get { return dragCamera != null && dragCamera.frozen; }
            set { if (dragCamera != null && dragCamera.frozen != value) dragCamera.frozen = value; }
        }

        float Axis(Vector3 v) { return m_Vertical ? v.y : v.x; }
        protected float Extent(ChildData child) { return m_Vertical ? child.Bounds.extents.y : child.Bounds.extents.x; }
        protected float ScrollCoordinate(Vector3 v) { return m_Vertical ? -v.y : v.x; }
        protected float AxisPadding { get { return m_Vertical ? PaddingY : PaddingX; } }

        // ---- Sizes ---------------------------------------------------------------------------

        public virtual Vector2 GetSizeView()
        {
            if (m_ScrollCamera == null)
                return Vector2.zero;
            float adjustment = Root != null ? Root.pixelSizeAdjustment : 1f;
            return new Vector2(m_ScrollCamera.pixelWidth * adjustment, m_ScrollCamera.pixelHeight * adjustment);
        }

        public virtual Vector2 GetSizeScroll()
        {
            return children.Count == 0 ? Vector2.zero : SizeBetween(children[0], LastRenderer);
        }

        protected static Vector2 SizeBetween(ChildData f, ChildData l)
        {
            return new Vector2(Mathf.Abs(l.Position.x + l.Bounds.extents.x - (f.Position.x - f.Bounds.extents.x)),
                               Mathf.Abs(f.Position.y + f.Bounds.extents.y - (l.Position.y - l.Bounds.extents.y)));
        }

        public virtual void RefreshValueDimensions()
        {
            m_ScrollSize = GetSizeScroll();
            m_ViewSize = GetSizeView();
        }

        public virtual bool AllRenderCanBeDisplay()
        {
            if (children.Count == 0)
                return true;
            Vector2 view = GetSizeView();
            Vector2 scroll = GetSizeScroll();
            return m_Vertical ? view.y >= scroll.y : view.x >= scroll.x;
        }

        // Entries that would all fit may still not all show where the camera stands: the first
        // one centred (the centres constraint) or the list moved to a chosen entry leaves the far
        // ones out of view. Only a list whose every entry is in view has nothing to drag to.
        public virtual void CheckAutoFreezeDrag()
        {
            if (m_AutoFreezeDrag && children.Count > 0)
                FreezeDrag = AllRenderCanBeDisplay() && AllRenderInView();
        }

        // Whether the first entry's outer edge and the last one's lie inside the view around the
        // scrolled transform (half a unit of rounding allowed).
        public bool AllRenderInView()
        {
            if (children.Count == 0 || scrolled == null)
                return true;
            float half = SizeAlong(GetSizeView()) / 2f + 0.5f;
            float centre = ScrollCoordinate(scrolled.localPosition);
            ChildData f = children[0];
            ChildData l = LastRenderer;
            return ScrollCoordinate(f.Position) - Extent(f) >= centre - half && ScrollCoordinate(l.Position) + Extent(l) <= centre + half;
        }

        float SizeAlong(Vector2 size) { return m_Vertical ? size.y : size.x; }

        // ---- Placing entries -----------------------------------------------------------------

        public virtual Vector3 SetPosition(Bounds bounds)
        {
            float o = m_CrossOffset;
            float size = m_Vertical ? m_ViewSize.x : m_ViewSize.y;
            float e = m_Vertical ? bounds.extents.x : bounds.extents.y;
            float cross;
            switch (m_Alignment)
            {
                case ScrollAlignment.Min: cross = -size / 2f + o * size + e; break;
                case ScrollAlignment.Max: cross = size / 2f - (e + o * size); break;
                default: cross = o * size; break;
            }
            return m_Vertical ? new Vector3(cross, 0f, 0f) : new Vector3(0f, cross, 0f);
        }

        // Edge to edge with its neighbour (the following one when `before`), one padding between.
        public virtual Vector3 RepositionVariableSize(int index, bool before)
        {
            return PlaceAgainst(children[index], children[before ? index + 1 : index - 1], before);
        }

        protected Vector3 PlaceAgainst(ChildData own, ChildData neighbour, bool before)
        {
            Vector3 result = SetPosition(own.Bounds);
            float gap = Extent(neighbour) + AxisPadding + Extent(own);
            if (m_Vertical)
                result.y = neighbour.Position.y + (before ? gap : -gap);
            else
                result.x = neighbour.Position.x + (before ? -gap : gap);
            return result;
        }

        public virtual void RefreshPosition()
        {
            if (children.Count < 2)
                return;
            int centre = indexCenter;
            for (int j = centre - 1; j >= 0; j--)
            {
                if (j < children.Count - 1)
                    children[j].Position = RepositionVariableSize(j, true);
            }
            for (int j = centre + 1; j < children.Count; j++)
                children[j].Position = RepositionVariableSize(j, false);
        }

        public virtual void RefreshPositionDisplay()
        {
            RefreshPosition();
            for (int k = 0; k < QtyToDisplay && !m_Clearing; k++)
            {
                int index = IndexStart + k;
                if (index < children.Count && children[index].Renderer != null)
                    children[index].Renderer.transform.localPosition = children[index].Position;
            }
        }

        // The borders of neighbouring entries meet in the middle of the gap between them.
        public virtual Vector2 GetBorderPos(int index)
        {
            if (index >= children.Count || index < 0)
                return Vector2.zero;
            float s = ScrollCoordinate(children[index].Position);
            float half = Extent(children[index]) + AxisPadding / 2f;
            return new Vector2(s - half, s + half);
        }

        // ---- Following the camera ------------------------------------------------------------

        protected virtual void LateUpdate()
        {
            if (IsInited && children.Count > 0 && scrolled != null)
            {
                int centre = GetUpdateModelCenter();
                if (centre != indexCenter)
                {
                    UpdateDynamicModel(centre);
                    SetIndexCenter(centre);
                    if (OnCenterIndexChanged != null)
                        OnCenterIndexChanged(GetIndexCenter());
                }
                if (scrolled.localPosition != m_LastCameraPosition)
                {
                    if (!m_ScrollBarDragged)
                        SetValueScrollBar();
                    m_LastCameraPosition = scrolled.localPosition;
                }
            }
            FadeScrollBar();
        }

        public virtual int GetUpdateModelCenter()
        {
            int i = indexCenter;
            Vector2 border = GetBorderPos(i);
            float a = ScrollCoordinate(scrolled.localPosition);
            if (i > 0 && border.x > a)
            {
                while (true)
                {
                    int j = i - 1;
                    if (i <= 1 || a > GetBorderPos(j).x)
                        return j;
                    i = j;
                }
            }
            if (a <= border.y)
                return i;
            while (true)
            {
                if (i >= children.Count - 1)
                    return i;
                i++;
                if (i >= children.Count - 1 || a < GetBorderPos(i).y)
                    return i;
            }
        }

        public virtual void UpdateDynamicModel(int centre)
        {
            int n = indexCenter - centre;
            for (int k = 0; k < -n; k++)
                AddEndModel(centre);
            for (int k = 0; k < n; k++)
                AddBeginModel(centre);
        }

        public virtual void AddEndModel(int centre)
        {
            if (GetIndexEnd() - centre >= m_HalfWindow || GetIndexEnd() >= children.Count - 1)
                return;
            RemoveItemInternal(IndexStart);
            IndexStart += 1;
            int end = GetIndexEnd();
            AddItemInternal(end, GetModelIndexFromPool(end), false);
        }

        public virtual void AddBeginModel(int centre)
        {
            if (centre - IndexStart >= m_HalfWindow || IndexStart < 1)
                return;
            RemoveItemInternal(GetIndexEnd());
            IndexStart -= 1;
            AddItemInternal(IndexStart, GetModelIndexFromPool(IndexStart), true);
        }

        // ---- Camera limits and scrolling -----------------------------------------------------

        public virtual Vector2 CamBorderConstraint()
        {
            ChildData f = children[0];
            ChildData l = LastRenderer;
            if (m_Constraint == ScrollConstraint.EntryCenters)
                return new Vector2(Axis(f.Position), Axis(l.Position));
            if (m_Vertical)
                return new Vector2(f.Position.y + f.Bounds.extents.y - m_ViewSize.y / 2f, l.Position.y + m_ViewSize.y / 2f - l.Bounds.extents.y);
            return new Vector2(f.Position.x + m_ViewSize.x / 2f - f.Bounds.extents.x, l.Position.x - m_ViewSize.x / 2f + l.Bounds.extents.x);
        }

        static float Clamp(float v, float a, float b) { return v < a ? a : v > b ? b : v; }

        // Whether the limits cross: the content is shorter than the view, which stands at the
        // first limit (the list's start against the view's start) for every entry, as the list
        // opens; clamping between crossed limits would draw a later entry's list against the
        // view's far end.
        bool LimitsCross(Vector2 limits) { return m_Vertical ? limits.y > limits.x : limits.x > limits.y; }

        float ClampToLimits(float v, Vector2 limits)
        {
            if (LimitsCross(limits))
                return limits.x;
            return m_Vertical ? Clamp(v, limits.y, limits.x) : Clamp(v, limits.x, limits.y);
        }

        public virtual void SetAlignmentScroll()
        {
            if (m_Constraint != ScrollConstraint.ViewInside || scrolled == null || children.Count == 0)
                return;
            m_ViewSize = GetSizeView();
            Vector2 limits = CamBorderConstraint();
            // The start entry was counted at the fill: removals since may have taken it away.
            float t = Axis(children[Mathf.Min(m_StartIndex, children.Count - 1)].Position);
            Vector3 position = scrolled.localPosition;
            if (LimitsCross(limits))
            {
                // Whatever the start entry, as scrolling to it would stand the list.
                if (m_Vertical) position.y = limits.x;
                else position.x = limits.x;
            }
            else if (m_Vertical)
            {
                if (t > limits.x) position.y = limits.x;
                else if (t < limits.y) position.y = limits.y;
            }
            else
            {
                if (t < limits.x) position.x = limits.x;
                else if (t > limits.y) position.x = limits.y;
            }
            scrolled.localPosition = position;
        }

        protected bool CheckIndex(int index)
        {
            if (index >= 0 && index < children.Count)
                return true;
            Log.Warn(string.Format(AppUiTexts.ScrollIndexOutOfRange, name, index), this);
            return false;
        }

        protected void Spring(Vector3 target, float strength, SpringPosition.OnFinished onFinished)
        {
            SpringPosition spring = SpringPosition.Begin(scrolled.gameObject, target, strength);
            spring.worldSpace = false;
            spring.onFinished = onFinished;
            springPosition = spring;
        }

        public virtual void ScrollTo(int index, float strength, SpringPosition.OnFinished onFinished)
        {
            if (!CheckIndex(index) || scrolled == null)
                return;
            Vector2 limits = CamBorderConstraint();
            Vector3 target = scrolled.localPosition;
            Vector3 entry = children[index].Position;
            if (m_Vertical)
            {
                target.y = ClampToLimits(entry.y, limits);
                if (children.Count == 1 && !LimitsCross(limits))
                    target.y = -target.y;
            }
            else
            {
                target.x = ClampToLimits(entry.x, limits);
            }
            Spring(target, strength, onFinished);
        }

        public virtual void ScrollTo(float position, float strength, SpringPosition.OnFinished onFinished)
        {
            if (children.Count == 0 || scrolled == null)
                return;
            Vector2 limits = CamBorderConstraint();
            Vector3 target = scrolled.localPosition;
            if (m_Vertical)
                target.y = ClampToLimits(position, limits);
            else
                target.x = ClampToLimits(position, limits);
            Spring(target, strength, onFinished);
        }

        public virtual void ScrollToWithAlignment(int index, float strength, int alignment, SpringPosition.OnFinished onFinished)
        {
            if (!CheckIndex(index) || scrolled == null)
                return;
            if (alignment == (int)ScrollAlignment.Center)
            {
                ScrollTo(index, strength, onFinished);
                return;
            }
            ChildData child = children[index];
            Vector2 view = GetSizeView();
            float shift = (m_Vertical ? view.y : view.x) / 2f - Extent(child);
            if (alignment == (int)ScrollAlignment.Max)
                shift = -shift;
            Vector3 target = scrolled.localPosition;
            if (m_Vertical)
                target.y = child.Position.y + shift;
            else
                target.x = child.Position.x + shift;
            Spring(target, strength, onFinished);
        }

        public void ScrollTo(int index, float strength) { ScrollTo(index, strength, null); }
        public void ScrollTo(object data, float strength) { ScrollTo(data, strength, null); }

        public void ScrollTo(object data, float strength, SpringPosition.OnFinished onFinished)
        {
            for (int i = 0; i < children.Count; i++)
            {
                if (ReferenceEquals(children[i].DataModel.Data, data))
                {
                    ScrollTo(i, strength, onFinished);
                    return;
                }
            }
        }

        public void ScrollToFirst(float strength) { if (children.Count > 0) ScrollTo(0, strength, null); }
        public void ScrollToLast(float strength) { if (children.Count > 0) ScrollTo(children.Count - 1, strength, null); }

        public void ScrollIncrement(int delta, float strength)
        {
            if (children.Count > 0)
                ScrollTo(Mathf.Clamp(GetIndexCenter() + delta, 0, children.Count - 1), strength, null);
        }

        // ---- Scroll bar ----------------------------------------------------------------------

        public virtual void SetScrollbars()
        {
            RefreshValueDimensions();
            if (m_ScrollBar != null)
            {
                float scroll = SizePixelScroll;
                float r = scroll > 0f ? SizePixelView / scroll : 1f;
                m_ScrollBar.barSizeNoDelegate = r < 1f ? r : 1f;
                if (m_ScrollBarMode == ScrollBarMode.OnlyIfNeeded)
                    m_ScrollBar.gameObject.SetActive(r < 1f);
                if (r < 1f)
                    SetValueScrollBar();
                if (m_ScrollBar.foregroundWidget != null)
                    m_ScrollBar.foregroundWidget.gameObject.SetActive(r < 1f);
            }
            m_ScrollBarSetByList = false;
        }

        // The bar's travel: the content beyond the view (or between the end entries' centres).
        float BarRange(ChildData f, ChildData l)
        {
            if (m_Constraint == ScrollConstraint.ViewInside)
                return m_Vertical ? m_ScrollSize.y - m_ViewSize.y : m_ScrollSize.x - m_ViewSize.x;
            return (m_Vertical ? m_ScrollSize.y : m_ScrollSize.x) - Extent(f) - Extent(l);
        }

        // Content that fits has no travel: the bar then reads 0 instead of the NaN or negative
        // value a division by that travel would give.
        public void SetValueScrollBar()
        {
            if (children.Count == 0 || m_ScrollBar == null || scrolled == null)
                return;
            ChildData f = children[0];
            ChildData l = LastRenderer;
            Vector3 c = scrolled.localPosition;
            float travelled;
            if (m_Vertical)
                travelled = m_Constraint == ScrollConstraint.ViewInside ? f.Position.y + f.Bounds.extents.y - c.y - m_ViewSize.y / 2f : f.Position.y - c.y;
            else
                travelled = m_Constraint == ScrollConstraint.ViewInside ? c.x - f.Position.x - (m_ViewSize.x / 2f - f.Bounds.extents.x) : c.x - f.Position.x;
            float range = BarRange(f, l);
            float value = range > 0f ? Mathf.Max(0f, travelled) / range : 0f;
            m_ScrollBarSetByList = true;
            m_ScrollBar.value = value > 0.001f ? value : 0f;
        }

        public void OnChangeValueScrollBar()
        {
            if (!IsInited || scrolled == null || children.Count == 0)
                return;
            if (m_ScrollBarSetByList)
            {
                m_ScrollBarSetByList = false;
                return;
            }
            m_ScrollBarDragged = true;
            ChildData f = children[0];
            float v = m_ScrollBar.value;
            float range = BarRange(f, LastRenderer);
            bool inside = m_Constraint == ScrollConstraint.ViewInside;
            Vector3 position = f.Position;
            if (m_Vertical)
                position.y = f.Position.y - ((inside ? m_ViewSize.y / 2f - f.Bounds.extents.y : 0f) + v * range);
            else
                position.x = f.Position.x + (inside ? m_ViewSize.x / 2f - f.Bounds.extents.x : 0f) + v * range;
            scrolled.localPosition = position;
        }

        public void OnDragFinishedValueScrollBar() { m_ScrollBarDragged = false; }

        public void OnPanelChange()
        {
            if (!m_ScrollBarDragged)
                SetValueScrollBar();
        }

        public void FadeScrollBar()
        {
            if (m_ScrollBarMode != ScrollBarMode.WhileMoving || m_ScrollBar == null || dragCamera == null)
                return;
            float m = dragCamera.currentMomentum.magnitude;
            float alpha = Mathf.Clamp01(m_ScrollBar.alpha + RealTime.deltaTime * (m > 0.01f ? 6f : -3f));
            if (alpha != m_ScrollBar.alpha)
                m_ScrollBar.alpha = alpha;
        }
    }
}
