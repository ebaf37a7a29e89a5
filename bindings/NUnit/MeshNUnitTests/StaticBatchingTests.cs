using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MeshApi
{
    // Static batching over script-made meshes: batches by material and vertex budget, lone
    // meshes left alone, material arrays cut to the submeshes, shaders that refuse batching.
    [TestFixture]
    public class StaticBatchingTests : MeshFixture
    {
        Material m_Shared;

#pragma warning disable 618
        Material NewMaterial(string shaderText)
        {
            return Keep(new Material(shaderText));
        }
#pragma warning restore 618

        const string PlainShader =
            "Shader \"Test/Batched\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
        const string UnbatchedShader =
            "Shader \"Test/Unbatched\" { SubShader { Tags { \"DisableBatching\" = \"True\" } " +
            "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";

        [SetUp]
        public void MakeSharedMaterial()
        {
            m_Shared = NewMaterial(PlainShader);
        }

        // `triangles` triangles of separate vertices per submesh.
        Mesh NewTriangles(int triangles, int subMeshCount = 1)
        {
            Mesh mesh = Keep(new Mesh());
            int vertexCount = triangles * 3 * subMeshCount;
            Vector3[] vertices = new Vector3[vertexCount];
            for (int i = 0; i < vertexCount; ++i)
                vertices[i] = new Vector3(i % 3 == 1 ? 1 : 0, i % 3 == 2 ? 1 : 0, 0);
            mesh.vertices = vertices;
            mesh.subMeshCount = subMeshCount;
            for (int s = 0; s < subMeshCount; ++s)
            {
                int[] indices = new int[triangles * 3];
                for (int i = 0; i < indices.Length; ++i)
                    indices[i] = s * triangles * 3 + i;
                mesh.SetTriangles(indices, s);
            }
            return mesh;
        }

        GameObject NewObject(string name, Mesh mesh, Vector3 position, params Material[] materials)
        {
            GameObject go = Keep(new GameObject(name));
            go.transform.position = position;
            go.AddComponent<MeshFilter>().sharedMesh = mesh;
            MeshRenderer renderer = go.AddComponent<MeshRenderer>();
            renderer.sharedMaterials = materials.Length > 0 ? materials : new[] { m_Shared };
            return go;
        }

        static Mesh MeshOf(GameObject go)
        {
            return go.GetComponent<MeshFilter>().sharedMesh;
        }

        [Test]
        public void ThreeMeshesOf30000VerticesMakeOneBatchOfTwo()
        {
            Mesh[] sources = { NewTriangles(10000), NewTriangles(10000), NewTriangles(10000) };
            GameObject[] gos = new GameObject[3];
            for (int i = 0; i < 3; ++i)
                gos[i] = NewObject("part " + i, sources[i], new Vector3(i * 10, 0, 0));
            StaticBatchingUtility.Combine(gos, null);

            List<GameObject> combined = new List<GameObject>(), alone = new List<GameObject>();
            foreach (GameObject go in gos)
                (Array.IndexOf(sources, MeshOf(go)) >= 0 ? alone : combined).Add(go);
            NAssert.AreEqual(2, combined.Count, "the first two fill the batch");
            NAssert.AreEqual(1, alone.Count, "the third starts a batch of its own, left uncombined");
            Mesh batch = MeshOf(combined[0]);
            Keep(batch);
            NAssert.AreSame(batch, MeshOf(combined[1]));
            NAssert.AreEqual("Combined Mesh (root: scene)", batch.name);
            NAssert.AreEqual(60000, batch.vertexCount);
            NAssert.AreEqual(2, batch.subMeshCount, "one submesh per source submesh");
            NAssert.IsFalse(batch.canAccess, "the combined mesh is not readable from script");
            foreach (GameObject go in combined)
                NAssert.AreEqual(batch.GetInstanceID(), go.GetComponent<Renderer>().staticBatchIndex);
            NAssert.AreEqual(0, alone[0].GetComponent<Renderer>().staticBatchIndex);

            // Already batched renderers are skipped: a second run changes nothing.
            StaticBatchingUtility.Combine(gos, null);
            foreach (GameObject go in combined)
                NAssert.AreSame(batch, MeshOf(go));
            NAssert.AreSame(sources[Array.IndexOf(gos, alone[0])], MeshOf(alone[0]));
        }

        [Test]
        public void AMeshAboveTheBudgetStandsAloneAndLaterBatchesAreNumberedFromOne()
        {
            GameObject root = Keep(new GameObject("Level"));
            // The sort puts the lower material id first: the big mesh takes that material.
            Material one = NewMaterial(PlainShader), two = NewMaterial(PlainShader);
            Material low = one.GetInstanceID() < two.GetInstanceID() ? one : two;
            Material high = low == one ? two : one;
            Mesh big = NewTriangles(21666);  // 64,998 vertices: above the batch budget alone
            GameObject first = NewObject("big", big, Vector3.zero, low);
            GameObject second = NewObject("small a", NewTriangles(2), Vector3.one, high);
            GameObject third = NewObject("small b", NewTriangles(2), Vector3.one * 2, high);
            foreach (GameObject go in new[] { first, second, third })
                go.transform.parent = root.transform;
            StaticBatchingUtility.Combine(root);

            NAssert.AreSame(big, MeshOf(first), "alone in its batch");
            Mesh batch = Keep(MeshOf(second));
            NAssert.AreSame(batch, MeshOf(third));
            // The big mesh closes an empty batch 0 before it and fills batch 1 alone: the small
            // ones are batch 2, numbered 3.
            NAssert.AreEqual("Combined Mesh (root: Level) 3", batch.name);
            NAssert.AreEqual(12, batch.vertexCount);
        }

        [Test]
        public void ObjectsOutsideTheRootAreLeftAlone()
        {
            GameObject root = Keep(new GameObject("Root"));
            GameObject a = NewObject("a", NewTriangles(1), Vector3.zero);
            GameObject b = NewObject("b", NewTriangles(1), Vector3.one);
            GameObject outside = NewObject("outside", NewTriangles(1), Vector3.zero);
            Mesh outsideMesh = MeshOf(outside);
            a.transform.parent = root.transform;
            b.transform.parent = root.transform;
            StaticBatchingUtility.Combine(root);
            NAssert.AreSame(Keep(MeshOf(a)), MeshOf(b));
            NAssert.AreEqual("Combined Mesh (root: Root)", MeshOf(a).name);
            NAssert.AreSame(outsideMesh, MeshOf(outside));
        }

        [Test]
        public void MaterialsBeyondTheSubmeshesAreCutWithAWarning()
        {
            GameObject three = NewObject("three materials", NewTriangles(1, 2), Vector3.zero, m_Shared, m_Shared, m_Shared);
            GameObject other = NewObject("other", NewTriangles(1), Vector3.one);
            string[] logged = LoggedDuring(() => StaticBatchingUtility.Combine(new[] { three, other }, null));
            NAssert.AreEqual(1, logged.Length, string.Join("\n", logged));
            StringAssert.Contains("(3)", logged[0]);
            StringAssert.Contains("(2)", logged[0]);
            NAssert.AreEqual(2, three.GetComponent<Renderer>().sharedMaterials.Length);
            Mesh batch = Keep(MeshOf(three));
            NAssert.AreSame(batch, MeshOf(other));
            NAssert.AreEqual(3, batch.subMeshCount, "two from the first mesh, one from the second");
        }

        [Test]
        public void ShadersThatRefuseBatchingKeepTheirMeshes()
        {
            Material unbatched = NewMaterial(UnbatchedShader);
            NAssert.AreNotEqual(0, unbatched.shader.disableBatching);
            GameObject a = NewObject("a", NewTriangles(1), Vector3.zero, unbatched);
            GameObject b = NewObject("b", NewTriangles(1), Vector3.one, unbatched);
            GameObject c = NewObject("c", NewTriangles(1), Vector3.zero);
            Mesh aMesh = MeshOf(a), bMesh = MeshOf(b), cMesh = MeshOf(c);
            StaticBatchingUtility.Combine(new[] { a, b, c }, null);
            NAssert.AreSame(aMesh, MeshOf(a));
            NAssert.AreSame(bMesh, MeshOf(b));
            NAssert.AreSame(cMesh, MeshOf(c), "one batchable mesh alone is not combined");
            NAssert.Throws<NullReferenceException>(() => StaticBatchingUtility.Combine(new GameObject[] { a, null }, null));
        }
    }
}
