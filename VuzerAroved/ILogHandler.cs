using System;

namespace VuzerAroved
{
    // Where a logger hands the messages it lets through. Implementations may be called from any
    // thread that logs.
    public interface ILogHandler
    {
        void LogFormat(LogType logType, Object context, string format, params object[] args);

        void LogException(Exception exception, Object context);
    }
}
