namespace GestureKitScripts
{
    public enum FingerHoverPhase
    {
        None = 0,
        Enter = 1,
        Exit = 2,
    }

    public enum FingerMotionPhase
    {
        None = 0,
        Started = 1,
        Updated = 2,
        Ended = 3,
    }

    public delegate void FingerEventHandler(FingerEvent eventData);
}
