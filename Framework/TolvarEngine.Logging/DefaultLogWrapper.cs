using System;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;
using LoggingFramework;

namespace TolvarEngine
{
    // The logger nearly every class holds in a static field: always compiled, overridable in
    // slot order (Debug block, then Info, Warn, Error, Fatal; shapes 1 to 9 within each).
    // Events carry this class as caller boundary: the location capture skips the frames of the
    // boundary type, and InternalLogWrapper (the older boundary) is never on the stack, which
    // left every event without a location. Any thread.
    public class DefaultLogWrapper
    {
        static readonly Type boundaryType = typeof(DefaultLogWrapper);

        // An empty log object takes the fallback logger of the calling code's repository.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        public DefaultLogWrapper(ILog log)
        {
            if (log == null)
                log = LogManager.GetLogger(Assembly.GetCallingAssembly(), LoggingFacadeTexts.FallbackLoggerName);
            Log = log;
            Logger = log.Logger;
        }

        public ILog Log { get; set; }
        public Logger Logger { get; set; }

        public static Type BoundaryType { get { return boundaryType; } }

        // Debug (level DEBUG).
        public virtual void Debug(object message) { Logger.Log(boundaryType, Level.Debug, message, null); }
        public virtual void Debug(object message, Exception exception) { Logger.Log(boundaryType, Level.Debug, message, exception); }
        public virtual void DebugFormat(string format, params object[] args) { Logger.Log(boundaryType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        public virtual void DebugFormat(string format, object arg0) { Logger.Log(boundaryType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        public virtual void DebugFormat(string format, object arg0, object arg1) { Logger.Log(boundaryType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        public virtual void DebugFormat(string format, object arg0, object arg1, object arg2) { Logger.Log(boundaryType, Level.Debug, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        public virtual void DebugFormat(IFormatProvider provider, string format, params object[] args) { Logger.Log(boundaryType, Level.Debug, string.Format(provider, format, args), null); }
        public virtual void Debug(object message, VuzerAroved.Object context) { Logger.Log(boundaryType, Level.Debug, new LogMessageWithContext(message, context), null); }
        public virtual void Debug(object message, VuzerAroved.Object context, Exception exception) { Logger.Log(boundaryType, Level.Debug, new LogMessageWithContext(message, context), exception); }

        // Info (level INFO).
        public virtual void Info(object message) { Logger.Log(boundaryType, Level.Info, message, null); }
        public virtual void Info(object message, Exception exception) { Logger.Log(boundaryType, Level.Info, message, exception); }
        public virtual void InfoFormat(string format, params object[] args) { Logger.Log(boundaryType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        public virtual void InfoFormat(string format, object arg0) { Logger.Log(boundaryType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        public virtual void InfoFormat(string format, object arg0, object arg1) { Logger.Log(boundaryType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        public virtual void InfoFormat(string format, object arg0, object arg1, object arg2) { Logger.Log(boundaryType, Level.Info, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        public virtual void InfoFormat(IFormatProvider provider, string format, params object[] args) { Logger.Log(boundaryType, Level.Info, string.Format(provider, format, args), null); }
        public virtual void Info(object message, VuzerAroved.Object context) { Logger.Log(boundaryType, Level.Info, new LogMessageWithContext(message, context), null); }
        public virtual void Info(object message, VuzerAroved.Object context, Exception exception) { Logger.Log(boundaryType, Level.Info, new LogMessageWithContext(message, context), exception); }

        // Warn (level WARN).
        public virtual void Warn(object message) { Logger.Log(boundaryType, Level.Warn, message, null); }
        public virtual void Warn(object message, Exception exception) { Logger.Log(boundaryType, Level.Warn, message, exception); }
        public virtual void WarnFormat(string format, params object[] args) { Logger.Log(boundaryType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        public virtual void WarnFormat(string format, object arg0) { Logger.Log(boundaryType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        public virtual void WarnFormat(string format, object arg0, object arg1) { Logger.Log(boundaryType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        public virtual void WarnFormat(string format, object arg0, object arg1, object arg2) { Logger.Log(boundaryType, Level.Warn, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        public virtual void WarnFormat(IFormatProvider provider, string format, params object[] args) { Logger.Log(boundaryType, Level.Warn, string.Format(provider, format, args), null); }
        public virtual void Warn(object message, VuzerAroved.Object context) { Logger.Log(boundaryType, Level.Warn, new LogMessageWithContext(message, context), null); }
        public virtual void Warn(object message, VuzerAroved.Object context, Exception exception) { Logger.Log(boundaryType, Level.Warn, new LogMessageWithContext(message, context), exception); }

        // Error (level ERROR).
        public virtual void Error(object message) { Logger.Log(boundaryType, Level.Error, message, null); }
        public virtual void Error(object message, Exception exception) { Logger.Log(boundaryType, Level.Error, message, exception); }
        public virtual void ErrorFormat(string format, params object[] args) { Logger.Log(boundaryType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        public virtual void ErrorFormat(string format, object arg0) { Logger.Log(boundaryType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        public virtual void ErrorFormat(string format, object arg0, object arg1) { Logger.Log(boundaryType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        public virtual void ErrorFormat(string format, object arg0, object arg1, object arg2) { Logger.Log(boundaryType, Level.Error, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        public virtual void ErrorFormat(IFormatProvider provider, string format, params object[] args) { Logger.Log(boundaryType, Level.Error, string.Format(provider, format, args), null); }
        public virtual void Error(object message, VuzerAroved.Object context) { Logger.Log(boundaryType, Level.Error, new LogMessageWithContext(message, context), null); }
        public virtual void Error(object message, VuzerAroved.Object context, Exception exception) { Logger.Log(boundaryType, Level.Error, new LogMessageWithContext(message, context), exception); }

        // Fatal (level FATAL).
        public virtual void Fatal(object message) { Logger.Log(boundaryType, Level.Fatal, message, null); }
        public virtual void Fatal(object message, Exception exception) { Logger.Log(boundaryType, Level.Fatal, message, exception); }
        public virtual void FatalFormat(string format, params object[] args) { Logger.Log(boundaryType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, args), null); }
        public virtual void FatalFormat(string format, object arg0) { Logger.Log(boundaryType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, arg0), null); }
        public virtual void FatalFormat(string format, object arg0, object arg1) { Logger.Log(boundaryType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1), null); }
        public virtual void FatalFormat(string format, object arg0, object arg1, object arg2) { Logger.Log(boundaryType, Level.Fatal, string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2), null); }
        public virtual void FatalFormat(IFormatProvider provider, string format, params object[] args) { Logger.Log(boundaryType, Level.Fatal, string.Format(provider, format, args), null); }
        public virtual void Fatal(object message, VuzerAroved.Object context) { Logger.Log(boundaryType, Level.Fatal, new LogMessageWithContext(message, context), null); }
        public virtual void Fatal(object message, VuzerAroved.Object context, Exception exception) { Logger.Log(boundaryType, Level.Fatal, new LogMessageWithContext(message, context), exception); }
    }

    // Kept for code that names it; DefaultLogWrapper's own type is the boundary now.
    public class InternalLogWrapper
    {
    }
}
