using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A peer of the legacy network, by its player index: the server is 0, -1 is nobody.
    [UsedByNativeCode]
    public struct NetworkPlayer
    {
        internal int index;

        // Players come from the network, never from an address: this gives the server (index 0).
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogError("NetworkPlayer cannot be made from an address; use the players the network reports. This one names the server.");
            index = 0;
        }

        public static NetworkPlayer unassigned
        {
            get { NetworkPlayer player; player.index = -1; return player; }
        }

        // The local player's own address, port and GUID come from this device, a remote one's
        // from the connection.
        public string ipAddress
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalIP() : Internal_GetIPAddress(index); }
        }

        public int port
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalPort() : Internal_GetPort(index); }
        }

        public string guid
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalGUID() : Internal_GetGUID(index); }
        }

        public string externalIP
        {
            get { return Internal_GetExternalIP(); }
        }

        public int externalPort
        {
            get { return Internal_GetExternalPort(); }
        }

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index == rhs.index; }
        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index != rhs.index; }

        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public override int GetHashCode() { return index.GetHashCode(); }
        public override string ToString() { return index.ToString(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetIPAddress(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPort(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetExternalIP();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetExternalPort();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetLocalIP();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetLocalPort();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetPlayerIndex();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetGUID(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetLocalGUID();
    }
}
