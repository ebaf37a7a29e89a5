using TolvarEngine;

namespace AppScreens
{
    // The logger of the app's outer screens and their helpers. Main thread only.
    public static class ScreensLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(ScreensLog).Assembly, Debug.GenerateLoggerName(typeof(ScreensLog), string.Empty))); }
        }
    }
}
