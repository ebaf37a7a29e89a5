using VuzerAroved;

namespace GestureKitScripts
{
    public class SwipeGesture : DiscreteGesture
    {
        // Pixels from the gesture's start to the fingers' average position.
        public Vector2 Move;
        // Pixels per second: the average speed since the start.
        public float Velocity;
        public SwipeDirection Direction;
        public int SampleCount;
        // Signed degrees of direction change accumulated over the steps.
        public float Deviation;
    }
}
