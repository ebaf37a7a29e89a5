using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // A finger's spells of movement and stillness: Started, Updated every frame, Ended. A
    // finger's first frame (Begin) is neither, so it gives no motion event.
    [AddComponentMenu("GestureKit/Finger Events/Finger Motion Detector")]
    public class FingerMotionDetector : FingerEventDetector<FingerMotionEvent>
    {
        public enum EventType
        {
            Move = 0,
            Stationary = 1,
        }

        public string moveMessageName = "OnFingerMove";
        public string stationaryMessageName = "OnFingerStationary";
        public bool trackMove = true;
        public bool trackStationary = true;

        public event FingerEventHandler OnFingerMove;
        public event FingerEventHandler OnFingerStationary;

        protected override void ProcessFinger(Finger finger)
        {
            FingerMotionEvent e = GetEvent(finger);
            if (finger.Phase == finger.PreviousPhase)
            {
                EventType? kind = KindOf(finger.Phase);
                if (kind.HasValue)
                    Deliver(e, kind.Value, FingerMotionPhase.Updated, finger.Position, true);
                return;
            }
            bool ended = false;
            if (finger.PreviousPhase == FingerPhase.Stationary)
                ended = Deliver(e, EventType.Stationary, FingerMotionPhase.Ended, finger.PreviousPosition, true);
            else if (finger.PreviousPhase == FingerPhase.Moving)
                ended = Deliver(e, EventType.Move, FingerMotionPhase.Ended, finger.Position, true);
            if (finger.Phase == FingerPhase.Stationary)
                Open(e, EventType.Stationary, finger.Position, finger.Position, ended);
            else if (finger.Phase == FingerPhase.Moving)
                Open(e, EventType.Move, finger.PreviousPosition, finger.Position, ended);
        }

        // The selection is picked once: by the first delivery of the frame that is made.
        void Open(FingerMotionEvent e, EventType kind, Vector2 startPosition, Vector2 position, bool ended)
        {
            bool started = Deliver(e, kind, FingerMotionPhase.Started, startPosition, !ended);
            Deliver(e, kind, FingerMotionPhase.Updated, position, !ended && !started);
        }

        static EventType? KindOf(FingerPhase phase)
        {
            if (phase == FingerPhase.Stationary)
                return EventType.Stationary;
            if (phase == FingerPhase.Moving)
                return EventType.Move;
            return null;
        }

        // False when the kind is not tracked: the delivery counts as not made.
        bool Deliver(FingerMotionEvent e, EventType kind, FingerMotionPhase phase, Vector2 position, bool refresh)
        {
            bool tracked;
            if (kind == EventType.Move)
                tracked = trackMove;
            else if (kind == EventType.Stationary)
                tracked = trackStationary;
            else
            {
                Debug.LogWarning("The motion detector " + name + " refuses the unknown event kind " + (int)kind, this);
                return false;
            }
            if (!tracked)
                return false;
            e.Phase = phase;
            e.Position = position;
            if (phase == FingerMotionPhase.Started)
                e.StartTime = Time.time;
            if (refresh)
                UpdateSelection(e);
            e.Name = kind == EventType.Move ? moveMessageName : stationaryMessageName;
            FingerEventHandler handler = kind == EventType.Move ? OnFingerMove : OnFingerStationary;
            if (handler != null)
                handler(e);
            TrySendMessage(e);
            return true;
        }
    }
}
