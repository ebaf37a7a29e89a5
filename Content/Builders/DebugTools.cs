using DerudBuilding;
using LoggingFramework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace DerudContent.Builders
{
    // The debug tools' scene (build.json's scene 20, the last): logging to the engine console
    // and to the on-screen console's hub, a cheat manager over the content's cheats (one of every
    // type the consoles edit), the canvas and immediate-mode console prefabs, and the driver that
    // logs three errors and then opens each view in turn. What the frames show holds no clock:
    // the hub's layout leaves the time out, the banner is held (its button would count down) and
    // the console's list, whose rows carry their times, is folded away under the options window.
    // The frame-rate meter, whose text follows the clock, is in the skeleton drivers' scene, whose
    // frames are not compared with references.
    public class DebugTools : IContentBuilder
    {
        public const int Scene = 20;
        const string EngineConsole = "DerudDebugAppender";
        const string Hub = "ConsolePlusAppender";
        const string Pattern = "%level %logger - %message%newline";

        public int Order { get { return 0; } }

        // The canvas console prefab, which the app's own cheat manager opens too.
        public static GameObject CanvasConsole { get; private set; }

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

            GameObject canvasConsole = CreateCanvasConsole();
            ContentBuild.AddResource("Debug/CanvasCheatConsole", canvasConsole);
            CanvasConsole = canvasConsole;
            GameObject immediateConsole = ContentBuild.CreateRoot("ImmediateCheatConsole");
            immediateConsole.AddComponent<DisplayOnGui>();
            ContentBuild.AddResource("Debug/ImmediateCheatConsole", immediateConsole);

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

        // The canvas console with its controller input, the two on-screen keyboards it types
        // arguments on, and an event system of its own for their submit, cancel and move events
        // and the window's buttons (the scenes that open it have none). The keyboards are built
        // into the console rather than into a scene: the console attaches them to its canvas,
        // which goes when it is closed, and a fresh opening brings fresh keyboards.
        static GameObject CreateCanvasConsole()
        {
            GameObject console = ContentBuild.CreateRoot("CanvasCheatConsole");
            console.AddComponent<DisplayUGui>();
            CheatControllerInput input = console.AddComponent<CheatControllerInput>();
            input.wordKeyboardReference = WithPlayerFont(CheatKeyboardBuilder.CreateWordKeyboard("WordKeyboard", console.transform, null, null));
            input.numKeyboardReference = WithPlayerFont(CheatKeyboardBuilder.CreateNumKeyboard("NumKeyboard", console.transform, null, null));
            GameObject events = ContentBuild.CreateChild(console, "EventSystem");
            events.AddComponent<EventSystem>();
            events.AddComponent<StandaloneInputModule>();
            return console;
        }

        // The built-in font is the player's own: the texts take it as they wake.
        static T WithPlayerFont<T>(T keyboard) where T : CheatKeyboard
        {
            foreach (Text text in keyboard.GetComponentsInChildren<Text>(true))
            {
                text.font = null;
                text.gameObject.AddComponent<BuiltinFont>();
            }
            return keyboard;
        }
    }
}
