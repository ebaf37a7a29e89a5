using VuzerAroved;

namespace GestureKitScripts
{
    // One or more fingers sliding, reported every frame from the moment they have moved far
    // enough until they lift.
    [AddComponentMenu("GestureKit/Gestures/Drag Recognizer")]
    public class DragRecognizer : ContinuousGestureRecognizer<DragGesture>
    {
        // Directions within a dot product of 0.65 (about 49.5 degrees) count as the same.
        const float SameDirectionTolerance = 0.35f;

        public float moveTolerance = 0.25f;
        public bool requireSameDirection = false;

        public override string GetDefaultEventMessageName() { return "OnDrag"; }

        protected override GameObject GetDefaultSelectionForSendMessage(DragGesture gesture)
        {
            return gesture.StartSelection;
        }

        bool SameDirectionRequired { get { return RequiredFingerCount >= 2 && requireSameDirection; } }

        protected override bool CanBegin(DragGesture gesture, IFingerList touches)
        {
            if (!base.CanBegin(gesture, touches))
                return false;
            if (touches.GetAverageDistanceFromStart() < ToPixels(moveTolerance))
                return false;
            if (!touches.AllMoving())
                return false;
            return !SameDirectionRequired || touches.MovingInSameDirection(SameDirectionTolerance);
        }

        // The first event carries the whole movement made before the start.
        protected override void OnBegin(DragGesture gesture, IFingerList touches)
        {
            gesture.Position = touches.GetAveragePosition();
            gesture.StartPosition = touches.GetAverageStartPosition();
            gesture.DeltaMove = gesture.Position - gesture.StartPosition;
            gesture.LastDelta = Vector2.zero;
            gesture.LastPos = gesture.Position;
        }

        // An event every frame of the drag, also when nothing moved.
        protected override GestureRecognitionState OnRecognize(DragGesture gesture, IFingerList touches)
        {
            if (touches.Count != RequiredFingerCount)
                return touches.Count < RequiredFingerCount ? GestureRecognitionState.Ended : GestureRecognitionState.Failed;
            if (SameDirectionRequired && touches.AllMoving() && !touches.MovingInSameDirection(SameDirectionTolerance))
                return GestureRecognitionState.Failed;
            gesture.Position = touches.GetAveragePosition();
            gesture.LastDelta = gesture.DeltaMove;
            gesture.DeltaMove = gesture.Position - gesture.LastPos;
            gesture.LastPos = gesture.Position;
            RaiseEvent(gesture);
            return GestureRecognitionState.InProgress;
        }
    }
}
