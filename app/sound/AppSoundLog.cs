using TolvarEngine;

namespace AppSound
{
    // The logger of the app's sound classes. Main thread only.
    public static class AppSoundLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(AppSoundLog).Assembly, Debug.GenerateLoggerName(typeof(AppSoundLog), string.Empty))); }
        }
    }
}
