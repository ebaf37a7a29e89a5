using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using LoggingFramework;
using TolvarTools;

namespace TolvarEngine
{
    // Writes each event to the engine console: up to INFO the plain channel, up to WARN the
    // warning channel, up to EMERGENCY the error channel; OFF nowhere. Its full type name is a
    // contract: the configuration's engine-console forwarding recognises its messages by it, and
    // by the thread-local IsWriting flag for messages that carry no stack trace.
    public class DerudDebugAppender : AppenderSkeleton
    {
        [ThreadStatic]
        static bool isWriting;

        // True on the thread that is inside this appender's engine-console call.
        public static bool IsWriting { get { return isWriting; } }

        protected override bool RequiresLayout { get { return true; } }

        protected override void Append(LoggingEvent loggingEvent)
        {
            int value = loggingEvent.Level.Value;
            Action<object, VuzerAroved.Object> write;
            if (value <= Level.Info.Value)
                write = VuzerAroved.Debug.Log;
            else if (value <= Level.Warn.Value)
                write = VuzerAroved.Debug.LogWarning;
            else if (value <= Level.Emergency.Value)
                write = VuzerAroved.Debug.LogError;
            else
                return;
            LogMessageWithContext withContext = loggingEvent.MessageObject as LogMessageWithContext;
            VuzerAroved.Object context = withContext != null ? withContext.Context : null;
            string text = RenderLoggingEvent(loggingEvent);
            bool outer = isWriting;
            isWriting = true;
            try
            {
                LogMessageUtils.CropAndLog(text, write, context);
            }
            finally
            {
                isWriting = outer;
            }
        }
    }

    // Turns each event into a ConsolePlusEvent and publishes it to the on-screen console's hub.
    // Registered with the hub (logger names) and the repository (logger creations) from
    // construction until it is closed; the finaliser is only a last resort, since the hub and the
    // repository keep it alive while registered.
    public class ConsolePlusAppender : AppenderSkeleton
    {
        public const int DefaultFix = 844;

        int fix;
        Hierarchy hierarchy;
        Func<object, List<string>> namesProvider;
        bool registered;

        public ConsolePlusAppender()
        {
            fix = DefaultFix;
            hierarchy = LogManager.GetRepository(typeof(ConsolePlusAppender).Assembly) as Hierarchy;
            if (hierarchy != null)
                hierarchy.LoggerCreatedEvent += ConsolePlusAppender_LoggerCreatedEvent;
            namesProvider = GetCurrentLoggerNames;
            LoggingListener.loggerNamesProvider += namesProvider;
            registered = true;
        }

        ~ConsolePlusAppender() { Unregister(); }

        public int Fix { get { return fix; } set { fix = value; } }
        public bool FixMessage { get { return Has(FixFlags.Message); } }
        public bool FixThreadName { get { return Has(FixFlags.ThreadName); } }
        public bool FixDomain { get { return Has(FixFlags.Domain); } }
        public bool FixException { get { return Has(FixFlags.Exception); } }
        public bool FixProperties { get { return Has(FixFlags.Properties); } }
        public bool FixLocationInfo { get { return Has(FixFlags.LocationInfo); } set { Set(FixFlags.LocationInfo, value); } }
        public bool FixUserName { get { return Has(FixFlags.UserName); } set { Set(FixFlags.UserName, value); } }
        public bool FixIdentity { get { return Has(FixFlags.Identity); } set { Set(FixFlags.Identity, value); } }

        bool Has(FixFlags flag) { return (fix & (int)flag) != 0; }
        void Set(FixFlags flag, bool on) { fix = on ? fix | (int)flag : fix & ~(int)flag; }

        protected override bool RequiresLayout { get { return true; } }

        public List<string> GetCurrentLoggerNames(object ignored)
        {
            ILoggerRepository repository = LogManager.GetRepository(typeof(ConsolePlusAppender).Assembly);
            Logger[] loggers = repository.GetCurrentLoggers();
            List<string> names = new List<string>(loggers.Length);
            foreach (Logger logger in loggers)
                names.Add(logger.Name);
            return names;
        }

        public void ConsolePlusAppender_LoggerCreatedEvent(object sender, LoggerCreationEventArgs e)
        {
            LoggingListener.PublishLoggerCreationEvent(this, e.Logger.Name);
        }

        protected override void OnClose()
        {
            Unregister();
            base.OnClose();
        }

        void Unregister()
        {
            if (!registered)
                return;
            registered = false;
            LoggingListener.loggerNamesProvider -= namesProvider;
            if (hierarchy != null)
                hierarchy.LoggerCreatedEvent -= ConsolePlusAppender_LoggerCreatedEvent;
        }

        protected override void Append(LoggingEvent loggingEvent)
        {
            if (loggingEvent == null)
                return;
            ConsolePlusEvent record = new ConsolePlusEvent();
            record.LoggerName = loggingEvent.LoggerName;
            record.RenderedMessage = loggingEvent.RenderedMessage;
            record.ThreadName = loggingEvent.ThreadName;
            record.TimeStamp = loggingEvent.TimeStamp;
            record.TimeStamp_ms = (long)(loggingEvent.TimeStamp - LoggingEvent.StartTime).TotalMilliseconds;
            record.ExceptionObject = loggingEvent.ExceptionObject;
            record.UserName = FixUserName ? loggingEvent.UserName : ConsoleTexts.Unknown;
            record.Domain = loggingEvent.Domain;
            record.Identity = FixIdentity ? loggingEvent.Identity : ConsoleTexts.Unknown;
            record.LaidOutMessage = RenderLoggingEvent(loggingEvent);
            LogMessageWithContext withContext = loggingEvent.MessageObject as LogMessageWithContext;
            record.DerudContext = ApplicationInfo.isEditor && withContext != null ? withContext.Context : null;
            record.LevelIndex = (int)loggingEvent.Level.ToLevelIndex();
            record.LocationInformation = FixLocationInfo ? Location(loggingEvent.LocationInformation) : new TolvarEngine.LocationInfo();
            LoggingListener.PublishLoggingEvent(this, record);
        }

        static TolvarEngine.LocationInfo Location(LoggingFramework.LocationInfo source)
        {
            TolvarTools.StackFrameItem[] frames = source.StackFrames ?? new TolvarTools.StackFrameItem[0];
            TolvarEngine.LocationInfo location = new TolvarEngine.LocationInfo(frames.Length);
            location.ClassName = source.ClassName;
            location.MethodName = source.MethodName;
            location.FileName = source.FileName;
            location.LineNumber = source.LineNumber;
            for (int i = 0; i < frames.Length; i++)
            {
                TolvarTools.StackFrameItem frame = frames[i];
                location.StackFrames[i] = new TolvarEngine.StackFrameItem
                {
                    ClassName = frame.ClassName,
                    FileName = frame.FileName,
                    LineNumber = frame.LineNumber,
                    // "Name(Parameters)", which the frame makes once (frames of one code position
                    // are shared).
                    MethodName = frame.MethodName,
                };
            }
            return location;
        }
    }

    // A renderer for one kind of object; anything else goes to the map's default renderer after
    // a notice.
    public abstract class ObjectRendererSkeleton : IObjectRenderer
    {
        public void RenderObject(RendererMap rendererMap, object obj, TextWriter writer)
        {
            if (rendererMap == null)
                throw new ArgumentNullException("rendererMap");
            if (writer == null)
                throw new ArgumentNullException("writer");
            if (obj == null)
            {
                writer.Write(LoggingTexts.NullText);
                return;
            }
            if (ValidateRenderedType(obj))
            {
                DoRenderObject(rendererMap, obj, writer);
                return;
            }
            writer.Write(string.Format(CultureInfo.InvariantCulture, LoggingFacadeTexts.WrongRenderedType, GetType().FullName, obj.GetType().FullName));
            rendererMap.DefaultRenderer.RenderObject(rendererMap, obj, writer);
        }

        public abstract bool ValidateRenderedType(object obj);

        public abstract void DoRenderObject(RendererMap rendererMap, object obj, TextWriter writer);
    }

    // Renders the inner message only; the context is not written.
    public class LogMessageWithContextRenderer : ObjectRendererSkeleton
    {
        public override bool ValidateRenderedType(object obj) { return obj is LogMessageWithContext; }

        public override void DoRenderObject(RendererMap rendererMap, object obj, TextWriter writer)
        {
            rendererMap.FindAndRender(((LogMessageWithContext)obj).Message, writer);
        }
    }
}
