namespace GestureKitScripts
{
    public delegate T FingerPropertyGetterDelegate<T>(Finger finger);

    // True lets a new touch begin in that slot.
    public delegate bool GlobalTouchFilterDelegate(int fingerIndex, VuzerAroved.Vector2 position);

    public delegate void GestureEventHandler(Gesture gesture);

    public delegate void GestureEventHandler<T>(T gesture) where T : Gesture;

    public delegate void InputProviderChangedHandler();
}
