using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace GLNUnitTests
{
    // GL on the headless OpenGL ES device: matrices and their stacks, clears read back from the
    // back buffer, and the device's conventions.
    [TestFixture]
    public class GLDeviceTests
    {
        const int kSize = 64;

        [SetUp]
        public void Device()
        {
            Assert.IsTrue(Engine.StartGraphics(kSize, kSize), "the headless OpenGL ES device");
            // The stacks are the process's: each test starts at their bottom, whatever ran before.
            Engine.BeginLogCapture();
            for (int i = 0; i < 20; i++)
                GL.PopMatrix();
            Engine.EndLogCapture();
            GL.LoadIdentity();
            GL.MultMatrix(Matrix4x4.identity);
        }

        static Matrix4x4 Translation(float x, float y, float z)
        {
            return Matrix4x4.TRS(new Vector3(x, y, z), Quaternion.identity, Vector3.one);
        }

        [Test]
        public void MultMatrixReplacesTheWorldMatrix()
        {
            Matrix4x4 m = Translation(1, 2, 3);
            GL.MultMatrix(m);
            GL.MultMatrix(m);
            Assert.AreEqual(m, GL.modelview, "m, not m x m");
        }

        [Test]
        public void PopMatrixRestoresWhatPushMatrixSaved()
        {
            Matrix4x4 saved = Translation(4, 0, 0);
            GL.modelview = saved;
            GL.LoadProjectionMatrix(Matrix4x4.Ortho(0, 1, 0, 1, -1, 1));
            GL.PushMatrix();
            GL.modelview = Translation(0, 9, 0);
            GL.LoadProjectionMatrix(Matrix4x4.identity);
            GL.PopMatrix();
            Assert.AreEqual(saved, GL.modelview);
        }

        [Test]
        public void UnbalancedPopsKeepTheLastSavedMatrices()
        {
            Matrix4x4 saved = Translation(0, 0, 5);
            GL.modelview = saved;
            GL.PushMatrix();
            Engine.BeginLogCapture();
            for (int i = 0; i < 20; i++)
                GL.PopMatrix();
            Engine.EndLogCapture();
            Assert.AreEqual(saved, GL.modelview);
            Assert.AreEqual(3 * 19, Engine.LogEntryCount(), "each of the three stacks refuses every pop past its bottom");
            Assert.AreEqual("Matrix stack empty", Engine.LogEntryMessage(0));
        }

        // A script that has filled the stacks keeps both its current matrices and every level
        // it pushed.
        [Test]
        public void InvalidateStateAtFullStackDepthKeepsTheMatricesAndTheLevels()
        {
            Matrix4x4 saved = Translation(0, 3, 0);
            Matrix4x4 current = Translation(6, 0, 0);
            GL.modelview = saved;
            for (int i = 0; i < 15; i++)
                GL.PushMatrix();
            GL.modelview = current;
            Engine.BeginLogCapture();
            GL.InvalidateState();
            Engine.EndLogCapture();
            Assert.AreEqual(0, Engine.LogEntryCount(), "nothing refused");
            Assert.AreEqual(current, GL.modelview);

            Engine.BeginLogCapture();
            for (int i = 0; i < 15; i++)
                GL.PopMatrix();
            Engine.EndLogCapture();
            Assert.AreEqual(0, Engine.LogEntryCount(), "all fifteen levels are still there");
            Assert.AreEqual(saved, GL.modelview);
        }

        [Test]
        public void LoadPixelMatrixWithoutACurrentCameraChangesNothing()
        {
            Camera.SetupCurrent(null);
            Matrix4x4 m = Translation(7, 7, 7);
            GL.modelview = m;
            GL.LoadPixelMatrix();
            Assert.AreEqual(m, GL.modelview);
            GL.LoadPixelMatrix(0, kSize, 0, kSize);
            Assert.AreEqual(Matrix4x4.identity, GL.modelview, "the pixel form loads the identity view");
        }

        [Test]
        public void TheOpenGLEsProjectionIgnoresRenderIntoTexture()
        {
            Matrix4x4 projection = Matrix4x4.Perspective(60, 1.5f, 0.3f, 100);
            Assert.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, false));
            Assert.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, true));
        }

        static Color32 CentrePixel()
        {
            Color32[] pixels = new Color32[1];
            Assert.IsTrue(Engine.ReadBackBuffer(kSize / 2, kSize / 2, 1, 1, pixels));
            return pixels[0];
        }

        // (clear depth, clear colour, red expected): depth alone leaves the colour.
        [TestCase(true, false, false)]
        [TestCase(false, true, true)]
        [TestCase(true, true, true)]
        public void ClearTouchesTheColourOnlyWhenAsked(bool clearDepth, bool clearColor, bool red)
        {
            Engine.ClearBackBuffer(0, 0, 1, 1);
            GL.Clear(clearDepth, clearColor, Color.red);
            Color32 pixel = CentrePixel();
            Assert.AreEqual(red ? 255 : 0, pixel.r, "red");
            Assert.AreEqual(red ? 0 : 255, pixel.b, "blue");
        }

        [Test]
        public void StateFlagsReadBackAsSet()
        {
            GL.invertCulling = true;
            Assert.IsTrue(GL.invertCulling);
            GL.invertCulling = false;
            GL.wireframe = false;
            Assert.IsFalse(GL.wireframe);
            Matrix4x4 m = Translation(1, 1, 1);
            GL.modelview = m;
            GL.InvalidateState();
            Assert.AreEqual(m, GL.modelview, "the matrices survive the reset");
        }
    }
}
