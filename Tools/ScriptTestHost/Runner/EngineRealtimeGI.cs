using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the realtime GI suite. Main thread only.
    public static partial class Engine
    {
        // Without the runtime (false), as before the player's start-up, or a fresh one (true).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetRealtimeGIRuntime(bool on);

        // Replaces the scene's realtime GI mapping by the terrain's chunksX x chunksY systems.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool MapTerrainToRealtimeGI(Terrain terrain, int chunksX, int chunksY);

        // How many systems the runtime will render materials for in its next update.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RealtimeGIMaterialUpdateCount();
    }
}
