using System;

namespace VuzerAroved
{
    // One contact point of a 2D collision, written by the native side in this field order: point,
    // normal, collider (the other party) and otherCollider (the receiving collider).
    [UsedByNativeCode]
    public struct ContactPoint2D
    {
        // Written only by the native side.
        #pragma warning disable 649
        Vector2 m_Point;
        Vector2 m_Normal;
        Collider2D m_Collider;
        Collider2D m_OtherCollider;
        #pragma warning restore 649

        public Vector2 point { get { return m_Point; } }
        public Vector2 normal { get { return m_Normal; } }
        public Collider2D collider { get { return m_Collider; } }
        public Collider2D otherCollider { get { return m_OtherCollider; } }
    }
}
