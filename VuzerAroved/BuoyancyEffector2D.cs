using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A fluid of a density below surfaceLevel (in world space): it lifts each body by the part of
    // its colliders under the surface, damps it by linearDrag and angularDrag, and carries it
    // with a flow of flowMagnitude (plus a random part of flowVariation) at flowAngle in degrees.
    public sealed class BuoyancyEffector2D : Effector2D
    {
        public extern float surfaceLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on AudioReverbFilter and AudioReverbZone: each class binds its own native
        // calls, and the API gives the classes no common base for these members.
        public extern float density
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float linearDrag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on AreaEffector2D, PointEffector2D, Rigidbody and Rigidbody2D: each class
        // binds its own native calls, and the API gives the classes no common base for these
        // members.
        public extern float angularDrag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float flowAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float flowMagnitude
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float flowVariation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
