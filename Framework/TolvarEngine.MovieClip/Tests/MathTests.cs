using System;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    [TestFixture]
    public class MathTests
    {
        const float Pi = 3.1415927f;

        [TestCase(0f, 0f, 1f, 1f)]
        [TestCase(0.5f, 0.5f, 2f, 3f)]
        [TestCase(-0.5f, 1.2f, 1f, 0.5f)]
        [TestCase(2.5f, -2.5f, 1.5f, 1.5f)]
        [TestCase(3.1415927f, -1.5707964f, 1f, 2f)]
        [TestCase(1.5707964f, 3f, 0.25f, 4f)]
        public void MatrixRoundTripKeepsTheTransform(float skewX, float skewY, float scaleX, float scaleY)
        {
            foreach (bool negative in new[] { false, true })
            {
                Transform2D t = new Transform2D(10, -20, skewX, skewY, negative ? -scaleX : scaleX, scaleY);
                Matrix3x2 m;
                Transform2D.ToMatrix(t, out m);
                Transform2D back;
                Matrix3x2.ToTransform(m, out back, !negative, true);
                Assert.AreEqual(t.x, back.x, 1e-5);
                Assert.AreEqual(t.y, back.y, 1e-5);
                Assert.AreEqual(t.scaleX, back.scaleX, 1e-4);
                Assert.AreEqual(t.scaleY, back.scaleY, 1e-4);
                // Under a negated scale the angle comes back as its opposite direction.
                Matrix3x2 again;
                Transform2D.ToMatrix(back, out again);
                AssertMatrix(m, again, 1e-4f);
                if (!negative)
                {
                    // pi may come back as -pi: the same angle.
                    Assert.AreEqual(Transform2D.NormalizeRotation(t.skewX), Transform2D.NormalizeRotation(back.skewX), 1e-3);
                    Assert.AreEqual(Transform2D.NormalizeRotation(t.skewY), Transform2D.NormalizeRotation(back.skewY), 1e-3);
                }
            }
        }

        static void AssertMatrix(Matrix3x2 e, Matrix3x2 a, float tolerance)
        {
            Assert.AreEqual(e.a, a.a, tolerance); Assert.AreEqual(e.b, a.b, tolerance);
            Assert.AreEqual(e.c, a.c, tolerance); Assert.AreEqual(e.d, a.d, tolerance);
            Assert.AreEqual(e.tx, a.tx, tolerance); Assert.AreEqual(e.ty, a.ty, tolerance);
        }

        [Test]
        public void InvertOfASingularMatrixKeepsOnlyTheNegatedTranslation()
        {
            Matrix3x2 m = new Matrix3x2 { a = 2, b = 4, c = 1, d = 2, tx = 3, ty = -5 };
            Matrix3x2.Invert(ref m);
            AssertMatrix(new Matrix3x2 { tx = -3, ty = 5 }, m, 0);
        }

        [Test]
        public void InvertOfATinyDeterminantIsNormal()
        {
            Matrix3x2 m = new Matrix3x2 { a = 1e-15f, d = 1e-15f, tx = 1e-15f, ty = 2e-15f };
            Matrix3x2 original = m;
            Matrix3x2.Invert(ref m);
            Assert.AreEqual(1e15, m.a, 1e10);
            Assert.AreEqual(-1, m.tx, 1e-5);
            Assert.AreEqual(-2, m.ty, 1e-5);
            Matrix3x2.Concat(ref m, original);
            AssertMatrix(new Matrix3x2 { a = 1, d = 1 }, m, 1e-5f);
        }

        [TestCase(3.1415927f, 3.1415927f)]
        [TestCase(-3.1415927f, 3.1415927f)]
        [TestCase(9.424778f, 3.1415927f)]
        [TestCase(0f, 0f)]
        [TestCase(7f, 0.7168147f)]
        [TestCase(-4f, 2.2831853f)]
        public void NormalizeRotationWrapsIntoTheHalfOpenRange(float r, float expected)
        {
            Assert.AreEqual(expected, Transform2D.NormalizeRotation(r), 1e-5);
        }

        [TestCase(7f, 0.7168147f)]
        [TestCase(10f, 3.7168145f)]
        [TestCase(-7f, -0.7168147f)]
        [TestCase(1f, 1f)]
        public void NormalizeRadianCorrectsOneStepOnly(float r, float expected)
        {
            Assert.AreEqual(expected, Bone.NormalizeRadian(r), 1e-5);
        }

        [Test]
        public void ConcatAppliesTheFirstMatrixFirst()
        {
            Matrix3x2 m, n;
            Transform2D.ToMatrix(new Transform2D(3, 4, 0.3f, 0.3f, 2, 1), out m);
            Transform2D.ToMatrix(new Transform2D(-1, 2, -1.1f, -1.0f, 1, 3), out n);
            Vector2 p = new Vector2(5, -7);
            Vector2 stepwise = p;
            Matrix3x2.Transform(m, ref stepwise);
            Matrix3x2.Transform(n, ref stepwise);
            Matrix3x2.Concat(ref m, n);
            Matrix3x2.Transform(m, ref p);
            Assert.AreEqual(stepwise.x, p.x, 1e-4);
            Assert.AreEqual(stepwise.y, p.y, 1e-4);
        }

        [Test]
        public void ScaleAndRotateActAfterTheMatrixWithTranslation()
        {
            Matrix3x2 m = new Matrix3x2 { a = 1, d = 1, tx = 1, ty = 0 };
            Matrix3x2.Rotate(ref m, Pi / 2);
            Matrix3x2.Scale(ref m, 2, 3);
            Vector2 p = new Vector2(1, 0);
            Matrix3x2.Transform(m, ref p);
            // (1,0) -> translate (2,0) -> rotate (0,2) -> scale (0,6)
            Assert.AreEqual(0, p.x, 1e-5);
            Assert.AreEqual(6, p.y, 1e-5);
        }

        [Test]
        public void ColorConcatAddsOffsetsAndMultipliesMultipliers()
        {
            ColorTransform v = new ColorTransform { offset = new Color(0.1f, 0.2f, 0.3f, 0.4f), multiplier = new Vector4(0.5f, 2, 3, 0.25f) };
            ColorTransform id = ColorTransform.identity;
            ColorTransform.Concat(ref id, v);
            Assert.IsTrue(ColorTransform.IsEqual(id, v));
            ColorTransform w = v;
            ColorTransform.Concat(ref w, v);
            Assert.AreEqual(0.8f, w.offset.a, 1e-6);
            Assert.AreEqual(4f, w.multiplier.y, 1e-6);
            ColorTransform d;
            ColorTransform.Minus(out d, w, v);
            Assert.AreEqual(0.4f, d.offset.a, 1e-6);
            Assert.AreEqual(2f, d.multiplier.y, 1e-6);
            Assert.IsFalse(ColorTransform.IsEqual(w, v));
        }

        [Test]
        public void TextFormsNameEveryField()
        {
            Assert.AreEqual("x = 1, y = 2, skewX = 3, skewY = 4, scaleX = 5, scaleY = 6", new Transform2D(1, 2, 3, 4, 5, 6).ToString());
            StringAssert.StartsWith("a = 1, b = 0, c = 0, d = 1", new Matrix3x2 { a = 1, d = 1 }.ToString());
        }
    }
}
