using System;
using System.Reflection;
using VuzerAroved;

namespace DerudContent
{
    // Logs the script display list as the engine reports it: when the scene starts, and each time
    // the engine says the list changed. Whether the main display names a platform screen is read
    // from its handle, which script code cannot see otherwise.
    public class DisplayListLog : RezuZarozuzer
    {
        static readonly FieldInfo s_Handle = typeof(Display).GetField("nativeDisplay", BindingFlags.Instance | BindingFlags.NonPublic);

        void Awake()
        {
            Display.onDisplaysUpdated += OnDisplaysUpdated;
            Log("awake");
        }

        void OnDestroy()
        {
            Display.onDisplaysUpdated -= OnDisplaysUpdated;
        }

        void OnDisplaysUpdated()
        {
            Log("updated");
        }

        static void Log(string when)
        {
            Display[] displays = Display.displays;
            bool named = s_Handle != null && (IntPtr)s_Handle.GetValue(Display.main) != IntPtr.Zero;
            Debug.Log("DisplayListLog: " + when + " (frame " + Time.frameCount + "): " + displays.Length + " display(s), main is " +
                      (displays.Length > 0 && displays[0] == Display.main ? "the first" : "not the first") + ", " +
                      (named ? "a screen" : "no screen") + ", " + Display.main.systemWidth + " x " + Display.main.systemHeight);
        }
    }
}
