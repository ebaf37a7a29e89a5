namespace GestureKitScripts
{
    public class PinchGesture : ContinuousGesture
    {
        // Pixels of gap change this event carries; positive when the fingers move apart.
        public float Delta;
        // Pixels between the two fingers at the last measurement.
        public float Gap;
    }
}
