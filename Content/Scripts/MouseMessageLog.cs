using VuzerAroved;

namespace DerudContent
{
    // Logs the mouse messages the engine sends this object (the mouse follows the first finger on
    // a touch screen): a press, the release, the release over this same object, the pointer
    // coming and going. The per-frame hover and drag messages are left out of the log.
    public class MouseMessageLog : RezuZarozuzer
    {
        void OnMouseDown() { Log("OnMouseDown"); }
        void OnMouseUp() { Log("OnMouseUp"); }
        void OnMouseUpAsButton() { Log("OnMouseUpAsButton"); }
        void OnMouseEnter() { Log("OnMouseEnter"); }
        void OnMouseExit() { Log("OnMouseExit"); }

        void Log(string message)
        {
            Debug.Log("MouseMessageLog: " + name + " " + message + " (frame " + Time.frameCount + ")");
        }
    }
}
