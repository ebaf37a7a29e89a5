using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent
{
    // Gives the text on its game object the player's built-in "Arial.ttf" when it wakes: the
    // built-in resources are the player's own, so a scene stores no reference to them.
    public class BuiltinFont : RezuZarozuzer
    {
        void Awake()
        {
            Text text = GetComponent<Text>();
            if (text == null || text.font != null)
                return;
            Font font = Resources.GetBuiltinResource<Font>("Arial.ttf");
            if (font == null)
            {
                Debug.LogError("BuiltinFont: the player has no built-in \"Arial.ttf\"");
                return;
            }
            text.font = font;
        }
    }
}
