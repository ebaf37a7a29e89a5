using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // An open 2D line through its points; a list the collider refuses is logged and changes nothing.
    public sealed class EdgeCollider2D : Collider2D
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Reset();

        public extern int edgeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int pointCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector2[] points
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
