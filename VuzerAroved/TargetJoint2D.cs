using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Pulls the anchor on its own body towards a target point in the world, as a spring of the
    // given frequency and damping ratio with at most maxForce; with autoConfigureTarget the
    // target follows the anchor while the body is moved by hand. It has no connected body: the
    // native side refuses one with a warning, and the collision flag likewise.
    public sealed class TargetJoint2D : Joint2D
    {
        // Declared again on AnchoredJoint2D: each class binds its own native calls, and the API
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

        public Vector2 target
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_target(out value); return value; }
            set { INTERNAL_set_target(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_target(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_target(ref Vector2 value);

        public extern bool autoConfigureTarget
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float maxForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on FixedJoint2D and SpringJoint2D: each class binds its own native calls,
        // and the API gives the classes no common base for these members.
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
