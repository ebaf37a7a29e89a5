using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Points, vectors and directions between world and local space, and the matrices.
    [TestFixture]
    public class TransformConversionTests : TransformFixture
    {
        Transform m_Child;

        // A child under a moved, turned and scaled parent, itself moved and non-uniformly scaled.
        [SetUp]
        public void MakeAPosedChain()
        {
            Transform parent = Make("parent");
            parent.position = new Vector3(10, 0, 0);
            parent.rotation = Quaternion.Euler(0, 90, 0);
            parent.localScale = new Vector3(2, 2, 2);
            m_Child = Make("child", parent);
            m_Child.localPosition = new Vector3(0, 1, 0);
            m_Child.localScale = new Vector3(1, 3, 1);
        }

        [Test]
        public void PointsTakeTranslationRotationAndScale()
        {
            // (1, 0, 0) -> scaled (1,0,0) -> +local (1,1,0) -> parent scale (2,2,0) -> turn (0,2,-2) -> +(10,0,0)
            AreNear(new Vector3(10, 2, -2), m_Child.TransformPoint(new Vector3(1, 0, 0)), "TransformPoint");
            AreNear(new Vector3(10, 2, -2), m_Child.TransformPoint(1, 0, 0), "float form");
            AreNear(new Vector3(1, 0, 0), m_Child.InverseTransformPoint(new Vector3(10, 2, -2)), "InverseTransformPoint");
            AreNear(new Vector3(1, 0, 0), m_Child.InverseTransformPoint(10, 2, -2), "float form");
        }

        [Test]
        public void VectorsTakeRotationAndScaleButNoTranslation()
        {
            AreNear(new Vector3(0, 6, 0), m_Child.TransformVector(new Vector3(0, 1, 0)), "y scaled by 3 and 2");
            AreNear(new Vector3(0, 0, -2), m_Child.TransformVector(1, 0, 0), "float form");
            AreNear(new Vector3(0, 1, 0), m_Child.InverseTransformVector(new Vector3(0, 6, 0)), "inverse");
            AreNear(new Vector3(1, 0, 0), m_Child.InverseTransformVector(0, 0, -2), "inverse float form");
        }

        [Test]
        public void DirectionsTakeRotationOnly()
        {
            AreNear(new Vector3(0, 0, -1), m_Child.TransformDirection(new Vector3(1, 0, 0)), "x turns into -z");
            AreNear(new Vector3(0, 0, -1), m_Child.TransformDirection(1, 0, 0), "float form");
            AreNear(new Vector3(1, 0, 0), m_Child.InverseTransformDirection(new Vector3(0, 0, -1)), "inverse");
            AreNear(new Vector3(1, 0, 0), m_Child.InverseTransformDirection(0, 0, -1), "inverse float form");
        }

        [Test]
        public void MatricesAgreeWithTheConversionsAndInvertEachOther()
        {
            Matrix4x4 toWorld = m_Child.localToWorldMatrix;
            Matrix4x4 toLocal = m_Child.worldToLocalMatrix;
            Vector3 p = new Vector3(0.5f, -2, 3);
            AreNear(m_Child.TransformPoint(p), toWorld.MultiplyPoint3x4(p), 1e-4f, "localToWorld");
            AreNear(m_Child.InverseTransformPoint(p), toLocal.MultiplyPoint3x4(p), 1e-4f, "worldToLocal");
            Matrix4x4 product = toLocal * toWorld;
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    Assert.AreEqual(row == column ? 1f : 0f, product[row, column], 1e-4f, "[" + row + "," + column + "]");
        }
    }
}
