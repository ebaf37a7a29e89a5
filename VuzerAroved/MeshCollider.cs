using System;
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

        // Spheres meet meshes smoothly always; kept for scripts that still set it.
        [Obsolete("Configuring smooth sphere collisions is no longer needed. PhysX3 has a better behaviour in place.")]
        public bool smoothSphereCollisions
        {
            get { return true; }
            set { }
        }
    }
}
