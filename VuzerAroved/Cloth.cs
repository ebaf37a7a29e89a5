using System;
using System.Runtime.CompilerServices;
using VuzerAroved.Internal;

namespace VuzerAroved
{
    // Simulates the skinned mesh of its game object as cloth: the skinned vertices hold the cloth
    // by its coefficients, the physics scene moves the rest under gravity and the accelerations,
    // and the cloth collides with the sphere and capsule colliders it lists. Setters limit their
    // values and report what they change; arrays read are copies. Every member is one internal
    // call; a destroyed cloth raises NullReferenceException and changes nothing. Main thread.
    public sealed class Cloth : Component
    {
        public extern float sleepThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float bendingStiffness
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float stretchingStiffness
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float damping
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector3 externalAcceleration
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_externalAcceleration(out tmp); return tmp; }
            set { INTERNAL_set_externalAcceleration(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_externalAcceleration(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_externalAcceleration(ref Vector3 value);

        public Vector3 randomAcceleration
        {
            get { Vector3 tmp = new Vector3(); INTERNAL_get_randomAcceleration(out tmp); return tmp; }
            set { INTERNAL_set_randomAcceleration(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_randomAcceleration(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_randomAcceleration(ref Vector3 value);

        public extern bool useGravity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Always false; setting it does nothing.
        [Obsolete("Deprecated. Cloth.selfCollisions is no longer supported since Derud 5.0.", true)]
        public extern bool selfCollision
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The simulated positions, one per cloth vertex; empty before the cloth simulates.
        public extern Vector3[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern Vector3[] normals
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float friction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float collisionMassScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // On for any value but 0; reads 1 or 0.
        public extern float useContinuousCollision
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float useVirtualParticles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The cloth starts its next step from the root's pose, with no motion carried over.
        public void ClearTransformMotion()
        {
            INTERNAL_CALL_ClearTransformMotion(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ClearTransformMotion(Cloth self);

        // One record per cloth vertex; an array of another length is reported and changes nothing.
        public extern ClothSkinningCoefficient[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float worldVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float worldAccelerationScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Enabling a disabled cloth enables it at once; the simulation then fades in (or out)
        // over interpolationTime seconds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetEnabledFading(bool enabled, [DefaultValue("0.5f")] float interpolationTime);

        [ExcludeFromDocs]
        public void SetEnabledFading(bool enabled)
        {
            SetEnabledFading(enabled, 0.5f);
        }

        // Kept boolean: true asks for a frequency of 1, false is refused and also ends as 1;
        // reads true while the low byte of the frequency is not 0.
        public extern bool solverFrequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CapsuleCollider[] capsuleColliders
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ClothSphereColliderPair[] sphereColliders
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
