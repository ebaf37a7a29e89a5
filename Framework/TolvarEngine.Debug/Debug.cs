using System;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;
using LoggingFramework;
using TolvarTools;

namespace TolvarEngine
{
    // The hook for a project's own logging set-up: a class with LogsConfigAttribute (directly,
    // not inherited), implementing ILogsConfig, with a public parameterless constructor.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = false, Inherited = false)]
    public sealed class LogsConfigAttribute : Attribute
    {
    }

    public interface ILogsConfig
    {
        void Setup();
    }

    // The one entry point through which the system logs. First use configures the framework:
    // a marked project set-up, else the default set-up (engine console and on-screen console
    // appenders), unless the facade's repository is already configured. Every call that writes
    // is compiled only under its logging switches. The set-up runs once in the class initialiser
    // (the runtime's guarantee); the rest is stateless. A set-up class that cannot be made or
    // raises is reported on the engine console and replaced by the default set-up, so the facade
    // stays usable.
    public class Debug
    {
        static readonly Logger logger;
        static readonly Type declaringType;

        static Debug()
        {
            declaringType = typeof(Debug);
            if (logger == null)
                logger = LogManager.GetLogger(typeof(Debug).Assembly, typeof(Debug)).Logger;
            LoadConfig();
        }

        public Debug() { }

        public static Type DeclaringType { get { return declaringType; } }

        public static void LoadConfig()
        {
            if (!CustomLogsSetup())
                DefaultLoggingSetup();
        }

        // A live configuration asset is applied; without one the default set-up runs.
        public static void LoadConfig(DerudEditorConfigurator configurator)
        {
            if (configurator != null)
                configurator.Init();
            else
                DefaultLoggingSetup();
        }

        public static bool CustomLogsSetup()
        {
            Type chosen = null;
            using (System.Collections.Generic.IEnumerator<TypeItem> walk = ReflectionUtil.AvailableTypes().GetEnumerator())
            {
                while (walk.MoveNext())
                {
                    TypeItem item = walk.Current;
                    if (item.loadError != null || item.type == null)
                        continue;
                    if (IsCustomSetup(item.type))
                    {
                        chosen = item.type;
                        break;
                    }
                }
            }
            if (chosen == null)
                return false;
            try
            {
                ILogsConfig config = (ILogsConfig)Activator.CreateInstance(chosen);
                config.Setup();
                return true;
            }
            catch (Exception e)
            {
                Exception cause = e is TargetInvocationException && e.InnerException != null ? e.InnerException : e;
                VuzerAroved.Debug.LogError(string.Format(DebugTexts.CustomSetupFailed, chosen.FullName, cause.Message));
                return false;
            }
        }

        // The attribute on the class itself; the interface by full name, not by identity.
        internal static bool IsCustomSetup(Type type)
        {
            if (type.GetCustomAttributes(typeof(LogsConfigAttribute), false).Length == 0)
                return false;
            string wanted = typeof(ILogsConfig).FullName;
            foreach (Type implemented in type.GetInterfaces())
            {
                if (implemented.FullName == wanted)
                    return true;
            }
            return false;
        }

        public static void DefaultLoggingSetup()
        {
            ILoggerRepository repository = LogManager.GetRepository(typeof(Debug).Assembly);
            if (repository.Configured)
                return;
            PatternLayout engineLayout = new PatternLayout(PatternLayout.DefaultConversionPattern);
            engineLayout.ActivateOptions();
            DerudDebugAppender engineConsole = new DerudDebugAppender();
            engineConsole.Name = DebugTexts.EngineConsoleAppenderName;
            engineConsole.Threshold = Level.All;
            engineConsole.Layout = engineLayout;
            engineConsole.ActivateOptions();
            PatternLayout onScreenLayout = new PatternLayout(PatternLayout.DefaultConversionPattern);
            onScreenLayout.ActivateOptions();
            ConsolePlusAppender onScreen = new ConsolePlusAppender();
            onScreen.Name = DebugTexts.OnScreenAppenderName;
            onScreen.Threshold = Level.All;
            onScreen.Layout = onScreenLayout;
            onScreen.FixLocationInfo = true;
            onScreen.ActivateOptions();
            BasicConfigurator.Configure(repository, engineConsole, onScreen);
            logger.Log(declaringType, Level.Info, DebugTexts.DefaultSetupDone, null);
        }

        // Logger names: "<assembly>.<short type name>[.<suffix>]"; the short type name alone when
        // the assembly's name cannot be read.
        public static string GenerateLoggerName(Type type, string suffix)
        {
            string prefix;
            try
            {
                prefix = TolvarEngine.Extension.TypeExtensions.GetAssemblyExt(type).GetName().Name + DebugTexts.LoggerNameSeparator + type.Name;
            }
            catch (Exception)
            {
                prefix = type.Name;
            }
            return string.IsNullOrEmpty(suffix) ? prefix : prefix + DebugTexts.LoggerNameSeparator + suffix;
        }

        public static LogWrapper GetLogger(string name) { return new LogWrapper(LogManager.GetLogger(typeof(Debug).Assembly, name)); }
        public static LogWrapper GetLogger(string repository, string name) { return new LogWrapper(LogManager.GetLogger(repository, name)); }
        public static LogWrapper GetLogger(Assembly repositoryAssembly, string name) { return new LogWrapper(LogManager.GetLogger(repositoryAssembly, name)); }
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static LogWrapper GetLogger(Type type) { return new LogWrapper(LogManager.GetLogger(Assembly.GetCallingAssembly(), type)); }
        public static LogWrapper GetLogger(string repository, Type type) { return new LogWrapper(LogManager.GetLogger(repository, type)); }
        public static LogWrapper GetLogger(Assembly repositoryAssembly, Type type) { return new LogWrapper(LogManager.GetLogger(repositoryAssembly, type)); }

        [MethodImpl(MethodImplOptions.NoInlining)]
        public static DefaultLogWrapper GetInternalLogger(string name) { return new DefaultLogWrapper(LogManager.GetLogger(Assembly.GetCallingAssembly(), name)); }
        public static DefaultLogWrapper GetInternalLogger(string repository, string name) { return new DefaultLogWrapper(LogManager.GetLogger(repository, name)); }
        public static DefaultLogWrapper GetInternalLogger(Assembly repositoryAssembly, string name) { return new DefaultLogWrapper(LogManager.GetLogger(repositoryAssembly, name)); }
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static DefaultLogWrapper GetInternalLogger(Type type) { return new DefaultLogWrapper(LogManager.GetLogger(Assembly.GetCallingAssembly(), type)); }
        public static DefaultLogWrapper GetInternalLogger(string repository, Type type) { return new DefaultLogWrapper(LogManager.GetLogger(repository, type)); }
        public static DefaultLogWrapper GetInternalLogger(Assembly repositoryAssembly, Type type) { return new DefaultLogWrapper(LogManager.GetLogger(repositoryAssembly, type)); }

        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void Log(object message) { logger.Log(declaringType, Level.Debug, message, null); }

        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void Log(object message, VuzerAroved.Object context) { logger.Log(declaringType, Level.Debug, new LogMessageWithContext(message, context), null); }

        [Conditional("LOG_WARN"), Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void LogWarning(object message) { logger.Log(declaringType, Level.Warn, message, null); }

        [Conditional("LOG_WARN"), Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void LogWarning(object message, VuzerAroved.Object context) { logger.Log(declaringType, Level.Warn, new LogMessageWithContext(message, context), null); }

        [Conditional("LOG_FATAL"), Conditional("LOG_ERROR"), Conditional("LOG_WARN"), Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void LogError(object message) { logger.Log(declaringType, Level.Error, message, null); }

        [Conditional("LOG_FATAL"), Conditional("LOG_ERROR"), Conditional("LOG_WARN"), Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void LogError(object message, VuzerAroved.Object context) { logger.Log(declaringType, Level.Error, new LogMessageWithContext(message, context), null); }

        [Conditional("LOG_FATAL"), Conditional("LOG_ERROR"), Conditional("LOG_WARN"), Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void LogException(Exception exception) { logger.Log(declaringType, Level.Error, exception.Message, exception); }

        [Conditional("LOG_FATAL"), Conditional("LOG_ERROR"), Conditional("LOG_WARN"), Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void LogException(Exception exception, VuzerAroved.Object context) { logger.Log(declaringType, Level.Error, new LogMessageWithContext(exception.Message, context), exception); }

        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawLine(VuzerAroved.Vector3 start, VuzerAroved.Vector3 end) { VuzerAroved.Debug.DrawLine(start, end); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawLine(VuzerAroved.Vector3 start, VuzerAroved.Vector3 end, VuzerAroved.Color color) { VuzerAroved.Debug.DrawLine(start, end, color); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawLine(VuzerAroved.Vector3 start, VuzerAroved.Vector3 end, VuzerAroved.Color color, float duration) { VuzerAroved.Debug.DrawLine(start, end, color, duration); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawLine(VuzerAroved.Vector3 start, VuzerAroved.Vector3 end, VuzerAroved.Color color, float duration, bool depthTest) { VuzerAroved.Debug.DrawLine(start, end, color, duration, depthTest); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawRay(VuzerAroved.Vector3 start, VuzerAroved.Vector3 dir) { VuzerAroved.Debug.DrawRay(start, dir); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawRay(VuzerAroved.Vector3 start, VuzerAroved.Vector3 dir, VuzerAroved.Color color) { VuzerAroved.Debug.DrawRay(start, dir, color); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawRay(VuzerAroved.Vector3 start, VuzerAroved.Vector3 dir, VuzerAroved.Color color, float duration) { VuzerAroved.Debug.DrawRay(start, dir, color, duration); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void DrawRay(VuzerAroved.Vector3 start, VuzerAroved.Vector3 dir, VuzerAroved.Color color, float duration, bool depthTest) { VuzerAroved.Debug.DrawRay(start, dir, color, duration, depthTest); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void Break() { VuzerAroved.Debug.Break(); }
        [Conditional("LOG_INFO"), Conditional("LOG_DEBUG"), Conditional("LOG_ALL")]
        public static void ClearDeveloperConsole() { VuzerAroved.Debug.ClearDeveloperConsole(); }

        public static bool isDebugBuild { get { return VuzerAroved.Debug.isDebugBuild; } }

        public static bool developerConsoleVisible
        {
            get { return VuzerAroved.Debug.developerConsoleVisible; }
            set { VuzerAroved.Debug.developerConsoleVisible = value; }
        }
    }
}
