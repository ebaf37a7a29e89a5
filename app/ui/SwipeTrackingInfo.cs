using VuzerAroved;

namespace AppUI
{
    // One finger's state in the swipe gate, from its touch-down.
    public class SwipeTrackingInfo
    {
        public bool isActive;
        public float startTime;
        public Vector2 startPosition = Vector2.zero;
        public Vector2 swipeVector = Vector2.zero;
        public ESwipeDirection direction = ESwipeDirection.None;
    }
}
