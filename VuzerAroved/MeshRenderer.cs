using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Draws the mesh of its game object's MeshFilter. Main thread.
    public sealed class MeshRenderer : Renderer
    {
        // A mesh whose channels replace the filter's mesh's where it has them (same vertex count).
        public extern Mesh additionalVertexStreams
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
