using System.Collections.Generic;
using System.IO;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.Rendered
{
    // Application.CaptureScreenshot on the host's headless device: nothing is written until the
    // shell's step before the next present (Engine.PresentFrame), then a PNG of the back buffer
    // (or of the cameras rendered superSize times larger) lies below persistentDataPath.
    [TestFixture]
    public class ScreenshotTests
    {
        const int kSize = 64;
        readonly List<Object> m_Made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(kSize, kSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [TearDown]
        public void DestroyMade()
        {
            for (int i = m_Made.Count - 1; i >= 0; --i)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
        }

        T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        static string Fresh(string name)
        {
            string path = Path.Combine(Application.persistentDataPath, name);
            if (File.Exists(path))
                File.Delete(path);
            return path;
        }

        Texture2D Load(string path)
        {
            Texture2D image = Keep(new Texture2D(2, 2));
            NAssert.IsTrue(image.LoadImage(File.ReadAllBytes(path)), path);
            return image;
        }

        static void AssertColor(Color32 expected, Color32 actual, string where)
        {
            NAssert.AreEqual(expected.r, actual.r, where + " r");
            NAssert.AreEqual(expected.g, actual.g, where + " g");
            NAssert.AreEqual(expected.b, actual.b, where + " b");
        }

        [Test]
        public void ThePngAppearsAfterTheNextFrameWithTheBackBuffersPixels()
        {
            string path = Fresh("shot.png");
            Engine.ClearBackBuffer(1f, 0f, 0f, 1f);
            Application.CaptureScreenshot("shot.png");
            NAssert.IsFalse(File.Exists(path), "only recorded until the frame is presented");
            Engine.PresentFrame();
            NAssert.IsTrue(File.Exists(path), path);
            Texture2D image = Load(path);
            NAssert.AreEqual(kSize, image.width);
            NAssert.AreEqual(kSize, image.height);
            // The header's colour type (byte 25): 2 is three 8-bit channels without alpha.
            NAssert.AreEqual(2, File.ReadAllBytes(path)[25], "three channels, no alpha");
            AssertColor(new Color32(255, 0, 0, 255), image.GetPixel(0, 0), "(0, 0)");
            AssertColor(new Color32(255, 0, 0, 255), image.GetPixel(kSize - 1, kSize - 1), "the far corner");
        }

        [Test]
        public void OnlyTheLastRequestBeforeAFrameIsWrittenAndRootedNamesStayBelowTheFolder()
        {
            string first = Fresh("first.png");
            string second = Fresh("second.png");
            Application.CaptureScreenshot("first.png");
            Application.CaptureScreenshot("/second.png", 0);
            Engine.PresentFrame();
            NAssert.IsFalse(File.Exists(first));
            NAssert.IsTrue(File.Exists(second), second);
            // Nothing is queued any more: the next frame writes nothing.
            File.Delete(second);
            Engine.PresentFrame();
            NAssert.IsFalse(File.Exists(second));
        }

        [Test]
        public void SuperSizeRendersTheCamerasLargerAndGivesThemTheirViewportBack()
        {
            string path = Fresh("large.png");
            Engine.ClearBackBuffer(1f, 0f, 0f, 1f);
            Camera camera = Keep(new GameObject("camera")).AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0f, 1f, 0f, 1f);
            Rect viewport = new Rect(0f, 0f, 0.5f, 1f);
            camera.rect = viewport;
            Matrix4x4 projection = camera.projectionMatrix;

            Application.CaptureScreenshot("large.png", 2);
            Engine.PresentFrame();

            NAssert.AreEqual(viewport, camera.rect);
            NAssert.AreEqual(projection, camera.projectionMatrix);
            Texture2D image = Load(path);
            NAssert.AreEqual(2 * kSize, image.width);
            NAssert.AreEqual(2 * kSize, image.height);
            AssertColor(new Color32(0, 255, 0, 255), image.GetPixel(10, kSize), "inside the camera's half");
            AssertColor(new Color32(255, 0, 0, 255), image.GetPixel(2 * kSize - 10, kSize), "outside it");
        }
    }
}
