using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    [TestFixture]
    public class VertexHelperTests : UIFixture
    {
        static VertexHelper WithVertices(int count)
        {
            VertexHelper vh = new VertexHelper();
            for (int i = 0; i < count; i++)
                vh.AddVert(new Vector3(i, 0, 0), new Color32(255, 255, 255, 255), Vector2.zero);
            return vh;
        }

        [TestCase(64999, true)]
        [TestCase(65000, false)]
        public void AMeshHoldsAtMost64999Vertices(int count, bool fits)
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { Vector3.one, Vector3.one, Vector3.one };
            mesh.triangles = new[] { 0, 1, 2 };
            using (VertexHelper vh = WithVertices(count))
            {
                vh.AddTriangle(0, 1, 2);
                if (fits)
                {
                    vh.FillMesh(mesh);
                    NAssert.AreEqual(count, mesh.vertexCount);
                    NAssert.AreEqual(new Vector3(count - 1, 0, 0), mesh.vertices[count - 1]);
                }
                else
                {
                    NAssert.Throws<ArgumentException>(() => vh.FillMesh(mesh));
                    NAssert.AreEqual(0, mesh.vertexCount, "left cleared");
                }
            }
        }

        [Test]
        public void TrianglesAfterQuadsTakeAbsoluteIndices()
        {
            UIVertex[] quad = new UIVertex[4];
            for (int i = 0; i < 4; i++)
            {
                quad[i] = UIVertex.simpleVert;
                quad[i].position = new Vector3(i, i, 0);
            }
            using (VertexHelper vh = new VertexHelper())
            {
                vh.AddUIVertexQuad(quad);
                vh.AddUIVertexQuad(quad);
                vh.AddVert(new Vector3(9, 9, 0), new Color32(0, 0, 0, 255), Vector2.one);
                vh.AddTriangle(8, 0, 4);
                NAssert.AreEqual(9, vh.currentVertCount);
                NAssert.AreEqual(15, vh.currentIndexCount);
                List<UIVertex> stream = new List<UIVertex>();
                vh.GetUIVertexStream(stream);
                NAssert.AreEqual(15, stream.Count);
                NAssert.AreEqual(new Vector3(2, 2, 0), stream[8].position, "second quad's first triangle ends at its vertex 2");
                NAssert.AreEqual(new Vector3(9, 9, 0), stream[12].position);
                NAssert.AreEqual(new Vector3(0, 0, -1), stream[12].normal, "default normal");
                NAssert.AreEqual(new Vector4(1, 0, 0, -1), stream[12].tangent, "default tangent");

                UIVertex read = new UIVertex();
                vh.PopulateUIVertex(ref read, 5);
                NAssert.AreEqual(new Vector3(1, 1, 0), read.position);
                read.position = new Vector3(7, 7, 7);
                vh.SetUIVertex(read, 5);
                vh.PopulateUIVertex(ref read, 5);
                NAssert.AreEqual(new Vector3(7, 7, 7), read.position);

                vh.AddUIVertexTriangleStream(stream);
                NAssert.AreEqual(15, vh.currentVertCount, "a triangle list replaces the geometry");
                NAssert.AreEqual(15, vh.currentIndexCount);
                NAssert.Throws<IndexOutOfRangeException>(() => vh.AddUIVertexQuad(new UIVertex[3]));
            }
        }

        [Test]
        public void AHelperFromAMeshTakesSubMeshZeroOnly()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { Vector3.zero, Vector3.up, Vector3.right, Vector3.one };
            mesh.colors32 = new Color32[4];
            mesh.uv = new Vector2[4];
            mesh.uv2 = new Vector2[4];
            mesh.normals = new Vector3[4];
            mesh.tangents = new Vector4[4];
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new[] { 0, 1, 2 }, 0);
            mesh.SetTriangles(new[] { 1, 2, 3 }, 1);
            using (VertexHelper vh = new VertexHelper(mesh))
            {
                NAssert.AreEqual(4, vh.currentVertCount);
                NAssert.AreEqual(3, vh.currentIndexCount);
                vh.Clear();
                NAssert.AreEqual(0, vh.currentVertCount);
                NAssert.AreEqual(0, vh.currentIndexCount);
            }
        }
    }
}
