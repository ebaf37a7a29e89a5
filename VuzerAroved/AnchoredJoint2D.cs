using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of the 2D joints that attach at an anchor on each body: the own anchor in the own
    // body's space, the connected one in the connected body's (in world space without one); with
    // automatic configuration the connected anchor follows the own anchor's world point whenever
    // the joint is made.
    public class AnchoredJoint2D : Joint2D
    {
        // Declared again on TargetJoint2D: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public Vector2 anchor
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_anchor(out value); return value; }
            set { INTERNAL_set_anchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_anchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_anchor(ref Vector2 value);

        public Vector2 connectedAnchor
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_connectedAnchor(out value); return value; }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_connectedAnchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_connectedAnchor(ref Vector2 value);

        public extern bool autoConfigureConnectedAnchor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
