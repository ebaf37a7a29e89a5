using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The default log handler: formats the message and gives it to the native log with its
    // severity and the context object's instance id. Any thread; a message logged off the main
    // thread reaches the native log on that thread, without a script stack trace.
    public class DebugLogHandler : ILogHandler
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Log(LogType level, string msg, Object obj);

        // Logs the exception's message and its tidy stack trace. A null exception raises
        // ArgumentNullException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LogException(Exception exception, Object obj);

        // A format that does not match its arguments raises FormatException here, in the caller.
        public void LogFormat(LogType logType, Object context, string format, params object[] args)
        {
            Internal_Log(logType, string.Format(format, args), context);
        }

        public void LogException(Exception exception, Object context)
        {
            Internal_LogException(exception, context);
        }
    }
}
