using VuzerAroved;

namespace DerudContent
{
    // Stands in for the touch keyboard, which a headless run does not have: from a set frame on
    // it selects the scene's text field and writes one character of its text a frame into it,
    // as the keyboard would hand them over.
    public class WidgetsTyping : RezuZarozuzer
    {
        public UIInput input;
        public int startFrame = 190;
        public string text = "Hi kids";
        int frames;

        void Update()
        {
            ++frames;
            int typed = frames - startFrame;
            if (typed == 0)
                input.isSelected = true;
            else if (typed > 0 && typed <= text.Length)
                input.value = text.Substring(0, typed);
        }
    }
}
