using TolvarEngine;

namespace AppCollection
{
    // The logger of the collection, catalogue and metrics classes. Main thread only.
    public static class CollectionLog
    {
        static DefaultLogWrapper log;

        public static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(CollectionLog).Assembly, Debug.GenerateLoggerName(typeof(CollectionLog), string.Empty))); }
        }
    }
}
