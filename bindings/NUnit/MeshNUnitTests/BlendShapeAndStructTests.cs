using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.MeshApi
{
    [TestFixture]
    public class BlendShapeTests : MeshFixture
    {
        static Vector3[] Deltas(int count, float x)
        {
            Vector3[] deltas = new Vector3[count];
            for (int i = 0; i < count; ++i)
                deltas[i] = new Vector3(x, 0, 0);
            return deltas;
        }

        [Test]
        public void FramesGoToTheNewestShapeInIncreasingWeight()
        {
            Mesh mesh = NewQuad();
            mesh.AddBlendShapeFrame("A", 50, Deltas(4, 1), null, null);
            mesh.AddBlendShapeFrame("B", 100, Deltas(4, 2), null, null);
            ArgumentException error = NAssert.Throws<ArgumentException>(() => mesh.AddBlendShapeFrame("A", 75, Deltas(4, 3), null, null));
            NAssert.AreEqual("Blend shape name already exists", error.Message);
            error = NAssert.Throws<ArgumentException>(() => mesh.AddBlendShapeFrame("B", 100, Deltas(4, 3), null, null));
            NAssert.AreEqual("Blend shape frame weight must be greather than previous frame weight", error.Message);
            mesh.AddBlendShapeFrame("B", 101, Deltas(4, 4), null, null);
            NAssert.AreEqual(2, mesh.blendShapeCount);
            NAssert.AreEqual(1, mesh.GetBlendShapeIndex("B"));
            NAssert.AreEqual(-1, mesh.GetBlendShapeIndex("C"));
            NAssert.AreEqual("B", mesh.GetBlendShapeName(1));
            NAssert.AreEqual(1, mesh.GetBlendShapeFrameCount(0));
            NAssert.AreEqual(2, mesh.GetBlendShapeFrameCount(1));
            NAssert.AreEqual(101f, mesh.GetBlendShapeFrameWeight(1, 1));
            Vector3[] vertices = new Vector3[4];
            mesh.GetBlendShapeFrameVertices(1, 1, vertices, null, null);
            NAssert.AreEqual(new Vector3(4, 0, 0), vertices[2]);
            mesh.ClearBlendShapes();
            NAssert.AreEqual(0, mesh.blendShapeCount);
        }

        [Test]
        public void IndicesAndLengthsAreChecked()
        {
            Mesh mesh = NewQuad();
            mesh.AddBlendShapeFrame("A", 10, Deltas(4, 1), Deltas(4, 0), null);
            string[] cases =
            {
                Message(() => mesh.GetBlendShapeName(1)),
                Message(() => mesh.GetBlendShapeFrameCount(-1)),
                Message(() => mesh.GetBlendShapeFrameWeight(0, 1)),
                Message(() => mesh.GetBlendShapeFrameVertices(0, 0, new Vector3[3], null, null)),
                Message(() => mesh.GetBlendShapeFrameVertices(0, 0, new Vector3[4], new Vector3[5], null)),
                Message(() => mesh.AddBlendShapeFrame("B", 10, Deltas(3, 1), null, null)),
                Message(() => mesh.AddBlendShapeFrame("B", 10, Deltas(4, 1), null, new Vector3[2])),
            };
            NAssert.AreEqual(new[]
            {
                "Blend shape index out of range.",
                "Blend shape index out of range.",
                "Blend shape frame index out of range.",
                "GetBlendShapeFrameVertices() output arrays size must match mesh vertex count",
                "GetBlendShapeFrameVertices() output arrays size must match mesh vertex count",
                "AddBlendShape() input arrays size must match mesh vertex count",
                "AddBlendShape() input arrays size must match mesh vertex count",
            }, cases);
            NAssert.AreEqual(1, mesh.blendShapeCount, "a refused frame changes nothing");
        }

        static string Message(TestDelegate call)
        {
            return NAssert.Throws<ArgumentException>(call).Message;
        }
    }

    [TestFixture]
    public class MeshStructTests
    {
        static BoneWeight Weight(float weight0)
        {
            BoneWeight weight = new BoneWeight();
            weight.weight0 = weight0;
            weight.weight1 = 0.5f;
            weight.boneIndex0 = 3;
            weight.boneIndex3 = 7;
            return weight;
        }

        [Test]
        public void BoneWeightEqualityIsTolerantOnlyForTheOperator()
        {
            BoneWeight a = Weight(0.5f), b = Weight(0.500001f);
            NAssert.IsTrue(a == b);
            NAssert.IsFalse(a != b);
            NAssert.IsFalse(a.Equals(b));
            NAssert.IsTrue(a.Equals(Weight(0.5f)));
            NAssert.AreEqual(a.GetHashCode(), Weight(0.5f).GetHashCode());
            NAssert.IsFalse(a.Equals(new Vector4(0.5f, 0.5f, 0, 0)));
            NAssert.IsFalse(a.Equals(null));
            BoneWeight otherBone = Weight(0.5f);
            otherBone.boneIndex2 = 1;
            NAssert.IsFalse(a == otherBone);
        }

        [Test]
        public void BoneWeightHashMixesEveryField()
        {
            BoneWeight weight = Weight(0.5f);
            int expected = 3 ^ (0 << 2) ^ (0 >> 2) ^ (7 >> 1) ^ (0.5f.GetHashCode() << 5) ^ (0.5f.GetHashCode() << 4) ^
                           (0f.GetHashCode() >> 4) ^ (0f.GetHashCode() >> 3);
            NAssert.AreEqual(expected, weight.GetHashCode());
        }
    }
}
