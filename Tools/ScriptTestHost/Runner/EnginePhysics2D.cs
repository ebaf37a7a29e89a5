using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the 2D physics tests. Main thread only.
    public static partial class Engine
    {
        // The 2D physics manager and a settings manager as the player has them (this host runs no
        // module set-up); the world itself exists while the object model does. The settings are
        // reset to their defaults, so each suite starts from the same flags.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsurePhysics2D();

        // That many fixed steps of the 2D world with their collision reports (needs the
        // application managers for the fixed time step).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepPhysics2D(int steps);

        // The fixtures the world holds on its ground body (every static collider's shapes).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Physics2DGroundFixtureCount();
    }
}
