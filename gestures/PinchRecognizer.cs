using VuzerAroved;

namespace GestureKitScripts
{
    // Reports how the gap between two fingers changes while they move in opposite directions.
    [AddComponentMenu("GestureKit/Gestures/Pinch Recognizer")]
    public class PinchRecognizer : TwoFingerRecognizer<PinchGesture>
    {
        // Gap changes this small (pixels) are rounding, not a pinch step.
        const float MinDelta = 0.001f;

        public float minGapChange = 0.25f;

        public override string GetDefaultEventMessageName() { return "OnPinch"; }

        // The squared gaps are compared, not the square of the gap change.
        protected override bool CanBegin(PinchGesture gesture, IFingerList touches)
        {
            if (!base.CanBegin(gesture, touches))
                return false;
            Finger f0 = touches[0];
            Finger f1 = touches[1];
            if (!GestureKit.AllFingersMoving(f0, f1) || !FingersMovedInOppositeDirections(f0, f1))
                return false;
            float startGap = (f0.StartPosition - f1.StartPosition).sqrMagnitude;
            float gap = (f0.Position - f1.Position).sqrMagnitude;
            return Mathf.Abs(startGap - gap) >= ToSqrPixels(minGapChange);
        }

        protected override void OnBegin(PinchGesture gesture, IFingerList touches)
        {
            Finger f0 = touches[0];
            Finger f1 = touches[1];
            gesture.StartPosition = Midpoint(f0.StartPosition, f1.StartPosition);
            gesture.Position = Midpoint(f0.Position, f1.Position);
            gesture.Gap = Vector2.Distance(f0.Position, f1.Position);
            gesture.Delta = gesture.Gap - Vector2.Distance(f0.PreviousPosition, f1.PreviousPosition);
        }

        // The gap is taken over even when no event follows: a same-way frame is lost, not carried.
        protected override GestureRecognitionState OnRecognize(PinchGesture gesture, IFingerList touches)
        {
            if (touches.Count != 2)
            {
                gesture.Delta = 0f;
                return LostFingerState(touches);
            }
            Finger f0 = touches[0];
            Finger f1 = touches[1];
            gesture.Position = Midpoint(f0.Position, f1.Position);
            if (!GestureKit.AllFingersMoving(f0, f1))
                return GestureRecognitionState.InProgress;
            float newGap = Vector2.Distance(f0.Position, f1.Position);
            float delta = newGap - gesture.Gap;
            gesture.Gap = newGap;
            if (Mathf.Abs(delta) > MinDelta && FingersMovedInOppositeDirections(f0, f1))
            {
                gesture.Delta = delta;
                RaiseEvent(gesture);
            }
            return GestureRecognitionState.InProgress;
        }
    }
}
