using VuzerAroved;

namespace GestureKitScripts
{
    // A tap, or a series of taps, made with a given number of fingers.
    [AddComponentMenu("GestureKit/Gestures/Tap Recognizer")]
    public class TapRecognizer : DiscreteGestureRecognizer<TapGesture>
    {
        // Fingers of one tap may land or lift this far apart in time.
        const float StaggerTolerance = 0.25f;

        public int requiredTaps = 1;
        public float moveTolerance = 0.5f;
        public float maxDuration = 0f;
        public float maxDelayBetweenTaps = 0.5f;

        public bool IsMultiTap { get { return requiredTaps > 1; } }

        // Multi-taps watch the whole touch list: a cluster ends between the taps.
        public override bool SupportFingerClustering { get { return requiredTaps < 2; } }

        public override string GetDefaultEventMessageName() { return "OnTap"; }

        protected override void OnBegin(TapGesture gesture, IFingerList touches)
        {
            gesture.Position = touches.GetAveragePosition();
            gesture.StartPosition = gesture.Position;
            gesture.LastTapTime = Time.time;
        }

        protected override void Reset(TapGesture gesture)
        {
            gesture.Taps = 0;
            gesture.FingersDown = false;
            gesture.WasDown = false;
            base.Reset(gesture);
        }

        public bool HasTimedOut(TapGesture gesture)
        {
            float now = Time.time;
            if (maxDuration > 0f && now - gesture.StartTime > maxDuration)
                return true;
            return IsMultiTap && maxDelayBetweenTaps > 0f && now - gesture.LastTapTime > maxDelayBetweenTaps;
        }

        bool MovedTooFar(TapGesture gesture, IFingerList touches)
        {
            return (touches.GetAveragePosition() - gesture.StartPosition).sqrMagnitude >= ToSqrPixels(moveTolerance);
        }

        protected override GestureRecognitionState OnRecognize(TapGesture gesture, IFingerList touches)
        {
            return IsMultiTap ? RecognizeMultiTap(gesture, touches) : RecognizeSingleTap(gesture, touches);
        }

        // Lifting is recognised at once: the duration is only tested while the fingers are down.
        protected GestureRecognitionState RecognizeSingleTap(TapGesture gesture, IFingerList touches)
        {
            if (touches.Count != RequiredFingerCount)
                return touches.Count == 0 ? GestureRecognitionState.Ended : GestureRecognitionState.Failed;
            if (HasTimedOut(gesture) || MovedTooFar(gesture, touches))
                return GestureRecognitionState.Failed;
            return GestureRecognitionState.InProgress;
        }

        protected GestureRecognitionState RecognizeMultiTap(TapGesture gesture, IFingerList touches)
        {
            float now = Time.time;
            gesture.WasDown = gesture.FingersDown;
            gesture.FingersDown = false;
            int count = touches.Count;
            if (count == RequiredFingerCount)
            {
                gesture.FingersDown = true;
                gesture.LastDownTime = now;
            }
            else if (count > 0 && count < RequiredFingerCount)
            {
                if (now - gesture.LastDownTime > StaggerTolerance)
                    return GestureRecognitionState.Failed;
            }
            else if (count > RequiredFingerCount && !Young(touches))
            {
                return GestureRecognitionState.Failed;
            }
            if (HasTimedOut(gesture))
                return GestureRecognitionState.Failed;
            if (gesture.FingersDown)
                return MovedTooFar(gesture, touches) ? GestureRecognitionState.FailAndRetry : GestureRecognitionState.InProgress;
            if (gesture.WasDown)
            {
                gesture.Taps += 1;
                gesture.LastTapTime = now;
                if (gesture.Taps >= requiredTaps)
                    return GestureRecognitionState.Ended;
            }
            return GestureRecognitionState.InProgress;
        }
    }
}
