namespace AppUI
{
    // The item view of a single-selection list: a label with the item's text (or else its name)
    // and the toggle on exactly for the selected index.
    public class ItemScrollListContent : ToggleScrollListContent
    {
        public UILabel m_Label;
        public ItemData m_Item;

        public class FrameData : ItemData
        {
            public int FrameId = -1;
        }

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            m_Item = data as ItemData;
            if (m_Item == null)
                return;
            if (m_Label != null)
                m_Label.text = string.IsNullOrEmpty(m_Item.Text) ? m_Item.Name : m_Item.Text;
            if (m_Toggle != null)
                m_Toggle.value = IsSelectedIndex(m_Item.Index);
        }

        public override void OnPool()
        {
            base.OnPool();
            if (m_Label != null)
                m_Label.text = string.Empty;
            m_Item = null;
        }

        public override void OnSelectionChanged()
        {
            if (m_Item != null)
                Report(m_Item.Index);
        }
    }
}
