using System;

namespace TolvarEngine
{
    // ILogger over the logging facade. Made once per class and kept in a static field; the first
    // log call fixes the framework logger (by the name given, else by the standard name of the
    // type given) and every later call reuses it.
    public class LoggerNimbalt : ILogger
    {
        DefaultLogWrapper cachedWrapper;
        readonly string loggerName;
        readonly Type loggerType;

        public LoggerNimbalt(string loggerName) { this.loggerName = loggerName; }

        public LoggerNimbalt(Type loggerType) { this.loggerType = loggerType; }

        public DefaultLogWrapper LogWrapper
        {
            get
            {
                if (cachedWrapper != null)
                    return cachedWrapper;
                string name = !string.IsNullOrEmpty(loggerName)
                    ? loggerName
                    : Debug.GenerateLoggerName(loggerType, CommonNimbaltTexts.LoggerNameSuffix);
                cachedWrapper = Debug.GetInternalLogger(name);
                return cachedWrapper;
            }
        }

        public void Log(object message) { LogWrapper.Debug(message, (VuzerAroved.Object)null); }
        public void Log(object message, VuzerAroved.Object context) { LogWrapper.Debug(message, context); }
        public void Info(object message) { LogWrapper.Info(message, (VuzerAroved.Object)null); }
        public void Info(object message, VuzerAroved.Object context) { LogWrapper.Info(message, context); }
        public void Warn(object message) { LogWrapper.Warn(message, (VuzerAroved.Object)null); }
        public void Warn(object message, VuzerAroved.Object context) { LogWrapper.Warn(message, context); }
        public void Error(object message) { LogWrapper.Error(message, (VuzerAroved.Object)null); }
        public void Error(object message, VuzerAroved.Object context) { LogWrapper.Error(message, context); }
        public void Fatal(object message) { LogWrapper.Fatal(message, (VuzerAroved.Object)null); }
        public void Fatal(object message, VuzerAroved.Object context) { LogWrapper.Fatal(message, context); }
    }

    public static class CommonNimbaltTexts
    {
        // Empty: the standard logger name of the type, as the launchers' loggers use.
        public const string LoggerNameSuffix = "";
    }
}
