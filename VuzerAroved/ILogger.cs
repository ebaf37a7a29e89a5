using System;

namespace VuzerAroved
{
    // A severity filter in front of a log handler.
    public interface ILogger : ILogHandler
    {
        ILogHandler logHandler { get; set; }

        bool logEnabled { get; set; }

        // Messages whose severity number is above this one are dropped (exceptions never are).
        LogType filterLogType { get; set; }

        bool IsLogTypeAllowed(LogType logType);

        void Log(LogType logType, object message);

        void Log(LogType logType, object message, Object context);

        void Log(LogType logType, string tag, object message);

        void Log(LogType logType, string tag, object message, Object context);

        void Log(object message);

        void Log(string tag, object message);

        void Log(string tag, object message, Object context);

        void LogWarning(string tag, object message);

        void LogWarning(string tag, object message, Object context);

        void LogError(string tag, object message);

        void LogError(string tag, object message, Object context);

        void LogFormat(LogType logType, string format, params object[] args);

        void LogException(Exception exception);
    }
}
