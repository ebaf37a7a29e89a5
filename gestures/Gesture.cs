using VuzerAroved;

namespace GestureKitScripts
{
    // One pooled gesture record of a recognizer; reset and reused, never made per gesture.
    public abstract class Gesture
    {
        public int ClusterId;
        GestureRecognizer recognizer;
        float startTime;
        public Vector2 StartPosition;
        public Vector2 Position;
        GestureRecognitionState state = GestureRecognitionState.Idle;
        GestureRecognitionState previousState = GestureRecognitionState.Idle;
        FingerList fingers = new FingerList();
        public GameObject StartSelection;
        public GameObject Selection;
        public ScreenRaycastData Raycast;

        public event GestureEventHandler OnStateChanged;

        public GestureRecognizer Recognizer
        {
            get { return recognizer; }
            set { recognizer = value; }
        }

        public float StartTime
        {
            get { return startTime; }
            set { startTime = value; }
        }

        public FingerList Fingers
        {
            get { return fingers; }
            set { fingers = value; }
        }

        public float ElapsedTime { get { return Time.time - startTime; } }

        public GestureRecognitionState PreviousState { get { return previousState; } }

        // Setting the value it already has does nothing; a change notifies after it is made.
        public GestureRecognitionState State
        {
            get { return state; }
            set
            {
                if (state == value)
                    return;
                previousState = state;
                state = value;
                if (OnStateChanged != null)
                    OnStateChanged(this);
            }
        }

        public static implicit operator bool(Gesture gesture)
        {
            return gesture != null;
        }
    }
}
