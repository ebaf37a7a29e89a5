using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A collider moved only by explicit motion calls: it slides along walls, climbs steps and
    // stands on slopes as the physics scene's controller decides. While moving it sends
    // "OnControllerColliderHit" with a new ControllerColliderHit for every collider it touches.
    // Every member is one internal call; a destroyed controller raises NullReferenceException and
    // changes nothing. Main thread.
    public sealed class CharacterController : Collider
    {
        // Moves at `speed` for this frame with the scene's gravity added over time (y ignored);
        // true when grounded afterwards.
        public bool SimpleMove(Vector3 speed)
        {
            return INTERNAL_CALL_SimpleMove(this, ref speed);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_SimpleMove(CharacterController self, ref Vector3 speed);

        // Moves by a world offset; the flags of this move.
        public CollisionFlags Move(Vector3 motion)
        {
            return INTERNAL_CALL_Move(this, ref motion);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern CollisionFlags INTERNAL_CALL_Move(CharacterController self, ref Vector3 motion);

        public extern bool isGrounded
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Declared again on CapsuleCollider, NavMeshAgent, NavMeshObstacle and WheelCollider: each
        // class binds its own native calls, and the API gives the classes no common base for these
        // members.
        public Vector3 velocity
        {
            get { Vector3 tmp; INTERNAL_get_velocity(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_velocity(out Vector3 value);

        // The flags of the last move.
        public extern CollisionFlags collisionFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float radius
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float height
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector3 center
        {
            get { Vector3 tmp; INTERNAL_get_center(out tmp); return tmp; }
            set { INTERNAL_set_center(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_center(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_center(ref Vector3 value);

        public extern float slopeLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float stepOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float skinWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool detectCollisions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
