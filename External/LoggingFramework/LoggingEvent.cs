using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Security;
using System.Threading;
using TolvarTools;
using VuzerAroved.Internal;

namespace LoggingFramework
{
    // Which volatile parts of an event are captured (fixed) into it. The values are stable:
    // configurations store them as numbers.
    [Flags]
    public enum FixFlags
    {
        Mdc = 1,
        Ndc = 2,
        Message = 4,
        ThreadName = 8,
        LocationInfo = 16,
        UserName = 32,
        Domain = 64,
        Identity = 128,
        Exception = 256,
        Properties = 512,
        None = 0,
        All = 0x0FFFFFFF,
        Partial = Message | ThreadName | Exception | Domain | Properties,
    }

    // A property value that must be captured (turned into a plain value) before the event
    // leaves the logging thread.
    public interface IFixingRequired
    {
        object GetFixedObject();
    }

    // Where an event was logged from: the first frame above the caller boundary, and every frame
    // from there outwards (TolvarTools' capture).
    public class LocationInfo
    {
        readonly string className;
        readonly string fileName;
        readonly string lineNumber;
        readonly string methodName;
        readonly StackFrameItem[] stackFrames;

        [ThreadStatic] static ScriptStackFrame[] t_Frames;

        [MethodImpl(MethodImplOptions.NoInlining)]
        public LocationInfo(Type callerStackBoundaryDeclaringType)
        {
            className = LoggingTexts.NotAvailableText;
            fileName = LoggingTexts.NotAvailableText;
            lineNumber = LoggingTexts.NotAvailableText;
            methodName = LoggingTexts.NotAvailableText;
            // Captured here rather than inside the helper (one frame fewer), by the engine's
            // one-walk capture: the runtime's StackTrace walks the stack again for every frame.
            if (callerStackBoundaryDeclaringType != null)
            {
                // The buffer is taken while in use (a capture made meanwhile on this thread, by
                // an event logged from the items' reflection, makes its own).
                ScriptStackFrame[] frames = t_Frames;
                t_Frames = null;
                int count = ScriptStack.Capture(0, ref frames);
                stackFrames = StackTraceHelper.GetStackFrameItems(frames, count, callerStackBoundaryDeclaringType,
                                                                  ref className, ref fileName, ref lineNumber, ref methodName);
                t_Frames = frames;
            }
            else
            {
                stackFrames = new StackFrameItem[0];
            }
            if (fileName == null)
                fileName = LoggingTexts.NotAvailableText;
        }

        public LocationInfo(string className, string methodName, string fileName, string lineNumber)
        {
            this.className = className;
            this.fileName = fileName;
            this.lineNumber = lineNumber;
            this.methodName = methodName;
            stackFrames = new StackFrameItem[0];
        }

        public string ClassName { get { return className; } }
        public string FileName { get { return fileName; } }
        public string LineNumber { get { return lineNumber; } }
        public string MethodName { get { return methodName; } }
        public StackFrameItem[] StackFrames { get { return stackFrames; } }

        public string FullInfo
        {
            get { return className + "." + methodName + "(" + fileName + ":" + lineNumber + ")"; }
        }
    }

    // Named values carried by an event (copied from the logging context when the event is made).
    public sealed class PropertiesDictionary
    {
        readonly Dictionary<string, object> values = new Dictionary<string, object>();

        public int Count { get { return values.Count; } }
        public object this[string key]
        {
            get { object value; return values.TryGetValue(key, out value) ? value : null; }
            set { values[key] = value; }
        }
        public string[] GetKeys() { return new List<string>(values.Keys).ToArray(); }
        public bool Contains(string key) { return values.ContainsKey(key); }
        public void Remove(string key) { values.Remove(key); }
        public IEnumerable<KeyValuePair<string, object>> Entries { get { return values; } }
    }

    // One logging event. Made on the logging thread; volatile parts (thread name, location,
    // user, identity, rendered message) are read on first use, or at once by Fix. Appenders that
    // keep events beyond the append call fix them first.
    public class LoggingEvent
    {
        static readonly DateTime startTime = DateTime.Now;

        readonly Type callerStackBoundaryDeclaringType;
        readonly ILoggerRepository repository;
        readonly string loggerName;
        readonly Level level;
        readonly object message;
        readonly Exception exception;
        readonly DateTime timeStamp;
        readonly PropertiesDictionary properties = new PropertiesDictionary();
        string renderedMessage;
        string threadName;
        string domain;
        string userName;
        string identity;
        LocationInfo locationInfo;
        FixFlags fixFlags = FixFlags.None;

        public LoggingEvent(Type callerStackBoundaryDeclaringType, ILoggerRepository repository, string loggerName,
                            Level level, object message, Exception exception)
        {
            this.callerStackBoundaryDeclaringType = callerStackBoundaryDeclaringType;
            this.repository = repository;
            this.loggerName = loggerName;
            this.level = level;
            this.message = message;
            this.exception = exception;
            timeStamp = DateTime.Now;
        }

        // The one instant of the framework's start, shared by every event of the run.
        public static DateTime StartTime { get { return startTime; } }

        public Level Level { get { return level; } }
        public DateTime TimeStamp { get { return timeStamp; } }
        public string LoggerName { get { return loggerName; } }
        public ILoggerRepository Repository { get { return repository; } }
        public object MessageObject { get { return message; } }
        public Exception ExceptionObject { get { return exception; } }
        public PropertiesDictionary Properties { get { return properties; } }
        public Type CallerStackBoundaryDeclaringType { get { return callerStackBoundaryDeclaringType; } }

        public LocationInfo LocationInformation
        {
            get
            {
                if (locationInfo == null)
                    locationInfo = new LocationInfo(callerStackBoundaryDeclaringType);
                return locationInfo;
            }
        }

        public string RenderedMessage
        {
            get
            {
                if (renderedMessage == null)
                {
                    if (message == null)
                        renderedMessage = string.Empty;
                    else if (message is string)
                        renderedMessage = (string)message;
                    else if (repository != null)
                        renderedMessage = repository.RendererMap.FindAndRender(message);
                    else
                        renderedMessage = message.ToString();
                }
                return renderedMessage;
            }
        }

        public string ThreadName
        {
            get
            {
                if (threadName == null)
                {
                    string name = Thread.CurrentThread.Name;
                    threadName = string.IsNullOrEmpty(name)
                        ? Thread.CurrentThread.ManagedThreadId.ToString(NumberFormatInfo.InvariantInfo)
                        : name;
                }
                return threadName;
            }
        }

        public string Domain
        {
            get
            {
                if (domain == null)
                {
                    try { domain = TolvarTools.AppDomain.get_FriendlyName(); }
                    catch (Exception) { domain = LoggingTexts.NotAvailableText; }
                }
                return domain;
            }
        }

        public string UserName
        {
            get
            {
                if (userName == null)
                {
                    try { userName = NetworkingUtils.GetUserName(); }
                    catch (Exception) { userName = LoggingTexts.NotAvailableText; }
                    if (userName == null)
                        userName = LoggingTexts.NotAvailableText;
                }
                return userName;
            }
        }

        public string Identity
        {
            get
            {
                if (identity == null)
                {
                    try
                    {
                        System.Security.Principal.IPrincipal principal = Thread.CurrentPrincipal;
                        identity = principal != null && principal.Identity != null && principal.Identity.Name != null
                            ? principal.Identity.Name
                            : string.Empty;
                    }
                    catch (Exception)
                    {
                        identity = LoggingTexts.NotAvailableText;
                    }
                }
                return identity;
            }
        }

        public string GetExceptionString()
        {
            if (exception == null)
                return string.Empty;
            return exception.ToString();
        }

        public FixFlags Fix
        {
            get { return fixFlags; }
            set { FixVolatileData(value); }
        }

        // Captures the given parts now (each at most once).
        public void FixVolatileData(FixFlags flags)
        {
            FixFlags update = flags & ~fixFlags;
            if (update == FixFlags.None)
                return;
            if ((update & FixFlags.Message) != 0) { string ignored = RenderedMessage; }
            if ((update & FixFlags.ThreadName) != 0) { string ignored = ThreadName; }
            if ((update & FixFlags.LocationInfo) != 0) { LocationInfo ignored = LocationInformation; }
            if ((update & FixFlags.UserName) != 0) { string ignored = UserName; }
            if ((update & FixFlags.Domain) != 0) { string ignored = Domain; }
            if ((update & FixFlags.Identity) != 0) { string ignored = Identity; }
            if ((update & FixFlags.Properties) != 0)
            {
                foreach (string key in properties.GetKeys())
                {
                    IFixingRequired fixing = properties[key] as IFixingRequired;
                    if (fixing != null)
                        properties[key] = fixing.GetFixedObject();
                }
            }
            fixFlags |= update;
        }
    }
}
