namespace AppUI
{
    // A view of a single-selection list: its toggle shows and changes the selection.
    public abstract class ToggleScrollListContent : ZELScrollableRenderer
    {
        public UIToggle m_Toggle;
        public ToggleScrollList m_ToggleScrollList;

        protected override void Start()
        {
            base.Start();
            if (m_Toggle != null)
                EventDelegate.Add(m_Toggle.onChange, OnSelectionChanged);
        }

        protected override void OnDestroy()
        {
            if (m_Toggle != null)
                EventDelegate.Remove(m_Toggle.onChange, OnSelectionChanged);
            base.OnDestroy();
        }

        public override void OnPool()
        {
            if (m_Toggle != null)
                m_Toggle.value = false;
            base.OnPool();
        }

        public void Select()
        {
            if (m_Toggle != null)
                m_Toggle.value = true;
        }

        protected bool IsSelectedIndex(int index)
        {
            return m_ToggleScrollList != null && index == m_ToggleScrollList.SelectedIndex;
        }

        protected void Report(int index)
        {
            if (m_ToggleScrollList != null && m_Toggle != null)
                m_ToggleScrollList.OnSelectionChanged(index, m_Toggle.value);
        }

        public abstract void OnSelectionChanged();
    }
}
