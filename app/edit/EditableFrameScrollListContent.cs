using AppUI;
using VuzerAroved;

namespace AppEdit
{
    // A frame entry of the movie editor: the selected entry shows an edit button, hidden while
    // several frames can be selected.
    public class EditableFrameScrollListContent : FrameScrollListContent
    {
        public GameObject editButtonObject;

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            ShowEditButton(!Multiselect && IsSelected(data));
            if (m_ScrollList != null)
                m_ScrollList.MultiselectChanged += OnMultiselectChanged;
        }

        public override void OnPool()
        {
            base.OnPool();
            ShowEditButton(false);
            if (m_ScrollList != null)
                m_ScrollList.MultiselectChanged -= OnMultiselectChanged;
        }

        public override void OnSelectionChanged()
        {
            base.OnSelectionChanged();
            ShowEditButton(!Multiselect && m_Toggle != null && m_Toggle.value);
        }

        public void OnMultiselectChanged(bool on)
        {
            SoundCues.Click();
            ShowEditButton(!on && IsSelected(DataModel));
        }

        public void OnEditButtonClicked()
        {
            EditMovieMenu menu = frameData == null ? null : frameData.Menu as EditMovieMenu;
            if (menu != null)
                menu.OnEditFrameClicked();
        }

        bool Multiselect { get { return m_ScrollList != null && m_ScrollList.IsMultiselectEnabled; } }

        void ShowEditButton(bool show)
        {
            if (editButtonObject != null)
                editButtonObject.SetActive(show);
        }
    }
}
