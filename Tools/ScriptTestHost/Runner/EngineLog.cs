using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The native log as a test sees it. Between BeginLogCapture and EndLogCapture every message
    // that reaches the log is recorded (and kept off the console); the entries stay readable
    // after the end, until the next begin. Begin and end on the main thread; messages may come
    // from any thread meanwhile.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginLogCapture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndLogCapture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LogEntryCount();

        // Entry fields by index; an index out of range gives null, -1 or false.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LogEntryMessage(int index);

        // The tidy (post-processed) stack trace.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LogEntryStackTrace(int index);

        // The log type as the engine classifies the message (VuzerAroved.LogType numbers).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LogEntryType(int index);

        // The DebugStringToFile mode bits; -1 for messages logged past the preprocessor (script
        // exceptions).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LogEntryMode(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LogEntryInstanceID(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LogEntryOnMainThread(int index);

        // Every console line of the capture, with the raw stack traces, as the console would
        // have shown them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LoggedConsoleText();

        // The messages logged while `action` ran (its exception, if any, passes on).
        public static string[] LoggedDuring(System.Action action)
        {
            BeginLogCapture();
            try
            {
                action();
            }
            finally
            {
                EndLogCapture();
            }
            string[] messages = new string[LogEntryCount()];
            for (int i = 0; i < messages.Length; ++i)
                messages[i] = LogEntryMessage(i);
            return messages;
        }
    }
}
