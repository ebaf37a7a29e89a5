using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MeshApi
{
    [TestFixture]
    public class MeshTests : MeshFixture
    {
        const string TooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";

        [TestCase(65000, false)]
        [TestCase(65001, true)]
        public void VertexLimitOfTheScriptApi(int count, bool refused)
        {
            Mesh mesh = NewMesh(3);
            Vector3[] vertices = new Vector3[count];
            string[] logged = LoggedDuring(() => mesh.vertices = vertices);
            NAssert.AreEqual(refused ? new[] { TooLarge } : new string[0], logged);
            NAssert.AreEqual(refused ? 3 : count, mesh.vertexCount);
            // The list form keeps the same limit.
            logged = LoggedDuring(() => mesh.SetVertices(new List<Vector3>(vertices)));
            NAssert.AreEqual(refused ? new[] { TooLarge } : new string[0], logged);
        }

        [Test]
        public void ChannelsRoundTripAsCopies()
        {
            Mesh mesh = NewQuad();
            Vector3[] normals = { Vector3.back, Vector3.back, Vector3.back, Vector3.back };
            mesh.normals = normals;
            mesh.tangents = new[] { new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, 1), new Vector4(1, 0, 0, 1) };
            mesh.colors32 = new[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255), new Color32(1, 2, 3, 4) };
            mesh.uv2 = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0.5f, 0.25f) };
            NAssert.AreEqual(normals, mesh.normals);
            NAssert.AreEqual(new Vector4(1, 0, 0, 1), mesh.tangents[3]);
            NAssert.AreEqual(new Color32(1, 2, 3, 4), mesh.colors32[3]);
            NAssert.AreEqual(new Vector2(0.5f, 0.25f), mesh.uv2[3]);
            NAssert.AreEqual(0, mesh.uv3.Length);
            Vector3[] copy = mesh.vertices;
            copy[0] = new Vector3(9, 9, 9);
            NAssert.AreEqual(Vector3.zero, mesh.vertices[0]);
            NAssert.AreEqual(new[] { 0, 1, 2, 0, 2, 3 }, mesh.triangles);
        }

        [Test]
        public void ListFormsReadOnlyTheListsCount()
        {
            Mesh mesh = Keep(new Mesh());
            List<Vector3> vertices = new List<Vector3>(16);
            vertices.Add(Vector3.zero);
            vertices.Add(Vector3.right);
            vertices.Add(Vector3.up);
            mesh.SetVertices(vertices);
            NAssert.AreEqual(3, mesh.vertexCount);
            mesh.SetColors(new List<Color> { Color.red, Color.green, Color.blue });
            NAssert.AreEqual(Color.blue, mesh.colors[2]);
            mesh.SetTriangles(new List<int> { 0, 1, 2 }, 0);
            NAssert.AreEqual(new[] { 0, 1, 2 }, mesh.GetTriangles(0));
        }

        // A count the list's array does not hold is refused before anything is read.
        [Test]
        public void CountsPastTheBackingArrayAreRefused()
        {
            Mesh mesh = NewMesh(4);
            Exception error = CallPrivate(mesh, "SetVerticesInternal", ListClaiming<Vector3>(4, 1000));
            NAssert.IsInstanceOf<ArgumentException>(error);
            NAssert.AreEqual(4, mesh.vertexCount);
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "SetNormalsInternal", ListClaiming<Vector3>(4, 5)));
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "SetTrianglesInternal", ListClaiming<int>(3, 6), 0));
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "SetUVsInternal", new Vector2[2], 0, 2, 4));
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "SetUVsInternal", new Vector2[4], 0, 2, -1));
            // Elements of another size than the dimension says.
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "SetUVsInternal", new Vector2[4], 0, 4, 4));
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "ResizeList", new List<Vector2>(2), 3));
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "ResizeList", new List<Vector2>(2), -1));
            NAssert.AreEqual(0, mesh.uv.Length);
            mesh.uv = new Vector2[4];
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "GetUVsInternal", new Vector2[3], 0, 2));
            NAssert.IsInstanceOf<ArgumentException>(CallPrivate(mesh, "GetUVsInternal", new Vector3[4], 0, 2));
            NAssert.IsNull(CallPrivate(mesh, "GetUVsInternal", new Vector2[4], 0, 2));
        }

        [Test]
        public void GetUVsSizesTheListToTheVertexCount()
        {
            Mesh mesh = NewMesh(100);
            List<Vector2> uvs = new List<Vector2> { Vector2.one };
            mesh.GetUVs(1, uvs);
            NAssert.AreEqual(0, uvs.Count, "no second channel: the list is emptied");
            Vector2[] second = new Vector2[100];
            for (int i = 0; i < 100; ++i)
                second[i] = new Vector2(i, -i);
            mesh.uv2 = second;
            mesh.GetUVs(1, uvs);
            NAssert.AreEqual(100, uvs.Count);
            NAssert.That(uvs.Capacity, Is.GreaterThanOrEqualTo(100));
            NAssert.AreEqual(new Vector2(99, -99), uvs[99]);
            // Three floats per vertex read back the stored two and a zero.
            List<Vector3> wide = new List<Vector3>();
            mesh.GetUVs(1, wide);
            NAssert.AreEqual(new Vector3(7, -7, 0), wide[7]);
            NAssert.Throws<ArgumentException>(() => mesh.GetUVs(0, (List<Vector2>)null));
            // Channels outside 0 ... 3 have nothing.
            mesh.GetUVs(7, uvs);
            NAssert.AreEqual(0, uvs.Count);
            mesh.GetUVs(-1, uvs);
            NAssert.AreEqual(0, uvs.Count);
        }

        [Test]
        public void SetUVsOfTheWrongLengthKeepTheOldOnes()
        {
            Mesh mesh = NewQuad();
            Vector2[] old = { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
            mesh.uv = old;
            string[] logged = LoggedDuring(() => mesh.SetUVs(0, new List<Vector2> { Vector2.one, Vector2.one, Vector2.one }));
            NAssert.AreEqual(new[] { "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array." }, logged);
            NAssert.AreEqual(old, mesh.uv);
            mesh.SetUVs(2, new List<Vector4> { Vector4.one, Vector4.one, Vector4.one, new Vector4(1, 2, 3, 4) });
            List<Vector4> read = new List<Vector4>();
            mesh.GetUVs(2, read);
            NAssert.AreEqual(new Vector4(1, 2, 3, 4), read[3]);
            NAssert.Throws<NullReferenceException>(() => mesh.SetUVs(0, (List<Vector2>)null));
        }

        [Test]
        public void UnreadableMeshesRefuseScriptAccess()
        {
            Mesh mesh = NewQuad();
            mesh.name = "Rock";
            mesh.UploadMeshData(true);
            NAssert.IsFalse(mesh.isReadable);
            Vector3[] vertices = null;
            string[] logged = LoggedDuring(() => vertices = mesh.vertices);
            NAssert.AreEqual(new[] { "Not allowed to access vertices on mesh 'Rock'" }, logged);
            NAssert.AreEqual(0, vertices.Length);
            logged = LoggedDuring(() => mesh.GetTriangles(0));
            NAssert.AreEqual(new[] { "Not allowed to call GetTriangles() on mesh 'Rock'" }, logged);
            List<Vector2> uvs = new List<Vector2> { Vector2.one };
            logged = LoggedDuring(() => mesh.GetUVs(0, uvs));
            NAssert.AreEqual(new[] { "Not allowed to access uv on mesh 'Rock'" }, logged);
            NAssert.AreEqual(0, uvs.Count);
            logged = LoggedDuring(() => mesh.MarkDynamic());
            NAssert.AreEqual(0, logged.Length, "MarkDynamic is silent on an unreadable mesh");
            // A readable mesh without positions answers empty without a message.
            Mesh empty = Keep(new Mesh());
            logged = LoggedDuring(() => vertices = empty.vertices);
            NAssert.AreEqual(0, logged.Length);
            NAssert.AreEqual(0, vertices.Length);
        }

        [Test]
        public void SubmeshesAndTopologies()
        {
            Mesh mesh = NewQuad();
            mesh.subMeshCount = 3;
            mesh.SetIndices(new[] { 0, 1, 1, 2 }, MeshTopology.Lines, 1);
            NAssert.AreEqual(MeshTopology.Lines, mesh.GetTopology(1));
            NAssert.AreEqual(new[] { 0, 1, 1, 2 }, mesh.GetIndices(1));
            mesh.triangles = new[] { 0, 1, 2 };
            NAssert.AreEqual(1, mesh.subMeshCount, "set_triangles leaves one submesh");
            int topology = -5;
            string[] logged = LoggedDuring(() => topology = (int)mesh.GetTopology(-1));
            NAssert.AreEqual(new[] { "Failed getting topology. Submesh index is out of bounds." }, logged);
            NAssert.AreEqual(0, topology);
            logged = LoggedDuring(() => mesh.subMeshCount = -1);
            NAssert.AreEqual(new[] { "subMeshCount can't be set to negative value" }, logged);
            NAssert.AreEqual(1, mesh.subMeshCount);
            mesh.subMeshCount = 0;
            NAssert.AreEqual(0, mesh.subMeshCount);
            logged = LoggedDuring(() => mesh.SetTriangles(new[] { 0, 1 }, 5));
            NAssert.AreEqual(new[] { "Failed setting triangles. Submesh index is out of bounds." }, logged);
        }

        [Test]
        public void BoundsBindPosesAndBoneWeightsRoundTrip()
        {
            Mesh mesh = NewQuad();
            NAssert.AreEqual(new Bounds(new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0)), mesh.bounds);
            mesh.bounds = new Bounds(Vector3.one, Vector3.one * 4);
            NAssert.AreEqual(new Vector3(2, 2, 2), mesh.bounds.extents);
            BoneWeight weight = new BoneWeight();
            weight.weight0 = 0.75f;
            weight.weight1 = 0.25f;
            weight.boneIndex1 = 1;
            mesh.boneWeights = new[] { weight, weight, weight, weight };
            mesh.bindposes = new[] { Matrix4x4.identity, Matrix4x4.Scale(new Vector3(2, 2, 2)) };
            NAssert.AreEqual(weight, mesh.boneWeights[2]);
            NAssert.AreEqual(2, mesh.bindposes.Length);
            NAssert.AreEqual(Matrix4x4.Scale(new Vector3(2, 2, 2)), mesh.bindposes[1]);
        }

        [Test]
        public void CombiningAppliesMatricesAndMergesSubmeshes()
        {
            Mesh quad = NewQuad();
            CombineInstance left = new CombineInstance(), right = new CombineInstance();
            left.mesh = quad;
            left.transform = Matrix4x4.identity;
            right.mesh = quad;
            right.transform = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.identity, Vector3.one);
            Mesh combined = Keep(new Mesh());
            combined.CombineMeshes(new[] { left, right });
            NAssert.AreEqual(8, combined.vertexCount);
            NAssert.AreEqual(1, combined.subMeshCount);
            NAssert.AreEqual(new Vector3(6, 1, 0), combined.vertices[6]);
            combined.CombineMeshes(new[] { left, right }, false, false);
            NAssert.AreEqual(2, combined.subMeshCount);
            NAssert.AreEqual(new Vector3(1, 1, 0), combined.vertices[6]);
            // An instance without a mesh reaches the engine as null, which reports it.
            CombineInstance empty = new CombineInstance();
            empty.mesh = null;
            NAssert.IsNull(empty.mesh);
            string[] logged = LoggedDuring(() => combined.CombineMeshes(new[] { left, empty }));
            NAssert.That(logged, Has.Some.EqualTo("Combine mesh instance 1 is null."));
        }

        [Test]
        public void CombineInstanceOfADestroyedMeshStoresNone()
        {
            Mesh doomed = NewQuad();
            Object.DestroyImmediate(doomed);
            CombineInstance instance = new CombineInstance();
            instance.mesh = doomed;
            NAssert.IsNull(instance.mesh);
        }
    }
}
