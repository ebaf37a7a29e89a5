using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The common base of the 2D collision shapes. Every value lives in the native component and
    // every member is one internal call; a destroyed component raises NullReferenceException from
    // the native side. Main thread.
    public class Collider2D : Behaviour
    {
        public extern float density
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool usedByEffector
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on Rigidbody2D: each class binds its own native calls, and the API gives
        // the classes no common base for these members.
        public Vector2 offset
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_offset(out value); return value; }
            set { INTERNAL_set_offset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_offset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_offset(ref Vector2 value);

        public extern Rigidbody2D attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int shapeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Bounds bounds
        {
            get { Bounds value = new Bounds(); INTERNAL_get_bounds(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        internal extern ColliderErrorState2D errorState
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern PhysicsMaterial2D sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public bool OverlapPoint(Vector2 point)
        {
            return INTERNAL_CALL_OverlapPoint(this, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_OverlapPoint(Collider2D self, ref Vector2 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsTouching(Collider2D collider);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsTouchingLayers(int layerMask);

        public bool IsTouchingLayers()
        {
            return IsTouchingLayers(Physics2D.AllLayers);
        }
    }
}
