using System;
using System.Collections.Generic;

namespace LoggingFramework
{
    // A named logger of a hierarchy: an optional level (else the nearest ancestor's), additivity
    // (events also go to the ancestors' appenders) and its own appenders. The logger object is the
    // lock that configuration takes while it changes it; logging reads a snapshot of the appender
    // list, so any thread may log.
    public class Logger : IAppenderAttachable
    {
        readonly string name;
        Logger parent;
        Level level;
        bool additive = true;
        Hierarchy hierarchy;
        readonly object appenderLock = new object();
        IAppender[] appenders = new IAppender[0];
        // The smallest level value that passes, valid while the hierarchy's generation is the
        // one it was computed at (any level, parent, threshold or configured change moves it).
        int cachedGeneration = -1;
        int cachedMinimum;
        bool cachedEnabled;

        protected internal Logger(string name) { this.name = string.Intern(name); }

        public string Name { get { return name; } }
        public virtual Logger Parent { get { return parent; } set { parent = value; Changed(); } }
        public virtual bool Additivity { get { return additive; } set { additive = value; } }
        public virtual Level Level { get { return level; } set { level = value; Changed(); } }

        void Changed()
        {
            if (hierarchy != null)
                hierarchy.Touch();
        }
        public virtual Hierarchy Hierarchy { get { return hierarchy; } set { hierarchy = value; } }
        public ILoggerRepository Repository { get { return hierarchy; } }

        public virtual Level EffectiveLevel
        {
            get
            {
                for (Logger c = this; c != null; c = c.parent)
                {
                    Level l = c.level;
                    if ((object)l != null)
                        return l;
                }
                return null;
            }
        }

        // Enabled: the repository is configured and the value reaches both its threshold and
        // the effective level. The bound is cached per hierarchy generation.
        public virtual bool IsEnabledFor(Level level)
        {
            if ((object)level == null || hierarchy == null)
                return false;
            int generation = hierarchy.Generation;
            if (generation != cachedGeneration)
            {
                cachedEnabled = ComputeMinimum(out cachedMinimum);
                cachedGeneration = generation;
            }
            return cachedEnabled && level.Value >= cachedMinimum;
        }

        bool ComputeMinimum(out int minimum)
        {
            minimum = int.MaxValue;
            if (!hierarchy.Configured)
                return false;
            Level effective = EffectiveLevel;
            if ((object)effective == null)
                return false;
            minimum = Math.Max(effective.Value, hierarchy.Threshold.Value);
            return true;
        }

        // Logging never raises into the caller: a failing appender chain is reported internally.
        public virtual void Log(Type callerStackBoundaryDeclaringType, Level level, object message, Exception exception)
        {
            try
            {
                if (IsEnabledFor(level))
                    ForcedLog(callerStackBoundaryDeclaringType ?? typeof(Logger), level, message, exception);
            }
            catch (Exception e)
            {
                LogLog.Error(typeof(Logger), "Exception while logging.", e);
            }
        }

        public virtual void Log(LoggingEvent logEvent)
        {
            try
            {
                if (logEvent != null && IsEnabledFor(logEvent.Level))
                    CallAppenders(logEvent);
            }
            catch (Exception e)
            {
                LogLog.Error(typeof(Logger), "Exception while logging.", e);
            }
        }

        protected virtual void ForcedLog(Type callerStackBoundaryDeclaringType, Level level, object message, Exception exception)
        {
            CallAppenders(new LoggingEvent(callerStackBoundaryDeclaringType, hierarchy, name, level, message, exception));
        }

        protected virtual void CallAppenders(LoggingEvent loggingEvent)
        {
            int writes = 0;
            for (Logger c = this; c != null; c = c.parent)
            {
                IAppender[] list = c.appenders;
                foreach (IAppender appender in list)
                {
                    appender.DoAppend(loggingEvent);
                    writes++;
                }
                if (!c.additive)
                    break;
            }
            if (writes == 0 && hierarchy != null && !hierarchy.EmittedNoAppenderWarning)
            {
                hierarchy.EmittedNoAppenderWarning = true;
                LogLog.Debug(typeof(Logger), "No appenders could be found for logger [" + name + "] repository [" + hierarchy.Name + "]");
            }
        }

        public virtual void AddAppender(IAppender newAppender)
        {
            if (newAppender == null)
                throw new ArgumentNullException("newAppender");
            lock (appenderLock)
            {
                if (Array.IndexOf(appenders, newAppender) >= 0)
                    return;
                List<IAppender> list = new List<IAppender>(appenders);
                list.Add(newAppender);
                appenders = list.ToArray();
            }
        }

        public virtual IAppender[] Appenders { get { return appenders; } }

        public virtual IAppender GetAppender(string name)
        {
            if (name == null)
                return null;
            foreach (IAppender appender in appenders)
            {
                if (appender.Name == name)
                    return appender;
            }
            return null;
        }

        public virtual void RemoveAllAppenders()
        {
            lock (appenderLock)
                appenders = new IAppender[0];
        }

        public virtual IAppender RemoveAppender(IAppender appender)
        {
            lock (appenderLock)
            {
                List<IAppender> list = new List<IAppender>(appenders);
                if (!list.Remove(appender))
                    return null;
                appenders = list.ToArray();
                return appender;
            }
        }

        public virtual IAppender RemoveAppender(string name) { return RemoveAppender(GetAppender(name)); }

        public void CloseNestedAppenders()
        {
            foreach (IAppender appender in appenders)
            {
                try { appender.Close(); }
                catch (Exception e) { LogLog.Error(typeof(Logger), LoggingTexts.AppenderClosingFailed, e); }
            }
        }
    }

    // The root of every hierarchy: always has a level (setting none is refused).
    public class RootLogger : Logger, IOptionHandler
    {
        public RootLogger(Level level) : base(LoggingTexts.RootLoggerName) { Level = level; }

        public override Level EffectiveLevel { get { return base.Level; } }

        public override Level Level
        {
            get { return base.Level; }
            set
            {
                if (value == null)
                    LogLog.Error(typeof(RootLogger), "You have tried to set a null level to root.");
                else
                    base.Level = value;
            }
        }

        public void ActivateOptions() { }
    }

    // The high-level face of a logger: per-level enabled queries over the low-level Logger.
    public interface ILog
    {
        Logger Logger { get; }
        bool IsDebugEnabled { get; }
        bool IsInfoEnabled { get; }
        bool IsWarnEnabled { get; }
        bool IsErrorEnabled { get; }
        bool IsFatalEnabled { get; }
    }

    public class LogImpl : ILog
    {
        readonly Logger logger;

        public LogImpl(Logger logger)
        {
            if (logger == null)
                throw new ArgumentNullException("logger");
            this.logger = logger;
        }

        public Logger Logger { get { return logger; } }

        // Levels are looked up in the repository's map so a configuration may rename them.
        Level Mapped(Level level)
        {
            Hierarchy h = logger.Hierarchy;
            return h != null ? h.LevelMap.LookupWithDefault(level) : level;
        }

        public bool IsDebugEnabled { get { return logger.IsEnabledFor(Mapped(Level.Debug)); } }
        public bool IsInfoEnabled { get { return logger.IsEnabledFor(Mapped(Level.Info)); } }
        public bool IsWarnEnabled { get { return logger.IsEnabledFor(Mapped(Level.Warn)); } }
        public bool IsErrorEnabled { get { return logger.IsEnabledFor(Mapped(Level.Error)); } }
        public bool IsFatalEnabled { get { return logger.IsEnabledFor(Mapped(Level.Fatal)); } }
    }
}
