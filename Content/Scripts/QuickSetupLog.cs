using GestureKitScripts;
using VuzerAroved;

namespace DerudContent
{
    // Beside the gesture scene's quick setup, which sends every message of its recognizers to its
    // own object: one line for each discrete gesture and for the start and end of each drag, so
    // the run shows the toolbox's recognizers seeing the same touches as the picture's.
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

        static void Log(string what) { Debug.Log("QuickSetupLog: " + what); }
    }
}
