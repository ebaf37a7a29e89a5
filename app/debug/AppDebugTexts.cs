namespace AppDebug
{
    // The debug aids' fixed texts.
    public static class AppDebugTexts
    {
        // {0}: the label; {1}: seconds since start-up; {2}: seconds since the previous mark.
        public const string ProfilerLine = "DebugProfiler: {0} at {1:F3} s, {2:F3} s since the last mark";

        // The engine-log copy, beside the app's other persistent files.
        public const string LogFileName = "EngineLog.txt";
        // {0}: the local date-time.
        public const string LogOpening = "=== engine log opened {0:yyyy-MM-dd HH:mm:ss} ===";
        // {0}: the log type's name; {1}: the message.
        public const string LogEntry = "[{0}] {1}";
        // {0}: the local date-time.
        public const string LogClosing = "=== engine log closed {0:yyyy-MM-dd HH:mm:ss} ===";
        // The layer of the main menus, whose screens DebuggingUtil lists and reloads by default.
        public const string MainScreenLayer = "Main";
        // {0}: the path; {1}: what failed.
        public const string LogWriteFailed = "UnEngDbgListener: cannot write the engine log to {0} ({1}); the copy stops here.";
    }
}
