using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.InputApi
{
    // The cursor the engine keeps for script code (nothing is drawn on this platform).
    [TestFixture]
    public class CursorTests
    {
        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(32, 32), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Engine.EnsureScreen();
        }

        [Test]
        public void TextureAndHotspotBecomeCurrentAndNullRestoresTheDefault()
        {
            Texture2D texture = new Texture2D(16, 16);
            try
            {
                Cursor.SetCursor(texture, new Vector2(3, 5), CursorMode.Auto);
                NAssert.AreEqual(texture.GetInstanceID(), Engine.CurrentCursorTexture());
                NAssert.AreEqual(3.0f, Engine.CurrentCursorHotspot(0));
                NAssert.AreEqual(5.0f, Engine.CurrentCursorHotspot(1));
                // The short form's hotspot is the corner.
                Cursor.SetCursor(texture, CursorMode.ForceSoftware);
                NAssert.AreEqual(0.0f, Engine.CurrentCursorHotspot(0));
                Cursor.SetCursor(null, CursorMode.Auto);
                NAssert.AreEqual(0, Engine.CurrentCursorTexture(), "no default cursor in these settings");
            }
            finally
            {
                Object.DestroyImmediate(texture);
            }
        }

        [Test]
        public void HandheldScreenKeepsTheCursorShownAndUnlocked()
        {
            // The screen manager answers; a handheld's has no cursor to hide or lock.
            Cursor.visible = false;
            NAssert.IsTrue(Cursor.visible);
            Cursor.lockState = CursorLockMode.Locked;
            NAssert.AreEqual(CursorLockMode.None, Cursor.lockState);
        }
    }
}
