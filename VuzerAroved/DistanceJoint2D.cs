using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Holds the two anchors at a distance (0.005 to 1000000): a rod, or with maxDistanceOnly a
    // rope that lets them come closer. With autoConfigureDistance the distance is measured
    // whenever the joint is made.
    public sealed class DistanceJoint2D : AnchoredJoint2D
    {
        // Declared again on SpringJoint2D: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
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

        public extern bool maxDistanceOnly
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
