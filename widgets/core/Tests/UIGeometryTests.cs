using NUnit.Framework;
using VuzerAroved;

namespace WidgetsCoreTests
{
    [TestFixture]
    public class UIGeometryTests
    {
        static UIGeometry Quad(Color32 colour)
        {
            UIGeometry geometry = new UIGeometry();
            Vector3[] corners = { new Vector3(0f, 0f), new Vector3(0f, 10f), new Vector3(20f, 10f), new Vector3(20f, 0f) };
            foreach (Vector3 corner in corners)
            {
                geometry.vertices.Add(corner);
                geometry.texCoords.Add(new Vector2(corner.x / 20f, corner.y / 10f));
                geometry.colors.Add(colour);
            }
            return geometry;
        }

        [Test]
        public void ApplyTransformMovesTheQuadsIntoPanelSpace()
        {
            UIGeometry geometry = Quad(new Color32(1, 2, 3, 4));
            Assert.IsTrue(geometry.hasVertices);
            Assert.IsFalse(geometry.hasTransformed);
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(5f, 6f, 7f), Quaternion.Euler(0f, 0f, 90f), new Vector3(2f, 2f, 2f));
            geometry.ApplyTransform(m);
            Assert.IsTrue(geometry.hasTransformed);
            Vector3 moved = geometry.panelVertices[2];
            Assert.AreEqual(5f - 20f, moved.x, 1e-4f);
            Assert.AreEqual(6f + 40f, moved.y, 1e-4f);
            Assert.AreEqual(7f, moved.z, 1e-4f);
            Assert.AreEqual(-1f, geometry.panelNormal.z, 1e-5f, "the back axis, not scaled");
            Assert.AreEqual(1f, geometry.panelTangent.y, 1e-5f, "the right axis turned by 90 degrees");
            Assert.AreEqual(-1f, geometry.panelTangent.w);
        }

        [Test]
        public void AnEmptyGeometryKeepsItsNormalAndWritesNothing()
        {
            UIGeometry geometry = Quad(new Color32(9, 9, 9, 9));
            geometry.ApplyTransform(Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0f, 0f, 90f), Vector3.one));
            Vector4 tangent = geometry.panelTangent;
            geometry.Clear();
            Assert.IsFalse(geometry.hasVertices);
            geometry.ApplyTransform(Matrix4x4.identity);
            Assert.AreEqual(tangent, geometry.panelTangent);

            BetterList<Vector3> v = new BetterList<Vector3>();
            geometry.WriteToBuffers(v, new BetterList<Vector2>(), new BetterList<Color32>(), null, null);
            Assert.AreEqual(0, v.size);
        }

        [Test]
        public void WriteToBuffersAppendsOneNormalAndTangentPerVertexOnlyWhenAsked()
        {
            UIGeometry first = Quad(new Color32(1, 1, 1, 1));
            UIGeometry second = Quad(new Color32(2, 2, 2, 2));
            first.ApplyTransform(Matrix4x4.identity);
            second.ApplyTransform(Matrix4x4.TRS(new Vector3(100f, 0f, 0f), Quaternion.identity, Vector3.one));

            BetterList<Vector3> v = new BetterList<Vector3>();
            BetterList<Vector2> u = new BetterList<Vector2>();
            BetterList<Color32> c = new BetterList<Color32>();
            BetterList<Vector3> n = new BetterList<Vector3>();
            BetterList<Vector4> t = new BetterList<Vector4>();
            first.WriteToBuffers(v, u, c, n, t);
            second.WriteToBuffers(v, u, c, null, null);
            Assert.AreEqual(8, v.size);
            Assert.AreEqual(8, u.size);
            Assert.AreEqual(8, c.size);
            Assert.AreEqual(4, n.size, "only the batch that asked got normals");
            Assert.AreEqual(4, t.size);
            Assert.AreEqual(120f, v[6].x);
            Assert.AreEqual(2, c[7].r);
            Assert.AreEqual(new Vector2(1f, 1f), u[6]);
        }

        // The panel-space copy is the engine's point transform of each vertex, and the axes its
        // direction transform normalized; a matrix that flattens the axes gives zero vectors.
        [TestCase(2f, 3f, 4f)]
        [TestCase(0f, 0f, 0f)]
        public void TheTransformedQuadsAreTheEnginesPointAndDirectionTransforms(float sx, float sy, float sz)
        {
            UIGeometry geometry = new UIGeometry();
            for (int i = 0; i < 9; ++i)
                foreach (Vector3 corner in Quad(new Color32(0, 0, 0, 255)).vertices)
                    geometry.vertices.Add(corner + new Vector3(i * 7.25f, i * -3.5f, 0.125f));
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(10.5f, -4f, 2f), Quaternion.Euler(10f, 20f, 30f), new Vector3(sx, sy, sz));
            geometry.ApplyTransform(m);
            Assert.AreEqual(36, geometry.panelVertices.size);
            Assert.AreEqual(64, geometry.panelVertices.buffer.Length, "grown as 36 Adds would grow it");
            for (int i = 0; i < 36; ++i)
                Assert.AreEqual(m.MultiplyPoint3x4(geometry.vertices[i]), geometry.panelVertices[i], "vertex " + i);
            Vector3 normal = m.MultiplyVector(Vector3.back).normalized;
            Vector3 tangent = m.MultiplyVector(Vector3.right).normalized;
            Assert.AreEqual(0f, (normal - geometry.panelNormal).magnitude, 1e-6f);
            Assert.AreEqual(0f, (tangent - (Vector3)geometry.panelTangent).magnitude, 1e-6f);
        }

        // One geometry moved through matrices one after another, some sharing their axes with the
        // one before (a move, the same matrix again): after each, its points and axes are those of
        // that matrix.
        [Test]
        public void EachTransformGivesThePointsAndAxesOfItsOwnMatrix()
        {
            Matrix4x4 turned = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.Euler(0f, 0f, 30f), Vector3.one);
            Matrix4x4[] matrices =
            {
                turned,
                turned,
                Matrix4x4.TRS(new Vector3(-8f, 5f, 0f), Quaternion.Euler(0f, 0f, 30f), Vector3.one),
                Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(40f, 0f, -75f), new Vector3(3f, 1f, 0.5f)),
                Matrix4x4.identity,
                Matrix4x4.TRS(Vector3.zero, Quaternion.identity, Vector3.zero),
                turned,
            };
            UIGeometry geometry = Quad(new Color32(5, 6, 7, 8));
            for (int step = 0; step < matrices.Length; ++step)
            {
                Matrix4x4 m = matrices[step];
                geometry.ApplyTransform(m);
                for (int i = 0; i < 4; ++i)
                    Assert.AreEqual(m.MultiplyPoint3x4(geometry.vertices[i]), geometry.panelVertices[i], "step " + step + ", vertex " + i);
                Vector3 normal = m.MultiplyVector(Vector3.back).normalized;
                Vector3 tangent = m.MultiplyVector(Vector3.right).normalized;
                Assert.AreEqual(0f, (normal - geometry.panelNormal).magnitude, 1e-6f, "normal at step " + step);
                Assert.AreEqual(0f, (tangent - (Vector3)geometry.panelTangent).magnitude, 1e-6f, "tangent at step " + step);
                Assert.AreEqual(-1f, geometry.panelTangent.w);
            }
        }

        // A nine-slice's 36 vertices appended behind what a batch holds already, twice: every
        // stream keeps its order, and the storage grows as that many Adds would grow it.
        [Test]
        public void WriteToBuffersAppendsLongGeometriesBehindTheBatch()
        {
            UIGeometry geometry = new UIGeometry();
            for (int i = 0; i < 36; ++i)
            {
                geometry.vertices.Add(new Vector3(i, -i, 0.5f));
                geometry.texCoords.Add(new Vector2(i / 36f, 1f - i / 36f));
                geometry.colors.Add(new Color32((byte)i, (byte)(2 * i), 7, 255));
            }
            geometry.ApplyTransform(Matrix4x4.TRS(new Vector3(100f, 0f, 0f), Quaternion.identity, Vector3.one));
            BetterList<Vector3> v = new BetterList<Vector3>();
            BetterList<Vector2> u = new BetterList<Vector2>();
            BetterList<Color32> c = new BetterList<Color32>();
            for (int i = 0; i < 5; ++i)
            {
                v.Add(Vector3.one);
                u.Add(Vector2.one);
                c.Add(new Color32(9, 9, 9, 9));
            }
            geometry.WriteToBuffers(v, u, c, null, null);
            geometry.WriteToBuffers(v, u, c, null, null);
            Assert.AreEqual(77, v.size);
            Assert.AreEqual(77, u.size);
            Assert.AreEqual(77, c.size);
            Assert.AreEqual(128, v.buffer.Length, "grown as 77 Adds would grow it");
            Assert.AreEqual(Vector3.one, v[4]);
            for (int copy = 0; copy < 2; ++copy)
                for (int i = 0; i < 36; ++i)
                {
                    int at = 5 + copy * 36 + i;
                    Assert.AreEqual(new Vector3(100f + i, -i, 0.5f), v[at], "vertex " + at);
                    Assert.AreEqual(geometry.texCoords[i], u[at], "texture coordinate " + at);
                    Assert.AreEqual(geometry.colors[i], c[at], "colour " + at);
                }
        }
    }
}
