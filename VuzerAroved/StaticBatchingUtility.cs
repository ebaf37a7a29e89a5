using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Merges the meshes of game objects that share materials into few combined meshes, so that
    // they draw in fewer calls. The selection and rewiring is InternalStaticBatchingUtility's;
    // the two internal calls combine the vertex and index data. Main thread.
    public sealed class StaticBatchingUtility
    {
        // Every game object below the root (the whole scene without one).
        public static void Combine(GameObject staticBatchRoot)
        {
            InternalStaticBatchingUtility.CombineRoot(staticBatchRoot);
        }

        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            InternalStaticBatchingUtility.CombineGameObjects(gos, staticBatchRoot, false);
        }

        // A new mesh named meshName holding the listed meshes' vertices, transformed, in order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        // Submesh i of the combined mesh = record i's source submesh, shifted by its vertex offset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, Mesh combinedMesh);
    }
}
