using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the immediate-mode GUI tests. Main thread only.
    public static partial class Engine
    {
        // Starts the GUI module once for the process (the host does not start it on its own).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureGUI();

        // Begins one OnGUI call on display 0 whose current event has the type (EventType's
        // number) and the mouse position; the script's Event.current must be the master event.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginGUIPass(int type, float mouseX, float mouseY);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndGUIPass();
    }
}
