namespace VuzerAroved
{
    // One or two sphere colliders a cloth collides with: each that is set becomes a collision
    // sphere, and two different ones also the capsule between them. Two references; native code
    // builds and reads arrays of it at the field offsets the runtime reports.
    [UsedByNativeCode]
    public struct ClothSphereColliderPair
    {
        private SphereCollider m_First;
        private SphereCollider m_Second;

        public ClothSphereColliderPair(SphereCollider a)
        {
            m_First = a;
            m_Second = null;
        }

        public ClothSphereColliderPair(SphereCollider a, SphereCollider b)
        {
            m_First = a;
            m_Second = b;
        }

        public SphereCollider first { get { return m_First; } set { m_First = value; } }

        public SphereCollider second { get { return m_Second; } set { m_Second = value; } }
    }
}
