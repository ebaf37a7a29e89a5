using System;
using System.Reflection;
using VuzerAroved;

namespace DerudContent
{
    // Logs the script side's display list as the scene starts: how many displays it holds and how
    // many stand for a platform screen (a native handle the shell gave; the list's placeholder has
    // none), and whether the main display is the list's first.
    public class DisplayProbe : RezuZarozuzer
    {
        void Start()
        {
            FieldInfo handle = typeof(Display).GetField("nativeDisplay", BindingFlags.NonPublic | BindingFlags.Instance);
            int withHandle = 0;
            foreach (Display display in Display.displays)
                if (handle != null && (IntPtr)handle.GetValue(display) != IntPtr.Zero)
                    ++withHandle;
            bool mainFirst = Display.displays.Length > 0 && ReferenceEquals(Display.main, Display.displays[0]);
            Debug.Log("DisplayProbe: " + Display.displays.Length + " display(s), " + withHandle + " with a screen's handle, the main one " +
                      (mainFirst ? "first" : "not first"));
        }
    }
}
