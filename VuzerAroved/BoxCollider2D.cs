using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A 2D rectangle of `size` around the collider's offset; the widgets' touch targets carry one.
    public sealed class BoxCollider2D : Collider2D
    {
        public Vector2 size
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_size(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_size(ref Vector2 value);
    }
}
