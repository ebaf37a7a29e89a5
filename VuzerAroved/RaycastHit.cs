using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One hit of a physics query, a collider raycast or a body sweep. The engine writes it in
    // place, so the fields keep this order and these widths; only getters are added here. A miss
    // leaves the collider null.
    [UsedByNativeCode]
    public struct RaycastHit
    {
#pragma warning disable 649 // written by the engine
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;       // -1 unless the collider is a triangle mesh
        float m_Distance;
        Vector2 m_UV;       // barycentric (u, v) inside the triangle
        Collider m_Collider;
#pragma warning restore 649

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int triangleIndex { get { return m_FaceID; } }
        public Collider collider { get { return m_Collider; } }

        // (1 - (u + v), u, v); setting keeps the y and z and derives the first.
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.y, value.z); }
        }

        public Vector2 textureCoord
        {
            get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 0); }
        }

        public Vector2 textureCoord2
        {
            get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); }
        }

        [Obsolete("Use textureCoord2 instead")]
        public Vector2 textureCoord1
        {
            get { return textureCoord2; }
        }

        // The second channel's coordinate through the renderer's lightmap scale and offset.
        public Vector2 lightmapCoord
        {
            get
            {
                Vector2 coord = CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1);
                if (m_Collider == null)
                    throw new NullReferenceException();
                Renderer renderer = m_Collider.GetComponent<Renderer>();
                if (renderer != null)
                {
                    Vector4 s = renderer.lightmapScaleOffset;
                    return new Vector2(s.z + s.x * coord.x, s.w + s.y * coord.y);
                }
                return coord;
            }
        }

        // Null for a miss (a destroyed collider counts as none); else the collider's body, if any.
        public Rigidbody rigidbody
        {
            get { return m_Collider != null ? m_Collider.attachedRigidbody : null; }
        }

        // What was hit as one moving thing: the rigid body's transform when the collider is on a
        // body (possibly a parent's), else the collider's own; null for a miss.
        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                return m_Collider != null ? m_Collider.transform : null;
            }
        }

        static Vector2 CalculateRaycastTexCoord(Collider collider, Vector2 uv, Vector3 point, int face, int textcoord)
        {
            Vector2 result;
            INTERNAL_CALL_CalculateRaycastTexCoord(out result, collider, ref uv, ref point, face, textcoord);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CalculateRaycastTexCoord(out Vector2 value, Collider collider, ref Vector2 uv, ref Vector3 point, int face, int textcoord);
    }
}
