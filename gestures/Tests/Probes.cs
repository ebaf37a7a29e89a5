using System.Collections.Generic;
using GestureKitScripts;
using VuzerAroved;

namespace GestureKitTests
{
    public class ProbeGesture : ContinuousGesture
    {
    }

    public class ProbeTap : DiscreteGesture
    {
    }

    // A recognizer whose step answers what the test says; it records the events it raises.
    public class ProbeRecognizer : ContinuousGestureRecognizer<ProbeGesture>
    {
        public GestureRecognitionState answer = GestureRecognitionState.InProgress;
        public bool allowStart = true;
        public GameObject defaultSelection;
        public readonly List<string> events = new List<string>();

        public override string GetDefaultEventMessageName() { return "OnProbe"; }

        protected override bool CanBegin(ProbeGesture gesture, IFingerList touches)
        {
            return base.CanBegin(gesture, touches) && allowStart;
        }

        protected override void OnBegin(ProbeGesture gesture, IFingerList touches)
        {
            gesture.StartPosition = touches.GetAveragePosition();
            gesture.Position = gesture.StartPosition;
        }

        protected override GestureRecognitionState OnRecognize(ProbeGesture gesture, IFingerList touches)
        {
            return answer;
        }

        protected override GameObject GetDefaultSelectionForSendMessage(ProbeGesture gesture)
        {
            return defaultSelection;
        }

        public void Raise(ProbeGesture gesture)
        {
            RaiseEvent(gesture);
        }

        protected override void Start()
        {
            base.Start();
            OnGesture += g => events.Add(g.State + "/" + g.Phase);
        }
    }

    // Ends as soon as it starts; for the reset modes.
    public class ProbeTapRecognizer : DiscreteGestureRecognizer<ProbeTap>
    {
        public int ended;

        public override string GetDefaultEventMessageName() { return "OnProbeTap"; }

        protected override void OnBegin(ProbeTap gesture, IFingerList touches)
        {
            gesture.StartPosition = touches.GetAveragePosition();
        }

        protected override GestureRecognitionState OnRecognize(ProbeTap gesture, IFingerList touches)
        {
            return GestureRecognitionState.Ended;
        }

        protected override void Start()
        {
            base.Start();
            OnGesture += g => ended++;
        }
    }

    // Records the gesture messages it receives, with the values the app's screens read.
    public class GestureReceiver : RezuZarozuzer
    {
        public readonly List<string> received = new List<string>();
        public float pinchDelta;
        public float twistDelta;
        public float firstTwistDelta = float.NaN;
        public SwipeDirection swipeDirection;

        void OnProbe(ProbeGesture gesture) { received.Add("OnProbe"); }
        void OnPinch(PinchGesture gesture) { received.Add("OnPinch " + gesture.Phase); pinchDelta += gesture.Delta; }
        void OnTwist(TwistGesture gesture)
        {
            if (received.Count == 0)
                firstTwistDelta = gesture.DeltaRotation;
            received.Add("OnTwist " + gesture.Phase);
            twistDelta += gesture.DeltaRotation;
        }
        void OnDrag(DragGesture gesture) { received.Add("OnDrag " + gesture.Phase + " " + gesture.DeltaMove.x); }
        void OnTap(TapGesture gesture) { received.Add("OnTap " + gesture.Taps); }
        void OnLongPress(LongPressGesture gesture) { received.Add("OnLongPress"); }
        void OnSwipe(SwipeGesture gesture) { received.Add("OnSwipe " + gesture.Direction); swipeDirection = gesture.Direction; }
    }
}

namespace GestureKitTests
{
    // Swaps the provider template when the kit asks, as a desktop scene's script would.
    public class ProviderChooser : VuzerAroved.RezuZarozuzer
    {
        public GestureKitScripts.FGInputProvider template;

        void OnSelectInputProvider(GestureKitScripts.InputProviderEvent selection)
        {
            selection.inputPrefab = template;
        }
    }
}
