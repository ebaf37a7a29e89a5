using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Pushes the 2D body on its own game object every fixed step: a world-space force, a
    // body-space force and a torque in degrees, each stored as given.
    public sealed class ConstantForce2D : PhysicsUpdateBehaviour2D
    {
        public Vector2 force
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_force(out value); return value; }
            set { INTERNAL_set_force(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_force(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_force(ref Vector2 value);

        public Vector2 relativeForce
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_relativeForce(out value); return value; }
            set { INTERNAL_set_relativeForce(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_relativeForce(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_relativeForce(ref Vector2 value);

        public extern float torque
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
