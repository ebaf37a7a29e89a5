using System;
using System.Collections.Generic;
using System.IO;

namespace LoggingFramework
{
    public interface IOptionHandler
    {
        void ActivateOptions();
    }

    public interface IAppender
    {
        string Name { get; set; }
        void Close();
        void DoAppend(LoggingEvent loggingEvent);
    }

    public interface IBulkAppender : IAppender
    {
        void DoAppend(LoggingEvent[] loggingEvents);
    }

    public interface IAppenderAttachable
    {
        void AddAppender(IAppender appender);
        IAppender[] Appenders { get; }
        IAppender GetAppender(string name);
        void RemoveAllAppenders();
        IAppender RemoveAppender(IAppender appender);
        IAppender RemoveAppender(string name);
    }

    // Error codes handed to error handlers; the values are stable.
    public enum ErrorCode
    {
        GenericFailure = 0,
        WriteFailure = 1,
        FlushFailure = 2,
        CloseFailure = 3,
        FileOpenFailure = 4,
        MissingLayout = 5,
        AddressParseFailure = 6,
    }

    public interface IErrorHandler
    {
        void Error(string message, Exception e, ErrorCode errorCode);
        void Error(string message, Exception e);
        void Error(string message);
    }

    // Keeps every error reported to it (diagnostics of an appender, tests).
    public class CollectingErrorHandler : IErrorHandler
    {
        public readonly List<ErrorCode> Codes = new List<ErrorCode>();
        public readonly List<string> Messages = new List<string>();
        public readonly List<Exception> Exceptions = new List<Exception>();

        public void Error(string message, Exception e, ErrorCode errorCode)
        {
            lock (Codes)
            {
                Codes.Add(errorCode);
                Messages.Add(message);
                Exceptions.Add(e);
            }
        }

        public void Error(string message, Exception e) { Error(message, e, ErrorCode.GenericFailure); }
        public void Error(string message) { Error(message, null, ErrorCode.GenericFailure); }
    }

    // Reports the first error to the internal diagnostics and keeps it; later ones are only
    // reported with internal debugging on. Appenders use it by default so a broken file does not
    // flood standard error.
    public class OnlyOnceErrorHandler : IErrorHandler
    {
        readonly string prefix;
        bool firstTime = true;
        DateTime enabledDate;
        string message;
        Exception exception;
        ErrorCode errorCode = ErrorCode.GenericFailure;

        public OnlyOnceErrorHandler() : this(string.Empty) { }
        public OnlyOnceErrorHandler(string prefix) { this.prefix = prefix; }

        public void Error(string message, Exception e, ErrorCode errorCode)
        {
            if (firstTime)
            {
                enabledDate = DateTime.Now;
                this.errorCode = errorCode;
                exception = e;
                this.message = message;
                firstTime = false;
                if (LogLog.IsErrorEnabled)
                    LogLog.Error(typeof(OnlyOnceErrorHandler), string.Format(LoggingTexts.ErrorHandlerFormat, prefix, errorCode, message), e);
            }
            else if (LogLog.IsDebugEnabled)
            {
                LogLog.Debug(typeof(OnlyOnceErrorHandler), string.Format(LoggingTexts.ErrorHandlerFormat, prefix, errorCode, message), e);
            }
        }

        public void Error(string message, Exception e) { Error(message, e, ErrorCode.GenericFailure); }
        public void Error(string message) { Error(message, null, ErrorCode.GenericFailure); }

        public bool IsEnabled { get { return firstTime; } }
        public DateTime EnabledDate { get { return enabledDate; } }
        public string ErrorMessage { get { return message; } }
        public Exception Exception { get { return exception; } }
        public ErrorCode ErrorCode { get { return errorCode; } }
        public void Reset() { firstTime = true; message = null; exception = null; }
    }

    // The base of appenders: name, threshold, filter chain, layout, error handler. DoAppend runs
    // under the appender's own lock (the appender object) and guards against re-entry from its
    // own output; subclasses implement Append.
    public abstract class AppenderSkeleton : IBulkAppender, IOptionHandler
    {
        Level threshold;
        ILayout layout;
        string name;
        IErrorHandler errorHandler;
        IFilter headFilter;
        IFilter tailFilter;
        bool closed;
        bool recursiveGuard;

        protected AppenderSkeleton() { errorHandler = new OnlyOnceErrorHandler(GetType().Name); }

        public Level Threshold { get { return threshold; } set { threshold = value; } }
        public virtual ILayout Layout { get { return layout; } set { layout = value; } }
        public string Name { get { return name; } set { name = value; } }
        public virtual IFilter FilterHead { get { return headFilter; } }
        protected virtual bool RequiresLayout { get { return false; } }
        protected bool IsClosed { get { return closed; } }

        public virtual IErrorHandler ErrorHandler
        {
            get { return errorHandler; }
            set
            {
                lock (this)
                {
                    if (value == null)
                        LogLog.Warn(typeof(AppenderSkeleton), "You have tried to set a null error-handler.");
                    else
                        errorHandler = value;
                }
            }
        }

        public virtual void ActivateOptions() { }

        public virtual void AddFilter(IFilter filter)
        {
            if (filter == null)
                throw new ArgumentNullException("filter");
            if (headFilter == null)
            {
                headFilter = tailFilter = filter;
            }
            else
            {
                tailFilter.Next = filter;
                tailFilter = filter;
            }
        }

        public virtual void ClearFilters() { headFilter = tailFilter = null; }

        public void Close()
        {
            lock (this)
            {
                if (!closed)
                {
                    OnClose();
                    closed = true;
                }
            }
        }

        public void DoAppend(LoggingEvent loggingEvent)
        {
            Guarded(LoggingTexts.AppendFailed, () =>
            {
                if (FilterEvent(loggingEvent) && PreAppendCheck())
                    Append(loggingEvent);
            });
        }

        public void DoAppend(LoggingEvent[] loggingEvents)
        {
            Guarded(LoggingTexts.BulkAppendFailed, () =>
            {
                List<LoggingEvent> kept = new List<LoggingEvent>(loggingEvents.Length);
                foreach (LoggingEvent e in loggingEvents)
                {
                    if (FilterEvent(e))
                        kept.Add(e);
                }
                if (kept.Count > 0 && PreAppendCheck())
                    Append(kept.ToArray());
            });
        }

        // Under the appender's lock, refused when closed, skipped when re-entered from the
        // appender's own output; failures go to the error handler.
        void Guarded(string failure, Action body)
        {
            lock (this)
            {
                if (closed)
                {
                    ErrorHandler.Error(string.Format(LoggingTexts.AppendToClosed, name));
                    return;
                }
                if (recursiveGuard)
                    return;
                try
                {
                    recursiveGuard = true;
                    body();
                }
                catch (Exception e)
                {
                    ErrorHandler.Error(failure, e);
                }
                finally
                {
                    recursiveGuard = false;
                }
            }
        }

        protected virtual bool FilterEvent(LoggingEvent loggingEvent)
        {
            if (!IsAsSevereAsThreshold(loggingEvent.Level))
                return false;
            for (IFilter f = FilterHead; f != null; f = f.Next)
            {
                switch (f.Decide(loggingEvent))
                {
                    case FilterDecision.Deny:
                        return false;
                    case FilterDecision.Accept:
                        return true;
                }
            }
            return true;
        }

        protected virtual bool IsAsSevereAsThreshold(Level level) { return (object)threshold == null || level >= threshold; }

        protected abstract void Append(LoggingEvent loggingEvent);

        protected virtual void Append(LoggingEvent[] loggingEvents)
        {
            foreach (LoggingEvent e in loggingEvents)
                Append(e);
        }

        protected virtual bool PreAppendCheck()
        {
            if (RequiresLayout && layout == null)
            {
                ErrorHandler.Error(string.Format(LoggingTexts.NoLayout, name), null, ErrorCode.MissingLayout);
                return false;
            }
            return true;
        }

        protected virtual void OnClose() { }

        protected string RenderLoggingEvent(LoggingEvent loggingEvent)
        {
            StringWriter writer = new StringWriter(System.Globalization.CultureInfo.InvariantCulture);
            RenderLoggingEvent(writer, loggingEvent);
            return writer.ToString();
        }

        // The layout's text, then the exception's when the layout does not write it itself.
        protected void RenderLoggingEvent(TextWriter writer, LoggingEvent loggingEvent)
        {
            if (layout == null)
                throw new InvalidOperationException(string.Format(LoggingTexts.NoLayout, name));
            if (layout.IgnoresException)
            {
                string exceptionText = loggingEvent.GetExceptionString();
                if (!string.IsNullOrEmpty(exceptionText))
                {
                    layout.Format(writer, loggingEvent);
                    writer.WriteLine(exceptionText);
                    return;
                }
            }
            layout.Format(writer, loggingEvent);
        }
    }

    // A text writer that never raises: write, flush and close failures go to the error handler.
    public class QuietTextWriter : TextWriter
    {
        readonly TextWriter writer;
        IErrorHandler errorHandler;
        bool closed;

        public QuietTextWriter(TextWriter writer, IErrorHandler errorHandler)
        {
            if (writer == null)
                throw new ArgumentNullException("writer");
            if (errorHandler == null)
                throw new ArgumentNullException("errorHandler");
            this.writer = writer;
            this.errorHandler = errorHandler;
        }

        public TextWriter Writer { get { return writer; } }
        public IErrorHandler ErrorHandler { get { return errorHandler; } set { errorHandler = value ?? errorHandler; } }
        public bool Closed { get { return closed; } }
        public override System.Text.Encoding Encoding { get { return writer.Encoding; } }

        public override void Write(char value)
        {
            try { writer.Write(value); }
            catch (Exception e) { errorHandler.Error(string.Format(LoggingTexts.WriteFailed, value), e, ErrorCode.WriteFailure); }
        }

        public override void Write(char[] buffer, int index, int count)
        {
            try { writer.Write(buffer, index, count); }
            catch (Exception e) { errorHandler.Error(LoggingTexts.WriteFailed, e, ErrorCode.WriteFailure); }
        }

        public override void Write(string value)
        {
            try { writer.Write(value); }
            catch (Exception e) { errorHandler.Error(string.Format(LoggingTexts.WriteFailed, value), e, ErrorCode.WriteFailure); }
        }

        public override void Flush()
        {
            try { writer.Flush(); }
            catch (Exception e) { errorHandler.Error(LoggingTexts.FlushFailed, e, ErrorCode.FlushFailure); }
        }

        public override void Close()
        {
            closed = true;
            try { writer.Close(); }
            catch (Exception e) { errorHandler.Error(LoggingTexts.CloseFailed, e, ErrorCode.CloseFailure); }
        }
    }

    // The base of appenders that write text: the layout's header once, each event, the footer
    // at close. With no writer, PrepareWriter is asked for one before each event.
    public abstract class TextWriterAppender : AppenderSkeleton
    {
        QuietTextWriter quietWriter;
        bool immediateFlush = true;

        public bool ImmediateFlush { get { return immediateFlush; } set { immediateFlush = value; } }

        protected QuietTextWriter QuietWriter { get { return quietWriter; } set { quietWriter = value; } }

        protected override bool RequiresLayout { get { return true; } }

        public override IErrorHandler ErrorHandler
        {
            get { return base.ErrorHandler; }
            set
            {
                lock (this)
                {
                    base.ErrorHandler = value;
                    if (quietWriter != null)
                        quietWriter.ErrorHandler = value;
                }
            }
        }

        protected override bool PreAppendCheck()
        {
            if (!base.PreAppendCheck())
                return false;
            if (quietWriter == null)
                PrepareWriter();
            if (quietWriter == null)
            {
                ErrorHandler.Error(string.Format(LoggingTexts.NoWriter, Name));
                return false;
            }
            if (quietWriter.Closed)
            {
                ErrorHandler.Error(string.Format(LoggingTexts.NoWriter, Name));
                return false;
            }
            return true;
        }

        protected virtual void PrepareWriter() { }

        protected override void Append(LoggingEvent loggingEvent)
        {
            RenderLoggingEvent(quietWriter, loggingEvent);
            if (immediateFlush)
                quietWriter.Flush();
        }

        protected override void Append(LoggingEvent[] loggingEvents)
        {
            foreach (LoggingEvent e in loggingEvents)
                RenderLoggingEvent(quietWriter, e);
            if (immediateFlush)
                quietWriter.Flush();
        }

        protected override void OnClose()
        {
            lock (this)
                Reset();
        }

        protected virtual void WriteHeader()
        {
            if (Layout != null && quietWriter != null && !quietWriter.Closed && Layout.Header != null)
                quietWriter.Write(Layout.Header);
        }

        protected virtual void WriteFooter()
        {
            if (Layout != null && quietWriter != null && !quietWriter.Closed && Layout.Footer != null)
                quietWriter.Write(Layout.Footer);
        }

        protected virtual void CloseWriter()
        {
            if (quietWriter != null)
            {
                try { quietWriter.Close(); }
                catch (Exception e) { ErrorHandler.Error(LoggingTexts.CloseFailed, e); }
            }
        }

        protected void WriteFooterAndCloseWriter()
        {
            WriteFooter();
            CloseWriter();
        }

        // Footer, close, forget the writer.
        protected virtual void Reset()
        {
            WriteFooterAndCloseWriter();
            quietWriter = null;
        }
    }

    // Writes to any text writer it is given (tests, standard output).
    public class TextWriterTargetAppender : TextWriterAppender
    {
        public TextWriter Writer
        {
            set
            {
                lock (this)
                {
                    Reset();
                    if (value != null)
                    {
                        QuietWriter = new QuietTextWriter(value, ErrorHandler);
                        WriteHeader();
                    }
                }
            }
        }
    }

    // Keeps every event it receives (fixed first): tests and deferred processing.
    public class MemoryAppender : AppenderSkeleton
    {
        readonly List<LoggingEvent> events = new List<LoggingEvent>();
        FixFlags fixFlags = FixFlags.All;

        public FixFlags Fix { get { return fixFlags; } set { fixFlags = value; } }

        public LoggingEvent[] GetEvents() { lock (events) return events.ToArray(); }
        public void Clear() { lock (events) events.Clear(); }

        protected override void Append(LoggingEvent loggingEvent)
        {
            loggingEvent.Fix = fixFlags;
            lock (events)
                events.Add(loggingEvent);
        }
    }
}

namespace LoggingFramework
{
    // Hands every event it keeps on to the appenders attached to it.
    public class ForwardingAppender : AppenderSkeleton, IAppenderAttachable
    {
        readonly object sync = new object();
        IAppender[] attached = new IAppender[0];

        protected override void Append(LoggingEvent loggingEvent)
        {
            foreach (IAppender appender in attached)
                appender.DoAppend(loggingEvent);
        }

        protected override void OnClose()
        {
            foreach (IAppender appender in attached)
                appender.Close();
        }

        public void AddAppender(IAppender appender)
        {
            if (appender == null)
                throw new System.ArgumentNullException("appender");
            lock (sync)
            {
                if (System.Array.IndexOf(attached, appender) < 0)
                {
                    System.Collections.Generic.List<IAppender> list = new System.Collections.Generic.List<IAppender>(attached);
                    list.Add(appender);
                    attached = list.ToArray();
                }
            }
        }

        public IAppender[] Appenders { get { return attached; } }

        public IAppender GetAppender(string name)
        {
            foreach (IAppender appender in attached)
            {
                if (appender.Name == name)
                    return appender;
            }
            return null;
        }

        public void RemoveAllAppenders() { lock (sync) attached = new IAppender[0]; }

        public IAppender RemoveAppender(IAppender appender)
        {
            lock (sync)
            {
                System.Collections.Generic.List<IAppender> list = new System.Collections.Generic.List<IAppender>(attached);
                if (!list.Remove(appender))
                    return null;
                attached = list.ToArray();
                return appender;
            }
        }

        public IAppender RemoveAppender(string name) { return RemoveAppender(GetAppender(name)); }
    }
}
