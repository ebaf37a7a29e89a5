namespace VuzerAroved
{
    // The kind of a log message as script code sees it.
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4,
    }
}
