namespace AppUI
{
    // Screen directions; up is toward the top of the screen, where touch positions grow.
    public enum ESwipeDirection
    {
        None = 0,
        Left = 1,
        Right = 2,
        Up = 3,
        Down = 4,
    }
}
