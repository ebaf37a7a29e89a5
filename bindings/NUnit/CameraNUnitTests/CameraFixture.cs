using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace CameraNUnitTests
{
    // Cameras made per test on the headless 1024 x 768 screen, destroyed after it; the three
    // camera events and the ray-cast stand-ins are cleared around every test.
    public abstract class CameraFixture
    {
        readonly List<Object> m_Made = new List<Object>();

        [SetUp]
        public void BeginCameraTest()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.InstallFakeRaycasts(false);
            Camera.onPreCull = null;
            Camera.onPreRender = null;
            Camera.onPostRender = null;
        }

        [TearDown]
        public void DestroyMadeObjects()
        {
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Engine.InstallFakeRaycasts(false);
            Camera.onPreCull = null;
            Camera.onPreRender = null;
            Camera.onPostRender = null;
        }

        protected GameObject MakeObject(string name)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            return gameObject;
        }

        // A camera at (x, 0, 0) looking along +z.
        protected Camera MakeCamera(string name, float x = 0.0f, float depth = 0.0f)
        {
            GameObject gameObject = MakeObject(name);
            gameObject.transform.position = new Vector3(x, 0.0f, 0.0f);
            Camera camera = gameObject.AddComponent<Camera>();
            camera.depth = depth;
            return camera;
        }

        // A camera whose engine object is gone.
        protected Camera MakeDestroyedCamera()
        {
            Camera camera = MakeCamera("doomed");
            Object.DestroyImmediate(camera.gameObject);
            return camera;
        }

        protected static void AreClose(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + ".x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + ".y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + ".z");
        }

        protected static void AreClose(Matrix4x4 expected, Matrix4x4 actual, float tolerance, string what)
        {
            for (int i = 0; i < 16; i++)
                Assert.AreEqual(expected[i], actual[i], tolerance, what + "[" + i + "]");
        }
    }
}
