using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // Reports how the line joining two fingers turns. Once begun, it goes on for as long as
    // exactly two fingers stay down; movement is not tested again.
    [AddComponentMenu("GestureKit/Gestures/Twist Recognizer")]
    public class TwistRecognizer : TwoFingerRecognizer<TwistGesture>
    {
        // The smallest positive normal float: anything above it is a real rotation.
        const float MinRotationStep = 1.17549435e-38f;

        public TwistMethod method = TwistMethod.Standard;
        public float minRotation = 1.0f;
        public float pivotMoveTolerance = 0.5f;

        public override string GetDefaultEventMessageName() { return "OnTwist"; }

        // The still finger when exactly one moves and it has stayed near where it went down.
        public Finger GetTwistPivot(Finger finger0, Finger finger1)
        {
            if (finger0.IsMoving == finger1.IsMoving)
                return null;
            Finger candidate = finger0.IsMoving ? finger1 : finger0;
            return candidate.DistanceFromStart <= ToPixels(pivotMoveTolerance) ? candidate : null;
        }

        // Degrees from the direction ref0 - ref1 to the direction finger0 - finger1.
        public float SignedAngularGap(Finger finger0, Finger finger1, Vector2 ref0, Vector2 ref1)
        {
            Vector2 current = (finger0.Position - finger1.Position).normalized;
            Vector2 reference = (ref0 - ref1).normalized;
            return GestureKit.SignedAngle(reference, current) * GestureKit.RadiansToDegrees;
        }

        protected override bool CanBegin(TwistGesture gesture, IFingerList touches)
        {
            if (!base.CanBegin(gesture, touches))
                return false;
            Finger f0 = touches[0];
            Finger f1 = touches[1];
            if (method == TwistMethod.Pivot)
            {
                if (GetTwistPivot(f0, f1) == null)
                    return false;
            }
            else if (!GestureKit.AllFingersMoving(f0, f1) || !FingersMovedInOppositeDirections(f0, f1))
            {
                return false;
            }
            return Mathf.Abs(SignedAngularGap(f0, f1, f0.StartPosition, f1.StartPosition)) >= minRotation;
        }

        protected override void OnBegin(TwistGesture gesture, IFingerList touches)
        {
            Finger f0 = touches[0];
            Finger f1 = touches[1];
            if (method == TwistMethod.Pivot)
            {
                gesture.Pivot = GetTwistPivot(f0, f1);
                gesture.StartPosition = gesture.Pivot.StartPosition;
            }
            else
            {
                gesture.Pivot = null;
                gesture.StartPosition = Midpoint(f0.Position, f1.Position);
            }
            gesture.Position = gesture.StartPosition;
            gesture.DeltaRotation = 0f;
            gesture.TotalRotation = 0f;
        }

        protected override GestureRecognitionState OnRecognize(TwistGesture gesture, IFingerList touches)
        {
            if (touches.Count != 2)
            {
                gesture.DeltaRotation = 0f;
                return LostFingerState(touches);
            }
            Finger f0 = touches[0];
            Finger f1 = touches[1];
            if (method == TwistMethod.Pivot)
            {
                if (gesture.Pivot == null)
                {
                    Debug.LogWarning("The pivot twist has no pivot finger; it fails", this);
                    return GestureRecognitionState.Failed;
                }
                if (gesture.Pivot != f0 && gesture.Pivot != f1)
                {
                    Debug.LogWarning("The pivot finger of the twist has left the two touches; it fails", this);
                    return GestureRecognitionState.Failed;
                }
                gesture.Position = gesture.Pivot.Position;
            }
            else
            {
                gesture.Position = Midpoint(f0.Position, f1.Position);
            }
            float delta = SignedAngularGap(f0, f1, f0.PreviousPosition, f1.PreviousPosition);
            gesture.DeltaRotation = delta;
            if (Mathf.Abs(delta) > MinRotationStep)
            {
                gesture.TotalRotation += delta;
                RaiseEvent(gesture);
            }
            return GestureRecognitionState.InProgress;
        }

        protected override void Reset(TwistGesture gesture)
        {
            base.Reset(gesture);
            gesture.Pivot = null;
        }
    }
}
