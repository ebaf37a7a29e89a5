using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A character that finds and follows paths on the navigation mesh. All state lives in the
    // engine agent: properties and methods are one internal call each, vectors by reference. The
    // only script-side logic is in the path members: every read of `path` is a new path object,
    // a null path is refused before the engine is asked, and CalculatePath clears the caller's
    // path first. A destroyed agent raises NullReferenceException. Main thread.
    public sealed class NavMeshAgent : Behaviour
    {
        // True when the engine accepted the destination (the agent must be on the mesh).
        public bool SetDestination(Vector3 target)
        {
            return INTERNAL_CALL_SetDestination(this, ref target);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_SetDestination(NavMeshAgent self, ref Vector3 target);

        public Vector3 destination
        {
            get { Vector3 tmp; INTERNAL_get_destination(out tmp); return tmp; }
            set { INTERNAL_set_destination(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_destination(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_destination(ref Vector3 value);

        public extern float stoppingDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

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

        public Vector3 nextPosition
        {
            get { Vector3 tmp; INTERNAL_get_nextPosition(out tmp); return tmp; }
            set { INTERNAL_set_nextPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_nextPosition(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_nextPosition(ref Vector3 value);

        // Declared again on CharacterController and Rigidbody: each class binds its own native
        // calls, and the API gives the classes no common base for these members.
        public Vector3 steeringTarget
        {
            get { Vector3 tmp; INTERNAL_get_steeringTarget(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_steeringTarget(out Vector3 value);

        public Vector3 desiredVelocity
        {
            get { Vector3 tmp; INTERNAL_get_desiredVelocity(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_desiredVelocity(out Vector3 value);

        public extern float remainingDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float baseOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isOnOffMeshLink
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ActivateCurrentOffMeshLink(bool activated);

        public OffMeshLinkData currentOffMeshLinkData { get { return GetCurrentOffMeshLinkDataInternal(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern OffMeshLinkData GetCurrentOffMeshLinkDataInternal();

        public OffMeshLinkData nextOffMeshLinkData { get { return GetNextOffMeshLinkDataInternal(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern OffMeshLinkData GetNextOffMeshLinkDataInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CompleteOffMeshLink();

        public extern bool autoTraverseOffMeshLink
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool autoBraking
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool autoRepath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool hasPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool pathPending
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool isPathStale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern NavMeshPathStatus pathStatus
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public Vector3 pathEndPosition
        {
            get { Vector3 tmp; INTERNAL_get_pathEndPosition(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_pathEndPosition(out Vector3 value);

        public bool Warp(Vector3 newPosition)
        {
            return INTERNAL_CALL_Warp(this, ref newPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Warp(NavMeshAgent self, ref Vector3 newPosition);

        public void Move(Vector3 offset)
        {
            INTERNAL_CALL_Move(this, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Move(NavMeshAgent self, ref Vector3 offset);

        public void Stop()
        {
            StopInternal();
        }

        [Obsolete("Use Stop() instead")]
        public void Stop(bool stopUpdates)
        {
            StopInternal();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void StopInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Resume();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetPath();

        // Installs a copy of the path; a null path raises NullReferenceException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPath(NavMeshPath path);

        // A new path object holding a copy of the agent's current path, on every read; setting
        // null raises NullReferenceException.
        public NavMeshPath path
        {
            get
            {
                NavMeshPath result = new NavMeshPath();
                CopyPathTo(result);
                return result;
            }
            set
            {
                if (value == null)
                    throw new NullReferenceException();
                SetPath(value);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPathTo(NavMeshPath path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool FindClosestEdge(out NavMeshHit hit);

        // From the agent's position towards the target, along the surface.
        public bool Raycast(Vector3 targetPosition, out NavMeshHit hit)
        {
            return INTERNAL_CALL_Raycast(this, ref targetPosition, out hit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Raycast(NavMeshAgent self, ref Vector3 targetPosition, out NavMeshHit hit);

        // Clears the caller's path, then searches from the agent to the target; the agent's own
        // path is not changed.
        public bool CalculatePath(Vector3 targetPosition, NavMeshPath path)
        {
            if (path == null)
                throw new NullReferenceException();
            path.ClearCorners();
            return CalculatePathInternal(targetPosition, path);
        }

        private bool CalculatePathInternal(Vector3 targetPosition, NavMeshPath path)
        {
            return INTERNAL_CALL_CalculatePathInternal(this, ref targetPosition, path);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_CalculatePathInternal(NavMeshAgent self, ref Vector3 targetPosition, NavMeshPath path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SamplePathPosition(int areaMask, float maxDistance, out NavMeshHit hit);

        [Obsolete("Use SetAreaCost instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLayerCost(int layer, float cost);

        [Obsolete("Use GetAreaCost instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetLayerCost(int layer);

        // This agent's cost for an area; an area outside 0..31 is reported.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetAreaCost(int areaIndex, float areaCost);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetAreaCost(int areaIndex);

        [Obsolete("Use areaMask instead.")]
        public extern int walkableMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int areaMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float speed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float angularSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float acceleration
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool updatePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool updateRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Declared again on CapsuleCollider: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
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

        public extern ObstacleAvoidanceType obstacleAvoidanceType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int avoidancePriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isOnNavMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
