using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests.DebugLog
{
    // A log handler that keeps what it is given, and optionally the script stack at that moment.
    public class RecordingLogHandler : ILogHandler
    {
        public class Call
        {
            public LogType logType;
            public VuzerAroved.Object context;
            public string format;
            public object[] args;
            public Exception exception;
            public string stack;
        }

        public readonly List<Call> calls = new List<Call>();
        public bool captureStack;

        public void LogFormat(LogType logType, VuzerAroved.Object context, string format, params object[] args)
        {
            calls.Add(new Call { logType = logType, context = context, format = format, args = args, stack = Stack() });
        }

        public void LogException(Exception exception, VuzerAroved.Object context)
        {
            calls.Add(new Call { logType = LogType.Exception, context = context, exception = exception, stack = Stack() });
        }

        string Stack()
        {
            return captureStack ? StackTraceUtility.ExtractStackTrace() : null;
        }
    }
}
