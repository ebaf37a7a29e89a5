using System.Globalization;
using VuzerAroved;

namespace DerudContent
{
    // On the widget inside the widgets scene's soft-clipped panel: a drag slides the panel
    // sideways by the finger's movement (screen pixels turned into the root's units). The drag's
    // start and end are logged, the end with the number of moves and where the panel stands.
    public class WidgetsSlider : RezuZarozuzer
    {
        int moves;

        void OnPress(bool pressed)
        {
            if (enabled)
                Debug.Log("WidgetsDemo: " + name + " OnPress " + pressed);
        }

        void OnDragStart()
        {
            if (!enabled)
                return;
            moves = 0;
            Debug.Log("WidgetsDemo: " + name + " OnDragStart");
        }

        void OnDrag(Vector2 delta)
        {
            if (!enabled)
                return;
            ++moves;
            Transform panel = transform.parent;
            Vector3 position = panel.localPosition;
            position.x += delta.x * UIRoot.GetPixelSizeAdjustment(gameObject);
            panel.localPosition = position;
        }

        void OnDragEnd()
        {
            if (enabled)
                Debug.Log("WidgetsDemo: " + name + " OnDragEnd after " + moves + " moves, the panel at x " +
                          transform.parent.localPosition.x.ToString("F1", CultureInfo.InvariantCulture));
        }
    }
}
