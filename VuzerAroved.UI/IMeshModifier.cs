using System;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // A component that rewrites its graphic's geometry after the graphic wrote it.
    public interface IMeshModifier
    {
        [Obsolete("use IMeshModifier.ModifyMesh (VertexHelper verts) instead", false)]
        void ModifyMesh(Mesh mesh);

        void ModifyMesh(VertexHelper verts);
    }
}
