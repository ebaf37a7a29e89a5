using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the keyboard suite. Main thread only.
    public static partial class Engine
    {
        // A keyboard that records what script code opens (one platform keyboard, shown when
        // opened, visible while active, 1024 x 216 pixels); UseNoKeyboard restores a device
        // without one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseRecordingKeyboard();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoKeyboard();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KeyboardOpenCount();

        // Native keyboards not yet deleted.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LiveKeyboardCount();

        // "type=T autocorrection=A multiline=M secure=S alert=L text='...' placeholder='...'".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastKeyboardParams();

        // The user presses Done (false) or Cancel (true).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FinishKeyboard(bool canceled);
    }
}
