using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The records static batching hands to the engine's mesh combiner, read there as raw arrays:
    // the layouts below are fixed (108 and 80 bytes, no pointers).
    internal class MeshSubsetCombineUtility
    {
        // One source mesh placed in a combined vertex mesh.
        [StructLayout(LayoutKind.Sequential)]
        [UsedByNativeCode]
        public struct MeshInstance
        {
            public int meshInstanceID;
            public int rendererInstanceID;
            public int additionalVertexStreamsMeshInstanceID;
            public Matrix4x4 transform;
            public Vector4 lightmapScaleOffset;
            public Vector4 realtimeLightmapScaleOffset;
        }

        // One submesh of a source mesh, as one submesh of the combined mesh.
        [StructLayout(LayoutKind.Sequential)]
        [UsedByNativeCode]
        public struct SubMeshInstance
        {
            public int meshInstanceID;
            public int vertexOffset;
            public int gameObjectInstanceID;
            public int subMeshIndex;
            public Matrix4x4 transform;
        }
    }
}
