using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using LoggingFramework;

namespace TolvarEngine
{
    // A whole logging configuration as a serialized asset. Init builds the loggers, appenders,
    // layouts, filters and renderers its records name, by type name, and wires them; every
    // diagnostic of a pass is collected into the repository's configuration messages. Its second
    // duty: from its first deserialization, engine console messages are forwarded into the
    // framework (once per process, however many assets load), except those the engine-console
    // appender wrote itself. A pass runs on the caller's thread (the main thread at start-up);
    // loggers are locked one at a time while they change.
    public class DerudEditorConfigurator : VuzerAroved.ScriptableObject, VuzerAroved.ISerializationCallbackReceiver
    {
        static readonly Type declaringType = typeof(DerudEditorConfigurator);
        static readonly Type debugAppenderType = typeof(DerudDebugAppender);
        static readonly Type engineDebugType = typeof(VuzerAroved.Debug);
        static Logger engineMessagesLogger;
        static string debugAppenderTypeName;
        static int listening;

        [NonSerialized]
        Dictionary<string, IAppender> instantiatedAppenders = new Dictionary<string, IAppender>(StringComparer.Ordinal);
        // Appender names whose construction is under way: a reference back to one is a cycle.
        [NonSerialized]
        HashSet<string> appendersUnderConstruction = new HashSet<string>(StringComparer.Ordinal);

        public List<AppenderConfig> appenders = new List<AppenderConfig>();
        public TriStateBool internalDebugging = TriStateBool.Undefined;
        public List<LoggerConfig> loggers = new List<LoggerConfig>();
        public List<Param> repositoryParams = new List<Param>();
        public List<RendererConfig> renderers = new List<RendererConfig>();
        public RootConfig root = new RootConfig();
        public LevelValues threshold = LevelValues.Undefined;
        public ConfigUpdateMode updateMode = ConfigUpdateMode.Undefined;

        public static int EngineListenerCount { get { return listening; } }

        public void Init()
        {
            Configure(LogManager.GetRepository(declaringType.Assembly));
            LogManager.GetLogger(declaringType.Assembly, declaringType).Logger.Log(declaringType, Level.Info, ConfigurationTexts.InitDone, null);
        }

        // The collector lives for the pass only, also when the pass raises; a pass that raises
        // leaves the repository not marked configured.
        public ICollection Configure(ILoggerRepository repository)
        {
            ArrayList messages = new ArrayList();
            using (new LogLog.LogReceivedAdapter(messages))
                InternalConfigure(repository);
            if (repository != null)
            {
                repository.ConfigurationMessages = messages;
                repository.Configured = true;
                Hierarchy hierarchy = repository as Hierarchy;
                if (hierarchy != null)
                    hierarchy.RaiseConfigurationChanged(new ConfigurationChangedEventArgs(messages));
            }
            return messages;
        }

        public void InternalConfigure(ILoggerRepository repository)
        {
            if (repository == null)
            {
                LogLog.Error(declaringType, ConfigurationTexts.NoRepository);
                return;
            }
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.Configuring, repository.Name, declaringType.FullName));
            Fresh();
            if (internalDebugging.IsDefined() && !LogLog.InternalDebugging)
            {
                LogLog.Debug(declaringType, string.Format(ConfigurationTexts.InternalDebugging, internalDebugging));
                LogLog.InternalDebugging = internalDebugging.ToBool();
            }
            ConfigUpdateMode mode = updateMode.IsDefined() ? updateMode : ConfigUpdateMode.Merge;
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.UpdateMode, mode));
            if (mode == ConfigUpdateMode.Overwrite)
            {
                repository.ResetConfiguration();
                LogLog.Debug(declaringType, ConfigurationTexts.ResetDone);
            }
            if (root != null && root.IsDefined)
                ConfigureRoot(root, repository);
            foreach (LoggerConfig logger in loggers)
            {
                if (logger != null)
                    ConfigureLogger(logger, repository);
            }
            Hierarchy hierarchy = repository as Hierarchy;
            foreach (RendererConfig renderer in renderers)
            {
                if (renderer != null)
                    ConfigureRenderer(renderer, repository);
            }
            if (hierarchy != null)
            {
                LogLog.Debug(declaringType, string.Format(ConfigurationTexts.Renderer, typeof(LogMessageWithContextRenderer).FullName, typeof(LogMessageWithContext).FullName));
                hierarchy.RendererMap.Put(typeof(LogMessageWithContext), new LogMessageWithContextRenderer());
            }
            foreach (Param param in repositoryParams)
            {
                if (param != null)
                    param.SetOnTarget(repository, repository);
            }
            Level level = LevelOf(threshold, string.Format(ConfigurationTexts.ThresholdOwner, repository.Name));
            if (level != null)
            {
                LogLog.Debug(declaringType, string.Format(ConfigurationTexts.Threshold, level.DisplayName));
                if (threshold.IsDefined())
                    repository.Threshold = level;
            }
        }

        void Fresh()
        {
            if (instantiatedAppenders == null)
                instantiatedAppenders = new Dictionary<string, IAppender>(StringComparer.Ordinal);
            if (appendersUnderConstruction == null)
                appendersUnderConstruction = new HashSet<string>(StringComparer.Ordinal);
            instantiatedAppenders.Clear();
            appendersUnderConstruction.Clear();
        }

        // A value outside the levels (authored data) is reported naming its owner and leaves the
        // owner's level as it was; the pass goes on, for the root, a logger and the threshold alike.
        static Level LevelOf(LevelValues value, string owner)
        {
            LevelValues given = value.IsDefined() ? value : LevelValues.All;
            Level level;
            try
            {
                level = given.ToLevel();
            }
            catch (KeyNotFoundException)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.UnknownLevelValue, ((int)value).ToString(CultureInfo.InvariantCulture), owner));
                return null;
            }
            return level;
        }

        void ConfigureRoot(RootConfig config, ILoggerRepository repository)
        {
            Hierarchy hierarchy = repository as Hierarchy;
            if (hierarchy == null)
                return;
            Logger rootLogger = hierarchy.Root;
            lock (rootLogger)
            {
                rootLogger.RemoveAllAppenders();
                SetLevel(rootLogger, config.level);
                foreach (Param param in config.@params)
                {
                    if (param != null)
                        param.SetOnTarget(rootLogger, repository);
                }
                AttachAppenders(rootLogger, config.appenderRefs, repository);
                IOptionHandler handler = rootLogger as IOptionHandler;
                if (handler != null)
                    handler.ActivateOptions();
            }
        }

        void ConfigureLogger(LoggerConfig config, ILoggerRepository repository)
        {
            // An empty name is a name: it gets the logger of that name. A missing (null) one,
            // from a record filled by code, names none.
            if (config.name == null)
            {
                LogLog.Error(declaringType, ConfigurationTexts.MissingLoggerName);
                return;
            }
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.ConfiguringLogger, config.name));
            Logger logger = repository.GetLogger(config.name);
            lock (logger)
            {
                if (config.additivity.IsDefined())
                {
                    LogLog.Debug(declaringType, string.Format(ConfigurationTexts.LoggerAdditivity, config.name, config.additivity));
                    logger.Additivity = config.additivity.ToBool();
                }
                logger.RemoveAllAppenders();
                SetLevel(logger, config.level);
                AttachAppenders(logger, config.appenderRefs, repository);
                foreach (Param param in config.@params)
                {
                    if (param != null)
                        param.SetOnTarget(logger, repository);
                }
            }
        }

        static void SetLevel(Logger logger, LevelValues value)
        {
            Level level = LevelOf(value, string.Format(ConfigurationTexts.LoggerOwner, logger.Name));
            if (level == null)
                return;
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.LoggerLevel, logger.Name, level.DisplayName));
            if (value.IsDefined())
                logger.Level = level;
        }

        void AttachAppenders(Logger logger, List<string> references, ILoggerRepository repository)
        {
            foreach (string reference in references)
            {
                IAppender appender = FindAppenderByReference(reference, repository);
                if (appender == null)
                {
                    LogLog.Error(declaringType, string.Format(ConfigurationTexts.AppenderNotFound, reference, logger.Name));
                    continue;
                }
                LogLog.Debug(declaringType, string.Format(ConfigurationTexts.AppenderAttached, appender.Name, logger.Name));
                logger.AddAppender(appender);
            }
        }

        // An empty name is a name like any other: it finds a record whose name is empty too. A
        // missing (null) one names no record.
        public IAppender FindAppenderByReference(string appenderName, ILoggerRepository repository)
        {
            if (appenderName == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.AppenderNotFound, appenderName, repository.Name));
                return null;
            }
            IAppender found;
            if (instantiatedAppenders.TryGetValue(appenderName, out found))
                return found;
            if (appendersUnderConstruction.Contains(appenderName))
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.AppenderCycle, appenderName, string.Join(", ", new List<string>(appendersUnderConstruction).ToArray())));
                return null;
            }
            AppenderConfig config = null;
            int sameName = 0;
            foreach (AppenderConfig candidate in appenders)
            {
                if (candidate != null && string.Equals(candidate.name, appenderName, StringComparison.Ordinal))
                {
                    if (config == null)
                        config = candidate;
                    sameName++;
                }
            }
            if (config == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.AppenderNotFound, appenderName, repository.Name));
                return null;
            }
            if (sameName > 1)
                LogLog.Warn(declaringType, string.Format(ConfigurationTexts.DuplicateAppenderName, appenderName));
            appendersUnderConstruction.Add(appenderName);
            IAppender appender;
            try
            {
                appender = InstantiateAppender(config, repository);
            }
            finally
            {
                appendersUnderConstruction.Remove(appenderName);
            }
            if (appender != null)
                instantiatedAppenders[appenderName] = appender;
            return appender;
        }

        // An appender type that cannot be made raises, naming the record: the pass ends there.
        IAppender InstantiateAppender(AppenderConfig config, ILoggerRepository repository)
        {
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.CreatingAppender, config.name, config.type));
            IAppender appender;
            try
            {
                object made = Activator.CreateInstance(TypeRegistry.Resolve(config.type));
                appender = made as IAppender;
                if (appender == null)
                    throw new InvalidCastException(string.Format(ConfigurationTexts.NotAnAppender, config.type, config.name));
            }
            catch (Exception e)
            {
                Exception cause = e is TargetInvocationException && e.InnerException != null ? e.InnerException : e;
                throw new LogException(string.Format(ConfigurationTexts.AppenderTypeFailed, config.name, config.type, cause.Message), cause);
            }
            appender.Name = config.name;
            IAppenderAttachable holder = appender as IAppenderAttachable;
            if (holder != null)
            {
                // The lookup reports a reference it cannot resolve; the holder adds nothing to that.
                foreach (string reference in config.appenderRefs)
                {
                    LogLog.Debug(declaringType, string.Format(ConfigurationTexts.AttachingAppender, reference, config.name));
                    IAppender referenced = FindAppenderByReference(reference, repository);
                    if (referenced != null)
                        holder.AddAppender(referenced);
                }
            }
            else
            {
                foreach (string reference in config.appenderRefs)
                    LogLog.Error(declaringType, string.Format(ConfigurationTexts.CannotHoldAppenders, reference, config.name));
            }
            foreach (FilterConfig filterConfig in config.filters)
            {
                IFilter filter = filterConfig == null ? null : (IFilter)InstantiatePart(filterConfig.type, filterConfig.@params, typeof(IFilter), repository);
                if (filter != null)
                    AppenderConfig.AddFilterToAppenderInstance(appender, filter);
            }
            if (config.layout != null && config.layout.IsDefined)
            {
                ILayout layout = (ILayout)InstantiatePart(config.layout.type, config.layout.@params, typeof(ILayout), repository);
                if (layout != null)
                    AppenderConfig.SetLayoutOnAppenderInstance(appender, layout);
            }
            foreach (Param param in config.@params)
            {
                if (param != null)
                    param.SetOnTarget(appender, repository);
            }
            IOptionHandler handler = appender as IOptionHandler;
            if (handler != null)
                handler.ActivateOptions();
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.AppenderCreated, config.name));
            return appender;
        }

        // Layouts and filters: any failure is reported and the part left out.
        static object InstantiatePart(string typeName, List<Param> parameters, Type kind, ILoggerRepository repository)
        {
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.CreatingPart, typeName));
            try
            {
                object part = Activator.CreateInstance(TypeRegistry.Resolve(typeName));
                if (!kind.IsInstanceOfType(part))
                    throw new InvalidCastException(string.Format(ConfigurationTexts.NotOfKind, typeName, kind.FullName));
                foreach (Param param in parameters)
                {
                    if (param != null)
                        param.SetOnTarget(part, repository);
                }
                IOptionHandler handler = part as IOptionHandler;
                if (handler != null)
                    handler.ActivateOptions();
                LogLog.Debug(declaringType, string.Format(ConfigurationTexts.PartCreated, typeName));
                return part;
            }
            catch (Exception e)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.PartFailed, typeName), e);
                return null;
            }
        }

        static void ConfigureRenderer(RendererConfig config, ILoggerRepository repository)
        {
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.Renderer, config.renderingType, config.renderedType));
            IObjectRenderer renderer = (IObjectRenderer)OptionConverter.InstantiateByClassName(config.renderingType, typeof(IObjectRenderer), null);
            if (renderer == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.RendererNotCreated, config.renderingType));
                return;
            }
            try
            {
                repository.RendererMap.Put(TypeRegistry.Resolve(config.renderedType), renderer);
            }
            catch (Exception e)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.RenderedTypeFailed, config.renderedType), e);
            }
        }

        // Instance methods, public and not, in the runtime's order: the first whose name is the
        // name or the adder prefix and the name (case ignored) and that takes one parameter.
        public static MethodInfo FindMethodInfo(Type targetType, string name)
        {
            string adderName = ConfigurationTexts.AdderPrefix + name;
            foreach (MethodInfo method in TolvarTools.TypeExtensions.GetInstanceMethods(targetType))
            {
                if (method.IsStatic)
                    continue;
                bool named = string.Compare(method.Name, name, true, CultureInfo.InvariantCulture) == 0
                    || string.Compare(method.Name, adderName, true, CultureInfo.InvariantCulture) == 0;
                if (named && method.GetParameters().Length == 1)
                    return method;
            }
            return null;
        }

        public void OnBeforeSerialize() { }

        public void OnAfterDeserialize() { StartListeningToDerudNativeMessages(); }

        // The engine's console messages into the framework: one handler for the process.
        public static void StartListeningToDerudNativeMessages()
        {
            if (engineMessagesLogger == null)
                engineMessagesLogger = LogManager.GetLogger(declaringType.Assembly, ConfigurationTexts.EngineMessagesLoggerName).Logger;
            debugAppenderTypeName = debugAppenderType.FullName;
            if (System.Threading.Interlocked.CompareExchange(ref listening, 1, 0) == 0)
                VuzerAroved.Application.logMessageReceived += OnVuzerArovedDebugLog;
        }

        // Messages the engine-console appender wrote come back here; they are dropped by their
        // stack trace or, when the engine gave none, by the appender's thread-local mark.
        public static void OnVuzerArovedDebugLog(string message, string stackTrace, VuzerAroved.LogType type)
        {
            if (DerudDebugAppender.IsWriting || LogComesFromLoggingAppender(stackTrace))
                return;
            Level level;
            switch ((int)type)
            {
                case 0:
                case 4:
                    level = Level.Error;
                    break;
                case 1:
                    level = Level.Fatal;
                    break;
                case 2:
                    level = Level.Warn;
                    break;
                default:
                    level = Level.Debug;
                    break;
            }
            if (engineMessagesLogger == null)
                engineMessagesLogger = LogManager.GetLogger(declaringType.Assembly, ConfigurationTexts.EngineMessagesLoggerName).Logger;
            Logger logger = engineMessagesLogger;
            if (logger == null)
                return;
            logger.Log(engineDebugType, level, message, null);
        }

        public static bool LogComesFromLoggingAppender(string stackTrace)
        {
            string name = debugAppenderTypeName ?? debugAppenderType.FullName;
            return stackTrace != null && stackTrace.IndexOf(name, StringComparison.Ordinal) >= 0;
        }
    }
}
