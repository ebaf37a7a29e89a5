using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One input of Mesh.CombineMeshes: 72 bytes, the mesh by instance id (0 for none), the
    // submesh and the placement. Pure value type; the mesh getter asks the engine.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct CombineInstance
    {
        int m_MeshInstanceID;
        int m_SubMeshIndex;
        Matrix4x4 m_Transform;

        // A destroyed mesh compares equal to null, so it is stored as 0.
        public Mesh mesh
        {
            get { return InternalGetMesh(m_MeshInstanceID); }
            set { m_MeshInstanceID = value != null ? value.GetInstanceID() : 0; }
        }

        public int subMeshIndex { get { return m_SubMeshIndex; } set { m_SubMeshIndex = value; } }

        public Matrix4x4 transform { get { return m_Transform; } set { m_Transform = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Mesh InternalGetMesh(int instanceID);
    }
}
