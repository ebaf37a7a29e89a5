namespace AppUI
{
    // What the swipe gate decided in a frame.
    public enum ESwipeOutcome
    {
        Pending = 0,
        Success = 1,
        Failure = 2,
    }
}
