using System;

namespace VuzerAroved.Networking
{
    // A channel's quality of service; the value is the byte the transport carries.
    public enum QosType
    {
        Unreliable = 0,
        UnreliableFragmented = 1,
        UnreliableSequenced = 2,
        Reliable = 3,
        ReliableFragmented = 4,
        ReliableSequenced = 5,
        StateUpdate = 6,
        ReliableStateUpdate = 7,
        AllCostDelivery = 8,
    }

    // How the transport's socket work is driven: a thread waiting on the sockets, a thread at a
    // fixed rate, or steps the program runs on the main thread.
    public enum ReactorModel
    {
        WaitOnSockets = 0,
        FixedRate = 1,
        MainThread = 2,
    }

    [Serializable]
    public class ChannelQOS
    {
        [SerializeField]
        internal QosType m_Type;

        public ChannelQOS(QosType value)
        {
            m_Type = value;
        }

        public ChannelQOS()
        {
            m_Type = QosType.Unreliable;
        }

        public ChannelQOS(ChannelQOS channel)
        {
            if (channel == null)
                throw new NullReferenceException("channel is not defined");
            m_Type = channel.m_Type;
        }

        public QosType QOS
        {
            get { return m_Type; }
        }
    }
}
