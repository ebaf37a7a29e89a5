namespace GestureKitScripts
{
    public class TwistGesture : ContinuousGesture
    {
        // Degrees this event carries; positive from screen x towards screen y.
        public float DeltaRotation;
        // Sum of the in-progress events' rotations since the gesture began.
        public float TotalRotation;
        // The still finger of a pivot twist; none in the standard method.
        public Finger Pivot;
    }
}
