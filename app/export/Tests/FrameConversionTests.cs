using System.Collections.Generic;
using AppExport;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppExportTests
{
    [TestFixture]
    public class FrameConversionTests : RecordingEncoderFixture
    {
        // Byte (x, y) of channel c: distinct for every pixel and channel of a small texture.
        static byte Value(int x, int y, int c) { return (byte)((x * 7 + y * 31 + c * 85) % 256); }

        Texture2D Bytes(int width, int height)
        {
            Texture2D texture = Made(new Texture2D(width, height, TextureFormat.RGB24, false));
            Color32[] colors = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    colors[y * width + x] = new Color32(Value(x, y, 0), Value(x, y, 1), Value(x, y, 2), 255);
            texture.SetPixels32(colors);
            texture.Apply();
            return texture;
        }

        // The packed frame expected of Bytes(...): the top row first.
        static byte[] Expected(int w, int h)
        {
            byte[] rgb = new byte[w * h * 3];
            int i = 0;
            for (int y = h - 1; y >= 0; --y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        rgb[i++] = Value(x, y, c);
            return rgb;
        }

        [Test]
        public void AnRgbTextureGivesItsOwnBytesTopRowFirst()
        {
            RunToEnd(encoder.AddVideoFrame(Bytes(16, 10), 1));
            Assert.AreEqual(1, encoder.Frames.Count);
            CollectionAssert.AreEqual(Expected(16, 10), encoder.Frames[0]);
        }

        [Test]
        public void AnOddTextureLosesItsRightColumnAndTopRow()
        {
            RunToEnd(encoder.AddVideoFrame(Bytes(1281, 721), 1));
            byte[] frame = encoder.Frames[0];
            Assert.AreEqual(1280 * 720 * 3, frame.Length);
            CollectionAssert.AreEqual(Expected(1280, 720), frame);
        }

        // The conversion reads every capture into arrays it keeps: each frame handed over is the
        // picture of its own call, whether the texture is drawn again in place, is mipmapped,
        // or is another of a different size (smaller, then larger than the arrays made first).
        [Test]
        public void EachFrameIsItsOwnPictureThoughTheArraysAreKept()
        {
            Texture2D changing = Bytes(16, 10);
            Texture2D mipmapped = Made(new Texture2D(16, 10, TextureFormat.RGB24, true));
            mipmapped.SetPixels32(changing.GetPixels32());
            mipmapped.Apply(true);
            List<byte[]> handed = new List<byte[]>();
            encoder.videoFrameDone += () => handed.Add((byte[])encoder.Frames[encoder.Frames.Count - 1].Clone());
            RunToEnd(encoder.AddVideoFrame(changing, 1));
            Color32[] colors = changing.GetPixels32();
            colors[0] = new Color32(1, 2, 3, 255);
            changing.SetPixels32(colors);
            changing.Apply();
            RunToEnd(encoder.AddVideoFrame(changing, 1));
            RunToEnd(encoder.AddVideoFrame(Bytes(8, 6), 1));
            RunToEnd(encoder.AddVideoFrame(mipmapped, 1));
            RunToEnd(encoder.AddVideoFrame(Bytes(1281, 721), 1));
            Assert.AreEqual(5, handed.Count);
            CollectionAssert.AreEqual(Expected(16, 10), handed[0]);
            byte[] drawnAgain = Expected(16, 10);
            // Pixel (0, 0) is the bottom row's first: the last row of the packed frame.
            drawnAgain[9 * 16 * 3] = 1;
            drawnAgain[9 * 16 * 3 + 1] = 2;
            drawnAgain[9 * 16 * 3 + 2] = 3;
            CollectionAssert.AreEqual(drawnAgain, handed[1]);
            CollectionAssert.AreEqual(Expected(8, 6), handed[2]);
            CollectionAssert.AreEqual(Expected(16, 10), handed[3]);
            CollectionAssert.AreEqual(Expected(1280, 720), handed[4]);
        }

        [TestCase(1.0f, 255)]
        [TestCase(0.999f, 254)]
        [TestCase(0.0f, 0)]
        [TestCase(0.5f, 127)]
        [TestCase(1.5f, 255)]
        [TestCase(-0.5f, 0)]
        public void ChannelsAreRoundedDown(float channel, int expected)
        {
            Assert.AreEqual(expected, FrameConversion.ToByte(channel));
        }

        [Test]
        public void FloatChannelsOfTheTextureAreRoundedDown()
        {
            Texture2D texture = Made(new Texture2D(2, 2, TextureFormat.RGBAFloat, false));
            texture.SetPixels(new[] { new Color(0.999f, 1f, 0f), new Color(0.999f, 1f, 0f), new Color(0.999f, 1f, 0f), new Color(0.999f, 1f, 0f) });
            texture.Apply();
            RunToEnd(encoder.AddVideoFrame(texture, 1));
            CollectionAssert.AreEqual(new byte[] { 254, 255, 0, 254, 255, 0, 254, 255, 0, 254, 255, 0 }, encoder.Frames[0]);
        }

        [Test]
        public void A720RowFrameReportsNineTimesAndFinishes()
        {
            List<float> progress = new List<float>();
            int done = 0;
            encoder.videoFrameProgress += p => progress.Add(p);
            encoder.videoFrameDone += () => ++done;
            int frames = RunToEnd(encoder.AddVideoFrame(Bytes(4, 720), 2));
            List<float> expected = new List<float>();
            for (int i = 1; i <= 9; ++i)
                expected.Add(i / 12f);
            CollectionAssert.AreEqual(expected, progress);
            Assert.AreEqual(1, done);
            Assert.LessOrEqual(frames, 1, "the conversion waits no displayed frame at its reports");
            CollectionAssert.AreEqual(new[] { 2 }, encoder.Counts);
        }

        [Test]
        public void ACountOfZeroStillConvertsAndFinishes()
        {
            int done = 0;
            encoder.videoFrameDone += () => ++done;
            RunToEnd(encoder.AddVideoFrame(Bytes(4, 4), 0));
            CollectionAssert.AreEqual(new[] { 0 }, encoder.Counts);
            Assert.AreEqual(1, done);
        }

        [Test]
        public void AnEncoderNotInitialisedConvertsNothingAndRaisesNothing()
        {
            encoder.isInitialized = false;
            int done = 0;
            encoder.videoFrameDone += () => ++done;
            encoder.videoFrameProgress += p => ++done;
            Engine.BeginLogCapture();
            try
            {
                RunToEnd(encoder.AddVideoFrame(Bytes(4, 20), 1));
                encoder.FinalizeEncoding();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual(0, done);
            Assert.IsEmpty(encoder.Frames);
            Assert.IsEmpty(encoder.Calls);
            int errors = 0;
            for (int i = 0; i < Engine.LogEntryCount(); ++i)
                errors += Engine.LogEntryMessage(i).Contains(EncoderTexts.NotInitialized) ? 1 : 0;
            Assert.AreEqual(2, errors);
        }

        [Test]
        public void FinalizingAndCancellingReachThePlatformHalf()
        {
            encoder.FinalizeEncoding();
            bool stopped = true;
            encoder.StartCoroutine(Forever(() => stopped = false));
            encoder.CancelEncoding();
            Frames(3);
            Assert.IsTrue(stopped, "the encoder's coroutines are stopped");
            CollectionAssert.AreEqual(new[] { "finalize", "cancel" }, encoder.Calls);
        }

        static System.Collections.IEnumerator Forever(System.Action step)
        {
            yield return null;
            while (true)
            {
                step();
                yield return null;
            }
        }
    }
}
