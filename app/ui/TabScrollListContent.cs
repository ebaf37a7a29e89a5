namespace AppUI
{
    // A tab: an item view whose chosen toggle cannot be switched off by tapping it again, but is
    // let go just before the view returns to its pool (so the pooling can turn it off).
    public class TabScrollListContent : ItemScrollListContent
    {
        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            if (m_Toggle != null)
                m_Toggle.optionCanBeNone = false;
        }

        public override void OnPool()
        {
            if (m_Toggle != null && m_Item != null && IsSelectedIndex(m_Item.Index))
                m_Toggle.optionCanBeNone = true;
            base.OnPool();
        }

        public override void OnSelectionChanged()
        {
            base.OnSelectionChanged();
            if (UIToggle.current != null && UIToggle.current.value && m_Toggle != null)
                m_Toggle.optionCanBeNone = false;
        }
    }
}
