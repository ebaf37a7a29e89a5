using System;
using System.Diagnostics;
using System.Text;

namespace VuzerAroved
{
    // Turns script call stacks and exceptions into the engine's stack-trace text. The native
    // log path calls these members by name. This is the plain form: frames as the runtime
    // prints them; the engine's own frame formatting and filtering replace it later.
    public static class StackTraceUtility
    {
        static string projectFolder = "";

        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder ?? "";
        }

        public static string ExtractStackTrace()
        {
            return new StackTrace(1, true).ToString();
        }

        public static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");

            StringBuilder trace = new StringBuilder();
            message = exception.GetType().Name + ": " + exception.Message;
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                if (current != exception)
                    trace.Append("Rethrow as ").Append(current.GetType().Name).Append(": ").Append(current.Message).Append('\n');
                if (current.StackTrace != null)
                    trace.Append(current.StackTrace).Append('\n');
            }
            stackTrace = trace.ToString();
        }

        public static string PostprocessStacktrace(string text, bool stripEngineInternalInformation)
        {
            if (text == null)
                return "";
            if (projectFolder.Length > 0)
                return text.Replace(projectFolder, "");
            return text;
        }
    }
}
