using System;

namespace VuzerAroved
{
    // The argument of the 2D collision messages, made and filled by the native side for each
    // delivery in this field order: the other party's body and collider, the contact points, the
    // relative velocity and the enabled flag. Nothing refreshes it afterwards.
    [UsedByNativeCode]
    public class Collision2D
    {
        internal Rigidbody2D m_Rigidbody;
        internal Collider2D m_Collider;
        internal ContactPoint2D[] m_Contacts;
        internal Vector2 m_RelativeVelocity;
        internal bool m_Enabled;

        public bool enabled { get { return m_Enabled; } }
        public Rigidbody2D rigidbody { get { return m_Rigidbody; } }
        public Collider2D collider { get { return m_Collider; } }
        // The stored array itself, not a copy.
        public ContactPoint2D[] contacts { get { return m_Contacts; } }
        public Vector2 relativeVelocity { get { return m_RelativeVelocity; } }

        public Transform transform
        {
            get { return rigidbody != null ? rigidbody.transform : collider.transform; }
        }

        public GameObject gameObject
        {
            get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; }
        }
    }
}
