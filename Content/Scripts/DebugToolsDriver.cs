using System.Collections.Generic;
using System.Reflection;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // The debug scene's cheats: one of every type the consoles edit, a slider, a shortcut.
    public static class DebugToolsCheats
    {
        [Cheat("Numbers", "Short", false)]
        public static void Short(short value) { Ran("Short", value); }

        [Cheat("Numbers", "Unsigned short", false)]
        public static void UnsignedShort(ushort value) { Ran("UnsignedShort", value); }

        [Cheat("Numbers", "Int and uint", false)]
        public static void IntAndUint(int signed, uint unsigned) { Ran("IntAndUint", signed + " " + unsigned); }

        [Cheat("Numbers", "Long and ulong", false)]
        public static void Longs(long signed, ulong unsigned) { Ran("Longs", signed + " " + unsigned); }

        [CheatSlider("Numbers", "Speed", 10f, 20f, 15f)]
        public static void Speed(float value) { Ran("Speed", value); }

        [Cheat("Words", "Name", false)]
        public static string Name { get; set; }

        [Cheat("Words", "Flag", false)]
        public static void Flag(bool on, string note) { Ran("Flag", on + " " + note); }

        [CheatKeyCode("Words", "Shout", KeyCode.S)]
        public static void Shout() { Ran("Shout", ""); }

        static void Ran(string cheat, object value) { VuzerAroved.Debug.Log("DebugTools: cheat " + cheat + " ran with " + value); }
    }

    public class DebugToolsCheatManager : AbstractCheatManager
    {
        public override List<Assembly> Assemblies { get { return new List<Assembly> { typeof(DebugToolsCheats).Assembly }; } }
    }

    // Logs three errors through the framework, then opens each debug view in turn on fixed frames
    // of the run (the main job takes a picture of each): the error banner, the console with its
    // options window, the canvas cheat console and the immediate-mode one.
    public class DebugToolsDriver : RezuZarozuzer
    {
        public DebugToolsCheatManager cheats;
        public GameObject canvasConsole;
        public GameObject immediateConsole;
        public int holdFrame = 5;
        public int consoleFrame = 40;
        public int canvasCheatsFrame = 70;
        public int immediateCheatsFrame = 100;
        int frame;

        static readonly DefaultLogWrapper Log = TolvarEngine.Debug.GetInternalLogger(typeof(DebugToolsDriver));

        void Start()
        {
            for (int i = 1; i <= 3; i++)
                Log.Error("DebugTools: error " + i + " of 3");
            ConsolePlusAlert.ActivateAlertError(true, true);
            VuzerAroved.Debug.Log("DebugTools: three errors logged, the banner opened");
        }

        void Update()
        {
            frame++;
            if (frame == holdFrame && ConsolePlusAlert.IsInstantiated)
            {
                ConsolePlusAlert.Instance.Hold();
                VuzerAroved.Debug.Log("DebugTools: the banner holds error " + (ConsolePlusAlert.Instance.CurrentIndex + 1));
            }
            else if (frame == consoleFrame)
            {
                ConsolePlusScreen.ShowConsole = false;
                ConsolePlusScreen.ActivateDebuggerDevice(true, true);
                ConsolePlusScreen.Instance.ShowOptions = true;
                VuzerAroved.Debug.Log("DebugTools: the console opened with its options window");
            }
            else if (frame == canvasCheatsFrame)
            {
                ConsolePlusScreen.ActivateDebuggerDevice(false, false);
                ConsolePlusAlert.ActivateAlertError(false, false);
                cheats.consolePrefab = canvasConsole;
                cheats.ShowCheats();
                VuzerAroved.Debug.Log("DebugTools: the canvas cheat console opened on " + cheats.MethodsDisplay.Count + " cheats");
            }
            else if (frame == immediateCheatsFrame - 1)
            {
                // The closed console's object goes at the end of the frame; the next opening
                // waits for it.
                cheats.HideCheats();
            }
            else if (frame == immediateCheatsFrame)
            {
                cheats.consolePrefab = immediateConsole;
                cheats.ShowCheats();
                VuzerAroved.Debug.Log("DebugTools: the immediate-mode cheat console opened");
            }
        }
    }
}
