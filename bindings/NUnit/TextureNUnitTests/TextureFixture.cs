using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.TextureApi
{
    // The headless device every texture test draws and reads back on; textures a test makes are
    // destroyed after it, while the device is current.
    public class TextureFixture
    {
        protected const int ScreenSize = 32;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(ScreenSize, ScreenSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [TearDown]
        public void DestroyTextures()
        {
            RenderTexture.active = null;
            foreach (Texture texture in Object.FindObjectsOfType<Texture2D>())
                Engine.DestroyImmediate(texture.GetInstanceID());
            foreach (Texture texture in Object.FindObjectsOfType<RenderTexture>())
                Engine.DestroyImmediate(texture.GetInstanceID());
        }

        // A w x h texture whose pixel (x, y) encodes its place: r = x * 16, g = y * 16, b = 255 - x - y.
        protected static Color32[] Gradient(int w, int h)
        {
            Color32[] pixels = new Color32[w * h];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[y * w + x] = new Color32((byte)(x * 16), (byte)(y * 16), (byte)(255 - x - y), 255);
            return pixels;
        }

        protected static void AssertPixelsEqual(Color32[] expected, Color32[] actual)
        {
            NAssert.AreEqual(expected.Length, actual.Length);
            for (int i = 0; i < expected.Length; ++i)
                NAssert.AreEqual(expected[i], actual[i], "pixel " + i);
        }

        protected static void AssertPixelsNear(Color32[] expected, Color32[] actual, int tolerance)
        {
            NAssert.AreEqual(expected.Length, actual.Length);
            for (int i = 0; i < expected.Length; ++i)
            {
                NAssert.That(System.Math.Abs(expected[i].r - actual[i].r), Is.LessThanOrEqualTo(tolerance), "red of pixel " + i);
                NAssert.That(System.Math.Abs(expected[i].g - actual[i].g), Is.LessThanOrEqualTo(tolerance), "green of pixel " + i);
                NAssert.That(System.Math.Abs(expected[i].b - actual[i].b), Is.LessThanOrEqualTo(tolerance), "blue of pixel " + i);
            }
        }

        // The messages logged while `action` ran.
        protected static string[] LoggedDuring(System.Action action)
        {
            return Engine.LoggedDuring(action);
        }
    }
}
