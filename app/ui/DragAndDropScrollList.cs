using System;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // A pooled list whose entries can be selected, one or several, and reordered by dragging:
    // while an entry is dragged the camera scrolls near the ends of the view, a placeholder entry
    // shows where it would land, and the release moves the dragged entry (or every selected one)
    // there. Moves keep the visual slots: the entry landing at an index takes that index's stored
    // position. Entries are identified by their data object. Main thread only.
    public class DragAndDropScrollList : UIScrollList
    {
        public bool StopScrollOutOfRange = true;
        public float ScrollZoneRatio = 0.25f;
        public float MaxScrollSpeed = 20f;
        public float DragRangeFactor = 1.5f;
        public float ViewPortCrossFactor = 1f;
        public int FirstMovableIndex;
        public bool StartMultiselect;
        public int MinSelectedCount;

        public Action<List<object>> SelectionChanged;
        public Action<List<object>> ItemUnselected;
        public Action<bool> MultiselectChanged;

        // The spring that brings a tapped entry into view, as the screens scroll to theirs.
        const float ShowEntryStrength = 10f;

        readonly List<object> selected = new List<object>();
        readonly List<DataModelScroll> previewModels = new List<DataModelScroll>();
        bool multiselect;
        Vector3 scrollVelocity = Vector3.zero;
        ScrollableRendererDrag dragged;
        int draggedIndex = -1;
        int lastClosestIndex = -1;
        int previewIndex = -1;
        bool insertingPreview;

        public bool IsDragEnabled { get; private set; }
        public bool IsDragging { get; private set; }
        public List<object> SelectedItemList { get { return selected; } }
        public int PreviewIndex { get { return previewIndex; } }
        public Vector3 ScrollVelocity { get { return scrollVelocity; } }

        public bool IsMultiselectEnabled
        {
            get { return multiselect; }
            set
            {
                multiselect = value;
                UpdateMultiSelectionState(value);
            }
        }

        bool SeveralSelected { get { return multiselect && selected.Count > 1; } }

        public DragAndDropScrollList() { IsDragEnabled = true; }

        public override void Init()
        {
            base.Init();
            IsMultiselectEnabled = StartMultiselect;
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            ScrollCamera();
            if (IsDragging && scrollVelocity != Vector3.zero)
                UpdatePreviewAtFinger();
        }

        // ---- Pool hooks ----------------------------------------------------------------------

        public override ScrollableRenderer GeneratePoolModel(RData prefab) { return Own(base.GeneratePoolModel(prefab)); }
        public override ScrollableRenderer GetModelFromPool(RData prefab) { return Own(base.GetModelFromPool(prefab)); }

        ScrollableRenderer Own(ScrollableRenderer view)
        {
            ScrollableRendererDrag drag = view as ScrollableRendererDrag;
            if (drag != null)
                drag.m_ScrollList = this;
            DragAndDropScrollListContent content = view as DragAndDropScrollListContent;
            if (content != null)
                content.m_ScrollList = this;
            return view;
        }

        public override void CheckAutoFreezeDrag()
        {
            if (!IsDragging)
                base.CheckAutoFreezeDrag();
        }

        public override void EndInitScroll()
        {
            AutoSelectOnInit();
            base.EndInitScroll();
        }

        // ---- One drag ------------------------------------------------------------------------

        int IndexOfData(object data)
        {
            return Children.FindIndex(child => ReferenceEquals(child.DataModel.Data, data));
        }

        public virtual void ItemDragged(ScrollableRendererDrag item)
        {
            Debug.Log(string.Format(AppUiTexts.DragStarted, name));
            IsDragging = true;
            FreezeDrag = true;
            PlaceAtFinger(item);
            dragged = item;
            draggedIndex = selected.Count > 0 ? IndexOfData(selected[0]) : -1;
            HighlightDraggedItems(true);
        }

        // The entry under the finger stays there while the others make room around it: moved
        // to its new slot, it would leave the view and the drop preview with it.
        public override void RefreshPositionDisplay()
        {
            ScrollableRendererDrag held = IsDragging ? dragged : null;
            Vector3 place = held != null ? held.transform.position : Vector3.zero;
            base.RefreshPositionDisplay();
            if (held != null)
                held.transform.position = place;
        }

        public void HighlightDraggedItems(bool on)
        {
            foreach (object data in selected)
            {
                int index = IndexOfData(data);
                ScrollableRendererDrag view = index >= 0 ? Children[index].Renderer as ScrollableRendererDrag : null;
                if (view != null)
                    view.Refresh(on ? 1 : 0);
            }
        }

        // The copy lives in the list camera's world, not in the screen's the viewport corners
        // are in; it is put under the finger at every move, as the summed deltas of the drag
        // item are in another scale than the list camera's and drift from the finger.
        void PlaceAtFinger(ScrollableRendererDrag item)
        {
            if (m_ScrollCamera != null && item != null)
                item.transform.position = m_ScrollCamera.ScreenToWorldPoint(Input.mousePosition);
        }

        public virtual void ItemMoved(ScrollableRendererDrag item, Vector3 delta)
        {
            PlaceAtFinger(item);
            if (!StopScrollOutOfRange || IsDraggedItemInRange())
                UpdateScroll(item);
            else
                scrollVelocity = Vector3.zero;
            UpdatePreviewAtFinger();
        }

        // Also while the camera scrolls under a finger held still in an end zone: the entries
        // pass under it, and the preview, and so the release, follow them.
        void UpdatePreviewAtFinger()
        {
            if (IsDraggedItemViewPort() && m_ScrollCamera != null)
            {
                PlaceAtFinger(dragged);
                int closest = FindClosestItemIndex(m_ScrollCamera.ScreenToWorldPoint(Input.mousePosition));
                if (closest != lastClosestIndex)
                {
                    UpdateDropPreview(closest);
                    lastClosestIndex = closest;
                }
            }
            else
            {
                RemoveDropPreview(previewIndex);
            }
        }

        public virtual void ItemDropped(ScrollableRendererDrag item)
        {
            IsDragging = false;
            CheckAutoFreezeDrag();
            scrollVelocity = Vector3.zero;
            if (IsDraggedItemInRange() && previewIndex >= 0)
            {
                int target = Mathf.Clamp(previewIndex, 0, Children.Count);
                if (SeveralSelected)
                    DropSeveral(target);
                else
                    DropOne(target);
            }
            else
            {
                // Nothing moves: the preview goes and every entry, the lifted one too, is laid
                // back in its slot rather than left where the finger let go.
                RemoveDropPreview(previewIndex);
                RefreshPositionDisplay();
            }
            HighlightDraggedItems(false);
            dragged = null;
        }

        void DropOne(int target)
        {
            int from = IndexOfData(selected.Count > 0 ? selected[0] : null);
            int preview = previewIndex;
            MoveEntry(from, target);
            RemoveDropPreview(from < preview ? target - 1 : target + 1);
        }

        void DropSeveral(int target)
        {
            List<int> indexes = new List<int>();
            int previewAfter = target;
            foreach (object data in selected)
            {
                int index = IndexOfData(data);
                indexes.Add(index);
                if (index > target)
                    previewAfter++;
            }
            MoveEntries(indexes, target);
            RemoveDropPreview(previewAfter);
        }

        // A focus loss ends a drag with the order unchanged.
        void OnApplicationFocus(bool focused)
        {
            if (focused)
                return;
            RemoveDropPreview(previewIndex);
            if (IsDragging)
                ItemDropped(dragged);
        }

        public void LoseFocus() { OnApplicationFocus(false); }

        // ---- Ranges and automatic scrolling --------------------------------------------------

        bool Corners(out Vector3 topLeft, out Vector3 size)
        {
            topLeft = size = Vector3.zero;
            if (ViewPort == null || ViewPort.topLeft == null || ViewPort.bottomRight == null)
                return false;
            topLeft = ViewPort.topLeft.position;
            size = ViewPort.bottomRight.position - topLeft;
            return true;
        }

        Vector3 DraggedPosition { get { return dragged != null ? InViewPortWorld(dragged.transform.position) : Vector3.zero; } }

        // A point of the list camera's world where the viewport's corners are: the same screen
        // point seen by the viewport's source camera. Without two cameras the point is kept.
        Vector3 InViewPortWorld(Vector3 listPoint)
        {
            Camera source = ViewPort != null ? ViewPort.sourceCamera : null;
            if (m_ScrollCamera == null || source == null || source == m_ScrollCamera)
                return listPoint;
            return source.ScreenToWorldPoint(m_ScrollCamera.WorldToScreenPoint(listPoint));
        }

        public bool IsDraggedItemInRange()
        {
            Vector3 topLeft, size;
            if (!Corners(out topLeft, out size))
                return false;
            Vector3 centre = topLeft + size / 2f;
            Vector3 p = DraggedPosition;
            return m_Vertical ? Mathf.Abs(p.x - centre.x) <= Mathf.Abs(size.x * DragRangeFactor) : Mathf.Abs(p.y - centre.y) <= Mathf.Abs(size.y * DragRangeFactor);
        }

        public bool IsDraggedItemViewPort()
        {
            Vector3 topLeft, size;
            if (!Corners(out topLeft, out size))
                return false;
            Vector3 offset = DraggedPosition - (topLeft + size / 2f);
            if (m_Vertical)
                return Mathf.Abs(offset.y) <= Mathf.Abs(size.y) * 0.5f && Mathf.Abs(offset.x) <= Mathf.Abs(size.x * ViewPortCrossFactor);
            return Mathf.Abs(offset.x) <= Mathf.Abs(size.x) * 0.5f && Mathf.Abs(offset.y) <= Mathf.Abs(size.y * ViewPortCrossFactor);
        }

        // Full speed at the edge, falling to 0 a quarter of the view from it, 0 in the middle.
        public void UpdateScroll(ScrollableRendererDrag item)
        {
            if (AllRenderCanBeDisplay() && m_AutoFreezeDrag)
                return;
            Vector3 topLeft, size;
            if (!Corners(out topLeft, out size))
                return;
            Vector3 p = InViewPortWorld(item.transform.position);
            float length, distance, direction;
            if (m_Vertical)
            {
                float top = topLeft.y, bottom = topLeft.y + size.y;
                length = top - bottom;
                float centre = top - length / 2f;
                if (p.y >= centre) { distance = top - p.y; direction = 1f; }
                else if (p.y < centre) { distance = p.y - bottom; direction = -1f; }
                else { distance = 0f; direction = 0f; }
            }
            else
            {
                float left = topLeft.x, right = topLeft.x + size.x;
                length = right - left;
                float centre = left + length / 2f;
                if (p.x >= centre) { distance = right - p.x; direction = 1f; }
                else if (p.x < centre) { distance = p.x - left; direction = -1f; }
                else { distance = 0f; direction = 0f; }
            }
            float k = 1f - Mathf.Clamp01(Mathf.Max(0f, distance) / (length * ScrollZoneRatio));
            scrollVelocity = k > 0f ? (m_Vertical ? new Vector3(0f, direction * k * MaxScrollSpeed, 0f) : new Vector3(direction * k * MaxScrollSpeed, 0f, 0f)) : Vector3.zero;
        }

        public void ScrollCamera()
        {
            if (scrollVelocity == Vector3.zero || ScrolledTransform == null || Children.Count == 0)
                return;
            Vector2 bounds = CamBorderConstraint();
            Vector3 current = ScrolledTransform.localPosition;
            Vector3 next = current + scrollVelocity;
            if (m_Vertical)
                current.y = Mathf.Clamp(next.y, Mathf.Min(bounds.y, bounds.x), Mathf.Max(bounds.y, bounds.x));
            else
                current.x = Mathf.Clamp(next.x, Mathf.Min(bounds.x, bounds.y), Mathf.Max(bounds.x, bounds.y));
            ScrolledTransform.localPosition = current;
        }

        public int FindClosestItemIndex(Vector2 point)
        {
            float coordinate = m_Vertical ? point.y : point.x;
            if (IndexStart > IndexEnd)
                return -1;
            int found = -1;
            for (int i = IndexStart; i < Children.Count && i <= IndexEnd; i++)
            {
                ScrollableRenderer view = Children[i].Renderer;
                if (view == null)
                    break;
                // The lifted entry stands under the finger, not in its slot: counted, it would
                // end the search there and no place after it could ever be found.
                if (IsDragging && ReferenceEquals(view, dragged))
                {
                    found = i;
                    continue;
                }
                Vector3 world = view.transform.position;
                bool candidate = m_Vertical ? world.y + Children[i].Bounds.extents.y > coordinate : world.x < coordinate;
                if (!candidate)
                    break;
                found = i;
            }
            return found;
        }

        // ---- The drop preview ----------------------------------------------------------------

        public void UpdateDropPreview(int closest)
        {
            if (insertingPreview)
                return;
            if (!SeveralSelected)
            {
                int d = draggedIndex, p = previewIndex;
                int lo = p >= 0 && p < d ? d : d - 1;
                int hi = p >= 0 && p < d ? d + 1 : d;
                if (closest >= lo && closest <= hi)
                    return;
                if (closest <= FirstMovableIndex - 2)
                    return;
            }
            if (previewModels.Count > 0)
            {
                if (previewIndex == closest)
                    return;
                int target = previewIndex > closest ? closest + 1 : closest;
                MoveEntry(previewIndex, target);
                previewIndex = target;
                return;
            }
            Debug.Log(string.Format(AppUiTexts.PreviewInserted, name, closest + 1));
            InsertDropPreview(closest);
        }

        public void InsertDropPreview(int closest)
        {
            insertingPreview = true;
            try
            {
                DataModelScroll model = new DataModelScroll(dragged != null ? dragged.m_RDataRef : Children[Mathf.Max(0, closest)].DataModel.Prefab, null);
                InsertEntry(closest + 1, model);
                ScrollableRendererDrag view = Children[closest + 1].Renderer as ScrollableRendererDrag;
                if (view != null)
                    view.Refresh(3);
                previewModels.Add(model);
                previewIndex = closest + 1;
            }
            finally
            {
                insertingPreview = false;
            }
        }

        public void RemoveDropPreview(int index)
        {
            if (index < 0 || previewModels.Count == 0)
                return;
            previewModels.Clear();
            RemoveNoChange(index);
            indexCenter = Mathf.Clamp(indexCenter, 0, Mathf.Max(0, Children.Count - 1));
            lastClosestIndex = -1;
            previewIndex = -1;
        }

        // ---- Moving entries ------------------------------------------------------------------

        public virtual void MoveEntry(int from, int to)
        {
            if (to > Children.Count || from < 0 || from >= Children.Count)
                return;
            Vector3 slot = Children[Mathf.Min(to, Children.Count - 1)].Position;
            ChildData moved = Children[from];
            Children.RemoveAt(from);
            int place = Mathf.Min(to, Children.Count);
            Children.Insert(place, moved);
            moved.Position = slot;
            Relayout(place);
        }

        public virtual void MoveEntries(List<int> indexes, int target)
        {
            if (Children.Count < target)
                return;
            List<int> sorted = new List<int>(indexes);
            sorted.Sort();
            Vector3 slot = Children[Mathf.Min(target, Children.Count - 1)].Position;
            List<ChildData> block = sorted.ConvertAll(i => Children[i]);
            int insertion = target;
            for (int k = sorted.Count - 1; k >= 0; k--)
            {
                Children.RemoveAt(sorted[k]);
                if (sorted[k] < target)
                    insertion--;
            }
            Children.InsertRange(insertion, block);
            block[0].Position = slot;
            Relayout(Mathf.Min(target, Children.Count - 1));
        }

        void Relayout(int from)
        {
            RefreshPosition(from);
            SetIndexesScroll();
            ResetModelUsing();
            RefreshPositionDisplay();
        }

        public void RemoveNoChange(int index)
        {
            int count = Children.Count;
            if (index < 0 || index >= count)
                return;
            int replacement = Mathf.Clamp(indexCenter > index ? index - 1 : index, 0, count - 1);
            Vector3 slot = Children[index].Position;
            if (Children[index].Renderer != null)
                PushRendererOnPool(Children[index].Renderer);
            Children.RemoveAt(index);
            if (index >= Children.Count)
                replacement--;
            if (Children.Count == 0)
            {
                QtyToDisplay = 0;
                return;
            }
            replacement = Mathf.Clamp(replacement, 0, Children.Count - 1);
            Children[replacement].Position = slot;
            RefreshPosition(replacement);
            SetIndexesScroll();
            if (Children.Count > m_MaxDisplayCount && IndexEnd == Children.Count)
                IndexStart -= 1;
            ResetModelUsing();
            RefreshPositionDisplay();
            if (AllRenderCanBeDisplay())
            {
                SetAlignmentScroll();
                CheckAutoFreezeDrag();
            }
        }

        // The base layout anchored at `from` instead of the centre entry.
        public virtual void RefreshPosition(int from)
        {
            if (Children.Count < 2)
                return;
            for (int i = Mathf.Min(from, Children.Count - 1); i >= 1; i--)
                Children[i - 1].Position = RepositionVariableSize(i - 1, true);
            for (int i = from + 1; i < Children.Count; i++)
                Children[i].Position = RepositionVariableSize(i, false);
        }

        public int GetCurrentIndexCenter()
        {
            if (ScrolledTransform == null)
                return 0;
            Vector3 position = ScrolledTransform.localPosition;
            float a = m_Vertical ? -position.y : position.x;
            for (int i = 0; i < Children.Count; i++)
            {
                if (GetBorderPos(i).x > a)
                    return i;
            }
            return Children.Count;
        }

        public void SetIndexesScroll()
        {
            IndexCenter = GetCurrentIndexCenter();
            int w = m_MaxDisplayCount, n = Children.Count;
            IndexStart = Mathf.Clamp(IndexCenter - w / 2, 0, n > w ? n - w : 0);
            QtyToDisplay = n;
        }

        public void ResetModelUsing()
        {
            int count = Children.Count;
            if (count == 0)
                return;
            int start = Mathf.Clamp(IndexStart - HalfQtyTodisplay, 0, IndexStart);
            int end = Mathf.Clamp(IndexEnd + HalfQtyTodisplay, IndexEnd, count - 1);
            for (int i = start; i <= end && i < count; i++)
            {
                bool inside = i >= IndexStart && i <= IndexEnd;
                if (!inside && Children[i].Renderer != null)
                    RemoveItemInternal(i);
                else if (inside && Children[i].Renderer == null)
                    AddItemInternal(i, GetModelIndexFromPool(i), i < 1);
            }
        }

        // ---- Selection -----------------------------------------------------------------------

        void RaiseSelectionChanged()
        {
            if (SelectionChanged != null)
                SelectionChanged(selected);
        }

        public virtual void AddItemToSelection(object data)
        {
            if (selected.Contains(data))
                return;
            selected.Add(data);
            RaiseSelectionChanged();
        }

        public bool CanRemoveItemFromSelection(object data) { return selected.Count > MinSelectedCount; }

        public void RemoveItemFromSelection(object data)
        {
            if (selected.Remove(data) && ItemUnselected != null)
                ItemUnselected(selected);
            RaiseSelectionChanged();
        }

        public void SelectItemAt(int index)
        {
            if (index < 0 || index >= Children.Count)
                return;
            ScrollableRendererDrag view = Children[index].Renderer as ScrollableRendererDrag;
            if (view != null)
                view.Select();
            else
                AddItemToSelection(Children[index].DataModel.Data);
            RaiseSelectionChanged();
        }

        public void SelectEntry(object data)
        {
            if (selected.Count > 0 && !multiselect)
                UnselectAll();
            selected.Add(data);
            RaiseSelectionChanged();
        }

        void UnselectAll()
        {
            UIToggle saved = UIToggle.current;
            for (int i = selected.Count - 1; i >= 0; i--)
            {
                object data = selected[i];
                selected.RemoveAt(i);
                ChildData child = FindData(data, Children);
                ScrollableRendererDrag view = child != null ? child.Renderer as ScrollableRendererDrag : null;
                if (view == null || view.m_Toggle == null)
                    continue;
                if (UIToggle.current == null)
                    UIToggle.current = view.m_Toggle;
                view.Unselect();
                if (EventDelegate.IsValid(view.m_Toggle.onChange))
                    EventDelegate.Execute(view.m_Toggle.onChange);
                Debug.Log(string.Format(AppUiTexts.EntryUnselected, name, i));
            }
            UIToggle.current = saved;
        }

        public virtual ChildData FindData(object data, List<ChildData> children)
        {
            return children == null ? null : children.Find(child => ReferenceEquals(child.DataModel.Data, data));
        }

        // Off keeps only the entry selected last.
        public virtual void UpdateMultiSelectionState(bool on)
        {
            if (!on && selected.Count >= 2)
            {
                for (int i = selected.Count - 2; i >= 0; i--)
                {
                    object data = selected[i];
                    ChildData child = FindData(data, Children);
                    ScrollableRendererDrag view = child != null ? child.Renderer as ScrollableRendererDrag : null;
                    if (view != null && view.m_Toggle != null)
                        view.Unselect();
                    if (selected.Contains(data))
                        selected.Remove(data);
                }
            }
            if (MultiselectChanged != null)
                MultiselectChanged(on);
        }

        public virtual void AutoSelectOnInit()
        {
            int n = Children.Count;
            if (n == 0)
                return;
            int s = m_StartIndex, c = MinSelectedCount;
            int start = n - s - c < 0 ? Mathf.Clamp(n - c, 0, s) : s;
            for (int i = start; i < s + c && i < n; i++)
            {
                ScrollableRendererDrag view = Children[i].Renderer as ScrollableRendererDrag;
                if (view != null && view.m_Toggle != null)
                    view.m_Toggle.value = true;
                else
                    AddItemToSelection(Children[i].DataModel.Data);
            }
        }

        // An entry the window shows only in part slides fully into view (centred, within the
        // list's bounds), so that the frame a child taps is the one they see whole.
        public void ShowEntry(object data)
        {
            int index = IndexOfData(data);
            if (!IsInited || index < 0 || ScrolledTransform == null || IsDragging)
                return;
            Vector2 border = GetBorderPos(index);
            float centre = ScrollCoordinate(ScrolledTransform.localPosition), half = SizePixelView / 2f;
            if (border.x < centre - half || border.y > centre + half)
                ScrollTo(index, ShowEntryStrength, null);
        }

        public void EnableDrag() { SwitchDrag(true); }
        public void DisableDrag() { SwitchDrag(false); }

        void SwitchDrag(bool on)
        {
            foreach (ChildData child in Children)
            {
                ScrollableRendererDrag view = child.Renderer as ScrollableRendererDrag;
                if (view == null)
                    continue;
                if (on)
                    view.EnableDrag();
                else
                    view.DisableDrag();
            }
            IsDragEnabled = on;
        }
    }
}
