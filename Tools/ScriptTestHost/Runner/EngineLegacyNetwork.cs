using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of the legacy networking: the network manager and the
    // master-server client in their slots (made on first use), their frames, and a reset to the
    // defaults of a fresh start. Main thread.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureLegacyNetworkManagers();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpLegacyNetwork(int frames);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetLegacyNetwork();

        // A master-server reply listing one host (3 of 8 players, password protected), handed
        // to the master-server client as if it came from the master server.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverHostListReply(string gameName, string[] ips, int port, string guid, string comment, int useNat);
    }
}
