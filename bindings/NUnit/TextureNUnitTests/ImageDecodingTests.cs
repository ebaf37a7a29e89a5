using System.Threading;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.TextureApi
{
    // A picture decoded on a thread of its own holds, byte for byte, what LoadImage leaves in a
    // texture; what it cannot decode as the size asked answers false.
    [TestFixture]
    public class ImageDecodingTests : TextureFixture
    {
        static byte[] Jpeg(int width, int height)
        {
            Texture2D source = new Texture2D(width, height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)(x * 7), (byte)(y * 5), (byte)((x ^ y) * 3), 255);
            source.SetPixels32(pixels);
            byte[] jpeg = source.EncodeToJPG(75);
            VuzerAroved.Object.DestroyImmediate(source);
            return jpeg;
        }

        [Test]
        public void APictureDecodedOnAThreadIsWhatLoadImageLeaves()
        {
            byte[] jpeg = Jpeg(37, 21);
            Texture2D loaded = new Texture2D(4, 4, TextureFormat.RGB24, false);
            NAssert.IsTrue(loaded.LoadImage(jpeg));
            byte[] expected = loaded.GetRawTextureData();
            byte[] pixels = new byte[37 * 21 * 3];
            bool decoded = false;
            Thread worker = new Thread(() => decoded = ImageDecoding.DecodeRGB24(jpeg, pixels, 37, 21));
            worker.Start();
            NAssert.IsTrue(worker.Join(60000), "the decoding ends");
            NAssert.IsTrue(decoded);
            NAssert.AreEqual(expected, pixels);
            // And given to a texture, the same texture.
            Texture2D made = new Texture2D(37, 21, TextureFormat.RGB24, false);
            made.LoadRawTextureData(pixels);
            made.Apply(false);
            NAssert.AreEqual(loaded.GetPixels32(), made.GetPixels32());
            VuzerAroved.Object.DestroyImmediate(loaded);
            VuzerAroved.Object.DestroyImmediate(made);
        }

        [TestCase("another width", 36, 21, 37 * 21 * 3)]
        [TestCase("another height", 37, 20, 37 * 21 * 3)]
        [TestCase("a short array", 37, 21, 37 * 21 * 3 - 1)]
        [TestCase("no size", 0, 21, 37 * 21 * 3)]
        [TestCase("cut short", 37, 21, -1)]
        [TestCase("not a picture", 37, 21, -2)]
        [TestCase("empty", 37, 21, -3)]
        public void WhatIsNotThatPictureAnswersFalse(string what, int width, int height, int size)
        {
            byte[] jpeg = Jpeg(37, 21);
            if (size == -1)
                jpeg = System.Linq.Enumerable.ToArray(System.Linq.Enumerable.Take(jpeg, jpeg.Length / 3));
            if (size == -2)
                jpeg = System.Text.Encoding.ASCII.GetBytes("not a picture at all, only words");
            if (size == -3)
                jpeg = new byte[0];
            byte[] pixels = new byte[size < 0 ? 37 * 21 * 3 : size];
            NAssert.IsFalse(ImageDecoding.DecodeRGB24(jpeg, pixels, width, height), what);
        }

        static byte[] Png(int width, int height)
        {
            Texture2D source = new Texture2D(width, height, TextureFormat.ARGB32, false);
            byte[] png = source.EncodeToPNG();
            VuzerAroved.Object.DestroyImmediate(source);
            return png;
        }

        // What LoadImage turns into its placeholder without a word is no picture here.
        [TestCase("a JPEG", 1, true)]
        [TestCase("a PNG", 2, true)]
        [TestCase("a JPEG cut short", -1, false)]
        [TestCase("a PNG cut short", -2, false)]
        [TestCase("words", -3, false)]
        [TestCase("a PNG's signature and nothing after", -4, false)]
        [TestCase("empty", -5, false)]
        [TestCase("null", -6, false)]
        public void OnlyBytesThatDecodeWholeArePictures(string what, int kind, bool picture)
        {
            byte[] bytes;
            switch (kind)
            {
                case 1: bytes = Jpeg(37, 21); break;
                case 2: bytes = Png(37, 21); break;
                case -1: bytes = System.Linq.Enumerable.ToArray(System.Linq.Enumerable.Take(Jpeg(37, 21), 200)); break;
                case -2: bytes = System.Linq.Enumerable.ToArray(System.Linq.Enumerable.Take(Png(37, 21), 60)); break;
                case -3: bytes = System.Text.Encoding.ASCII.GetBytes("<html>not found</html>"); break;
                case -4: bytes = new byte[] { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a }; break;
                case -5: bytes = new byte[0]; break;
                default: bytes = null; break;
            }
            NAssert.AreEqual(picture, ImageDecoding.IsPicture(bytes), what);
        }

        [Test]
        public void NullArraysAnswerFalse()
        {
            NAssert.IsFalse(ImageDecoding.DecodeRGB24(null, new byte[12], 2, 2));
            NAssert.IsFalse(ImageDecoding.DecodeRGB24(Jpeg(2, 2), null, 2, 2));
        }
    }
}
