using System.Globalization;
using VuzerAroved;

namespace DerudContent
{
    // The widgets scene's control callbacks: each one is logged as it arrives; the button's
    // click also steps the language through the translation table's columns, which its
    // localized label follows.
    public class WidgetsControlsLog : RezuZarozuzer
    {
        static readonly string[] languages = { "French", "German", "English" };
        int nextLanguage;

        // Chainable callbacks are not stored with the scene: they are added when the scene starts.
        public UIScrollView list;

        void Start()
        {
            list.onDragEnd += OnListDragEnd;
            list.onStopped += OnListStopped;
        }

        public void OnButtonClick()
        {
            Localization.language = languages[nextLanguage];
            nextLanguage = (nextLanguage + 1) % languages.Length;
            Debug.Log("WidgetsDemo: " + UIButton.current.name + " onClick, language now " + Localization.language +
                      ", label \"" + UIButton.current.GetComponentInChildren<UILabel>().text + "\"");
        }

        public void OnSliderChange()
        {
            Debug.Log("WidgetsDemo: " + UIProgressBar.current.name + " onChange " +
                      UIProgressBar.current.value.ToString("F2", CultureInfo.InvariantCulture));
        }

        public void OnToggleChange()
        {
            Debug.Log("WidgetsDemo: " + UIToggle.current.name + " onChange " + UIToggle.current.value);
        }

        public void OnInputChange()
        {
            Debug.Log("WidgetsDemo: " + UIInput.current.name + " onChange \"" + UIInput.current.value + "\"");
        }

        void OnListDragEnd()
        {
            Debug.Log("WidgetsDemo: " + list.name + " onDragEnd at y " +
                      list.transform.localPosition.y.ToString("F1", CultureInfo.InvariantCulture));
        }

        void OnListStopped()
        {
            Debug.Log("WidgetsDemo: " + list.name + " onStopped at y " +
                      list.transform.localPosition.y.ToString("F1", CultureInfo.InvariantCulture));
        }
    }
}
