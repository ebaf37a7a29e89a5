using System;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;
using LoggingFramework;

namespace TolvarEngine
{
    // A named logger with compile-time switches: a call compiles only when one of its level's
    // switches is defined for the calling code, and then its arguments are not evaluated either.
    // Formatting is eager (before the level test). Immutable after construction; any thread.
    public class LogWrapper
    {
        Type callerStackBoundaryDeclaringType = typeof(LogWrapper);
        readonly ILog log;
        readonly Logger logger;

        public LogWrapper() { }

        public LogWrapper(ILog log)
        {
            this.log = log ?? LogManager.GetLogger(typeof(LogWrapper).Assembly, LoggingFacadeTexts.FallbackLoggerName);
            logger = this.log.Logger;
        }

        public Type CallerStackBoundaryDeclaringType
        {
            get { return callerStackBoundaryDeclaringType; }
            set { callerStackBoundaryDeclaringType = value; }
        }

        public ILog Log { get { return log; } }
        public Logger Logger { get { return logger; } }

        public bool IsDebugEnabled { get { return log.IsDebugEnabled; } }
        public bool IsInfoEnabled { get { return log.IsInfoEnabled; } }
        public bool IsWarnEnabled { get { return log.IsWarnEnabled; } }
        public bool IsErrorEnabled { get { return log.IsErrorEnabled; } }
        public bool IsFatalEnabled { get { return log.IsFatalEnabled; } }

        // Debug (level DEBUG).
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Debug(object message) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, message, null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Debug(object message, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, message, exception); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void DebugFormat(string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void DebugFormat(string format, object arg0) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void DebugFormat(string format, object arg0, object arg1) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void DebugFormat(string format, object arg0, object arg1, object arg2) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void DebugFormat(IFormatProvider provider, string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, string.Format(provider, format, args), null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Debug(object message, VuzerAroved.Object context) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, new LogMessageWithContext(message, context), null); }
        [Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Debug(object message, VuzerAroved.Object context, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Debug, new LogMessageWithContext(message, context), exception); }

        // Info (level INFO).
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Info(object message) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, message, null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Info(object message, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, message, exception); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void InfoFormat(string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void InfoFormat(string format, object arg0) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void InfoFormat(string format, object arg0, object arg1) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void InfoFormat(string format, object arg0, object arg1, object arg2) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void InfoFormat(IFormatProvider provider, string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, string.Format(provider, format, args), null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Info(object message, VuzerAroved.Object context) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, new LogMessageWithContext(message, context), null); }
        [Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Info(object message, VuzerAroved.Object context, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Info, new LogMessageWithContext(message, context), exception); }

        // Warn (level WARN).
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Warn(object message) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, message, null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Warn(object message, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, message, exception); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void WarnFormat(string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void WarnFormat(string format, object arg0) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void WarnFormat(string format, object arg0, object arg1) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void WarnFormat(string format, object arg0, object arg1, object arg2) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void WarnFormat(IFormatProvider provider, string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, string.Format(provider, format, args), null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Warn(object message, VuzerAroved.Object context) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, new LogMessageWithContext(message, context), null); }
        [Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Warn(object message, VuzerAroved.Object context, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Warn, new LogMessageWithContext(message, context), exception); }

        // Error (level ERROR).
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Error(object message) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, message, null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Error(object message, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, message, exception); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void ErrorFormat(string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void ErrorFormat(string format, object arg0) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void ErrorFormat(string format, object arg0, object arg1) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void ErrorFormat(string format, object arg0, object arg1, object arg2) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void ErrorFormat(IFormatProvider provider, string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, string.Format(provider, format, args), null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Error(object message, VuzerAroved.Object context) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, new LogMessageWithContext(message, context), null); }
        [Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Error(object message, VuzerAroved.Object context, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Error, new LogMessageWithContext(message, context), exception); }

        // Fatal (level FATAL).
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Fatal(object message) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, message, null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Fatal(object message, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, message, exception); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void FatalFormat(string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void FatalFormat(string format, object arg0) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void FatalFormat(string format, object arg0, object arg1) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void FatalFormat(string format, object arg0, object arg1, object arg2) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void FatalFormat(IFormatProvider provider, string format, params object[] args) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, string.Format(provider, format, args), null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Fatal(object message, VuzerAroved.Object context) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, new LogMessageWithContext(message, context), null); }
        [Conditional("LOG_FATAL")][Conditional("LOG_ERROR")][Conditional("LOG_WARN")][Conditional("LOG_INFO")][Conditional("LOG_DEBUG")][Conditional("LOG_ALL")]
        public void Fatal(object message, VuzerAroved.Object context, Exception exception) { logger.Log(callerStackBoundaryDeclaringType, Level.Fatal, new LogMessageWithContext(message, context), exception); }
    }
}
