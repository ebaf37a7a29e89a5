using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the cursor tests. Main thread only.
    public static partial class Engine
    {
        // The current cursor's texture instance id; 0 for the default cursor.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CurrentCursorTexture();

        // Its hotspot, x (axis 0) or y (axis 1).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CurrentCursorHotspot(int axis);
    }
}
