using VuzerAroved;
using VuzerAroved.EventSystems;

namespace VuzerAroved.UI
{
    // One row of an open dropdown list: hovering moves the keyboard focus to it, cancelling
    // closes the list.
    public class DropdownItem : RezuZarozuzer, IPointerEnterHandler, ICancelHandler
    {
        [SerializeField] Text m_Text;
        [SerializeField] Image m_Image;
        [SerializeField] RectTransform m_RectTransform;
        [SerializeField] Toggle m_Toggle;

        public Text text { get { return m_Text; } set { m_Text = value; } }

        public Image image { get { return m_Image; } set { m_Image = value; } }

        public RectTransform rectTransform { get { return m_RectTransform; } set { m_RectTransform = value; } }

        public Toggle toggle { get { return m_Toggle; } set { m_Toggle = value; } }

        public virtual void OnPointerEnter(PointerEventData eventData)
        {
            if (EventSystem.current != null)
                EventSystem.current.SetSelectedGameObject(gameObject);
        }

        public virtual void OnCancel(BaseEventData eventData)
        {
            Dropdown dropdown = GetComponentInParent<Dropdown>();
            if (dropdown != null)
                dropdown.Hide();
        }
    }
}
