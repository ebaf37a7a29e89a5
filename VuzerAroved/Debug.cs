using System;
using System.Diagnostics;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Script code's log: every call goes to the one static logger (Debug.logger), which filters
    // it and hands it to its handler, by default the native log. No lock of its own; any
    // thread may log.
    //
    // Assert, AssertFormat, LogAssertion and LogAssertionFormat are compiled into the calling
    // code only where the symbol DERUD_ASSERTIONS is defined.
    public static class Debug
    {
        const string kAssertionFailed = "Assertion failed";

        static ILogger s_Logger;

        static Debug()
        {
            s_Logger = new Logger(new DebugLogHandler());
        }

        public static ILogger logger
        {
            get { return s_Logger; }
        }

        // ---- Lines for debugging: nothing is drawn in the player.

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration)
        {
            DrawLine(start, end, color, duration, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            DrawLine(start, end, color, 0.0f, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end)
        {
            DrawLine(start, end, Color.white, 0.0f, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);

        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest)
        {
            DrawLine(start, start + dir, color, duration, depthTest);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration)
        {
            DrawRay(start, dir, color, duration, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color)
        {
            DrawRay(start, dir, color, 0.0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir)
        {
            DrawRay(start, dir, Color.white, 0.0f, true);
        }

        // ---- Debugger and developer console: no effect in the player.

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Break();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DebugBreak();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearDeveloperConsole();

        // Logs that the platform has no console file.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenConsoleFile();

        public static extern bool developerConsoleVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The build's debug flag; false while no build settings are loaded.
        public static extern bool isDebugBuild
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // ---- Messages.

        public static void Log(object message)
        {
            s_Logger.Log(LogType.Log, message);
        }

        public static void Log(object message, Object context)
        {
            s_Logger.Log(LogType.Log, message, context);
        }

        public static void LogFormat(string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Log, format, args);
        }

        public static void LogFormat(Object context, string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Log, context, format, args);
        }

        public static void LogWarning(object message)
        {
            s_Logger.Log(LogType.Warning, message);
        }

        public static void LogWarning(object message, Object context)
        {
            s_Logger.Log(LogType.Warning, message, context);
        }

        public static void LogWarningFormat(string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Warning, format, args);
        }

        public static void LogWarningFormat(Object context, string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Warning, context, format, args);
        }

        public static void LogError(object message)
        {
            s_Logger.Log(LogType.Error, message);
        }

        public static void LogError(object message, Object context)
        {
            s_Logger.Log(LogType.Error, message, context);
        }

        public static void LogErrorFormat(string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Error, format, args);
        }

        public static void LogErrorFormat(Object context, string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Error, context, format, args);
        }

        public static void LogException(Exception exception)
        {
            s_Logger.LogException(exception, null);
        }

        public static void LogException(Exception exception, Object context)
        {
            s_Logger.LogException(exception, context);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void LogAssertion(object message)
        {
            s_Logger.Log(LogType.Assert, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void LogAssertion(object message, Object context)
        {
            s_Logger.Log(LogType.Assert, message, context);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void LogAssertionFormat(string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Assert, format, args);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void LogAssertionFormat(Object context, string format, params object[] args)
        {
            s_Logger.LogFormat(LogType.Assert, context, format, args);
        }

        // ---- Assertions: nothing happens when the condition holds.

        [Conditional("DERUD_ASSERTIONS")]
        public static void Assert(bool condition)
        {
            if (!condition)
                s_Logger.Log(LogType.Assert, (object)kAssertionFailed);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void Assert(bool condition, Object context)
        {
            if (!condition)
                s_Logger.Log(LogType.Assert, (object)kAssertionFailed, context);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void Assert(bool condition, object message)
        {
            if (!condition)
                s_Logger.Log(LogType.Assert, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void Assert(bool condition, string message)
        {
            if (!condition)
                s_Logger.Log(LogType.Assert, (object)message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void Assert(bool condition, object message, Object context)
        {
            if (!condition)
                s_Logger.Log(LogType.Assert, message, context);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void Assert(bool condition, string message, Object context)
        {
            if (!condition)
                s_Logger.Log(LogType.Assert, (object)message, context);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AssertFormat(bool condition, string format, params object[] args)
        {
            if (!condition)
                s_Logger.LogFormat(LogType.Assert, format, args);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AssertFormat(bool condition, Object context, string format, params object[] args)
        {
            if (!condition)
                s_Logger.LogFormat(LogType.Assert, context, format, args);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete("Assert(bool, string, params object[]) is obsolete. Use AssertFormat(bool, string, params object[]) (DerudUpgradable) -> AssertFormat(*)", false)]
        public static void Assert(bool condition, string format, params object[] args)
        {
            if (!condition)
                s_Logger.LogFormat(LogType.Assert, format, args);
        }
    }
}
