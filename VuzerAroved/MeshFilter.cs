using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Hands its game object's renderer the mesh to draw. `mesh` is the filter's own copy, made
    // on first access; `sharedMesh` the asset it shares. Main thread.
    public sealed class MeshFilter : Component
    {
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Declared again on SkinnedMeshRenderer: each class binds its own native calls, and the
        // API gives the classes no common base for these members.
        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
