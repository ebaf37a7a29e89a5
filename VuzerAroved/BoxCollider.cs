using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A box in the object's local space: what the widget toolkit gives every touchable widget.
    public class BoxCollider : Collider
    {
        // Declared again on OcclusionArea: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public Vector3 center
        {
            get { Vector3 value; INTERNAL_get_center(out value); return value; }
            set { INTERNAL_set_center(ref value); }
        }

        // The full edge lengths.
        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }

        [Obsolete("use BoxCollider.size instead.")]
        public Vector3 extents
        {
            get { return size * 0.5f; }
            set { size = value * 2.0f; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_center(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_center(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_size(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_size(ref Vector3 value);
    }
}
