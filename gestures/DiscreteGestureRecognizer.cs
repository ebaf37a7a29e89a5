namespace GestureKitScripts
{
    // Raises one event, when the gesture is recognised.
    public abstract class DiscreteGestureRecognizer<T> : GestureRecognizerTS<T> where T : DiscreteGesture, new()
    {
        protected override void OnStateChanged(Gesture gesture)
        {
            base.OnStateChanged(gesture);
            if (gesture.State == GestureRecognitionState.Ended)
                RaiseEvent((T)gesture);
        }
    }
}
