using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Welds the two bodies as they stood when the joint was first made, softened by the
    // frequency and damping ratio (0 to 1); the reference angle in degrees, 0 without a live
    // joint.
    public sealed class FixedJoint2D : AnchoredJoint2D
    {
        // Declared again on SpringJoint2D and TargetJoint2D: each class binds its own native
        // calls, and the API gives the classes no common base for these members.
        public extern float dampingRatio
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float frequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float referenceAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
