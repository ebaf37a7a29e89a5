using TolvarEngine;

namespace AppMovie
{
    // The logger of the movie project's classes. Main thread only.
    public static class MovieLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(MovieLog).Assembly, Debug.GenerateLoggerName(typeof(MovieLog), string.Empty))); }
        }
    }
}
