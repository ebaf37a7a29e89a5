using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Keeps the connected body at a linear and angular offset from the own one, pulling with at
    // most maxForce and maxTorque; correctionScale (0 to 1) is how much of the error each step
    // mends. With autoConfigureOffset the offsets are taken from the poses whenever the joint is
    // made. target is where the own body is held, (0, 0) without a live joint.
    public sealed class RelativeJoint2D : Joint2D
    {
        // Declared again on FrictionJoint2D: each class binds its own native calls, and the API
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

        public extern float correctionScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool autoConfigureOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector2 linearOffset
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_linearOffset(out value); return value; }
            set { INTERNAL_set_linearOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_linearOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_linearOffset(ref Vector2 value);

        public extern float angularOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector2 target
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_target(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_target(out Vector2 value);
    }
}
