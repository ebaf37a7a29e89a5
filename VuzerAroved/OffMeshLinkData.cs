using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The off-mesh link an agent is on or will reach next, filled by the engine: four 32-bit
    // integers (the flags read true for any non-zero value) and the two end points.
    [UsedByNativeCode]
    public struct OffMeshLinkData
    {
        // Written only by the engine.
        #pragma warning disable 649
        private int m_Valid;
        private int m_Activated;
        private int m_InstanceID;
        private OffMeshLinkType m_LinkType;
        private Vector3 m_StartPos;
        private Vector3 m_EndPos;
        #pragma warning restore 649

        public bool valid { get { return m_Valid != 0; } }

        public bool activated { get { return m_Activated != 0; } }

        public OffMeshLinkType linkType { get { return m_LinkType; } }

        public Vector3 startPos { get { return m_StartPos; } }

        public Vector3 endPos { get { return m_EndPos; } }

        // The link component behind the record, or null when there is none (any more).
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }
}
