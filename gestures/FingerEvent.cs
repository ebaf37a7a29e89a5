using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // One finger's record of a detector, reused for every delivery: a subscriber that keeps it
    // sees it change.
    public class FingerEvent
    {
        FingerEventDetector detector;
        Finger finger;
        string name = string.Empty;
        public GameObject Selection;
        public ScreenRaycastData Raycast;

        public FingerEventDetector Detector
        {
            get { return detector; }
            internal set { detector = value; }
        }

        public Finger Finger
        {
            get { return finger; }
            internal set { finger = value; }
        }

        public string Name
        {
            get { return name; }
            internal set { name = value; }
        }

        // The finger's position; records that carry their own override it.
        public virtual Vector2 Position
        {
            get { return finger.Position; }
            set { Debug.LogError(GetType().Name + " takes its position from its finger; it cannot be set"); }
        }
    }

    public class FingerDownEvent : FingerEvent
    {
    }

    public class FingerUpEvent : FingerEvent
    {
        public float TimeHeldDown;
    }

    public class FingerHoverEvent : FingerEvent
    {
        public FingerHoverPhase Phase;
        public GameObject hoveredObject;
    }

    public class FingerMotionEvent : FingerEvent
    {
        public FingerMotionPhase Phase;
        Vector2 position;
        public float StartTime;

        public override Vector2 Position
        {
            get { return position; }
            set { position = value; }
        }

        public float ElapsedTime { get { return Mathf.Max(0f, Time.time - StartTime); } }
    }
}
