using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Legacy network peers on loopback for the view and remote-call suites: a server and its
    // clients in one process. Every frame of a peer is a send round. Main thread only.
    public static partial class Engine
    {
        // A new peer (its index); not yet the one the script API asks.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NetworkCreatePeer();

        // Network views made from now on join this peer, and NetworkView.Find and the view-ID
        // and player queries ask it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NetworkUsePeer(int peer);

        // Starts the peer as a server on an unused port; the port, or -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NetworkStartServer(int peer, int connections);

        // Connects the client to the server over loopback and pumps frames until both agree;
        // false when that did not happen.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NetworkConnect(int client, int server);

        // Runs every peer's network frame this many times.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NetworkPump(int frames);

        // The peer's own player index (0 on the server).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NetworkPlayerOf(int peer);

        // The scene view ID of that number, the same on every peer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NetworkSceneViewID(int number, out VuzerAroved.NetworkViewID id);

        // Every peer may network-instantiate the game object, under that asset number.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NetworkRegisterPrefab(VuzerAroved.GameObject prefab, int number);

        // The peer network-instantiates the prefab at the origin; the clone, or null. The peer is
        // left in the manager slot.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VuzerAroved.Object NetworkInstantiate(int peer, VuzerAroved.GameObject prefab);

        // Sends the client's server a remote call of that name for the scene view with the given
        // mode and the first bitCount bits of the argument bytes, as a broken peer might.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NetworkSendRawCall(int client, string name, int sceneID, int mode, byte[] arguments, int bitCount);

        // Disconnects and destroys every peer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NetworkDestroyPeers();
    }
}
