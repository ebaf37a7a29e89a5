using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Networking
{
    // Parameters of a simulated connection. This build refuses network simulation, so the native
    // record is made and freed but never read.
    public sealed class ConnectionSimulatorConfig : IDisposable
    {
        internal IntPtr m_Ptr = IntPtr.Zero; // the native record, set by the native side

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ConnectionSimulatorConfig(int outMinDelay, int outAvgDelay, int inMinDelay, int inAvgDelay, float packetLossPercentage);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        ~ConnectionSimulatorConfig() { Dispose(); }
    }

    // The native copy of a ConnectionConfig, made afresh at every hand-over to the transport.
    internal sealed class ConnectionConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr = IntPtr.Zero; // the native record, set by the native side

        ConnectionConfigInternal() { }

        public ConnectionConfigInternal(ConnectionConfig config)
        {
            if (config == null)
                throw new NullReferenceException("config is not defined");
            InitWrapper();
            InitPacketSize(config.PacketSize);
            InitFragmentSize(config.FragmentSize);
            InitResendTimeout(config.ResendTimeout);
            InitDisconnectTimeout(config.DisconnectTimeout);
            InitConnectTimeout(config.ConnectTimeout);
            InitMinUpdateTimeout(config.MinUpdateTimeout);
            InitPingTimeout(config.PingTimeout);
            InitReducedPingTimeout(config.ReducedPingTimeout);
            InitAllCostTimeout(config.AllCostTimeout);
            InitNetworkDropThreshold(config.NetworkDropThreshold);
            InitOverflowDropThreshold(config.OverflowDropThreshold);
            InitMaxConnectionAttempt(config.MaxConnectionAttempt);
            InitAckDelay(config.AckDelay);
            InitMaxCombinedReliableMessageSize(config.MaxCombinedReliableMessageSize);
            InitMaxCombinedReliableMessageCount(config.MaxCombinedReliableMessageCount);
            InitMaxSentMessageQueueSize(config.MaxSentMessageQueueSize);
            InitIsAcksLong(config.IsAcksLong); // before the channels: it decides their acknowledgement width
            InitUsePlatformSpecificProtocols(config.UsePlatformSpecificProtocols);
            // A special configuration is never validated and may hold 256 channels: the native
            // side refuses the last one, and a byte counter would never reach the count.
            for (int i = 0; i < config.ChannelCount; ++i)
                AddChannel(config.GetChannel((byte)i));
        }

        ~ConnectionConfigInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool InitPacketSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitFragmentSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitResendTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitDisconnectTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitConnectTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMinUpdateTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitPingTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitReducedPingTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitAllCostTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitNetworkDropThreshold(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitOverflowDropThreshold(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMaxConnectionAttempt(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitAckDelay(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMaxCombinedReliableMessageSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMaxCombinedReliableMessageCount(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMaxSentMessageQueueSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitIsAcksLong(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitUsePlatformSpecificProtocols(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern byte AddChannel(QosType value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern QosType GetChannel(int i);
        public extern int ChannelSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }

    // The native copy of a HostTopology.
    internal sealed class HostTopologyInternal : IDisposable
    {
        internal IntPtr m_Ptr = IntPtr.Zero; // the native record, set by the native side

        HostTopologyInternal() { }

        public HostTopologyInternal(HostTopology topology)
        {
            if (topology == null)
                throw new NullReferenceException("topology is not defined");
            using (var config = new ConnectionConfigInternal(topology.DefaultConfig))
                InitWrapper(config, topology.MaxDefaultConnections);
            // Special configurations are numbered from 1: id k is connection slot k.
            for (int i = 1; i <= topology.SpecialConnectionConfigsCount; ++i)
            {
                using (var special = new ConnectionConfigInternal(topology.GetSpecialConnectionConfig(i)))
                    AddSpecialConnectionConfig(special);
            }
            InitReceivedPoolSize(topology.ReceivedMessagePoolSize);
            InitSentMessagePoolSize(topology.SentMessagePoolSize);
            InitMessagePoolSizeGrowthFactor(topology.MessagePoolSizeGrowthFactor);
        }

        ~HostTopologyInternal() { Dispose(); }

        public int AddSpecialConnectionConfig(ConnectionConfigInternal config)
        {
            return AddSpecialConnectionConfigWrapper(config);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper(ConnectionConfigInternal config, int maxDefaultConnections);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int AddSpecialConnectionConfigWrapper(ConnectionConfigInternal config);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitReceivedPoolSize(ushort pool);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitSentMessagePoolSize(ushort pool);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMessagePoolSizeGrowthFactor(float factor);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }

    // The native copy of a GlobalConfig.
    internal sealed class GlobalConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr = IntPtr.Zero; // the native record, set by the native side

        GlobalConfigInternal() { }

        public GlobalConfigInternal(GlobalConfig config)
        {
            if (config == null)
                throw new NullReferenceException("config is not defined");
            InitWrapper();
            InitThreadAwakeTimeout(config.ThreadAwakeTimeout);
            InitReactorModel((byte)config.ReactorModel);
            InitReactorMaximumReceivedMessages(config.ReactorMaximumReceivedMessages);
            InitReactorMaximumSentMessages(config.ReactorMaximumSentMessages);
            InitMaxPacketSize(config.MaxPacketSize);
        }

        ~GlobalConfigInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitThreadAwakeTimeout(uint value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitReactorModel(byte value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitReactorMaximumReceivedMessages(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitReactorMaximumSentMessages(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InitMaxPacketSize(ushort value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }
}
