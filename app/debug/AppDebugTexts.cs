namespace AppDebug
{
    // The debug aids' fixed texts.
    public static class AppDebugTexts
    {
        // {0}: the label; {1}: seconds since start-up; {2}: seconds since the previous mark.
        public const string ProfilerLine = "DebugProfiler: {0} at {1:F3} s, {2:F3} s since the last mark";
    }
}
