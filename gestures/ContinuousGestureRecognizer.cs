namespace GestureKitScripts
{
    // Raises an event when the gesture starts, when it ends and when it fails after starting;
    // the concrete recognition step raises the updates in between.
    public abstract class ContinuousGestureRecognizer<T> : GestureRecognizerTS<T> where T : ContinuousGesture, new()
    {
        protected override void OnStateChanged(Gesture gesture)
        {
            base.OnStateChanged(gesture);
            T g = (T)gesture;
            switch (g.State)
            {
                case GestureRecognitionState.Started:
                case GestureRecognitionState.Ended:
                    RaiseEvent(g);
                    break;
                case GestureRecognitionState.Failed:
                    if (g.PreviousState != GestureRecognitionState.Idle)
                        RaiseEvent(g);
                    break;
            }
        }
    }
}
