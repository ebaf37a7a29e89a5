using System.Globalization;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent
{
    // Logs what the touches did to level0's canvas controls: each click of the button, each
    // change of the toggle, the slider's value once its touch lifts, the text field's text when
    // its editing ends, and, at `reportAtFrame`, where the scroll view's content stands, so the
    // run's log shows every control worked.
    public class CanvasControlsLog : RezuZarozuzer
    {
        public Button button;
        public Toggle toggle;
        public Slider slider;
        public ScrollRect scrollRect;
        public InputField inputField;
        public int reportAtFrame = 115;

        int m_Clicks;
        float m_LastSlider = float.NaN;

        void Start()
        {
            if (button != null)
                button.onClick.AddListener(OnClick);
            if (toggle != null)
                toggle.onValueChanged.AddListener(OnToggle);
            if (inputField != null)
                inputField.onEndEdit.AddListener(OnEndEdit);
        }

        void OnClick()
        {
            m_Clicks++;
            Debug.Log("CanvasControlsLog: button clicked " + m_Clicks + " time(s) at frame " + Time.frameCount);
        }

        void OnToggle(bool on)
        {
            Debug.Log("CanvasControlsLog: toggle switched " + (on ? "on" : "off"));
        }

        void OnEndEdit(string text)
        {
            Debug.Log("CanvasControlsLog: text field reads \"" + text + "\"");
        }

        // The slider follows its touch frame by frame: only where it stands when no touch is
        // down is worth a line.
        void Update()
        {
            if (slider != null && Input.touchCount == 0 && slider.value != m_LastSlider)
            {
                if (!float.IsNaN(m_LastSlider))
                    Debug.Log("CanvasControlsLog: slider at " + slider.value.ToString("F2", CultureInfo.InvariantCulture));
                m_LastSlider = slider.value;
            }
            if (scrollRect != null && Time.frameCount == reportAtFrame)
                Debug.Log("CanvasControlsLog: scroll view at " + scrollRect.verticalNormalizedPosition.ToString("F2", CultureInfo.InvariantCulture) +
                          ", content moved " + scrollRect.content.anchoredPosition.y.ToString("F1", CultureInfo.InvariantCulture) + " units");
        }
    }
}
