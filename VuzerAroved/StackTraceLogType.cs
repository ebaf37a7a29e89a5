namespace VuzerAroved
{
    // Which stack traces the engine's log collects (the logging's own numbering).
    public enum StackTraceLogType
    {
        None = 0,
        ScriptOnly = 1,
        Full = 2,
    }
}
