using System.Collections.Generic;
using DerudBuilding;
using LoggingFramework;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The engine demo's logging: a configuration asset with the engine-console, hub and file
    // appenders, applied by a LogsInitializationManager that wakes before the manager launcher.
    // Engine console lines come into the framework on the "Engine" logger; it writes them to the
    // hub and the file only (not back to the engine console), so the file holds each line once
    // and the console shows it once.
    public class LoggingSetup : IContentBuilder
    {
        public const string LogFile = "Logs/framework.log";
        const string Pattern = "%timestamp [%thread] %level %logger - %message%newline";
        const string EngineConsole = "DerudDebugAppender";
        const string Hub = "ConsolePlusAppender";
        const string File = "FileAppender";

        // Before the launcher's scene roots: its managers already log through this set-up.
        public int Order { get { return -1; } }

        public void Build()
        {
            DerudEditorConfigurator configurator = ScriptableObject.CreateInstance<DerudEditorConfigurator>();
            configurator.name = "DerudEditorConfigurator";
            configurator.appenders.Add(Appender(EngineConsole, typeof(DerudDebugAppender)));
            configurator.appenders.Add(Appender(Hub, typeof(ConsolePlusAppender), new Param("FixLocationInfo", "", "true")));
            configurator.appenders.Add(Appender(File, typeof(FileAppender),
                new Param("PathRoot", "", PathRootFolder.PersistentDataPath.ToString()),
                new Param("File", "", LogFile),
                new Param("AppendToFile", "", "false")));
            configurator.root.level = LevelValues.All;
            configurator.root.appenderRefs.AddRange(new[] { EngineConsole, Hub, File });
            LoggerConfig engine = new LoggerConfig();
            engine.name = ConfigurationTexts.EngineMessagesLoggerName;
            engine.additivity = TriStateBool.False;
            engine.level = LevelValues.All;
            engine.appenderRefs.AddRange(new[] { Hub, File });
            configurator.loggers.Add(engine);
            ContentBuild.AddSceneAsset(EngineDemo.Scene, configurator);

            GameObject root = ContentBuild.CreateRoot("LogsInitializationManager");
            root.AddComponent<LogsInitializationManager>().configurator = configurator;
            ContentBuild.AddSceneRoot(EngineDemo.Scene, root);
        }

        public static AppenderConfig Appender(string name, System.Type type, params Param[] parameters)
        {
            return Appender(name, type, Pattern, parameters);
        }

        public static AppenderConfig Appender(string name, System.Type type, string pattern, params Param[] parameters)
        {
            AppenderConfig record = new AppenderConfig();
            record.name = name;
            record.type = type.FullName;
            record.layout = new LayoutConfig { type = typeof(PatternLayout).FullName, @params = { new Param("ConversionPattern", "", pattern) } };
            record.@params.AddRange(parameters);
            return record;
        }
    }
}
