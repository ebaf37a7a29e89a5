using System;

namespace VuzerAroved.Networking
{
    // Transport-wide settings: the reactor thread and the packet limits.
    [Serializable]
    public class GlobalConfig
    {
        [SerializeField] uint m_ThreadAwakeTimeout;
        [SerializeField] ReactorModel m_ReactorModel;
        [SerializeField] ushort m_ReactorMaximumReceivedMessages;
        [SerializeField] ushort m_ReactorMaximumSentMessages;
        [SerializeField] ushort m_MaxPacketSize;

        public GlobalConfig()
        {
            m_ThreadAwakeTimeout = 1;
            m_ReactorModel = ReactorModel.WaitOnSockets;
            m_ReactorMaximumReceivedMessages = 1024;
            m_ReactorMaximumSentMessages = 1024;
            m_MaxPacketSize = 2000;
        }

        public uint ThreadAwakeTimeout
        {
            get { return m_ThreadAwakeTimeout; }
            set
            {
                if (value == 0)
                    throw new ArgumentOutOfRangeException("Minimal thread awake timeout should be > 0");
                m_ThreadAwakeTimeout = value;
            }
        }

        public ReactorModel ReactorModel { get { return m_ReactorModel; } set { m_ReactorModel = value; } }
        public ushort ReactorMaximumReceivedMessages { get { return m_ReactorMaximumReceivedMessages; } set { m_ReactorMaximumReceivedMessages = value; } }
        public ushort ReactorMaximumSentMessages { get { return m_ReactorMaximumSentMessages; } set { m_ReactorMaximumSentMessages = value; } }
        public ushort MaxPacketSize { get { return m_MaxPacketSize; } set { m_MaxPacketSize = value; } }
    }
}
