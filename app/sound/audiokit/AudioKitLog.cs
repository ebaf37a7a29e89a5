using TolvarEngine;

namespace AudioKit
{
    // The kit's one logger: every kit class logs through it, so one name switches the kit's
    // messages. Main thread only.
    public static class AudioKitLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(AudioKitLog).Assembly, Debug.GenerateLoggerName(typeof(AudioKitLog), string.Empty))); }
        }

        public static void Warn(string format, params object[] args) { Log.Warn(string.Format(format, args)); }
        public static void Error(string format, params object[] args) { Log.Error(string.Format(format, args)); }
    }
}
