using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // What pinch and twist share: exactly two fingers from the whole touch list, an immediate
    // reset, and the message also sent to where the gesture started.
    public abstract class TwoFingerRecognizer<T> : ContinuousGestureRecognizer<T> where T : ContinuousGesture, new()
    {
        public float oppositeDirectionDot = -0.7f;

        public override int RequiredFingerCount
        {
            get { return 2; }
            set
            {
                if (Application.isPlaying)
                    Debug.LogWarning("The recognizer " + this + " always needs two fingers; the count stays 2", this);
            }
        }

        public override bool SupportFingerClustering { get { return false; } }

        public override GestureResetMode GetDefaultResetMode() { return GestureResetMode.Immediate; }

        protected override GameObject GetDefaultSelectionForSendMessage(T gesture)
        {
            return gesture.StartSelection;
        }

        public bool FingersMovedInOppositeDirections(Finger finger0, Finger finger1)
        {
            return GestureKit.FingersMovedInOppositeDirections(finger0, finger1, oppositeDirectionDot);
        }

        protected static Vector2 Midpoint(Vector2 a, Vector2 b)
        {
            return (a + b) * 0.5f;
        }

        // Fewer fingers end the gesture, more fail it.
        protected static GestureRecognitionState LostFingerState(IFingerList touches)
        {
            return touches.Count < 2 ? GestureRecognitionState.Ended : GestureRecognitionState.Failed;
        }
    }
}
