using System;

namespace VuzerAroved
{
    // One result of a 2D cast or ray intersection, written by the native side in this field order
    // (the native record's): centroid, point, normal, distance, fraction, collider. A miss is the
    // all-zero record, whose collider is null and whose truth value is false.
    [UsedByNativeCode]
    public struct RaycastHit2D
    {
        Vector2 m_Centroid;
        Vector2 m_Point;
        Vector2 m_Normal;
        float m_Distance;
        float m_Fraction;
        // Written only by the native side.
        #pragma warning disable 649
        Collider2D m_Collider;
        #pragma warning restore 649

        public Vector2 centroid { get { return m_Centroid; } set { m_Centroid = value; } }
        public Vector2 point { get { return m_Point; } set { m_Point = value; } }
        public Vector2 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public float fraction { get { return m_Fraction; } set { m_Fraction = value; } }
        public Collider2D collider { get { return m_Collider; } }

        public Rigidbody2D rigidbody
        {
            get { return collider != null ? collider.attachedRigidbody : null; }
        }

        public Transform transform
        {
            get
            {
                Rigidbody2D body = rigidbody;
                if (body != null)
                    return body.transform;
                return collider != null ? collider.transform : null;
            }
        }

        public static implicit operator bool(RaycastHit2D hit)
        {
            return hit.collider != null;
        }

        // Hits before misses; two hits by fraction; two misses equal.
        public int CompareTo(RaycastHit2D other)
        {
            if (collider == null)
                return 1;
            if (other.collider == null)
                return -1;
            return fraction.CompareTo(other.fraction);
        }
    }
}
