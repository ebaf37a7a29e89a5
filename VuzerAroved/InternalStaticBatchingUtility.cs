using System.Collections;
using System.Collections.Generic;

namespace VuzerAroved
{
    // Static batching's script half: gathers the game objects, sorts them by material and
    // lightmap, cuts them into batches of at most 64000 vertices, combines each batch of two or
    // more meshes and points the renderers at their ranges of the combined mesh.
    internal class InternalStaticBatchingUtility
    {
        // Below the mesh's own limit, so a combined mesh keeps room under 16-bit indices.
        const int MaxVerticesInBatch = 64000;
        const string CombinedMeshPrefix = "Combined Mesh";

        public static void CombineRoot(GameObject staticBatchRoot)
        {
            Combine(staticBatchRoot, false, false);
        }

        public static void Combine(GameObject staticBatchRoot, bool combineOnlyStatic, bool isEditorPostprocessScene)
        {
            GameObject[] all = (GameObject[])Object.FindObjectsOfType(typeof(GameObject));
            List<GameObject> kept = new List<GameObject>();
            foreach (GameObject go in all)
            {
                if (staticBatchRoot != null && !go.transform.IsChildOf(staticBatchRoot.transform))
                    continue;
                if (combineOnlyStatic && !go.isStaticBatchable)
                    continue;
                kept.Add(go);
            }
            CombineGameObjects(kept.ToArray(), staticBatchRoot, isEditorPostprocessScene);
        }

        public static void CombineGameObjects(GameObject[] gos, GameObject staticBatchRoot, bool isEditorPostprocessScene)
        {
            Matrix4x4 staticBatchInverseMatrix = Matrix4x4.identity;
            Transform staticBatchRootTransform = null;
            if (staticBatchRoot != null)
            {
                staticBatchInverseMatrix = staticBatchRoot.transform.worldToLocalMatrix;
                staticBatchRootTransform = staticBatchRoot.transform;
            }

            int batchIndex = 0;
            int verticesInBatch = 0;
            List<MeshSubsetCombineUtility.MeshInstance> meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
            List<MeshSubsetCombineUtility.SubMeshInstance> subsets = new List<MeshSubsetCombineUtility.SubMeshInstance>();
            List<GameObject> subsetGOs = new List<GameObject>();

            System.Array.Sort(gos, new SortGO());

            foreach (GameObject go in gos)
            {
                MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh instanceMesh = filter.sharedMesh;
                if (instanceMesh == null || (!isEditorPostprocessScene && !instanceMesh.canAccess))
                    continue;
                Renderer renderer = filter.GetComponent<Renderer>();
                if (renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                    continue;
                Material[] materials = renderer.sharedMaterials;
                if (DisablesBatching(materials))
                    continue;

                int vertexCount = instanceMesh.vertexCount;
                if (verticesInBatch + vertexCount > MaxVerticesInBatch)
                {
                    MakeBatch(meshes, subsets, subsetGOs, staticBatchRootTransform, batchIndex++);
                    meshes.Clear();
                    subsets.Clear();
                    subsetGOs.Clear();
                    verticesInBatch = 0;
                }

                MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.meshInstanceID = instanceMesh.GetInstanceID();
                instance.rendererInstanceID = renderer.GetInstanceID();
                MeshRenderer meshRenderer = renderer as MeshRenderer;
                if (meshRenderer != null && meshRenderer.additionalVertexStreams != null)
                    instance.additionalVertexStreamsMeshInstanceID = meshRenderer.additionalVertexStreams.GetInstanceID();
                instance.transform = staticBatchInverseMatrix * filter.transform.localToWorldMatrix;
                instance.lightmapScaleOffset = renderer.lightmapScaleOffset;
                instance.realtimeLightmapScaleOffset = renderer.realtimeLightmapScaleOffset;
                meshes.Add(instance);

                int subMeshCount = instanceMesh.subMeshCount;
                if (materials.Length > subMeshCount)
                {
                    Debug.LogWarning("Mesh has more materials (" + materials.Length + ") than subsets (" + subMeshCount +
                                     "); only the first " + subMeshCount + " are kept for static batching", renderer);
                    Material[] cut = new Material[subMeshCount];
                    System.Array.Copy(materials, cut, subMeshCount);
                    renderer.sharedMaterials = cut;
                    materials = cut;
                }

                for (int m = 0; m < System.Math.Min(materials.Length, subMeshCount); m++)
                {
                    MeshSubsetCombineUtility.SubMeshInstance subset = new MeshSubsetCombineUtility.SubMeshInstance();
                    subset.meshInstanceID = instanceMesh.GetInstanceID();
                    subset.vertexOffset = verticesInBatch;
                    subset.gameObjectInstanceID = go.GetInstanceID();
                    subset.subMeshIndex = m;
                    subset.transform = instance.transform;
                    subsets.Add(subset);
                    subsetGOs.Add(go);
                }
                verticesInBatch += vertexCount;
            }

            MakeBatch(meshes, subsets, subsetGOs, staticBatchRootTransform, batchIndex);
        }

        static bool DisablesBatching(Material[] materials)
        {
            foreach (Material material in materials)
            {
                if (material != null && material.shader != null && material.shader.disableBatching != 0)
                    return true;
            }
            return false;
        }

        static void MakeBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes, List<MeshSubsetCombineUtility.SubMeshInstance> subsets,
                              List<GameObject> subsetGOs, Transform staticBatchRootTransform, int batchIndex)
        {
            // A lone mesh keeps its own mesh and renderer settings.
            if (meshes.Count < 2)
                return;

            string name = CombinedMeshPrefix + " (root: " + (staticBatchRootTransform != null ? staticBatchRootTransform.name : "scene") + ")";
            if (batchIndex > 0)
                name += " " + (batchIndex + 1);

            Mesh combinedMesh = StaticBatchingUtility.InternalCombineVertices(meshes.ToArray(), name);
            StaticBatchingUtility.InternalCombineIndices(subsets.ToArray(), combinedMesh);

            for (int i = 0; i < subsets.Count; i++)
            {
                GameObject go = subsetGOs[i];
                MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                filter.sharedMesh = combinedMesh;
                Renderer renderer = go.GetComponent<Renderer>();
                renderer.SetSubsetIndex(subsets[i].subMeshIndex, i);
                renderer.staticBatchRootTransform = staticBatchRootTransform;
                // Off and on again: the renderer re-registers with its new subset.
                renderer.enabled = false;
                renderer.enabled = true;
                MeshRenderer meshRenderer = renderer as MeshRenderer;
                if (meshRenderer != null)
                    meshRenderer.additionalVertexStreams = null;
            }
        }

        // Orders game objects by their renderer's material, then its lightmap.
        internal class SortGO : IComparer
        {
            int IComparer.Compare(object a, object b)
            {
                if (a == b)
                    return 0;
                Renderer left = GetRenderer(a as GameObject);
                Renderer right = GetRenderer(b as GameObject);
                int compare = GetMaterialId(left).CompareTo(GetMaterialId(right));
                if (compare == 0)
                    compare = GetLightmapIndex(left).CompareTo(GetLightmapIndex(right));
                return compare;
            }

            public static int GetMaterialId(Renderer renderer)
            {
                if (renderer == null || renderer.sharedMaterial == null)
                    return 0;
                return renderer.sharedMaterial.GetInstanceID();
            }

            public static int GetLightmapIndex(Renderer renderer)
            {
                return renderer == null ? -1 : renderer.lightmapIndex;
            }

            public static Renderer GetRenderer(GameObject go)
            {
                if (go == null)
                    return null;
                MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    return null;
                return filter.GetComponent<Renderer>();
            }
        }
    }
}
