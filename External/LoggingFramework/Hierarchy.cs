using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;

namespace LoggingFramework
{
    public interface ILoggerRepository
    {
        string Name { get; set; }
        RendererMap RendererMap { get; }
        LevelMap LevelMap { get; }
        Level Threshold { get; set; }
        bool Configured { get; set; }
        ICollection ConfigurationMessages { get; set; }
        PropertiesDictionary Properties { get; }
        Logger Exists(string name);
        Logger[] GetCurrentLoggers();
        Logger GetLogger(string name);
        void Shutdown();
        void ResetConfiguration();
        IAppender[] GetAppenders();
        event LoggerRepositoryConfigurationChangedEventHandler ConfigurationChanged;
        event LoggerRepositoryConfigurationResetEventHandler ConfigurationReset;
    }

    public delegate void LoggerRepositoryConfigurationChangedEventHandler(object sender, EventArgs e);
    public delegate void LoggerRepositoryConfigurationResetEventHandler(object sender, EventArgs e);
    public delegate void LoggerCreationEventHandler(object sender, LoggerCreationEventArgs e);

    public class LoggerCreationEventArgs : EventArgs
    {
        readonly Logger logger;
        public LoggerCreationEventArgs(Logger logger) { this.logger = logger; }
        public Logger Logger { get { return logger; } }
    }

    public class ConfigurationChangedEventArgs : EventArgs
    {
        readonly ICollection messages;
        public ConfigurationChangedEventArgs(ICollection messages) { this.messages = messages; }
        public ICollection ConfigurationMessages { get { return messages; } }
    }

    // A hierarchical repository: loggers by dotted name under one root. "a.b" is the parent of
    // "a.b.c" once both exist; a logger made before its ancestor is re-parented when the ancestor
    // comes. Until configured, the repository disables every level. Logger creation and lookups
    // take the repository's lock; any thread.
    public class Hierarchy : ILoggerRepository
    {
        readonly object sync = new object();
        readonly Dictionary<string, Logger> loggers = new Dictionary<string, Logger>(StringComparer.Ordinal);
        readonly List<Logger> creationOrder = new List<Logger>();
        readonly RendererMap rendererMap = new RendererMap();
        readonly LevelMap levelMap = new LevelMap();
        readonly PropertiesDictionary properties = new PropertiesDictionary();
        readonly RootLogger root;
        string name;
        Level threshold = Level.All;
        volatile bool configured;
        ICollection configurationMessages = new object[0];

        public Hierarchy() : this(LoggingTexts.DefaultRepositoryName) { }

        public Hierarchy(string name)
        {
            this.name = name;
            root = new RootLogger(Level.Debug);
            root.Hierarchy = this;
            Touch();
            foreach (Level level in Level.Standard())
                levelMap.Add(level);
        }

        public event LoggerCreationEventHandler LoggerCreatedEvent;
        public event LoggerRepositoryConfigurationChangedEventHandler ConfigurationChanged;
        public event LoggerRepositoryConfigurationResetEventHandler ConfigurationReset;

        internal bool EmittedNoAppenderWarning;
        int generation;

        // Moves on every change that can change which levels pass (loggers cache on it).
        // Read on every level check: inlined into the caller (the runtime's JIT kept it a call).
        public int Generation { [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.AggressiveInlining)] get { return System.Threading.Volatile.Read(ref generation); } }
        internal void Touch() { System.Threading.Interlocked.Increment(ref generation); }

        public string Name { get { return name; } set { name = value; } }
        public Logger Root { get { return root; } }
        public RendererMap RendererMap { get { return rendererMap; } }
        public LevelMap LevelMap { get { return levelMap; } }
        public PropertiesDictionary Properties { get { return properties; } }
        public bool Configured { get { return configured; } set { configured = value; Touch(); } }

        public ICollection ConfigurationMessages
        {
            get { return configurationMessages; }
            set { configurationMessages = value ?? new object[0]; }
        }

        public Level Threshold
        {
            get { return threshold; }
            set
            {
                if (value != null)
                {
                    threshold = value;
                    Touch();
                }
                else
                    LogLog.Warn(typeof(Hierarchy), "Hierarchy: cannot set a null threshold; it stays " + threshold + ".");
            }
        }

        // A level is disabled until the repository is configured, and below its threshold after.
        public bool IsDisabled(Level level)
        {
            if (level == null)
                throw new ArgumentNullException("level");
            return !configured || threshold > level;
        }

        public Logger Exists(string name)
        {
            if (name == null)
                throw new ArgumentNullException("name");
            lock (sync)
            {
                Logger found;
                return loggers.TryGetValue(name, out found) ? found : null;
            }
        }

        public Logger[] GetCurrentLoggers()
        {
            lock (sync)
                return creationOrder.ToArray();
        }

        public Logger GetLogger(string name)
        {
            if (name == null)
                throw new ArgumentNullException("name");
            Logger created = null;
            Logger result;
            lock (sync)
            {
                if (!loggers.TryGetValue(name, out result))
                {
                    result = new Logger(name);
                    result.Hierarchy = this;
                    Touch();
                    loggers[name] = result;
                    creationOrder.Add(result);
                    LinkIntoTree(result);
                    created = result;
                }
            }
            if (created != null)
            {
                LoggerCreationEventHandler handlers = LoggerCreatedEvent;
                if (handlers != null)
                    handlers(this, new LoggerCreationEventArgs(created));
            }
            return result;
        }

        // Parent: the nearest existing dotted ancestor, else the root. Existing descendants whose
        // parent is farther up than the new logger move under it.
        void LinkIntoTree(Logger logger)
        {
            string loggerName = logger.Name;
            Logger parent = null;
            for (int dot = loggerName.LastIndexOf('.'); dot > 0 && parent == null; dot = loggerName.LastIndexOf('.', dot - 1))
            {
                loggers.TryGetValue(loggerName.Substring(0, dot), out parent);
                if (dot == 0)
                    break;
            }
            logger.Parent = parent ?? root;
            string prefix = loggerName + ".";
            foreach (Logger other in creationOrder)
            {
                if (other == logger || !other.Name.StartsWith(prefix, StringComparison.Ordinal))
                    continue;
                Logger currentParent = other.Parent;
                if (currentParent == root || currentParent.Name.Length < loggerName.Length)
                    other.Parent = logger;
            }
        }

        public IAppender[] GetAppenders()
        {
            List<IAppender> all = new List<IAppender>();
            Collect(all, root.Appenders);
            foreach (Logger logger in GetCurrentLoggers())
                Collect(all, logger.Appenders);
            return all.ToArray();
        }

        static void Collect(List<IAppender> all, IAppender[] appenders)
        {
            foreach (IAppender appender in appenders)
            {
                if (!all.Contains(appender))
                    all.Add(appender);
            }
        }

        // Closes every appender once, then detaches them.
        public void Shutdown()
        {
            foreach (IAppender appender in GetAppenders())
            {
                try { appender.Close(); }
                catch (Exception e) { LogLog.Error(typeof(Hierarchy), LoggingTexts.AppenderClosingFailed, e); }
            }
            root.RemoveAllAppenders();
            foreach (Logger logger in GetCurrentLoggers())
                logger.RemoveAllAppenders();
        }

        // Back to the state of a new repository (loggers stay, without levels and appenders).
        public void ResetConfiguration()
        {
            root.Level = levelMap.LookupWithDefault(Level.Debug);
            Threshold = levelMap.LookupWithDefault(Level.All);
            Shutdown();
            foreach (Logger logger in GetCurrentLoggers())
            {
                lock (logger)
                {
                    logger.Level = null;
                    logger.Additivity = true;
                }
            }
            rendererMap.Clear();
            configured = false;
            Touch();
            configurationMessages = new object[0];
            LoggerRepositoryConfigurationResetEventHandler handlers = ConfigurationReset;
            if (handlers != null)
                handlers(this, EventArgs.Empty);
        }

        public void RaiseConfigurationChanged(EventArgs e)
        {
            LoggerRepositoryConfigurationChangedEventHandler handlers = ConfigurationChanged;
            if (handlers != null)
                handlers(this, e ?? EventArgs.Empty);
        }
    }

    // Names an assembly's repository; assemblies without it share the default repository.
    [AttributeUsage(AttributeTargets.Assembly)]
    public sealed class RepositoryAttribute : Attribute
    {
        readonly string name;
        public RepositoryAttribute(string name) { this.name = name; }
        public string Name { get { return name; } }
    }

    // The repositories of the process, by name and by assembly. Any thread.
    public static class LogManager
    {
        static readonly object sync = new object();
        static readonly Dictionary<string, Hierarchy> byName = new Dictionary<string, Hierarchy>(StringComparer.Ordinal);
        static readonly Dictionary<Assembly, Hierarchy> byAssembly = new Dictionary<Assembly, Hierarchy>();
        static readonly Dictionary<Logger, ILog> wrappers = new Dictionary<Logger, ILog>();

        public static ILoggerRepository GetRepository(string repository) { return GetHierarchy(repository); }

        public static ILoggerRepository GetRepository(Assembly repositoryAssembly) { return GetHierarchy(repositoryAssembly); }

        public static Hierarchy GetHierarchy(string repository)
        {
            if (repository == null)
                throw new ArgumentNullException("repository");
            lock (sync)
            {
                Hierarchy found;
                if (!byName.TryGetValue(repository, out found))
                {
                    found = new Hierarchy(repository);
                    byName[repository] = found;
                }
                return found;
            }
        }

        public static Hierarchy GetHierarchy(Assembly repositoryAssembly)
        {
            if (repositoryAssembly == null)
                throw new ArgumentNullException("repositoryAssembly");
            lock (sync)
            {
                Hierarchy found;
                if (byAssembly.TryGetValue(repositoryAssembly, out found))
                    return found;
            }
            object[] named = repositoryAssembly.GetCustomAttributes(typeof(RepositoryAttribute), false);
            string repositoryName = named.Length > 0 ? ((RepositoryAttribute)named[0]).Name : LoggingTexts.DefaultRepositoryName;
            Hierarchy hierarchy = GetHierarchy(repositoryName);
            lock (sync)
                byAssembly[repositoryAssembly] = hierarchy;
            return hierarchy;
        }

        public static ILog GetLogger(string repository, string name) { return Wrap(GetHierarchy(repository).GetLogger(name)); }
        public static ILog GetLogger(Assembly repositoryAssembly, string name) { return Wrap(GetHierarchy(repositoryAssembly).GetLogger(name)); }
        public static ILog GetLogger(string repository, Type type) { return GetLogger(repository, type.FullName); }
        public static ILog GetLogger(Assembly repositoryAssembly, Type type) { return GetLogger(repositoryAssembly, type.FullName); }

        public static ILog Exists(Assembly repositoryAssembly, string name)
        {
            Logger logger = GetHierarchy(repositoryAssembly).Exists(name);
            return logger != null ? Wrap(logger) : null;
        }

        // One high-level object per logger.
        public static ILog Wrap(Logger logger)
        {
            if (logger == null)
                return null;
            lock (sync)
            {
                ILog wrapper;
                if (!wrappers.TryGetValue(logger, out wrapper))
                {
                    wrapper = new LogImpl(logger);
                    wrappers[logger] = wrapper;
                }
                return wrapper;
            }
        }

        public static void ResetConfiguration(Assembly repositoryAssembly) { GetHierarchy(repositoryAssembly).ResetConfiguration(); }
    }
}
