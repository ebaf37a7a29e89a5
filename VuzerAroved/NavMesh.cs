using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Queries of the navigation mesh: ray casts along its surface, nearest points and edges, path
    // search, the areas' traversal costs and the mesh as triangles. Area masks hold one bit per
    // area; -1 selects every area. Every member but the path search's clearing and the
    // triangulation's unboxing is one internal call. Main thread.
    public static class NavMesh
    {
        public const int AllAreas = -1;

        // Traces along the surface from the source towards the target; true when it was stopped.
        public static bool Raycast(Vector3 sourcePosition, Vector3 targetPosition, out NavMeshHit hit, int areaMask)
        {
            return INTERNAL_CALL_Raycast(ref sourcePosition, ref targetPosition, out hit, areaMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Raycast(ref Vector3 sourcePosition, ref Vector3 targetPosition, out NavMeshHit hit, int areaMask);

        // Clears the path, then searches with the areas' costs; true when the path holds at least
        // one polygon. A null path raises NullReferenceException before anything else happens.
        public static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath path)
        {
            if (path == null)
                throw new NullReferenceException();
            path.ClearCorners();
            return CalculatePathInternal(sourcePosition, targetPosition, areaMask, path);
        }

        internal static bool CalculatePathInternal(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath path)
        {
            return INTERNAL_CALL_CalculatePathInternal(ref sourcePosition, ref targetPosition, areaMask, path);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition, int areaMask, NavMeshPath path);

        public static bool FindClosestEdge(Vector3 sourcePosition, out NavMeshHit hit, int areaMask)
        {
            return INTERNAL_CALL_FindClosestEdge(ref sourcePosition, out hit, areaMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_FindClosestEdge(ref Vector3 sourcePosition, out NavMeshHit hit, int areaMask);

        // The nearest point of the mesh within maxDistance.
        public static bool SamplePosition(Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, int areaMask)
        {
            return INTERNAL_CALL_SamplePosition(ref sourcePosition, out hit, maxDistance, areaMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_SamplePosition(ref Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, int areaMask);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetAreaCost(int areaIndex, float cost);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAreaCost(int areaIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAreaFromName(string areaName);

        [Obsolete("Use SetAreaCost instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLayerCost(int layer, float cost);

        [Obsolete("Use GetAreaCost instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetLayerCost(int layer);

        [Obsolete("Use GetAreaFromName instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNavMeshLayerFromName(string layerName);

        public static NavMeshTriangulation CalculateTriangulation()
        {
            return UnboxTriangulation(TriangulateInternal());
        }

        // What the engine handed back must be a boxed triangulation: null raises
        // NullReferenceException, anything else InvalidCastException naming both classes.
        internal static NavMeshTriangulation UnboxTriangulation(object boxed)
        {
            if (boxed == null)
                throw new NullReferenceException();
            if (!(boxed is NavMeshTriangulation))
                throw new InvalidCastException(string.Format("Cannot cast from source type '{0}' to destination type '{1}'.",
                                                             boxed.GetType().FullName, typeof(NavMeshTriangulation).FullName));
            NavMeshTriangulation triangulation = (NavMeshTriangulation)boxed;
            return triangulation;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern object TriangulateInternal();

        [Obsolete("use NavMesh.CalculateTriangulation() instead.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Triangulate(out Vector3[] vertices, out int[] indices);

        [Obsolete("AddOffMeshLinks has no effect and is deprecated.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddOffMeshLinks();

        [Obsolete("RestoreNavMesh has no effect and is deprecated.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RestoreNavMesh();

        // How far ahead, in seconds, agents predict each other when avoiding.
        public static float avoidancePredictionTime
        {
            get { return GetAvoidancePredictionTime(); }
            set { SetAvoidancePredictionTime(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetAvoidancePredictionTime(float t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float GetAvoidancePredictionTime();

        // The search iterations agents' path requests may spend per frame.
        public static int pathfindingIterationsPerFrame
        {
            get { return GetPathfindingIterationsPerFrame(); }
            set { SetPathfindingIterationsPerFrame(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetPathfindingIterationsPerFrame(int iter);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetPathfindingIterationsPerFrame();
    }
}
