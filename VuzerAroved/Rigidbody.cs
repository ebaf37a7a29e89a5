using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of the engine's rigid body: every member is one internal call on the engine
    // object, apart from the overloads that fill defaults or build a Vector3 from three floats and
    // one obsolete forwarding method. A destroyed body raises NullReferenceException from the
    // native side and changes nothing. Main thread.
    public sealed class Rigidbody : Component
    {
        // Declared again on NavMeshObstacle: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public Vector3 velocity
        {
            get { Vector3 tmp; INTERNAL_get_velocity(out tmp); return tmp; }
            set { INTERNAL_set_velocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_velocity(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_velocity(ref Vector3 value);

        public Vector3 angularVelocity
        {
            get { Vector3 tmp; INTERNAL_get_angularVelocity(out tmp); return tmp; }
            set { INTERNAL_set_angularVelocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_angularVelocity(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_angularVelocity(ref Vector3 value);

        // Declared again on AreaEffector2D, BuoyancyEffector2D, PointEffector2D and Rigidbody2D:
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

        public extern float mass
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useGravity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float maxDepenetrationVelocity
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

        public extern bool freezeRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern RigidbodyConstraints constraints
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern CollisionDetectionMode collisionDetectionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 centerOfMass
        {
            get { Vector3 tmp; INTERNAL_get_centerOfMass(out tmp); return tmp; }
            set { INTERNAL_set_centerOfMass(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_centerOfMass(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_centerOfMass(ref Vector3 value);

        // Declared again on NavMeshAgent: each class binds its own native calls, and the API gives
        // the classes no common base for these members.
        public Vector3 worldCenterOfMass
        {
            get { Vector3 tmp; INTERNAL_get_worldCenterOfMass(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_worldCenterOfMass(out Vector3 value);

        public Quaternion inertiaTensorRotation
        {
            get { Quaternion tmp; INTERNAL_get_inertiaTensorRotation(out tmp); return tmp; }
            set { INTERNAL_set_inertiaTensorRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_inertiaTensorRotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_inertiaTensorRotation(ref Quaternion value);

        public Vector3 inertiaTensor
        {
            get { Vector3 tmp; INTERNAL_get_inertiaTensor(out tmp); return tmp; }
            set { INTERNAL_set_inertiaTensor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_inertiaTensor(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_inertiaTensor(ref Vector3 value);

        public extern bool detectCollisions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useConeFriction
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 position
        {
            get { Vector3 tmp; INTERNAL_get_position(out tmp); return tmp; }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_position(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_position(ref Vector3 value);

        public Quaternion rotation
        {
            get { Quaternion tmp; INTERNAL_get_rotation(out tmp); return tmp; }
            set { INTERNAL_set_rotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rotation(ref Quaternion value);

        public extern RigidbodyInterpolation interpolation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int solverIterationCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float sleepThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float maxAngularVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("The sleepVelocity is no longer supported. Use sleepThreshold. Note that sleepThreshold is energy but not velocity.")]
        public extern float sleepVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("The sleepAngularVelocity is no longer supported. Set Use sleepThreshold to specify energy.")]
        public extern float sleepAngularVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public void SetDensity(float density)
        {
            INTERNAL_CALL_SetDensity(this, density);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetDensity(Rigidbody self, float density);

        // A world force at the centre of mass.
        public void AddForce(Vector3 vector, ForceMode mode)
        {
            INTERNAL_CALL_AddForce(this, ref vector, mode);
        }

        public void AddForce(Vector3 vector)
        {
            INTERNAL_CALL_AddForce(this, ref vector, ForceMode.Force);
        }

        public void AddForce(float x, float y, float z, ForceMode mode)
        {
            AddForce(new Vector3(x, y, z), mode);
        }

        public void AddForce(float x, float y, float z)
        {
            AddForce(new Vector3(x, y, z), ForceMode.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddForce(Rigidbody self, ref Vector3 vector, ForceMode mode);

        // A force along the body's own axes, at the centre of mass.
        public void AddRelativeForce(Vector3 vector, ForceMode mode)
        {
            INTERNAL_CALL_AddRelativeForce(this, ref vector, mode);
        }

        public void AddRelativeForce(Vector3 vector)
        {
            INTERNAL_CALL_AddRelativeForce(this, ref vector, ForceMode.Force);
        }

        public void AddRelativeForce(float x, float y, float z, ForceMode mode)
        {
            AddRelativeForce(new Vector3(x, y, z), mode);
        }

        public void AddRelativeForce(float x, float y, float z)
        {
            AddRelativeForce(new Vector3(x, y, z), ForceMode.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddRelativeForce(Rigidbody self, ref Vector3 vector, ForceMode mode);

        // A world torque.
        public void AddTorque(Vector3 vector, ForceMode mode)
        {
            INTERNAL_CALL_AddTorque(this, ref vector, mode);
        }

        public void AddTorque(Vector3 vector)
        {
            INTERNAL_CALL_AddTorque(this, ref vector, ForceMode.Force);
        }

        public void AddTorque(float x, float y, float z, ForceMode mode)
        {
            AddTorque(new Vector3(x, y, z), mode);
        }

        public void AddTorque(float x, float y, float z)
        {
            AddTorque(new Vector3(x, y, z), ForceMode.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddTorque(Rigidbody self, ref Vector3 vector, ForceMode mode);

        // A torque about the body's own axes.
        public void AddRelativeTorque(Vector3 vector, ForceMode mode)
        {
            INTERNAL_CALL_AddRelativeTorque(this, ref vector, mode);
        }

        public void AddRelativeTorque(Vector3 vector)
        {
            INTERNAL_CALL_AddRelativeTorque(this, ref vector, ForceMode.Force);
        }

        public void AddRelativeTorque(float x, float y, float z, ForceMode mode)
        {
            AddRelativeTorque(new Vector3(x, y, z), mode);
        }

        public void AddRelativeTorque(float x, float y, float z)
        {
            AddRelativeTorque(new Vector3(x, y, z), ForceMode.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddRelativeTorque(Rigidbody self, ref Vector3 vector, ForceMode mode);

        public void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode)
        {
            INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, mode);
        }

        public void AddForceAtPosition(Vector3 force, Vector3 position)
        {
            INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, ForceMode.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddForceAtPosition(Rigidbody self, ref Vector3 force, ref Vector3 position, ForceMode mode);

        // A push away from the explosion that falls off to nothing at its radius (a radius of 0
        // pushes fully at any distance); the upwards modifier lowers the explosion's centre.
        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode)
        {
            INTERNAL_CALL_AddExplosionForce(this, explosionForce, ref explosionPosition, explosionRadius, upwardsModifier, mode);
        }

        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier)
        {
            INTERNAL_CALL_AddExplosionForce(this, explosionForce, ref explosionPosition, explosionRadius, upwardsModifier, ForceMode.Force);
        }

        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius)
        {
            INTERNAL_CALL_AddExplosionForce(this, explosionForce, ref explosionPosition, explosionRadius, 0.0F, ForceMode.Force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddExplosionForce(Rigidbody self, float explosionForce, ref Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode);

        public Vector3 ClosestPointOnBounds(Vector3 point)
        {
            Vector3 result;
            INTERNAL_CALL_ClosestPointOnBounds(this, ref point, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ClosestPointOnBounds(Rigidbody self, ref Vector3 point, out Vector3 result);

        public Vector3 GetRelativePointVelocity(Vector3 point)
        {
            Vector3 result;
            INTERNAL_CALL_GetRelativePointVelocity(this, ref point, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetRelativePointVelocity(Rigidbody self, ref Vector3 point, out Vector3 result);

        public Vector3 GetPointVelocity(Vector3 point)
        {
            Vector3 result;
            INTERNAL_CALL_GetPointVelocity(this, ref point, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetPointVelocity(Rigidbody self, ref Vector3 point, out Vector3 result);

        // A kinematic body travels there in the next step, pushing what is in the way.
        public void MovePosition(Vector3 position)
        {
            INTERNAL_CALL_MovePosition(this, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_MovePosition(Rigidbody self, ref Vector3 position);

        public void MoveRotation(Quaternion rot)
        {
            INTERNAL_CALL_MoveRotation(this, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_MoveRotation(Rigidbody self, ref Quaternion rot);

        public bool IsSleeping()
        {
            return INTERNAL_CALL_IsSleeping(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_IsSleeping(Rigidbody self);

        public void Sleep()
        {
            INTERNAL_CALL_Sleep(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Sleep(Rigidbody self);

        public void WakeUp()
        {
            INTERNAL_CALL_WakeUp(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_WakeUp(Rigidbody self);

        public void ResetCenterOfMass()
        {
            INTERNAL_CALL_ResetCenterOfMass(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ResetCenterOfMass(Rigidbody self);

        public void ResetInertiaTensor()
        {
            INTERNAL_CALL_ResetInertiaTensor(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ResetInertiaTensor(Rigidbody self);

        // The whole body moved along the direction, itself excluded, into what its layer collides
        // with; fills the hit as Physics.Raycast does. The defaults reach infinitely far and follow
        // Physics.queriesHitTriggers.
        public bool SweepTest(Vector3 direction, out RaycastHit hitInfo, float maxDistance, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_SweepTest(this, ref direction, out hitInfo, maxDistance, queryTriggerInteraction);
        }

        public bool SweepTest(Vector3 direction, out RaycastHit hitInfo, float maxDistance)
        {
            return SweepTest(direction, out hitInfo, maxDistance, QueryTriggerInteraction.UseGlobal);
        }

        public bool SweepTest(Vector3 direction, out RaycastHit hitInfo)
        {
            return SweepTest(direction, out hitInfo, Mathf.Infinity, QueryTriggerInteraction.UseGlobal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_SweepTest(Rigidbody self, ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, QueryTriggerInteraction queryTriggerInteraction);

        // Every hit of the same sweep, in the scene's order, as a new array.
        public RaycastHit[] SweepTestAll(Vector3 direction, float maxDistance, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_SweepTestAll(this, ref direction, maxDistance, queryTriggerInteraction);
        }

        public RaycastHit[] SweepTestAll(Vector3 direction, float maxDistance)
        {
            return SweepTestAll(direction, maxDistance, QueryTriggerInteraction.UseGlobal);
        }

        public RaycastHit[] SweepTestAll(Vector3 direction)
        {
            return SweepTestAll(direction, Mathf.Infinity, QueryTriggerInteraction.UseGlobal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern RaycastHit[] INTERNAL_CALL_SweepTestAll(Rigidbody self, ref Vector3 direction, float maxDistance, QueryTriggerInteraction queryTriggerInteraction);

        [Obsolete("use Rigidbody.maxAngularVelocity instead.")]
        public void SetMaxAngularVelocity(float a)
        {
            maxAngularVelocity = a;
        }
    }
}
