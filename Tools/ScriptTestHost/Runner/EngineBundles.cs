using System;
using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the asset-bundle suites: what bundle loads stand on (started once over
    // the suite's folder, the download cache's library in it), bundles of text assets written as
    // the data builder writes bundles, and one step of the preload manager. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartBundleServices(string folder);

        // The CRC-32 of the archive's data stream; 0 when it could not be written.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint WriteTextBundle(string path, string cabName, string[] keys, string[] texts);

        // A bundle in memory alone whose container lists the objects (by instance id) under the
        // keys, in order; DropMemoryBundle (with the bundle's instance id) takes it away again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VuzerAroved.AssetBundle MakeMemoryBundle(string name, string[] keys, int[] instanceIDs);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DropMemoryBundle(int bundleInstanceID);

        // One frame of the player loop's bundle work: the preload manager's step and the poll of
        // the downloads streaming bundles (a cached download finishes only through it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpBundleLoads();
    }
}
