using System;
using System.Net;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VuzerAroved.Networking.Types;

namespace VuzerAroved.Networking
{
    // The script face of the UDP transport. Each member forwards to one internal call on the
    // transport manager; the members that need a running transport raise a null-reference
    // exception before Init and after Shutdown.
    public sealed class NetworkTransport
    {
        const string kIPEndPointType = "System.Net.IPEndPoint";
        const int kIPv4AddressSize = 16;
        const int kIPv4Family = 2;

        NetworkTransport() { }

        // Native code writes up to `size` bytes of `buffer`: both are checked before the call.
        static void CheckBuffer(byte[] buffer, int size, string name)
        {
            if (buffer == null)
                throw new NullReferenceException(name + " is null");
            if (size < 0 || size > buffer.Length)
                throw new ArgumentOutOfRangeException(name, "size " + size + " does not fit the buffer of " + buffer.Length + " bytes");
        }

        public static void Init() { InitWithNoParameters(); }

        // A null configuration raises, as building its native copy does, and starts nothing.
        public static void Init(GlobalConfig config)
        {
            using (var native = new GlobalConfigInternal(config))
                InitWithParameters(native);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitWithNoParameters();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitWithParameters(GlobalConfigInternal config);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Shutdown();
        public static extern bool IsStarted { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetAssetId(GameObject go);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void AddSceneId(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNextSceneId();

        public static int AddHost(HostTopology topology) { return AddHost(topology, 0, null); }
        public static int AddHost(HostTopology topology, int port) { return AddHost(topology, port, null); }
        public static int AddHost(HostTopology topology, int port, string ip) { return AddHostWithTimeouts(topology, port, ip, 0, 0); }

        public static int AddHostWithSimulator(HostTopology topology, int minTimeout, int maxTimeout) { return AddHostWithSimulator(topology, minTimeout, maxTimeout, 0, null); }
        public static int AddHostWithSimulator(HostTopology topology, int minTimeout, int maxTimeout, int port) { return AddHostWithSimulator(topology, minTimeout, maxTimeout, port, null); }
        public static int AddHostWithSimulator(HostTopology topology, int minTimeout, int maxTimeout, int port, string ip)
        {
            return AddHostWithTimeouts(topology, port, ip, minTimeout, maxTimeout);
        }

        static int AddHostWithTimeouts(HostTopology topology, int port, string ip, int minTimeout, int maxTimeout)
        {
            if (topology == null)
                throw new NullReferenceException("topology is not defined");
            using (var native = new HostTopologyInternal(topology))
            {
                if (ip == null)
                    return AddHostWrapperWithoutIp(native, port, minTimeout, maxTimeout);
                return AddHostWrapper(native, ip, port, minTimeout, maxTimeout);
            }
        }

        public static int AddWebsocketHost(HostTopology topology, int port) { return AddWebsocketHost(topology, port, null); }
        public static int AddWebsocketHost(HostTopology topology, int port, string ip)
        {
            if (topology == null)
                throw new NullReferenceException("topology is not defined");
            using (var native = new HostTopologyInternal(topology))
            {
                if (ip == null)
                    return AddWsHostWrapperWithoutIp(native, port);
                return AddWsHostWrapper(native, ip, port);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddHostWrapper(HostTopologyInternal topologyInt, string ip, int port, int minTimeout, int maxTimeout);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddHostWrapperWithoutIp(HostTopologyInternal topologyInt, int port, int minTimeout, int maxTimeout);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddWsHostWrapper(HostTopologyInternal topologyInt, string ip, int port);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddWsHostWrapperWithoutIp(HostTopologyInternal topologyInt, int port);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool RemoveHost(int hostId);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Connect(int hostId, string address, int port, int exeptionConnectionId, out byte error);

        public static int ConnectEndPoint(int hostId, EndPoint endPoint, int exceptionConnectionId, out byte error)
        {
            error = 0;
            if (endPoint == null)
                throw new NullReferenceException("Null EndPoint provided");
            // Only plain IP end points exist on this platform; any other kind of end point would
            // hand native code a pointer read from script data.
            if (endPoint.GetType().FullName != kIPEndPointType)
                throw new ArgumentException("Endpoint of type " + endPoint.GetType().FullName + " is not supported, use " + kIPEndPointType);
            SocketAddress address = endPoint.Serialize();
            if (address.Size != kIPv4AddressSize)
                throw new ArgumentException("EndPoint serialized to " + address.Size + " bytes, an IPv4 address takes " + kIPv4AddressSize);
            // The runtime keeps the family in the first two bytes, as the platform's socket address does.
            if ((address[0] | (address[1] << 8)) != kIPv4Family)
                throw new ArgumentException("EndPoint is not an IPv4 address (family " + (address[0] | (address[1] << 8)) + ")");
            IntPtr native = Marshal.AllocHGlobal(kIPv4AddressSize);
            try
            {
                for (int i = 0; i < kIPv4AddressSize; ++i)
                    Marshal.WriteByte(native, i, address[i]);
                return Internal_ConnectEndPoint(hostId, native, kIPv4AddressSize, exceptionConnectionId, out error);
            }
            finally
            {
                Marshal.FreeHGlobal(native);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_ConnectEndPoint(int hostId, IntPtr sockAddrStorage, int sockAddrStorageLen, int exceptionConnectionId, out byte error);

        public static bool DoesEndPointUsePlatformProtocols(EndPoint endPoint)
        {
            if (endPoint == null)
                throw new NullReferenceException("Null EndPoint provided");
            if (endPoint.GetType().FullName != kIPEndPointType)
                return false;
            SocketAddress address = endPoint.Serialize();
            return address.Size > 9 && (address[8] != 0 || address[9] != 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ConnectWithSimulator(int hostId, string address, int port, int exeptionConnectionId, out byte error, ConnectionSimulatorConfig conf);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Disconnect(int hostId, int connectionId, out byte error);

        public static bool Send(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)
        {
            CheckBuffer(buffer, size, "buffer");
            return SendWrapper(hostId, connectionId, channelId, buffer, size, out error);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SendWrapper(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error);

        // The native bodies check each buffer against its size before the transport sees it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkEventType Receive(out int hostId, out int connectionId, out int channelId, byte[] buffer, int bufferSize, out int receivedSize, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkEventType ReceiveFromHost(int hostId, out int connectionId, out int channelId, byte[] buffer, int bufferSize, out int receivedSize, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool StartSendMulticast(int hostId, int channelId, byte[] buffer, int size, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool SendMulticast(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool FinishSendMulticast(int hostId, out byte error);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetCurrentRtt(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNetworkLostPacketNum(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPacketSentRate(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPacketReceivedRate(int hostId, int connectionId, out byte error);
        [Obsolete("GetRemotePacketReceivedRate has been made obsolete. Please do not use this function.")]
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetRemotePacketReceivedRate(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetCurrentIncomingMessageAmount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetCurrentOutgoingMessageAmount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNetIOTimeuS();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNetworkTimestamp();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, out byte error);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetConnectionInfo(int hostId, int connectionId, out int port, out ulong network, out ushort dstNode, out byte error);

        public static void GetConnectionInfo(int hostId, int connectionId, out string address, out int port, out NetworkID network, out NodeID dstNode, out byte error)
        {
            ulong net;
            ushort node;
            address = GetConnectionInfo(hostId, connectionId, out port, out net, out node, out error);
            network = (NetworkID)net;
            dstNode = (NodeID)node;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetMaxPacketSize();

        public static void CheckTopology(HostTopology topology)
        {
            int maxPacketSize = GetMaxPacketSize();
            if (topology.DefaultConfig.PacketSize > maxPacketSize)
                throw new ArgumentOutOfRangeException("default config: packet size should be less than packet size defined in global config: " + maxPacketSize);
            for (int i = 0; i < topology.SpecialConnectionConfigs.Count; ++i)
            {
                if (topology.SpecialConnectionConfigs[i].PacketSize > maxPacketSize)
                    throw new ArgumentOutOfRangeException("special config " + i + ": packet size should be less than packet size defined in global config: " + maxPacketSize);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetPacketStat(int direction, int packetStatId, int numMsgs, int numBytes);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ConnectAsNetworkHost(int hostId, string address, int port, NetworkID network, SourceID source, NodeID node, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DisconnectNetworkHost(int hostId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkEventType ReceiveRelayEventFromHost(int hostId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ConnectToNetworkPeer(int hostId, string address, int port, int exceptionConnectionId, int relaySlotId, NetworkID network, SourceID source, NodeID node, int bytesPerSec, float bucketSizeFactor, out byte error);

        public static int ConnectToNetworkPeer(int hostId, string address, int port, int exceptionConnectionId, int relaySlotId, NetworkID network, SourceID source, NodeID node, out byte error)
        {
            return ConnectToNetworkPeer(hostId, address, port, exceptionConnectionId, relaySlotId, network, source, node, 0, 0.0f, out error);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion, byte[] buffer, int size, int timeout, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopBroadcastDiscovery();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsBroadcastDiscoveryRunning();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetBroadcastCredentials(int hostId, int key, int version, int subversion, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetBroadcastConnectionInfo(int hostId, out int port, out byte error);

        public static void GetBroadcastConnectionInfo(int hostId, out string address, out int port, out byte error)
        {
            address = GetBroadcastConnectionInfo(hostId, out port, out error);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetBroadcastConnectionMessage(int hostId, byte[] buffer, int bufferSize, out int receivedSize, out byte error);
    }
}
