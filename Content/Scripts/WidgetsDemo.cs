using VuzerAroved;

namespace DerudContent
{
    // The widgets scene's demo: steps the radial fill by an eighth every ten frames, and logs the
    // resolution definition in use and, once, the atlas the sliced button loaded.
    public class WidgetsDemo : RezuZarozuzer
    {
        const int FramesAStep = 10;
        const int Steps = 8;

        public UISprite radial;
        public UISprite button;
        int frames;
        bool reported;

        void Start()
        {
            string chosen = WidgetRetinaManager.IsInstantiated ? WidgetRetinaManager.Instance.CurrentDefUsed : "none";
            Debug.Log("WidgetsDemo: resolution definition " + chosen + " for a screen of " + Screen.width + " x " + Screen.height);
        }

        void Update()
        {
            ++frames;
            radial.fillAmount = ((frames / FramesAStep) % (Steps + 1)) / (float)Steps;
            if (!reported && button.atlas != null)
            {
                reported = true;
                Debug.Log("WidgetsDemo: the button's atlas " + button.atlas.name + " arrived at frame " + frames +
                          ", pixel size " + button.pixelSize.ToString("F4", System.Globalization.CultureInfo.InvariantCulture));
            }
        }
    }
}
