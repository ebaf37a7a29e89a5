using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The GUI's event queue as script code pops it (Event.PopEvent). Main thread only.
    public static partial class Engine
    {
        // A key-down with the key code, the typed character (0 for none) and the modifier bits.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueKeyEvent(int keyCode, int character, int modifiers);

        // A validate (13) or execute (14) command event named `name`.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueCommandEvent(int type, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearGUIEvents();
    }
}
