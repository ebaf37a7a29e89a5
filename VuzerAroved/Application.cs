using System;

namespace VuzerAroved
{
    // The application facade. The engine forwards every log message to CallLogCallback; the
    // log-message events it raises come with the facade.
    public sealed class Application
    {
        [RequiredByNativeCode]
        static void CallLogCallback(string logString, string stackTrace, LogType type, bool invokedOnMainThread)
        {
        }
    }
}
