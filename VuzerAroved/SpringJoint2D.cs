using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Pulls the two anchors towards a distance (0.005 to 1000000) as a spring of the given
    // frequency and damping ratio (0 to 1); a frequency of 0 makes it rigid.
    public sealed class SpringJoint2D : AnchoredJoint2D
    {
        // Declared again on DistanceJoint2D, FixedJoint2D and TargetJoint2D: each class binds its
        // own native calls, and the API gives the classes no common base for these members.
        public extern bool autoConfigureDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float distance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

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
    }
}
