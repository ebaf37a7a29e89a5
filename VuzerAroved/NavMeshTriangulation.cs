using System;

namespace VuzerAroved
{
    // The navigation mesh as triangles: made and boxed by the engine, three new arrays.
    [UsedByNativeCode]
    public struct NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;
        public int[] areas;

        [Obsolete("Use areas instead.")]
        public int[] layers { get { return areas; } }
    }
}
