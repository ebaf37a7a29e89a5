using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A moving or carving obstacle that agents avoid: a capsule or a box around its game object.
    // Every member is one internal call on the engine obstacle (a destroyed one raises
    // NullReferenceException). Main thread.
    public sealed class NavMeshObstacle : Behaviour
    {
        public extern float height
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float radius
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Declared again on NavMeshAgent, Rigidbody and WheelCollider: each class binds its own
        // native calls, and the API gives the classes no common base for these members.
        public Vector3 velocity
        {
            get { Vector3 tmp; INTERNAL_get_velocity(out tmp); return tmp; }
            set { INTERNAL_set_velocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_velocity(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_velocity(ref Vector3 value);

        public extern bool carving
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool carveOnlyStationary
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float carvingMoveThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float carvingTimeToStationary
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Declared again on CharacterController: each class binds its own native calls, and the
        // API gives the classes no common base for these members.
        public Vector3 center
        {
            get { Vector3 tmp; INTERNAL_get_center(out tmp); return tmp; }
            set { INTERNAL_set_center(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_center(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_center(ref Vector3 value);

        public Vector3 size
        {
            get { Vector3 tmp; INTERNAL_get_size(out tmp); return tmp; }
            set { INTERNAL_set_size(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_size(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_size(ref Vector3 value);

        public extern NavMeshObstacleShape shape
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Fits the shape to the game object's bounds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void FitExtents();
    }
}
