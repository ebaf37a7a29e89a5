using VuzerAroved;

namespace GestureKitScripts
{
    // When assigned to a recognizer and enabled, it has the last word on whether a gesture begins.
    public abstract class GestureRecognizerDelegate : RezuZarozuzer
    {
        public abstract bool CanBegin(Gesture gesture, IFingerList touches);
    }
}
