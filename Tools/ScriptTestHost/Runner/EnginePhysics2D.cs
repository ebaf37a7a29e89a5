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

        // The touch benchmark's anchor: the widgets (centre x, y, width, height, depth per five
        // floats) as boxes of a world of its own, and touches (x, y pairs) asked of it from C++
        // with the library's box query, point test and a pick by stored depth; returns the hits.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BuildTouchAnchorWorld(float[] widgets);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TouchAnchorOverlapPoints(float[] touches);

        // The fixtures the world holds on its ground body (every static collider's shapes).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Physics2DGroundFixtureCount();
    }
}
