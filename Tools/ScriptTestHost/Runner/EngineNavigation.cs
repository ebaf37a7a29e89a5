using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the navigation suites. Main thread only.
    public static partial class Engine
    {
        // Loads a grid of unit cells (corner at the origin, y = 0) into a navigation manager of the
        // host's, replacing any loaded before: no cells at x = wallX for z below wallDepth, cells at
        // x >= areaFromX in area 2, the rest in area 0; an area table with its defaults when the
        // host has none. False when the grid could not be made.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LoadNavigationGrid(int cellsX, int cellsZ, int wallX, int wallDepth, int areaFromX);

        // Removes the manager (and the area table made with it): queries find nothing again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadNavigationGrid();
    }
}
