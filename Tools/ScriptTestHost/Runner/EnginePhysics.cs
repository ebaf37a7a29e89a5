using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the physics suites. Main thread only.
    public static partial class Engine
    {
        // The physics manager (made at the first call) with its default settings, and the physics
        // raycaster in the raycast slot. False when the physics scene could not start.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ResetPhysics();
    }
}
