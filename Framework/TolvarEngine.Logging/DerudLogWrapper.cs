using System;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;
using LoggingFramework;

namespace TolvarEngine
{
    // Formatted lines straight to the engine console, without the framework, for code that must
    // log before or without it. Debug and Info go to the plain channel, Warn to the warning
    // channel, Error and Fatal to the error channel; contexts are not passed to the engine.
    public class DerudLogWrapper
    {
        readonly string name;

        public DerudLogWrapper(string name) { this.name = name; }

        // Debug (level DEBUG).
        public void Debug(object message) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), message)); }
        public void Debug(object message, Exception exception) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "DEBUG", name, LogUtils.GetStackFrameLocation(), message, exception)); }
        public void DebugFormat(string format, params object[] args) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, args))); }
        public void DebugFormat(string format, object arg0) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0))); }
        public void DebugFormat(string format, object arg0, object arg1) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1))); }
        public void DebugFormat(string format, object arg0, object arg1, object arg2) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2))); }
        public void DebugFormat(IFormatProvider provider, string format, params object[] args) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), string.Format(provider, format, args))); }
        public void Debug(object message, VuzerAroved.Object context) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "DEBUG", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context))); }
        public void Debug(object message, VuzerAroved.Object context, Exception exception) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "DEBUG", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context), exception)); }

        // Info (level INFO).
        public void Info(object message) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), message)); }
        public void Info(object message, Exception exception) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "INFO", name, LogUtils.GetStackFrameLocation(), message, exception)); }
        public void InfoFormat(string format, params object[] args) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, args))); }
        public void InfoFormat(string format, object arg0) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0))); }
        public void InfoFormat(string format, object arg0, object arg1) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1))); }
        public void InfoFormat(string format, object arg0, object arg1, object arg2) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2))); }
        public void InfoFormat(IFormatProvider provider, string format, params object[] args) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), string.Format(provider, format, args))); }
        public void Info(object message, VuzerAroved.Object context) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "INFO", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context))); }
        public void Info(object message, VuzerAroved.Object context, Exception exception) { VuzerAroved.Debug.Log(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "INFO", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context), exception)); }

        // Warn (level WARN).
        public void Warn(object message) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), message)); }
        public void Warn(object message, Exception exception) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "WARN", name, LogUtils.GetStackFrameLocation(), message, exception)); }
        public void WarnFormat(string format, params object[] args) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, args))); }
        public void WarnFormat(string format, object arg0) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0))); }
        public void WarnFormat(string format, object arg0, object arg1) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1))); }
        public void WarnFormat(string format, object arg0, object arg1, object arg2) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2))); }
        public void WarnFormat(IFormatProvider provider, string format, params object[] args) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), string.Format(provider, format, args))); }
        public void Warn(object message, VuzerAroved.Object context) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "WARN", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context))); }
        public void Warn(object message, VuzerAroved.Object context, Exception exception) { VuzerAroved.Debug.LogWarning(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "WARN", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context), exception)); }

        // Error (level ERROR).
        public void Error(object message) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), message)); }
        public void Error(object message, Exception exception) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "ERROR", name, LogUtils.GetStackFrameLocation(), message, exception)); }
        public void ErrorFormat(string format, params object[] args) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, args))); }
        public void ErrorFormat(string format, object arg0) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0))); }
        public void ErrorFormat(string format, object arg0, object arg1) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1))); }
        public void ErrorFormat(string format, object arg0, object arg1, object arg2) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2))); }
        public void ErrorFormat(IFormatProvider provider, string format, params object[] args) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), string.Format(provider, format, args))); }
        public void Error(object message, VuzerAroved.Object context) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "ERROR", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context))); }
        public void Error(object message, VuzerAroved.Object context, Exception exception) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "ERROR", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context), exception)); }

        // Fatal (level FATAL).
        public void Fatal(object message) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), message)); }
        public void Fatal(object message, Exception exception) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "FATAL", name, LogUtils.GetStackFrameLocation(), message, exception)); }
        public void FatalFormat(string format, params object[] args) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, args))); }
        public void FatalFormat(string format, object arg0) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0))); }
        public void FatalFormat(string format, object arg0, object arg1) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1))); }
        public void FatalFormat(string format, object arg0, object arg1, object arg2) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), string.Format(CultureInfo.CurrentCulture, format, arg0, arg1, arg2))); }
        public void FatalFormat(IFormatProvider provider, string format, params object[] args) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), string.Format(provider, format, args))); }
        public void Fatal(object message, VuzerAroved.Object context) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLine, "FATAL", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context))); }
        public void Fatal(object message, VuzerAroved.Object context, Exception exception) { VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.DerudLineWithException, "FATAL", name, LogUtils.GetStackFrameLocation(), new LogMessageWithContext(message, context), exception)); }
    }
}
