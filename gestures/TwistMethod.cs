namespace GestureKitScripts
{
    public enum TwistMethod
    {
        // Both fingers move, in opposite directions.
        Standard = 0,
        // One finger stays still and the other turns around it.
        Pivot = 1,
    }
}
