using TolvarEngine;

namespace AppExport
{
    // The logger of the movie export's classes. Main thread only.
    public static class AppExportLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(AppExportLog).Assembly, Debug.GenerateLoggerName(typeof(AppExportLog), string.Empty))); }
        }
    }
}
