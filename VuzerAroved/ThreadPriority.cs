namespace VuzerAroved
{
    // A loading thread's priority (the engine threads' numbering).
    public enum ThreadPriority
    {
        Low = 0,
        BelowNormal = 1,
        Normal = 2,
        High = 4,
    }
}
