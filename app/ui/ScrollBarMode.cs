namespace AppUI
{
    public enum ScrollBarMode
    {
        Always = 0,
        WhileMoving = 1,
        OnlyIfNeeded = 2,
    }
}
