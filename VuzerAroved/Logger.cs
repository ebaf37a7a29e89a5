using System;

namespace VuzerAroved
{
    // Filters messages by severity and passes the rest to its handler. Takes no lock: set its
    // properties from one thread (normally the main thread) while nothing else logs through it.
    public class Logger : ILogger
    {
        const string kNoTagFormat = "{0}";
        const string kTagFormat = "{0}: {1}";
        const string kNullText = "Null";

        // Leaves every property at its default: no handler, disabled, filter Error.
        public Logger()
        {
        }

        public Logger(ILogHandler logHandler)
        {
            this.logHandler = logHandler;
            logEnabled = true;
            filterLogType = LogType.Log;
        }

        // Virtual, like the filter itself: a derived logger may route or filter by its own rule,
        // and every message reads the handler afresh through the getter.
        public virtual ILogHandler logHandler { get; set; }

        public virtual bool logEnabled { get; set; }

        public virtual LogType filterLogType { get; set; }

        public virtual bool IsLogTypeAllowed(LogType logType)
        {
            if (!logEnabled)
                return false;
            return logType == LogType.Exception || filterLogType >= logType;
        }

        static string GetString(object message)
        {
            return message != null ? message.ToString() : kNullText;
        }

        public void Log(LogType logType, object message)
        {
            if (IsLogTypeAllowed(logType))
                logHandler.LogFormat(logType, null, kNoTagFormat, new object[] { GetString(message) });
        }

        public void Log(LogType logType, object message, Object context)
        {
            if (IsLogTypeAllowed(logType))
                logHandler.LogFormat(logType, context, kNoTagFormat, new object[] { GetString(message) });
        }

        public void Log(LogType logType, string tag, object message)
        {
            if (IsLogTypeAllowed(logType))
                logHandler.LogFormat(logType, null, kTagFormat, new object[] { tag, GetString(message) });
        }

        public void Log(LogType logType, string tag, object message, Object context)
        {
            if (IsLogTypeAllowed(logType))
                logHandler.LogFormat(logType, context, kTagFormat, new object[] { tag, GetString(message) });
        }

        public void Log(object message)
        {
            Log(LogType.Log, message);
        }

        public void Log(string tag, object message)
        {
            Log(LogType.Log, tag, message);
        }

        public void Log(string tag, object message, Object context)
        {
            Log(LogType.Log, tag, message, context);
        }

        public void LogWarning(string tag, object message)
        {
            Log(LogType.Warning, tag, message);
        }

        public void LogWarning(string tag, object message, Object context)
        {
            Log(LogType.Warning, tag, message, context);
        }

        public void LogError(string tag, object message)
        {
            Log(LogType.Error, tag, message);
        }

        public void LogError(string tag, object message, Object context)
        {
            Log(LogType.Error, tag, message, context);
        }

        public void LogFormat(LogType logType, string format, params object[] args)
        {
            if (IsLogTypeAllowed(logType))
                logHandler.LogFormat(logType, null, format, args);
        }

        public void LogFormat(LogType logType, Object context, string format, params object[] args)
        {
            if (IsLogTypeAllowed(logType))
                logHandler.LogFormat(logType, context, format, args);
        }

        // Only the enabled switch applies: exceptions pass whatever the filter.
        public void LogException(Exception exception)
        {
            if (logEnabled)
                logHandler.LogException(exception, null);
        }

        public void LogException(Exception exception, Object context)
        {
            if (logEnabled)
                logHandler.LogException(exception, context);
        }
    }
}
