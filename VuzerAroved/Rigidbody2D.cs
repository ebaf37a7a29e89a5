using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A 2D rigid body: its pose, velocities, mass, damping, gravity, kinematic and simulated state,
    // constraints, sleeping, interpolation and collision detection, forces and conversions between
    // the body's space and the world. Every member is one internal call; angles are degrees. A
    // destroyed body raises NullReferenceException from the native side. Main thread.
    public sealed class Rigidbody2D : Component
    {
        public Vector2 position
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_position(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_position(ref Vector2 value);

        public extern float rotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on Collider2D: each class binds its own native calls, and the API gives
        // the classes no common base for these members.
        public Vector2 velocity
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_velocity(out value); return value; }
            set { INTERNAL_set_velocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_velocity(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_velocity(ref Vector2 value);

        public extern float angularVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useAutoMass
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float mass
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector2 centerOfMass
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_centerOfMass(out value); return value; }
            set { INTERNAL_set_centerOfMass(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_centerOfMass(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_centerOfMass(ref Vector2 value);

        public Vector2 worldCenterOfMass
        {
            get { Vector2 value = Vector2.zero; INTERNAL_get_worldCenterOfMass(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_worldCenterOfMass(out Vector2 value);

        public extern float inertia
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on AreaEffector2D, BuoyancyEffector2D, PointEffector2D and Rigidbody:
        // each class binds its own native calls, and the API gives the classes no common base for
        // these members.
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

        public extern float gravityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isKinematic
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("The fixedAngle is no longer supported. Use constraints instead.")]
        public extern bool fixedAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool freezeRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern RigidbodyConstraints2D constraints
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool simulated
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern RigidbodyInterpolation2D interpolation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern RigidbodySleepMode2D sleepMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern CollisionDetectionMode2D collisionDetectionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public void MovePosition(Vector2 position)
        {
            INTERNAL_CALL_MovePosition(this, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MovePosition(Rigidbody2D self, ref Vector2 position);

        public void MoveRotation(float angle)
        {
            INTERNAL_CALL_MoveRotation(this, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MoveRotation(Rigidbody2D self, float angle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsSleeping();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsAwake();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Sleep();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void WakeUp();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsTouching(Collider2D collider);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsTouchingLayers(int layerMask);

        public bool IsTouchingLayers()
        {
            return IsTouchingLayers(Physics2D.AllLayers);
        }

        public void AddForce(Vector2 force)
        {
            AddForce(force, ForceMode2D.Force);
        }

        public void AddForce(Vector2 force, ForceMode2D mode)
        {
            INTERNAL_CALL_AddForce(this, ref force, mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddForce(Rigidbody2D self, ref Vector2 force, ForceMode2D mode);

        public void AddRelativeForce(Vector2 relativeForce)
        {
            AddRelativeForce(relativeForce, ForceMode2D.Force);
        }

        public void AddRelativeForce(Vector2 relativeForce, ForceMode2D mode)
        {
            INTERNAL_CALL_AddRelativeForce(this, ref relativeForce, mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddRelativeForce(Rigidbody2D self, ref Vector2 relativeForce, ForceMode2D mode);

        public void AddForceAtPosition(Vector2 force, Vector2 position)
        {
            AddForceAtPosition(force, position, ForceMode2D.Force);
        }

        public void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode)
        {
            INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddForceAtPosition(Rigidbody2D self, ref Vector2 force, ref Vector2 position, ForceMode2D mode);

        public void AddTorque(float torque)
        {
            AddTorque(torque, ForceMode2D.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddTorque(float torque, ForceMode2D mode);

        public Vector2 GetPoint(Vector2 point)
        {
            Vector2 value = Vector2.zero;
            Rigidbody2D_CUSTOM_INTERNAL_GetPoint(this, point, out value);
            return value;
        }

        static void Rigidbody2D_CUSTOM_INTERNAL_GetPoint(Rigidbody2D self, Vector2 point, out Vector2 value)
        {
            INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint(self, ref point, out value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint(Rigidbody2D self, ref Vector2 point, out Vector2 value);

        public Vector2 GetRelativePoint(Vector2 point)
        {
            Vector2 value = Vector2.zero;
            Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(this, point, out value);
            return value;
        }

        static void Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(Rigidbody2D self, Vector2 point, out Vector2 value)
        {
            INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(self, ref point, out value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(Rigidbody2D self, ref Vector2 point, out Vector2 value);

        public Vector2 GetVector(Vector2 vector)
        {
            Vector2 value = Vector2.zero;
            Rigidbody2D_CUSTOM_INTERNAL_GetVector(this, vector, out value);
            return value;
        }

        static void Rigidbody2D_CUSTOM_INTERNAL_GetVector(Rigidbody2D self, Vector2 vector, out Vector2 value)
        {
            INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector(self, ref vector, out value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector(Rigidbody2D self, ref Vector2 vector, out Vector2 value);

        public Vector2 GetRelativeVector(Vector2 vector)
        {
            Vector2 value = Vector2.zero;
            Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(this, vector, out value);
            return value;
        }

        static void Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(Rigidbody2D self, Vector2 vector, out Vector2 value)
        {
            INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(self, ref vector, out value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(Rigidbody2D self, ref Vector2 vector, out Vector2 value);

        public Vector2 GetPointVelocity(Vector2 point)
        {
            Vector2 value = Vector2.zero;
            Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(this, point, out value);
            return value;
        }

        static void Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(Rigidbody2D self, Vector2 point, out Vector2 value)
        {
            INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(self, ref point, out value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(Rigidbody2D self, ref Vector2 point, out Vector2 value);

        public Vector2 GetRelativePointVelocity(Vector2 point)
        {
            Vector2 value = Vector2.zero;
            Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(this, point, out value);
            return value;
        }

        static void Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(Rigidbody2D self, Vector2 point, out Vector2 value)
        {
            INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(self, ref point, out value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(Rigidbody2D self, ref Vector2 point, out Vector2 value);
    }
}
