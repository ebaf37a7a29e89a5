using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // Switches a check box (a toggle with a button look) between enabled and greyed. The
    // enabled colours are read at start, so IsEnabled is set after it; the on or off value is
    // never changed here.
    public class UICheckBox : DerudBehaviour
    {
        public UIButton m_Button;
        public UIWidget m_TintWidget;
        public UIToggle m_Toggle;
        public UIWidget m_SecondTintWidget;

        Color tintColor = Color.white;
        Color secondTintColor = Color.white;
        bool isEnabled;

        void Start()
        {
            if (m_TintWidget != null)
                tintColor = m_TintWidget.color;
            if (m_SecondTintWidget != null)
                secondTintColor = m_SecondTintWidget.color;
        }

        public bool IsEnabled
        {
            get { return isEnabled; }
            set
            {
                isEnabled = value;
                Color grey = m_Button != null ? m_Button.disabled : Color.grey;
                if (m_Button != null)
                    m_Button.isEnabled = value;
                if (m_TintWidget != null)
                    m_TintWidget.color = value ? tintColor : grey;
                if (m_Toggle != null)
                    m_Toggle.enabled = value;
                if (m_SecondTintWidget != null)
                    m_SecondTintWidget.color = value ? secondTintColor : grey;
            }
        }
    }
}
