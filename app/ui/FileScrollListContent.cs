namespace AppUI
{
    // The file view of a single-selection list: a label with the file's name, spanning the list
    // camera's width.
    public class FileScrollListContent : ToggleScrollListContent
    {
        public UILabel m_Label;
        public FileItemData m_File;

        protected override void Start()
        {
            base.Start();
            UIWidget guide = SizorGuide;
            if (guide != null && m_ListCamera != null)
            {
                guide.leftAnchor.Set(0f, 0f);
                guide.rightAnchor.Set(1f, 0f);
                StretchSides(guide, m_ListCamera.transform);
            }
        }

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            m_File = data as FileItemData;
            if (m_File == null)
                return;
            if (m_Label != null)
                m_Label.text = m_File.Name;
            if (m_Toggle != null)
                m_Toggle.value = IsSelectedIndex(m_File.Index);
        }

        public override void OnPool()
        {
            base.OnPool();
            if (m_Label != null)
                m_Label.text = string.Empty;
            m_File = null;
        }

        public override void OnSelectionChanged()
        {
            if (m_File != null)
                Report(m_File.Index);
        }
    }
}
