using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.TextureApi
{
    [TestFixture]
    public class RenderTextureTests : TextureFixture
    {
        // Bits in, bits out: below 1 none, up to 16 the 16-bit buffer, more the 24-bit one.
        [TestCase(8, 16)]
        [TestCase(16, 16)]
        [TestCase(17, 24)]
        [TestCase(32, 24)]
        [TestCase(0, 0)]
        [TestCase(-5, 0)]
        public void DepthMapsToTheEnginesBuffers(int asked, int read)
        {
            RenderTexture texture = new RenderTexture(64, 64, 24);
            texture.depth = asked;
            NAssert.AreEqual(read, texture.depth);
        }

        [Test]
        public void ThreeArgumentConstructorTakesTheDefaults()
        {
            RenderTexture texture = new RenderTexture(256, 128, 24);
            NAssert.AreEqual(256, texture.width);
            NAssert.AreEqual(128, texture.height);
            NAssert.AreEqual(24, texture.depth);
            // The engine stores Default as the device's default colour format.
            NAssert.AreEqual(RenderTextureFormat.ARGB32, texture.format);
            NAssert.IsFalse(texture.IsCreated());
        }

        // The host's project renders in gamma space, where the engine keeps no render texture
        // sRGB whatever is asked (Default, Linear and sRGB alike).
        [TestCase(RenderTextureReadWrite.Default, false)]
        [TestCase(RenderTextureReadWrite.Linear, false)]
        [TestCase(RenderTextureReadWrite.sRGB, false)]
        public void ReadWriteChoosesTheSRGBFlag(RenderTextureReadWrite readWrite, bool sRGB)
        {
            NAssert.AreEqual(sRGB, new RenderTexture(16, 16, 0, RenderTextureFormat.ARGB32, readWrite).sRGB);
        }

        [Test]
        public void PowerOfTwoIsReadOnly()
        {
            RenderTexture texture = new RenderTexture(512, 384, 0);
            NAssert.IsFalse(texture.isPowerOfTwo);
            texture.isPowerOfTwo = true;
            NAssert.IsFalse(texture.isPowerOfTwo);
            NAssert.IsTrue(new RenderTexture(512, 256, 0).isPowerOfTwo);
        }

        [Test]
        public void DimensionFlagsSwitchBetween2DCubeAndVolume()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            texture.isVolume = true;
            NAssert.IsTrue(texture.isVolume);
            texture.isCubemap = false;
            NAssert.IsFalse(texture.isVolume);
            NAssert.IsFalse(texture.isCubemap);
            texture.isCubemap = true;
            NAssert.IsTrue(texture.isCubemap);
        }

        [Test]
        public void TemporaryTexturesComeFromThePoolAndGoBack()
        {
            RenderTexture temp = RenderTexture.GetTemporary(64, 32);
            NAssert.AreEqual(64, temp.width);
            NAssert.AreEqual(32, temp.height);
            NAssert.AreEqual(0, temp.depth);
            NAssert.AreEqual(1, temp.antiAliasing);
            RenderTexture.ReleaseTemporary(temp);
            // Reused: the same description gets the same texture back.
            RenderTexture again = RenderTexture.GetTemporary(64, 32);
            NAssert.AreEqual(temp, again);
            RenderTexture.ReleaseTemporary(again);
            NAssert.AreEqual(16, RenderTexture.GetTemporary(8, 8, 16).depth);
            RenderTexture.ReleaseTemporary(null);
        }

        [Test]
        public void ReleasingATextureNotFromThePoolIsReported()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            NAssert.AreEqual(new[] { "Attempting to release RenderTexture that were not gotten as a temp buffer" },
                             LoggedDuring(() => RenderTexture.ReleaseTemporary(texture)));
        }

        [Test]
        public void CreateReleaseAndBuffers()
        {
            RenderTexture texture = new RenderTexture(16, 16, 24);
            NAssert.IsTrue(texture.Create());
            NAssert.IsTrue(texture.IsCreated());
            RenderBuffer color = texture.colorBuffer;
            NAssert.AreNotEqual(IntPtr.Zero, color.GetNativeRenderBufferPtr());
            NAssert.AreNotEqual(color.GetNativeRenderBufferPtr(), texture.depthBuffer.GetNativeRenderBufferPtr());
            texture.Release();
            NAssert.IsFalse(texture.IsCreated());
            // The buffer of a texture not yet created creates it.
            RenderBuffer again = texture.colorBuffer;
            NAssert.IsTrue(texture.IsCreated());
            NAssert.AreNotEqual(IntPtr.Zero, again.GetNativeRenderBufferPtr());
        }

        [Test]
        public void BufferOfADestroyedTextureIsEmptyWithoutAnException()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            Engine.DestroyImmediate(texture.GetInstanceID());
            RenderBuffer buffer = texture.colorBuffer;
            NAssert.AreEqual(IntPtr.Zero, buffer.GetNativeRenderBufferPtr());
            NAssert.AreEqual(IntPtr.Zero, texture.depthBuffer.GetNativeRenderBufferPtr());
            NAssert.Throws<NullReferenceException>(() => texture.Create());
        }

        // A destroyed texture raises and leaves the screen's contents alone.
        [TestCase(true, true)]
        [TestCase(true, false)]
        [TestCase(false, true)]
        [TestCase(false, false)]
        public void DiscardingADestroyedTextureRaisesAndKeepsTheBackBuffer(bool color, bool depth)
        {
            RenderTexture texture = new RenderTexture(16, 16, 16);
            NAssert.IsTrue(texture.Create());
            Engine.TakeBackBufferDiscard();
            Engine.DestroyImmediate(texture.GetInstanceID());
            NAssert.Throws<NullReferenceException>(() => texture.DiscardContents(color, depth));
            NAssert.IsFalse(Engine.TakeBackBufferDiscard(), "after the two-flag form");
            NAssert.Throws<NullReferenceException>(() => texture.DiscardContents());
            NAssert.IsFalse(Engine.TakeBackBufferDiscard(), "after the no-argument form");
        }

        [Test]
        public void LoadActionIsSeenThroughEveryCopy()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            RenderBuffer first = texture.colorBuffer;
            RenderBuffer copy = first;
            first.loadAction = RenderBufferLoadAction.Clear;
            first.storeAction = RenderBufferStoreAction.DontCare;
            NAssert.AreEqual(RenderBufferLoadAction.Clear, copy.loadAction);
            NAssert.AreEqual(RenderBufferStoreAction.DontCare, copy.storeAction);
            NAssert.AreEqual(RenderBufferLoadAction.Clear, texture.colorBuffer.loadAction);
        }

        // A buffer whose surface its texture no longer owns reads 0 and drops writes, instead of
        // touching freed memory.
        [TestCase("released")]
        [TestCase("destroyed")]
        [TestCase("empty")]
        public void StaleOrEmptyBuffersReadZeroAndDropWrites(string how)
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            RenderBuffer buffer = texture.colorBuffer;
            buffer.SetLoadAction((int)RenderBufferLoadAction.Clear);
            if (how == "released")
                texture.Release();
            else if (how == "destroyed")
                Engine.DestroyImmediate(texture.GetInstanceID());
            else
                buffer = new RenderBuffer();
            NAssert.AreEqual(RenderBufferLoadAction.Load, buffer.loadAction);
            buffer.SetLoadAction((int)RenderBufferLoadAction.DontCare);
            buffer.SetStoreAction((int)RenderBufferStoreAction.DontCare);
            NAssert.AreEqual(RenderBufferLoadAction.Load, buffer.loadAction);
            NAssert.AreEqual(RenderBufferStoreAction.Store, buffer.storeAction);
        }

        [Test]
        public void TexelOffsetIsZeroWithoutTheHalfTexelCapability()
        {
            NAssert.AreEqual(Vector2.zero, new RenderTexture(16, 16, 0).GetTexelOffset());
        }

        [Test]
        public void ActiveTargetIsReadBackIntoATexture()
        {
            RenderTexture target = RenderTexture.GetTemporary(16, 8, 24);
            RenderTexture.active = target;
            NAssert.AreEqual(target, RenderTexture.active);
            Engine.ClearBackBuffer(1f, 1f, 0f, 1f);
            Texture2D texture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
            texture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
            texture.Apply();
            RenderTexture.active = null;
            NAssert.IsNull(RenderTexture.active);
            RenderTexture.ReleaseTemporary(target);
            NAssert.AreEqual("", Engine.CompareWithGolden(texture.GetPixels32(), 16, 8, "TemporaryReadBack.png"));
        }

        [Test]
        public void SetBorderColorDoesNothing()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
#pragma warning disable 618
            texture.SetBorderColor(Color.red);
#pragma warning restore 618
            NAssert.IsFalse(texture.IsCreated());
        }

        // The snapshot road: a picture drawn into a temporary render texture, read back, stored as
        // a JPEG at the default quality (75) and loaded again, against its golden.
        [Test]
        public void TheSnapshotRoadThroughAJpegMatchesItsGolden()
        {
            NAssert.AreEqual("", Engine.LoadShaders("Shaders"));
            Material material = new Material(Engine.LoadedShader("Test/Textured"));
            Texture2D picture = new Texture2D(8, 8, TextureFormat.RGBA32, false);
            picture.wrapMode = TextureWrapMode.Clamp;
            picture.filterMode = FilterMode.Bilinear;
            Color32[] colors = new Color32[64];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    colors[y * 8 + x] = (x + y) % 5 == 0 ? new Color32(250, 240, 40, 255)
                                                         : new Color32((byte)(x * 32), (byte)(y * 32), (byte)(200 - x * 20), 255);
            picture.SetPixels32(colors);
            picture.Apply();
            RenderTexture target = RenderTexture.GetTemporary(64, 64, 0);
            Graphics.Blit(picture, target, material);
            RenderTexture.active = target;
            Texture2D frame = new Texture2D(64, 64, TextureFormat.RGB24, false);
            frame.ReadPixels(new Rect(0, 0, 64, 64), 0, 0);
            frame.Apply();
            RenderTexture.active = null;
            RenderTexture.ReleaseTemporary(target);
            VuzerAroved.Object.DestroyImmediate(material);

            Texture2D loaded = new Texture2D(2, 2);
            NAssert.IsTrue(loaded.LoadImage(frame.EncodeToJPG()));
            NAssert.AreEqual(64, loaded.width);
            NAssert.AreEqual(TextureFormat.RGB24, loaded.format);
            NAssert.AreEqual("", Engine.CompareWithGolden(loaded.GetPixels32(), 64, 64, "SnapshotJpeg.png"));
        }
    }
}
