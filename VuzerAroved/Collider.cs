using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of the components that give a game object a physics shape. All state lives in the
    // engine collider; a destroyed one raises NullReferenceException from every member.
    public class Collider : Component
    {
        // A disabled collider takes part in no query and no contact.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The rigid body whose actor carries this collider's shape (its own object's or the nearest
        // ancestor's); null for a static collider and for one without a shape.
        public extern Rigidbody attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool isTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Above 0; other values are refused with the engine's message.
        public extern float contactOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // This collider's own copy of its material, made on the first read and assigned to it.
        public extern PhysicMaterial material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The assigned material itself, which other colliders may share; null for the default.
        public extern PhysicMaterial sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The world-space box around the shape.
        // Declared again on ReflectionProbe: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public Bounds bounds
        {
            get { Bounds value; INTERNAL_get_bounds(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        public Vector3 ClosestPointOnBounds(Vector3 position)
        {
            Vector3 result;
            INTERNAL_CALL_ClosestPointOnBounds(this, ref position, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClosestPointOnBounds(Collider self, ref Vector3 position, out Vector3 value);

        // The ray against this collider only; a hit names this collider.
        public bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance)
        {
            return Internal_Raycast(this, ray, out hitInfo, maxDistance);
        }

        static bool Internal_Raycast(Collider col, Ray ray, out RaycastHit hitInfo, float maxDistance)
        {
            return INTERNAL_CALL_Internal_Raycast(col, ref ray, out hitInfo, maxDistance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Raycast(Collider col, ref Ray ray, out RaycastHit hitInfo, float maxDistance);
    }
}
