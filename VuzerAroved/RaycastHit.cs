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
        Vector3 hitPoint;
        Vector3 hitNormal;
        int hitFaceIndex;   // -1 unless the collider is a triangle mesh
        float hitDistance;
        Vector2 hitBarycentric; // barycentric (u, v) inside the triangle
        Collider hitCollider;
#pragma warning restore 649

        public Vector3 point { get { return hitPoint; } set { hitPoint = value; } }
        public Vector3 normal { get { return hitNormal; } set { hitNormal = value; } }
        public float distance { get { return hitDistance; } set { hitDistance = value; } }
        public int triangleIndex { get { return hitFaceIndex; } }
        public Collider collider { get { return hitCollider; } }

        // (1 - (u + v), u, v); setting keeps the y and z and derives the first.
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (hitBarycentric.y + hitBarycentric.x), hitBarycentric.x, hitBarycentric.y); }
            set { hitBarycentric = new Vector2(value.y, value.z); }
        }

        public Vector2 textureCoord
        {
            get { return CalculateRaycastTexCoord(hitCollider, hitBarycentric, hitPoint, hitFaceIndex, 0); }
        }

        public Vector2 textureCoord2
        {
            get { return CalculateRaycastTexCoord(hitCollider, hitBarycentric, hitPoint, hitFaceIndex, 1); }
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
                Vector2 coord = CalculateRaycastTexCoord(hitCollider, hitBarycentric, hitPoint, hitFaceIndex, 1);
                if (hitCollider == null)
                    throw new NullReferenceException();
                Renderer renderer = hitCollider.GetComponent<Renderer>();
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
            get { return hitCollider != null ? hitCollider.attachedRigidbody : null; }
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
                return hitCollider != null ? hitCollider.transform : null;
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
