namespace GestureKitScripts
{
    public enum ContinuousGesturePhase
    {
        None = 0,
        Started = 1,
        Updated = 2,
        Ended = 3,
    }
}
