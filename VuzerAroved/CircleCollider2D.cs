using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A 2D circle of `radius` around the collider's offset, scaled by the larger transform scale.
    public sealed class CircleCollider2D : Collider2D
    {
        public extern float radius
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
