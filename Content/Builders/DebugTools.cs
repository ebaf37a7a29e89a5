using DerudBuilding;
using LoggingFramework;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The debug tools' scene (build.json's scene 20, the last): logging to the engine console
    // and to the on-screen console's hub, a cheat manager over the content's cheats (one of every
    // type the consoles edit), the canvas and immediate-mode console prefabs, and the driver that
    // logs three errors and then opens each view in turn. What the frames show holds no clock:
    // the hub's layout leaves the time out, the banner is held (its button would count down) and
    // the console's list, whose rows carry their times, is folded away under the options window.
    // The frame-rate meter is not in the scene for the same reason.
    public class DebugTools : IContentBuilder
    {
        public const int Scene = 20;
        const string EngineConsole = "DerudDebugAppender";
        const string Hub = "ConsolePlusAppender";
        const string Pattern = "%level %logger - %message%newline";

        public int Order { get { return 0; } }

        // The immediate-mode console prefab, which the app's own cheat manager opens too.
        public static GameObject ImmediateConsole { get; private set; }

        public void Build()
        {
            DerudEditorConfigurator configurator = ScriptableObject.CreateInstance<DerudEditorConfigurator>();
            configurator.name = "DebugToolsConfigurator";
            configurator.appenders.Add(LoggingSetup.Appender(EngineConsole, typeof(DerudDebugAppender)));
            configurator.appenders.Add(LoggingSetup.Appender(Hub, typeof(ConsolePlusAppender), Pattern));
            configurator.root.level = LevelValues.All;
            configurator.root.appenderRefs.AddRange(new[] { EngineConsole, Hub });
            ContentBuild.AddSceneAsset(Scene, configurator);
            GameObject logs = ContentBuild.CreateRoot("LogsInitializationManager");
            logs.AddComponent<LogsInitializationManager>().configurator = configurator;
            ContentBuild.AddSceneRoot(Scene, logs);

            GameObject canvasConsole = ContentBuild.CreateRoot("CanvasCheatConsole");
            canvasConsole.AddComponent<DisplayUGui>();
            ContentBuild.AddResource("Debug/CanvasCheatConsole", canvasConsole);
            GameObject immediateConsole = ContentBuild.CreateRoot("ImmediateCheatConsole");
            immediateConsole.AddComponent<DisplayOnGui>();
            ContentBuild.AddResource("Debug/ImmediateCheatConsole", immediateConsole);
            ImmediateConsole = immediateConsole;

            GameObject cheats = ContentBuild.CreateRoot("CheatManager");
            DebugToolsCheatManager manager = cheats.AddComponent<DebugToolsCheatManager>();
            manager.consolePrefab = immediateConsole;
            ContentBuild.AddSceneRoot(Scene, cheats);

            GameObject driver = ContentBuild.CreateRoot("DebugToolsDriver");
            DebugToolsDriver tools = driver.AddComponent<DebugToolsDriver>();
            tools.cheats = manager;
            tools.canvasConsole = canvasConsole;
            tools.immediateConsole = immediateConsole;
            ContentBuild.AddSceneRoot(Scene, driver);
        }
    }
}
