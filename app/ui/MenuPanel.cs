using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // A panel of a menu that slides between an opened and a closed place, each an anchor's world
    // position plus an offset. IsDisplayed follows the last DisplayPanel call, not the slide.
    public class MenuPanel : DerudBehaviour
    {
        public float duration = 0.1f;
        public Transform openedAnchor;
        public Vector3 openedOffset = Vector3.zero;
        public Transform closedAnchor;
        public Vector3 closedOffset = Vector3.zero;

        public bool IsDisplayed { get; set; }

        Vector3 Place(bool opened)
        {
            return opened ? openedAnchor.position + openedOffset : closedAnchor.position + closedOffset;
        }

        public void DisplayPanel(bool display, bool instant)
        {
            Vector3 target = Place(display);
            if (instant)
                transform.position = target;
            else
                TweenPosition.Begin(gameObject, duration, target, true);
            IsDisplayed = display;
        }

        public void SetCurrentValueToOpened() { transform.position = Place(true); }
        public void SetCurrentValueToClosed() { transform.position = Place(false); }
    }
}
