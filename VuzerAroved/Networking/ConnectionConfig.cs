using System;
using System.Collections.Generic;

namespace VuzerAroved.Networking
{
    // Per-connection settings: sizes, timeouts, thresholds and the ordered channel list. Plain
    // data until handed to the transport, which copies it.
    [Serializable]
    public class ConnectionConfig
    {
        const int kMaxChannels = 256;
        const int kMinPacketSize = 128;
        // The platform code whose own protocols the transport could use; not this machine's.
        const int kPlatformWithOwnProtocols = 25;

        [SerializeField] ushort m_PacketSize;
        [SerializeField] ushort m_FragmentSize;
        [SerializeField] uint m_ResendTimeout;
        [SerializeField] uint m_DisconnectTimeout;
        [SerializeField] uint m_ConnectTimeout;
        [SerializeField] uint m_MinUpdateTimeout;
        [SerializeField] uint m_PingTimeout;
        [SerializeField] uint m_ReducedPingTimeout;
        [SerializeField] uint m_AllCostTimeout;
        [SerializeField] byte m_NetworkDropThreshold;
        [SerializeField] byte m_OverflowDropThreshold;
        [SerializeField] byte m_MaxConnectionAttempt;
        [SerializeField] uint m_AckDelay;
        [SerializeField] ushort m_MaxCombinedReliableMessageSize;
        [SerializeField] ushort m_MaxCombinedReliableMessageCount;
        [SerializeField] ushort m_MaxSentMessageQueueSize;
        [SerializeField] bool m_IsAcksLong;
        [SerializeField] bool m_UsePlatformSpecificProtocols;
        [SerializeField] internal List<ChannelQOS> m_Channels = new List<ChannelQOS>();

        public ConnectionConfig()
        {
            m_PacketSize = 1500;
            m_FragmentSize = 500;
            m_ResendTimeout = 1200;
            m_DisconnectTimeout = 2000;
            m_ConnectTimeout = 2000;
            m_MinUpdateTimeout = 10;
            m_PingTimeout = 500;
            m_ReducedPingTimeout = 100;
            m_AllCostTimeout = 20;
            m_NetworkDropThreshold = 5;
            m_OverflowDropThreshold = 5;
            m_MaxConnectionAttempt = 10;
            m_AckDelay = 33;
            m_MaxCombinedReliableMessageSize = 100;
            m_MaxCombinedReliableMessageCount = 10;
            m_MaxSentMessageQueueSize = 128;
            m_IsAcksLong = false;
            m_UsePlatformSpecificProtocols = false;
        }

        public ConnectionConfig(ConnectionConfig config)
        {
            if (config == null)
                throw new NullReferenceException("config is not defined");
            m_PacketSize = config.m_PacketSize;
            m_FragmentSize = config.m_FragmentSize;
            m_ResendTimeout = config.m_ResendTimeout;
            m_DisconnectTimeout = config.m_DisconnectTimeout;
            m_ConnectTimeout = config.m_ConnectTimeout;
            m_MinUpdateTimeout = config.m_MinUpdateTimeout;
            m_PingTimeout = config.m_PingTimeout;
            m_ReducedPingTimeout = config.m_ReducedPingTimeout;
            m_AllCostTimeout = config.m_AllCostTimeout;
            m_NetworkDropThreshold = config.m_NetworkDropThreshold;
            m_OverflowDropThreshold = config.m_OverflowDropThreshold;
            m_MaxConnectionAttempt = config.m_MaxConnectionAttempt;
            m_AckDelay = config.m_AckDelay;
            m_MaxCombinedReliableMessageSize = config.m_MaxCombinedReliableMessageSize;
            m_MaxCombinedReliableMessageCount = config.m_MaxCombinedReliableMessageCount;
            m_MaxSentMessageQueueSize = config.m_MaxSentMessageQueueSize;
            m_IsAcksLong = config.m_IsAcksLong;
            m_UsePlatformSpecificProtocols = config.m_UsePlatformSpecificProtocols;
            foreach (ChannelQOS channel in config.m_Channels)
                m_Channels.Add(new ChannelQOS(channel));
        }

        public static void Validate(ConnectionConfig config)
        {
            if (config == null)
                throw new NullReferenceException("config is not defined");
            if (config.m_PacketSize < kMinPacketSize)
                throw new ArgumentOutOfRangeException("PacketSize should be > " + kMinPacketSize);
            if (config.m_FragmentSize >= config.m_PacketSize - kMinPacketSize)
                throw new ArgumentOutOfRangeException("FragmentSize should be < PacketSize - " + kMinPacketSize);
            if (config.m_Channels.Count >= kMaxChannels)
                throw new ArgumentOutOfRangeException("Channels number should be less than 256");
        }

        public ushort PacketSize { get { return m_PacketSize; } set { m_PacketSize = value; } }
        public ushort FragmentSize { get { return m_FragmentSize; } set { m_FragmentSize = value; } }
        public uint ResendTimeout { get { return m_ResendTimeout; } set { m_ResendTimeout = value; } }
        public uint DisconnectTimeout { get { return m_DisconnectTimeout; } set { m_DisconnectTimeout = value; } }
        public uint ConnectTimeout { get { return m_ConnectTimeout; } set { m_ConnectTimeout = value; } }

        public uint MinUpdateTimeout
        {
            get { return m_MinUpdateTimeout; }
            set
            {
                if (value == 0)
                    throw new ArgumentOutOfRangeException("Minimal update timeout should be > 0");
                m_MinUpdateTimeout = value;
            }
        }

        public uint PingTimeout { get { return m_PingTimeout; } set { m_PingTimeout = value; } }
        public uint ReducedPingTimeout { get { return m_ReducedPingTimeout; } set { m_ReducedPingTimeout = value; } }
        public uint AllCostTimeout { get { return m_AllCostTimeout; } set { m_AllCostTimeout = value; } }
        public byte NetworkDropThreshold { get { return m_NetworkDropThreshold; } set { m_NetworkDropThreshold = value; } }
        public byte OverflowDropThreshold { get { return m_OverflowDropThreshold; } set { m_OverflowDropThreshold = value; } }
        public byte MaxConnectionAttempt { get { return m_MaxConnectionAttempt; } set { m_MaxConnectionAttempt = value; } }
        public uint AckDelay { get { return m_AckDelay; } set { m_AckDelay = value; } }
        public ushort MaxCombinedReliableMessageSize { get { return m_MaxCombinedReliableMessageSize; } set { m_MaxCombinedReliableMessageSize = value; } }
        public ushort MaxCombinedReliableMessageCount { get { return m_MaxCombinedReliableMessageCount; } set { m_MaxCombinedReliableMessageCount = value; } }
        public ushort MaxSentMessageQueueSize { get { return m_MaxSentMessageQueueSize; } set { m_MaxSentMessageQueueSize = value; } }
        public bool IsAcksLong { get { return m_IsAcksLong; } set { m_IsAcksLong = value; } }

        public bool UsePlatformSpecificProtocols
        {
            get { return m_UsePlatformSpecificProtocols; }
            set
            {
                if (value && (int)Application.platform != kPlatformWithOwnProtocols)
                    throw new ArgumentOutOfRangeException("Platform specific protocols are not supported on this platform");
                m_UsePlatformSpecificProtocols = value;
            }
        }

        public int ChannelCount { get { return m_Channels.Count; } }
        public List<ChannelQOS> Channels { get { return m_Channels; } }

        public byte AddChannel(QosType value)
        {
            if (m_Channels.Count >= kMaxChannels)
                throw new ArgumentOutOfRangeException("Channels Count should be less than 256");
            if (!Enum.IsDefined(typeof(QosType), value))
                throw new ArgumentOutOfRangeException("requested qos type doesn't exist: " + (int)value);
            m_Channels.Add(new ChannelQOS(value));
            return (byte)(m_Channels.Count - 1);
        }

        public QosType GetChannel(byte idx)
        {
            if (idx >= m_Channels.Count)
                throw new ArgumentOutOfRangeException("requested index greater than maximum channels count");
            return m_Channels[idx].QOS;
        }
    }
}
