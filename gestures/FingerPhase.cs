namespace GestureKitScripts
{
    public enum FingerPhase
    {
        None = 0,
        Begin = 1,
        // Moved this frame, or less than Finger.MovingGrace seconds ago.
        Moving = 2,
        Stationary = 3,
    }
}
