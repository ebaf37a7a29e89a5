using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.TextureApi
{
    [TestFixture]
    public class Texture2DTests : TextureFixture
    {
        const string NotReadable = "Texture '{0}' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings.";

        [Test]
        public void TwoArgumentConstructorMakesMipmappedARGB32()
        {
            Texture2D texture = new Texture2D(256, 256);
            NAssert.AreEqual(TextureFormat.ARGB32, texture.format);
            NAssert.AreEqual(9, texture.mipmapCount);
            NAssert.AreEqual(256, texture.width);
            NAssert.AreEqual(new Vector2(1f / 256, 1f / 256), texture.texelSize);
            NAssert.AreEqual(1, new Texture2D(8, 8, TextureFormat.RGB24, false).mipmapCount);
        }

        static Texture2D Filled(int width, int height, Color32 colour)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[width * height];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = colour;
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // The atlas pixel at the centre of a packed rectangle.
        static Color32 AtCentre(Texture2D atlas, Rect rect)
        {
            return atlas.GetPixels32()[(int)(rect.center.y * atlas.height) * atlas.width + (int)(rect.center.x * atlas.width)];
        }

        [Test]
        public void PackTexturesLeavesOutUnreadableSourcesAndPlacesTheRest()
        {
            Color32 red = new Color32(255, 0, 0, 255), green = new Color32(0, 255, 0, 255), blue = new Color32(0, 0, 255, 255);
            Texture2D hidden = Filled(4, 4, blue);
            hidden.Apply(false, true);
            Texture2D[] sources = { Filled(8, 4, red), hidden, Filled(4, 8, green) };
            Texture2D atlas = new Texture2D(2, 2);
            Rect[] rects = null;
            string[] logged = LoggedDuring(() => rects = atlas.PackTextures(sources, 0));
            NAssert.AreEqual(new[] { "Texture atlas needs textures to have Readable flag set!" }, logged);
            NAssert.AreEqual(3, rects.Length, "one rectangle per source");
            NAssert.AreEqual(new Rect(0, 0, 0, 0), rects[1], "the unreadable one is absent");
            NAssert.AreEqual(8f / atlas.width, rects[0].width, 1e-6f);
            NAssert.AreEqual(4f / atlas.height, rects[0].height, 1e-6f);
            NAssert.AreEqual(8f / atlas.height, rects[2].height, 1e-6f);
            NAssert.IsFalse(rects[0].Overlaps(rects[2]));
            NAssert.AreEqual(red, AtCentre(atlas, rects[0]));
            NAssert.AreEqual(green, AtCentre(atlas, rects[2]));
        }

        [Test]
        public void PackTexturesKeepsTheAtlasWithinItsMaximumAndCanMakeItUnreadable()
        {
            Texture2D[] sources = { Filled(16, 16, new Color32(255, 0, 0, 255)), Filled(16, 16, new Color32(0, 255, 0, 255)) };
            Texture2D atlas = new Texture2D(2, 2);
            Rect[] rects = atlas.PackTextures(sources, 2, 16, true);
            NAssert.AreEqual(2, rects.Length);
            NAssert.LessOrEqual(atlas.width, 16);
            NAssert.LessOrEqual(atlas.height, 16);
            NAssert.IsFalse(rects[0].Overlaps(rects[1]));
            DerudException refused = NAssert.Throws<DerudException>(() => atlas.GetPixels32());
            NAssert.AreEqual(string.Format(NotReadable, atlas.name), refused.Message, "made no longer readable");

            Texture2D readable = new Texture2D(2, 2);
            Rect[] kept = readable.PackTextures(sources, 0, 64);
            NAssert.AreEqual(new Color32(0, 255, 0, 255), AtCentre(readable, kept[1]), "the three-argument form keeps the atlas readable");
        }

        [TestCase(-1, 4)]
        [TestCase(4, 16385)]
        public void InvalidSizesRefuseCreation(int width, int height)
        {
            int before = UnityObjectCount();
            DerudException error = NAssert.Throws<DerudException>(() => new Texture2D(width, height));
            NAssert.AreEqual("Failed to create texture because of invalid parameters.", error.Message);
            NAssert.AreEqual(before, UnityObjectCount());
        }

        static int UnityObjectCount()
        {
            return VuzerAroved.Object.FindObjectsOfType<Texture2D>().Length;
        }

        [Test]
        public void SizeCannotBeSet()
        {
            Texture2D texture = new Texture2D(16, 4);
            NAssert.Throws<Exception>(() => texture.width = 8);
            NAssert.Throws<Exception>(() => texture.height = 8);
            NAssert.AreEqual(16, texture.width);
            NAssert.AreEqual(4, texture.height);
        }

        // The mip size takes the low five bits of the level: 33 shifts by 1, 3 by 3 (2 x 1), 5
        // by 5 (floored at 1 x 1).
        [TestCase(0, 64)]
        [TestCase(3, 2)]
        [TestCase(5, 1)]
        [TestCase(33, 16)]
        public void GetPixelsByLevelAsksForTheLevelsBlock(int level, int count)
        {
            Texture2D texture = new Texture2D(16, 4);
            NAssert.AreEqual(count, texture.GetPixels(level).Length);
        }

        [Test]
        public void Pixels32RoundTripExactlyAndBlocksLandInPlace()
        {
            Texture2D texture = new Texture2D(8, 4, TextureFormat.RGBA32, false);
            Color32[] gradient = Gradient(8, 4);
            texture.SetPixels32(gradient);
            AssertPixelsEqual(gradient, texture.GetPixels32());

            Color32 red = new Color32(255, 0, 0, 255);
            texture.SetPixels32(2, 1, 2, 2, new Color32[] { red, red, red, red, red });
            Color32[] after = texture.GetPixels32();
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    bool inBlock = x >= 2 && x < 4 && y >= 1 && y < 3;
                    NAssert.AreEqual(inBlock ? red : gradient[y * 8 + x], after[y * 8 + x]);
                }
        }

        [Test]
        public void AllPixelsWithAnArrayOneShortChangesNothingAndLogsNothing()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Color32[] before = texture.GetPixels32();
            string[] logged = LoggedDuring(() => texture.SetPixels32(new Color32[15]));
            NAssert.AreEqual(0, logged.Length);
            AssertPixelsEqual(before, texture.GetPixels32());
        }

        // Blocks the array cannot hold, of a size past 32 bits or more than its length: an error,
        // nothing written.
        [TestCase(0, 0, 70000, 70000, 16, "SetPixels32 failed: array of size 16 cannot contain 70000x70000 area")]
        [TestCase(0, 0, 4, 4, 15, "SetPixels32 failed: array of size 15 cannot contain 4x4 area")]
        public void BadBlocksAreAnErrorAndWriteNothing(int x, int y, int w, int h, int length, string message)
        {
            NAssert.AreEqual(new[] { message }, WriteBlockOfPixels32(x, y, w, h, length));
        }

        // Blocks the array holds but the level does not (negative, empty or reaching past an
        // edge): nothing written, nothing logged.
        [TestCase(0, 0, -2, -2, 16)]
        [TestCase(0, 0, 0, 3, 16)]
        [TestCase(-1, 0, 2, 2, 16)]
        [TestCase(3, 0, 2, 2, 16)]
        [TestCase(0, 3, 2, 2, 16)]
        public void BlocksOutsideTheLevelWriteNothingSilently(int x, int y, int w, int h, int length)
        {
            NAssert.AreEqual(new string[0], WriteBlockOfPixels32(x, y, w, h, length));
        }

        // Writes a block of one colour into a 4x4 texture; checks the texture kept its pixels and
        // gives what was logged.
        static string[] WriteBlockOfPixels32(int x, int y, int w, int h, int length)
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Color32[] before = texture.GetPixels32();
            Color32[] colors = new Color32[length];
            for (int i = 0; i < length; ++i)
                colors[i] = new Color32(1, 2, 3, 4);
            string[] logged = LoggedDuring(() => texture.SetPixels32(x, y, w, h, colors));
            AssertPixelsEqual(before, texture.GetPixels32());
            return logged;
        }

        [Test]
        public void MipLevelsOutsideTheTextureAreLoggedWithTheMipCount()
        {
            Texture2D texture = new Texture2D(16, 16);
            NAssert.AreEqual(5, texture.mipmapCount);
            Color32[] result = new Color32[1];
            string[] logged = LoggedDuring(() => result = texture.GetPixels32(5));
            NAssert.IsNull(result);
            NAssert.AreEqual(new[] { "GetPixels32 failed: invalid miplevel, must be between 0 and 5" }, logged);
            logged = LoggedDuring(() => texture.SetPixels32(new Color32[256], -1));
            NAssert.AreEqual(new[] { "SetPixels32 failed: invalid miplevel, must be between 0 and 5" }, logged);
            NAssert.AreEqual(16, texture.GetPixels32(2).Length);
        }

        [Test]
        public void GetPixelsRefusesAnAreaPast32BitsBeforeAllocating()
        {
            Texture2D texture = new Texture2D(4, 4);
            NAssert.Throws<ArgumentException>(() => texture.GetPixels(0, 0, 70000, 70000));
            NAssert.Throws<ArgumentException>(() => texture.GetPixels(0, 0, -1, 4));
        }

        [Test]
        public void RawDataShorterThanTheImageThrowsAndLongerIsCut()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            byte[] before = texture.GetRawTextureData();
            NAssert.AreEqual(64, before.Length);
            DerudException error = NAssert.Throws<DerudException>(() => texture.LoadRawTextureData(new byte[10]));
            NAssert.AreEqual("LoadRawTextureData: not enough data provided (will result in overread).", error.Message);
            NAssert.AreEqual(before, texture.GetRawTextureData());
            byte[] data = new byte[100];
            for (int i = 0; i < data.Length; ++i)
                data[i] = (byte)i;
            texture.LoadRawTextureData(data);
            byte[] after = texture.GetRawTextureData();
            for (int i = 0; i < 64; ++i)
                NAssert.AreEqual((byte)i, after[i]);
        }

        // The texture's own bytes, as GetRawTextureData gives them, into an array kept from call
        // to call: after ReadPixels-like changes the same array shows the new bytes, the bytes
        // after the image data stay, and a texture with mip levels gives every level.
        [Test]
        public void CopyRawTextureDataFillsAKeptArrayWithTheImageData()
        {
            Texture2D texture = new Texture2D(4, 2, TextureFormat.RGB24, false);
            byte[] kept = new byte[4 * 2 * 3 + 5];
            for (int i = 0; i < kept.Length; ++i)
                kept[i] = 0xEE;
            foreach (byte shade in new byte[] { 10, 200 })
            {
                Color32[] colors = Gradient(4, 2);
                colors[3] = new Color32(shade, 1, 2, 255);
                texture.SetPixels32(colors);
                texture.Apply();
                NAssert.AreEqual(24, texture.CopyRawTextureData(kept));
                byte[] expected = texture.GetRawTextureData();
                NAssert.AreEqual(shade, expected[9]);
                for (int i = 0; i < expected.Length; ++i)
                    NAssert.AreEqual(expected[i], kept[i], "byte " + i);
                for (int i = expected.Length; i < kept.Length; ++i)
                    NAssert.AreEqual(0xEE, kept[i], "byte " + i + " after the image data");
            }
            Texture2D mipmapped = new Texture2D(4, 4, TextureFormat.RGBA32, true);
            byte[] all = mipmapped.GetRawTextureData();
            byte[] copy = new byte[all.Length];
            NAssert.AreEqual(all.Length, mipmapped.CopyRawTextureData(copy));
            NAssert.AreEqual(all, copy);
        }

        [Test]
        public void CopyRawTextureDataRefusesAShortArrayNullAndADestroyedTexture()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            byte[] shorter = new byte[63];
            ArgumentException error = NAssert.Throws<ArgumentException>(() => texture.CopyRawTextureData(shorter));
            NAssert.AreEqual("CopyRawTextureData: an array of 63 bytes cannot hold the texture's 64 bytes of image data", error.Message);
            NAssert.AreEqual(new byte[63], shorter);
            NAssert.Throws<ArgumentNullException>(() => texture.CopyRawTextureData(null));
            VuzerAroved.Object.DestroyImmediate(texture);
            NAssert.Throws<NullReferenceException>(() => texture.CopyRawTextureData(new byte[64]));
        }

        [Test]
        public void PngRoundTripsExactly()
        {
            Texture2D source = new Texture2D(8, 4, TextureFormat.RGBA32, false);
            Color32[] gradient = Gradient(8, 4);
            gradient[5].a = 77;
            source.SetPixels32(gradient);
            byte[] png = source.EncodeToPNG();
            NAssert.AreEqual(0x89, png[0]);
            Texture2D loaded = new Texture2D(2, 2);
            NAssert.IsTrue(loaded.LoadImage(png));
            NAssert.AreEqual(8, loaded.width);
            NAssert.AreEqual(4, loaded.height);
            NAssert.AreEqual(TextureFormat.ARGB32, loaded.format);
            AssertPixelsEqual(gradient, loaded.GetPixels32());
        }

        [Test]
        public void JpegRoundTripsWithinTolerance()
        {
            Texture2D source = new Texture2D(16, 16, TextureFormat.RGB24, false);
            Color32[] flat = new Color32[256];
            for (int i = 0; i < flat.Length; ++i)
                flat[i] = new Color32(200, 100, 50, 255);
            source.SetPixels32(flat);
            Texture2D loaded = new Texture2D(2, 2);
            NAssert.IsTrue(loaded.LoadImage(source.EncodeToJPG(100)));
            NAssert.AreEqual(TextureFormat.RGB24, loaded.format);
            AssertPixelsNear(flat, loaded.GetPixels32(), Engine.GoldenTolerance);
        }

        // The quality is clamped: 150 encodes as 100, -5 as 0; the default is 75.
        [TestCase(150, 100)]
        [TestCase(-5, 0)]
        [TestCase(75, 75)]
        public void JpegQualityIsClamped(int asked, int used)
        {
            Texture2D source = new Texture2D(16, 16, TextureFormat.RGB24, false);
            source.SetPixels32(Gradient(16, 16));
            NAssert.AreEqual(source.EncodeToJPG(used), source.EncodeToJPG(asked));
            if (asked == 75)
                NAssert.AreEqual(source.EncodeToJPG(75), source.EncodeToJPG());
        }

        // Compressed pixels are not encoded: the caller gets null and the reason, once, on the texture.
        [TestCase(TextureFormat.DXT1, "PNG")]
        [TestCase(TextureFormat.DXT1, "JPG")]
        [TestCase(TextureFormat.ETC_RGB4, "PNG")]
        [TestCase(TextureFormat.ETC_RGB4, "JPG")]
        public void CompressedTexturesAreNotEncoded(TextureFormat format, string encoding)
        {
            Texture2D texture = new Texture2D(8, 8, format, false);
            NAssert.AreEqual(format, texture.format);
            byte[] encoded = new byte[1];
            Engine.BeginLogCapture();
            try
            {
                encoded = encoding == "PNG" ? texture.EncodeToPNG() : texture.EncodeToJPG(90);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.IsNull(encoded);
            NAssert.AreEqual(1, Engine.LogEntryCount());
            NAssert.AreEqual("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats",
                             Engine.LogEntryMessage(0));
            NAssert.AreEqual(texture.GetInstanceID(), Engine.LogEntryInstanceID(0));
        }

        static byte[] Truncated(byte[] data, int length)
        {
            byte[] cut = new byte[length];
            Array.Copy(data, cut, length);
            return cut;
        }

        // The placeholder of undecodable data: a red question mark on white, bottom row first.
        static Color32[] Placeholder()
        {
            string[] rows = { "oooXXooo", "oooXXooo", "oooooooo", "oooXXooo", "ooooXXoo", "oXXooXXo", "oXXooXXo", "ooXXXXoo" };
            Color32[] pixels = new Color32[64];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    pixels[y * 8 + x] = rows[y][x] == 'X' ? new Color32(255, 0, 0, 255) : new Color32(255, 255, 255, 255);
            return pixels;
        }

        // Data that does not decode is not an error: the texture shows the 8 x 8 RGB24 placeholder
        // and the call answers true.
        [TestCase("three random bytes")]
        [TestCase("empty")]
        [TestCase("truncated PNG")]
        [TestCase("PNG header claiming 100000 x 100000")]
        public void UndecodableDataGivesThePlaceholder(string which)
        {
            Texture2D source = new Texture2D(8, 8, TextureFormat.RGB24, false);
            source.SetPixels32(Gradient(8, 8));
            byte[] data;
            switch (which)
            {
                case "three random bytes": data = new byte[] { 0x89, 0x13, 0x57 }; break;
                case "empty": data = new byte[0]; break;
                case "truncated PNG": data = Truncated(source.EncodeToPNG(), 60); break;
                default:
                    data = source.EncodeToPNG();
                    // The width and height of the IHDR chunk (bytes 16 to 23), CRC left wrong.
                    byte[] huge = { 0x00, 0x01, 0x86, 0xA0 };
                    Array.Copy(huge, 0, data, 16, 4);
                    Array.Copy(huge, 0, data, 20, 4);
                    break;
            }
            Texture2D target = new Texture2D(4, 2, TextureFormat.RGBA32, true);
            target.SetPixels32(Gradient(4, 2));
            NAssert.IsTrue(target.LoadImage(data));
            NAssert.AreEqual(8, target.width);
            NAssert.AreEqual(8, target.height);
            NAssert.AreEqual(TextureFormat.RGB24, target.format);
            NAssert.AreEqual(1, target.mipmapCount);
            AssertPixelsEqual(Placeholder(), target.GetPixels32());
        }

        // A JPEG cut off in its scan decodes what it has: the source ends the data with an
        // end-of-image marker.
        [Test]
        public void TruncatedJpegDecodesAtItsSize()
        {
            Texture2D source = new Texture2D(256, 128, TextureFormat.RGB24, false);
            source.SetPixels32(Gradient(256, 128));
            byte[] jpeg = source.EncodeToJPG();
            Texture2D target = new Texture2D(2, 2);
            NAssert.IsTrue(target.LoadImage(Truncated(jpeg, jpeg.Length * 2 / 3)));
            NAssert.AreEqual(256, target.width);
            NAssert.AreEqual(128, target.height);
            NAssert.AreEqual(TextureFormat.RGB24, target.format);
        }

        [Test]
        public void MadeUnreadableTheTextureRefusesPixelAccess()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.name = "sealed";
            texture.Apply(false, true);
            string message = string.Format(NotReadable, "sealed");
            NAssert.AreEqual(message, NAssert.Throws<DerudException>(() => texture.GetPixels32()).Message);
            NAssert.AreEqual(message, NAssert.Throws<DerudException>(() => texture.SetPixel(0, 0, Color.red)).Message);
            NAssert.AreEqual(message, NAssert.Throws<DerudException>(() => texture.EncodeToPNG()).Message);
            NAssert.AreEqual(message, NAssert.Throws<DerudException>(() => texture.Apply()).Message);
        }

        [Test]
        public void DestroyedTextureRaisesNullReference()
        {
            Texture2D texture = new Texture2D(4, 4);
            Engine.DestroyImmediate(texture.GetInstanceID());
            NAssert.Throws<NullReferenceException>(() => texture.GetPixels32());
            NAssert.Throws<NullReferenceException>(() => GC.KeepAlive(texture.width));
        }

        [Test]
        public void ReadPixelsTakesTheActiveTargetTruncatingTheSource()
        {
            Engine.ClearBackBuffer(0f, 0.5f, 1f, 1f);
            Texture2D texture = new Texture2D(8, 8, TextureFormat.RGB24, false);
            // -0.9 truncates to column 0: the block is read from the corner.
            texture.ReadPixels(new Rect(-0.9f, 0f, 8f, 8f), 0, 0, false);
            texture.Apply();
            Color32[] pixels = texture.GetPixels32();
            NAssert.AreEqual("", Engine.CompareWithGolden(pixels, 8, 8, "ReadPixelsClear.png"));
            NAssert.AreEqual(new[] { "Trying to read pixels out of bounds" },
                             LoggedDuring(() => texture.ReadPixels(new Rect(0, 0, 4, 4), 8, 0)));
        }
    }
}
