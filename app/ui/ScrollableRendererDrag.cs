using VuzerAroved;

namespace AppUI
{
    // A view of a drag-and-drop list: selectable through its toggle and draggable through its
    // drag item. States given to Refresh: 0 normal, 1 selected and travelling with a drag, 2 the
    // dragged copy, 3 the drop-preview placeholder.
    public class ScrollableRendererDrag : ScrollableRenderer
    {
        public DragAndDropItem m_DragItem;
        public UIToggle m_Toggle;
        [HideInInspector] public DragAndDropScrollList m_ScrollList;
        public int m_State;
        DragAndDropItem[] dragItems;
        // Selecting the entry a drag lifts: the list stays where the finger holds it.
        bool lifting;

        public DragAndDropItem[] DragAndDropItems { get { return dragItems ?? DragAndDropItemsRefresh(); } }

        public DragAndDropItem[] DragAndDropItemsRefresh()
        {
            dragItems = GetComponentsInChildren<DragAndDropItem>(true);
            return dragItems;
        }

        protected override void Awake()
        {
            base.Awake();
            if (m_DragItem == null)
                return;
            m_DragItem.DragStarted += DragStarted;
            m_DragItem.DragMoved += DragMoved;
            m_DragItem.DragStopped += DragStopped;
        }

        protected override void OnDestroy()
        {
            if (m_DragItem != null)
            {
                m_DragItem.DragStarted -= DragStarted;
                m_DragItem.DragMoved -= DragMoved;
                m_DragItem.DragStopped -= DragStopped;
            }
            base.OnDestroy();
        }

        public bool IsSelected(object data)
        {
            return m_ScrollList != null && m_ScrollList.SelectedItemList.Contains(data);
        }

        // The toggle shows the selection before its handler is added, so showing it does not
        // change the selection.
        public override void OnUnPool(object data)
        {
            DataModel = data;
            bool selected = IsSelected(data);
            if (m_ScrollList != null && m_Toggle != null)
            {
                m_Toggle.value = selected;
                EventDelegate.Add(m_Toggle.onChange, OnSelectionChanged);
            }
            if (selected && m_ScrollList != null && m_ScrollList.IsDragging)
                Refresh(1);
            if (m_DragItem != null && m_ScrollList != null)
                m_DragItem.enabled = m_ScrollList.IsDragEnabled;
        }

        public override void OnPool()
        {
            base.OnPool();
            if (m_Toggle != null)
                EventDelegate.Remove(m_Toggle.onChange, OnSelectionChanged);
        }

        public virtual void Refresh(int state) { m_State = state; }

        public void EnableDrag() { if (m_DragItem != null) m_DragItem.enabled = true; }
        public void DisableDrag() { if (m_DragItem != null) m_DragItem.enabled = false; }
        public void Select() { if (m_Toggle != null) m_Toggle.value = true; }
        public void Unselect() { if (m_Toggle != null) m_Toggle.value = false; }

        // The list moves its selection: an entry lifted while another was selected becomes the
        // selection first, or the release would move that other entry and leave this one faded
        // out of its slot.
        public virtual void DragStarted()
        {
            if (m_ScrollList == null)
                return;
            if (!m_ScrollList.SelectedItemList.Contains(DataModel))
            {
                ScrollableRendererDrag original = m_DragItem != null && m_DragItem.ClonedFrom != null ? m_DragItem.ClonedFrom.GetComponent<ScrollableRendererDrag>() : this;
                if (original != null)
                {
                    // The original's toggle handler is the one that runs, and the one that must
                    // leave the list where the finger holds it.
                    original.lifting = true;
                    try { original.Select(); }
                    finally { original.lifting = false; }
                    if (!m_ScrollList.SelectedItemList.Contains(original.DataModel))
                        m_ScrollList.SelectEntry(original.DataModel);
                }
            }
            Refresh(2);
            m_ScrollList.ItemDragged(this);
        }

        public virtual void DragMoved(Vector3 delta) { if (m_ScrollList != null) m_ScrollList.ItemMoved(this, delta); }
        public virtual void DragStopped() { if (m_ScrollList != null) m_ScrollList.ItemDropped(this); }

        // The list keeps a minimum selection: a toggle switched off below it comes back on.
        public virtual void OnSelectionChanged()
        {
            if ((m_DragItem != null && m_DragItem.IsClone) || m_ScrollList == null || m_Toggle == null)
                return;
            object data = DataModel;
            // Outside multiselect a tap on another entry moves the selection there: the list's
            // minimum selection would otherwise keep the old entry on beside the new one.
            if (m_Toggle.value && !m_ScrollList.SelectedItemList.Contains(data))
            {
                if (m_ScrollList.IsDragging)
                    m_Toggle.value = false;
                else
                {
                    m_ScrollList.SelectEntry(data);
                    if (!lifting)
                        m_ScrollList.ShowEntry(data);
                }
            }
            if (m_Toggle.value)
                return;
            if (m_ScrollList.CanRemoveItemFromSelection(data))
            {
                m_ScrollList.RemoveItemFromSelection(data);
            }
            else if (m_ScrollList.SelectedItemList.Contains(data))
            {
                UIToggle saved = UIToggle.current;
                UIToggle.current = m_Toggle;
                try { m_Toggle.value = true; }
                finally { UIToggle.current = saved; }
            }
        }
    }
}
