using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Pushes the bodies in its area with a force of forceMagnitude (plus a random part of
    // forceVariation) at forceAngle in degrees, in the effector's own frame unless useGlobalAngle,
    // applied at the body or at the collider (forceTarget), and damps them by drag and
    // angularDrag.
    public sealed class AreaEffector2D : Effector2D
    {
        public extern float forceAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useGlobalAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float forceMagnitude
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float forceVariation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on BuoyancyEffector2D, PointEffector2D, Rigidbody and Rigidbody2D: each
        // class binds its own native calls, and the API gives the classes no common base for these
        // members.
        public extern float drag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float angularDrag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern EffectorSelection2D forceTarget
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
