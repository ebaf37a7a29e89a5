using VuzerAroved;

namespace GestureKitScripts
{
    // Fingers held still for a time; recognised while they are still down.
    [AddComponentMenu("GestureKit/Gestures/Long Press Recognizer")]
    public class LongPressRecognizer : DiscreteGestureRecognizer<LongPressGesture>
    {
        public float duration = 1.0f;
        public float moveTolerance = 0.5f;

        public override string GetDefaultEventMessageName() { return "OnLongPress"; }

        protected override void OnBegin(LongPressGesture gesture, IFingerList touches)
        {
            gesture.Position = touches.GetAveragePosition();
            gesture.StartPosition = gesture.Position;
        }

        // The tolerance is measured from where each finger touched down.
        protected override GestureRecognitionState OnRecognize(LongPressGesture gesture, IFingerList touches)
        {
            if (touches.Count != RequiredFingerCount)
                return GestureRecognitionState.Failed;
            if (Time.time - gesture.StartTime >= duration)
                return GestureRecognitionState.Ended;
            if (touches.GetAverageDistanceFromStart() > ToPixels(moveTolerance))
                return GestureRecognitionState.Failed;
            return GestureRecognitionState.InProgress;
        }
    }
}
