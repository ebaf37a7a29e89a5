using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the immediate-mode GUI tests. Main thread only.
    public static partial class Engine
    {
        // Starts the GUI module once for the process (the host does not start it on its own).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureGUI();
    }
}
