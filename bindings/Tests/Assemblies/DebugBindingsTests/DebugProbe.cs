#define DERUD_ASSERTIONS

using System;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTests
{
    // Script code that logs, for the native tests of the log bindings: each operation logs the
    // message through one Debug or Logger member, so that the log sees a script stack.
    public static class DebugProbe
    {
        public static void Log(string op, string message, VuzerAroved.Object context)
        {
            switch (op)
            {
                case "Log": Debug.Log(message); break;
                case "LogContext": Debug.Log(message, context); break;
                case "LogWarning": Debug.LogWarning(message); break;
                case "LogWarningContext": Debug.LogWarning(message, context); break;
                case "LogError": Debug.LogError(message); break;
                case "LogErrorContext": Debug.LogError(message, context); break;
                case "LogAssertion": Debug.LogAssertion(message); break;
                case "LogAssertionContext": Debug.LogAssertion(message, context); break;
                case "LogFormat": Debug.LogFormat("{0}", message); break;
                case "LogFormatContext": Debug.LogFormat(context, "{0}", message); break;
                case "LogWarningFormat": Debug.LogWarningFormat(context, "{0}", message); break;
                case "LogErrorFormat": Debug.LogErrorFormat(context, "{0}", message); break;
                case "LogAssertionFormat": Debug.LogAssertionFormat(context, "{0}", message); break;
                case "AssertFalse": Debug.Assert(false, message, context); break;
                case "LoggerException": Debug.logger.Log(LogType.Exception, (object)message, context); break;
                default: throw new ArgumentException(op);
            }
        }

        public static void LogException(string message, VuzerAroved.Object context)
        {
            try
            {
                ThrowFromHere(message);
            }
            catch (Exception e)
            {
                Debug.LogException(e, context);
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void ThrowFromHere(string message)
        {
            throw new InvalidOperationException(message);
        }

        public static void LogNullException()
        {
            Debug.LogException(null);
        }

        public static void Write(string text)
        {
            DerudLogWriter.WriteStringToDerudLog(text);
        }

        public static void WriteThroughWriter(string text)
        {
            DerudLogWriter writer = new DerudLogWriter();
            writer.Write(text);
            writer.Write('!');
        }

        public static void OpenConsoleFile()
        {
            Debug.OpenConsoleFile();
        }

        public static bool IsDebugBuild()
        {
            return Debug.isDebugBuild;
        }

        // Every no-op member once; true when the console still reads hidden afterwards.
        public static bool DeveloperConsoleStaysHidden()
        {
            Debug.DrawLine(Vector3.zero, Vector3.one);
            Debug.DrawRay(Vector3.zero, Vector3.one, Color.red, 1.0f, false);
            Debug.Break();
            Debug.DebugBreak();
            Debug.ClearDeveloperConsole();
            Debug.developerConsoleVisible = true;
            return !Debug.developerConsoleVisible;
        }

        public static void ClearDeveloperConsole()
        {
            Debug.ClearDeveloperConsole();
        }

        // Sets the console's visibility and answers what it reads afterwards.
        public static bool ShowDeveloperConsole(bool visible)
        {
            Debug.developerConsoleVisible = visible;
            return Debug.developerConsoleVisible;
        }

        public static string Postprocess(string text, bool strip)
        {
            return StackTraceUtility.PostprocessStacktrace(text, strip);
        }

        public static string CurrentStack()
        {
            return StackTraceUtility.ExtractStackTrace();
        }
    }
}
