namespace GestureKitScripts
{
    // Any value outside these leaves a finished gesture as it is.
    public enum GestureResetMode
    {
        Default = 0,
        Immediate = 1,
        OnTouchesLifted = 2,
    }
}
