using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The base of the 2D joints: ties the rigid body of its own game object to connectedBody (the
    // world when null). Every member is one internal call but the two reaction properties, which
    // supply the fixed time step. A destroyed joint raises NullReferenceException from the native
    // side. Main thread.
    public class Joint2D : Behaviour
    {
        public extern Rigidbody2D connectedBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool enableCollision
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float breakForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float breakTorque
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // What the joint applied during the last fixed step.
        public Vector2 reactionForce
        {
            get { return GetReactionForce(Time.fixedDeltaTime); }
        }

        public float reactionTorque
        {
            get { return INTERNAL_CALL_GetReactionTorque(this, Time.fixedDeltaTime); }
        }

        // The force or torque the joint applied during a step of `timeStep` seconds; zero for a step
        // below 0.0001 (or not a number) and while the joint has no physics joint.
        public Vector2 GetReactionForce(float timeStep)
        {
            Vector2 value = Vector2.zero;
            Joint2D_CUSTOM_INTERNAL_GetReactionForce(this, timeStep, ref value);
            return value;
        }

        public float GetReactionTorque(float timeStep)
        {
            return INTERNAL_CALL_GetReactionTorque(this, timeStep);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Joint2D_CUSTOM_INTERNAL_GetReactionForce(Joint2D joint, float timeStep, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetReactionTorque(Joint2D joint, float timeStep);
    }
}
