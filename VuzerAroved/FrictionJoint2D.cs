using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Slows the relative motion of the two bodies with at most maxForce and maxTorque (each 0 to
    // 1000000).
    public sealed class FrictionJoint2D : AnchoredJoint2D
    {
        // Declared again on RelativeJoint2D: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public extern float maxForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float maxTorque
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
