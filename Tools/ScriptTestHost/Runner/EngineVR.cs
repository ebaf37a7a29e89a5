using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the VR edge cases. Main thread only.
    public static partial class Engine
    {
        // The VR module with a device of the type (0 none, 1 stereo, 2 split), VR support in the
        // player settings on or off; StopVRModule cleans it up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseVRModule(int deviceType, bool supported);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopVRModule();
    }
}
