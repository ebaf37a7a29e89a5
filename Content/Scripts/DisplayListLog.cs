using System;
using System.Reflection;
using VuzerAroved;

namespace DerudContent
{
    // Logs the script display list as the engine reports it: when the scene wakes, and each time
    // the engine says the list changed. How many displays stand for a platform screen (a native
    // handle the shell gave; the list's placeholder has none), and whether the main one does, is
    // read from their handles, which script code cannot see otherwise.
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

        static bool NamesAScreen(Display display)
        {
            return s_Handle != null && display != null && (IntPtr)s_Handle.GetValue(display) != IntPtr.Zero;
        }

        static void Log(string when)
        {
            Display[] displays = Display.displays;
            int withHandle = 0;
            foreach (Display display in displays)
                if (NamesAScreen(display))
                    ++withHandle;
            Debug.Log("DisplayListLog: " + when + " (frame " + Time.frameCount + "): " + displays.Length + " display(s), " + withHandle +
                      " with a screen's handle, main is " + (displays.Length > 0 && displays[0] == Display.main ? "the first" : "not the first") +
                      ", " + (NamesAScreen(Display.main) ? "a screen" : "no screen") + ", " + Display.main.systemWidth + " x " +
                      Display.main.systemHeight);
        }
    }
}
