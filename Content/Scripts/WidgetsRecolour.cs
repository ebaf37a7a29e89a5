using VuzerAroved;

namespace DerudContent
{
    // On the widgets scene's button: each click gives the sprite the next colour of its table;
    // its presses and clicks are logged as they arrive from the event camera.
    public class WidgetsRecolour : RezuZarozuzer
    {
        static readonly Color[] colours = { new Color(1f, 0.55f, 0.2f, 1f), new Color(0.35f, 0.9f, 0.45f, 1f), Color.white };
        int next;

        void OnPress(bool pressed)
        {
            if (enabled)
                Debug.Log("WidgetsDemo: " + name + " OnPress " + pressed);
        }

        void OnClick()
        {
            if (!enabled)
                return;
            UIWidget widget = GetComponent<UIWidget>();
            widget.color = colours[next];
            next = (next + 1) % colours.Length;
            Debug.Log("WidgetsDemo: " + name + " OnClick, colour now " + widget.color.ToString("F2"));
        }
    }
}
