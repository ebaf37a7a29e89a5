using VuzerAroved;

namespace GestureKitScripts
{
    // A quick, fairly straight stroke of one or more fingers, reported once when they lift.
    // validDirections is not consulted here: receivers filter with IsValidDirection.
    [AddComponentMenu("GestureKit/Gestures/Swipe Recognizer")]
    public class SwipeRecognizer : DiscreteGestureRecognizer<SwipeGesture>
    {
        // Fixed pixel values, not converted by distanceUnit.
        const float MinStartDistance = 0.5f;
        const float MinDeviationLength = 50f;
        const float MinSwipeLength = 1f;
        const float SameDirectionTolerance = 0.35f;
        // The first steps are exempt from the speed and direction tests.
        const int ExemptSamples = 3;

        public SwipeDirection validDirections = SwipeDirection.Any;
        public float minDistance = 0.5f;
        public float maxDistance = 0f;
        public float minVelocity = 5.0f;
        public float maxDeviation = 25f;

        public override string GetDefaultEventMessageName() { return "OnSwipe"; }

        public bool IsValidDirection(SwipeDirection direction)
        {
            return direction != SwipeDirection.None && (direction & validDirections) == direction;
        }

        protected override bool CanBegin(SwipeGesture gesture, IFingerList touches)
        {
            if (!base.CanBegin(gesture, touches))
                return false;
            if (touches.GetAverageDistanceFromStart() < MinStartDistance)
                return false;
            return touches.AllMoving() && touches.MovingInSameDirection(SameDirectionTolerance);
        }

        protected override void OnBegin(SwipeGesture gesture, IFingerList touches)
        {
            gesture.StartPosition = touches.GetAverageStartPosition();
            gesture.Position = touches.GetAveragePosition();
            gesture.Move = Vector2.zero;
            gesture.Direction = SwipeDirection.None;
            gesture.SampleCount = 0;
            gesture.Deviation = 0f;
        }

        protected override GestureRecognitionState OnRecognize(SwipeGesture gesture, IFingerList touches)
        {
            if (touches.Count != RequiredFingerCount)
                return Lifted(gesture, touches);
            Vector2 prevMove = gesture.Move;
            gesture.Position = touches.GetAveragePosition();
            gesture.Move = gesture.Position - gesture.StartPosition;
            float length = gesture.Move.magnitude;
            float maxPixels = ToPixels(maxDistance);
            if (maxPixels > ToPixels(minDistance) && length > maxPixels)
                return GestureRecognitionState.Failed;
            float elapsed = Time.time - gesture.StartTime;
            gesture.Velocity = elapsed > 0f ? length / elapsed : 0f;
            if (gesture.SampleCount >= ExemptSamples && gesture.Velocity < ToPixels(minVelocity))
                return GestureRecognitionState.Failed;
            if (length > MinDeviationLength && gesture.SampleCount >= ExemptSamples)
            {
                gesture.Deviation += GestureKit.SignedAngle(prevMove, gesture.Move) * GestureKit.RadiansToDegrees;
                if (Mathf.Abs(gesture.Deviation) > maxDeviation)
                    return GestureRecognitionState.Failed;
            }
            gesture.SampleCount += 1;
            return GestureRecognitionState.InProgress;
        }

        // The event carries the last in-progress step's values; nothing is measured at the lift.
        GestureRecognitionState Lifted(SwipeGesture gesture, IFingerList touches)
        {
            if (touches.Count > RequiredFingerCount)
                return GestureRecognitionState.Failed;
            if (gesture.Move.magnitude < Mathf.Max(MinSwipeLength, ToPixels(minDistance)))
                return GestureRecognitionState.Failed;
            gesture.Direction = GestureKit.GetSwipeDirection(gesture.Move);
            return GestureRecognitionState.Ended;
        }
    }
}
