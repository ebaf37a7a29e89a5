namespace GestureKitScripts
{
    // Which scene object gets the gesture message besides the target.
    public enum SelectionType
    {
        Default = 0,
        StartSelection = 1,
        CurrentSelection = 2,
        None = 3,
    }
}
