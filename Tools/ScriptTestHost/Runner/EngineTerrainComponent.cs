using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of terrains. Main thread only.
    public static partial class Engine
    {
        // Makes the terrain manager the terrain module makes at start-up (the active list and
        // CreateTerrainGameObject need it); StopTerrainManager drops it, so a suite leaves
        // nothing behind. Destroy the terrains first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartTerrainManager();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopTerrainManager();
    }
}
