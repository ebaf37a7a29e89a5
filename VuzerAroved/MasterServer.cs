using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Registers this server with the master server and fetches the hosts of a game type; the
    // outcome reaches scripts as "OnMasterServerEvent" and the two master-server failure messages.
    public sealed class MasterServer
    {
        MasterServer() { }

        // The address alone, without its port.
        public static extern string ipAddress
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int port
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RequestHostList(string gameTypeName);

        // A fresh array of fresh records, one per host of the last reply.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern HostData[] PollHostList();

        public static void RegisterHost(string gameTypeName, string gameName)
        {
            RegisterHost(gameTypeName, gameName, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterHost(string gameTypeName, string gameName, string comment);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterHost();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearHostList();

        // Seconds between the updates of a registered host; 0 or less sends none.
        public static extern int updateRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // A dedicated server does not count itself among its players.
        public static extern bool dedicatedServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
