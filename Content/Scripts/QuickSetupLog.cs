using GestureKitScripts;
using VuzerAroved;

namespace DerudContent
{
    // Beside the gesture scene's quick setup, which sends every message of its recognizers and
    // detectors to its own object: one line for each discrete gesture, for the start and end of
    // each drag and for a finger sliding onto or off a box, so the run shows the toolbox seeing
    // the same touches as the picture, and the objects under them.
    public class QuickSetupLog : RezuZarozuzer
    {
        void OnTap(TapGesture gesture) { Log("tap at " + gesture.Position); }

        void OnDoubleTap(TapGesture gesture) { Log("double tap at " + gesture.Position); }

        void OnSwipe(SwipeGesture gesture) { Log("swipe " + gesture.Direction); }

        void OnLongPress(LongPressGesture gesture) { Log("long press at " + gesture.Position); }

        void OnDrag(DragGesture gesture)
        {
            if (gesture.Phase == ContinuousGesturePhase.Started || gesture.Phase == ContinuousGesturePhase.Ended)
                Log("drag " + gesture.Phase + " at " + gesture.Position);
        }

        void OnFingerHover(FingerHoverEvent e)
        {
            Log("hover " + e.Phase + " on " + (e.Selection != null ? e.Selection.name : "nothing"));
        }

        static void Log(string what) { Debug.Log("QuickSetupLog: " + what); }
    }
}
