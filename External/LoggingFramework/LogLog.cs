using System;
using System.Collections;
using System.Collections.Generic;

namespace LoggingFramework
{
    // Internal diagnostics: the framework's own messages. They go to standard error, never to
    // the engine console (which may be fed by the framework: that would loop). Debug messages
    // appear only with InternalDebugging on; warnings and errors unless QuietMode. Any thread;
    // a scoped LogReceivedAdapter collects what is reported while it lives.
    public sealed class LogLog
    {
        public static event LogReceivedEventHandler LogReceived;

        static readonly object sync = new object();
        static bool internalDebugging;
        static bool quietMode;
        static bool emitToStandardError = true;

        readonly Type source;
        readonly DateTime timeStamp;
        readonly string prefix;
        readonly string message;
        readonly Exception exception;

        public LogLog(Type source, string prefix, string message, Exception exception)
        {
            timeStamp = DateTime.Now;
            this.source = source;
            this.prefix = prefix;
            this.message = message;
            this.exception = exception;
        }

        public Type Source { get { return source; } }
        public DateTime TimeStamp { get { return timeStamp; } }
        public string Prefix { get { return prefix; } }
        public string Message { get { return message; } }
        public Exception Exception { get { return exception; } }

        public override string ToString() { return prefix + (source != null ? source.Name : string.Empty) + ": " + message; }

        public static bool InternalDebugging { get { return internalDebugging; } set { internalDebugging = value; } }
        public static bool QuietMode { get { return quietMode; } set { quietMode = value; } }

        // Tests switch standard-error output off to keep their output readable; collectors still
        // receive every message.
        public static bool EmitToStandardError { get { return emitToStandardError; } set { emitToStandardError = value; } }

        public static bool IsDebugEnabled { get { return internalDebugging && !quietMode; } }
        public static bool IsWarnEnabled { get { return !quietMode; } }
        public static bool IsErrorEnabled { get { return !quietMode; } }

        public static void Debug(Type source, string message) { Debug(source, message, null); }
        public static void Debug(Type source, string message, Exception exception)
        {
            if (IsDebugEnabled)
                Emit(new LogLog(source, LoggingTexts.InternalPrefix, message, exception));
        }

        public static void Warn(Type source, string message) { Warn(source, message, null); }
        public static void Warn(Type source, string message, Exception exception)
        {
            if (IsWarnEnabled)
                Emit(new LogLog(source, LoggingTexts.InternalWarnPrefix, message, exception));
        }

        public static void Error(Type source, string message) { Error(source, message, null); }
        public static void Error(Type source, string message, Exception exception)
        {
            if (IsErrorEnabled)
                Emit(new LogLog(source, LoggingTexts.InternalErrorPrefix, message, exception));
        }

        static void Emit(LogLog entry)
        {
            LogReceivedEventHandler handlers = LogReceived;
            if (handlers != null)
                handlers(null, new LogReceivedEventArgs(entry));
            if (!emitToStandardError)
                return;
            lock (sync)
            {
                try
                {
                    Console.Error.WriteLine(entry.ToString());
                    if (entry.exception != null)
                        Console.Error.WriteLine(entry.exception.ToString());
                    Console.Error.Flush();
                }
                catch (Exception)
                {
                    // Diagnostics never fail the caller.
                }
            }
        }

        // Collects every internal message reported while it lives (all severities it is given,
        // debug ones included only when internal debugging is on). Dispose removes it.
        public sealed class LogReceivedAdapter : IDisposable
        {
            readonly IList items;
            readonly LogReceivedEventHandler handler;

            public LogReceivedAdapter(IList items)
            {
                this.items = items;
                handler = (sender, e) => { lock (this.items) this.items.Add(e.LogLog); };
                LogReceived += handler;
            }

            public IList Items { get { return items; } }

            public void Dispose() { LogReceived -= handler; }
        }
    }

    public delegate void LogReceivedEventHandler(object source, LogReceivedEventArgs e);

    public class LogReceivedEventArgs : EventArgs
    {
        readonly LogLog entry;
        public LogReceivedEventArgs(LogLog entry) { this.entry = entry; }
        public LogLog LogLog { get { return entry; } }
    }

    [Serializable]
    public class LogException : ApplicationException
    {
        public LogException() { }
        public LogException(string message) : base(message) { }
        public LogException(string message, Exception inner) : base(message, inner) { }
    }
}
