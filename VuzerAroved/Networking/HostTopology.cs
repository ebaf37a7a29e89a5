using System;
using System.Collections.Generic;

namespace VuzerAroved.Networking
{
    // A host's connections: the default configuration and how many use it, the special
    // configurations of reserved connections (ids from 1), and the message pools.
    [Serializable]
    public class HostTopology
    {
        [SerializeField] ConnectionConfig m_DefConfig;
        [SerializeField] int m_MaxDefConnections;
        [SerializeField] List<ConnectionConfig> m_SpecialConnections = new List<ConnectionConfig>();
        [SerializeField] ushort m_ReceivedMessagePoolSize = 128;
        [SerializeField] ushort m_SentMessagePoolSize = 128;
        [SerializeField] float m_MessagePoolSizeGrowthFactor = 0.75f;

        public HostTopology(ConnectionConfig defaultConfig, int maxDefaultConnections)
        {
            if (defaultConfig == null)
                throw new NullReferenceException("config is not defined");
            if (maxDefaultConnections <= 0)
                throw new ArgumentOutOfRangeException("maxDefaultConnections", "count connection is too small");
            if (maxDefaultConnections >= 65536)
                throw new ArgumentOutOfRangeException("maxDefaultConnections", "count connection is too big");
            ConnectionConfig.Validate(defaultConfig);
            m_DefConfig = new ConnectionConfig(defaultConfig);
            m_MaxDefConnections = maxDefaultConnections;
        }

        HostTopology()
        {
        }

        public ConnectionConfig DefaultConfig { get { return m_DefConfig; } }
        public int MaxDefaultConnections { get { return m_MaxDefConnections; } }
        public int SpecialConnectionConfigsCount { get { return m_SpecialConnections.Count; } }
        public List<ConnectionConfig> SpecialConnectionConfigs { get { return m_SpecialConnections; } }

        public ConnectionConfig GetSpecialConnectionConfig(int i)
        {
            if (i > m_SpecialConnections.Count || i == 0)
                throw new ArgumentException("special configuration index is out of valid range");
            return m_SpecialConnections[i - 1];
        }

        public ushort ReceivedMessagePoolSize { get { return m_ReceivedMessagePoolSize; } set { m_ReceivedMessagePoolSize = value; } }
        public ushort SentMessagePoolSize { get { return m_SentMessagePoolSize; } set { m_SentMessagePoolSize = value; } }

        public float MessagePoolSizeGrowthFactor
        {
            get { return m_MessagePoolSizeGrowthFactor; }
            set
            {
                // Written so that NaN fails too.
                if (!(value > 0.5f && value <= 1.0f))
                    throw new ArgumentException("pool growth factor should be varied between 0.5 and 1.0");
                m_MessagePoolSizeGrowthFactor = value;
            }
        }

        public int AddSpecialConnectionConfig(ConnectionConfig config)
        {
            // Stored as given: the transport checks every configuration of a topology when a host
            // is opened with it and refuses one whose fragments cannot fit its packets.
            m_SpecialConnections.Add(new ConnectionConfig(config));
            return m_SpecialConnections.Count;
        }
    }
}
