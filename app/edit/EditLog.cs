using TolvarEngine;

namespace AppEdit
{
    // The logger of the movie editors. Main thread only.
    public static class EditLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(EditLog).Assembly, Debug.GenerateLoggerName(typeof(EditLog), string.Empty))); }
        }
    }
}
