using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A collider shaped by a mesh: its triangles, or its convex hull when convex is set. Only a
    // convex one can be a trigger or sit on a body that is not kinematic.
    public class MeshCollider : Collider
    {
        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool convex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
