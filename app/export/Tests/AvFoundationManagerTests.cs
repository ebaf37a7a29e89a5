using System.Collections.Generic;
using AppExport;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppExportTests
{
    [TestFixture]
    public class AvFoundationManagerTests : EncoderFixture<AvFoundationManager>
    {
        RecordingPlugin plugin;

        protected override void Prepare()
        {
            plugin = new RecordingPlugin();
            encoder.plugin = plugin;
        }

        void Initialize()
        {
            encoder.Initialize("video.mov", new EncodingSettings(15, 1280, 720, 1411200, 44100));
            plugin.Calls.Clear();
        }

        // Mixes frames 0..count-1 of one frame time each, the last marked.
        void MixFrames(int count)
        {
            encoder.InitializeAudioEncoding("mixed.mov");
            for (int i = 0; i < count; ++i)
                RunToEnd(encoder.MixAudio(1 / 15f, 1, 1, "frame" + i + ".caf", i == count - 1, i));
        }

        List<int> ExportsAfter()
        {
            List<int> after = new List<int>();
            int lastFrame = -1;
            foreach (string call in plugin.Calls)
            {
                if (call.StartsWith("EncodeFrameAudio "))
                    lastFrame = int.Parse(call.Substring(call.LastIndexOf(' ') + 1));
                else if (call == "ExportVideoAndAudio")
                    after.Add(lastFrame);
            }
            return after;
        }

        [Test]
        public void InitialisingSetsTheRateTheSizeAndTheMuxing()
        {
            Assert.IsFalse(encoder.isInitialized);
            encoder.Initialize("video.mov", new EncodingSettings(12, 1280, 720, 1411200, 44100));
            encoder.InitializVideoEncoding("video.mov", "mixed.mov");
            CollectionAssert.AreEqual(new[] { "SetFrameRate 12", "SetVideoSize 1280 720", "InitializeMuxing video.mov", "InitializeVideoSession video.mov mixed.mov" }, plugin.Calls);
            Assert.IsTrue(encoder.isInitialized);
            Assert.IsFalse(encoder.IsWritingVideoFinished);
            encoder.FinalizeVideoEncoding();
            Assert.IsTrue(encoder.IsWritingVideoFinished);
            encoder.FinalizeEncoding();
            CollectionAssert.AreEqual(new[] { "FinalizeVideoSession", "FinalizeMuxing" }, plugin.Calls.GetRange(4, 2));
        }

        [Test]
        public void AFrameIsWrittenOncePerVideoFrameItLastsAndReportsAfterTheConversion()
        {
            Initialize();
            Texture2D texture = Made(new Texture2D(1280, 720, TextureFormat.RGB24, false));
            List<float> progress = new List<float>();
            encoder.videoFrameProgress += p => progress.Add(p);
            RunToEnd(encoder.AddVideoFrame(texture, 3));
            CollectionAssert.AreEqual(new[] { "WriteVideoFrame 1 2764800", "WriteVideoFrame 1 2764800", "WriteVideoFrame 1 2764800" }, plugin.Calls);
            Assert.AreEqual(12, progress.Count);
            CollectionAssert.AreEqual(new[] { 10 / 13f, 11 / 13f, 12 / 13f }, progress.GetRange(9, 3));
        }

        static Texture2D Filled(Texture2D texture, byte level)
        {
            Color32[] pixels = new Color32[texture.width * texture.height];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(level, (byte)(255 - level), (byte)(i % 251), 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // The conversion fills one array again for every frame: each write still hands over the
        // picture of its own frame, in order.
        [Test]
        public void FramesConvertedOneAfterAnotherEachWriteTheirOwnPicture()
        {
            Initialize();
            Texture2D first = Filled(Made(new Texture2D(64, 48, TextureFormat.RGB24, false)), 10);
            Texture2D second = Filled(Made(new Texture2D(64, 48, TextureFormat.RGB24, false)), 200);
            RunToEnd(encoder.AddVideoFrame(first, 2));
            RunToEnd(encoder.AddVideoFrame(second, 1));
            Assert.AreEqual(3, plugin.VideoFrames.Count);
            foreach (int i in new[] { 0, 1, 2 })
            {
                byte level = i < 2 ? (byte)10 : (byte)200;
                byte[] frame = plugin.VideoFrames[i];
                Assert.AreEqual(64 * 48 * 3, frame.Length);
                Assert.AreEqual(new[] { level, (byte)(255 - level) }, new[] { frame[0], frame[1] }, "write " + i);
                Assert.AreEqual(new[] { level, (byte)(255 - level) }, new[] { frame[frame.Length - 3], frame[frame.Length - 2] }, "write " + i);
            }
        }

        [TestCase(16, new[] { 15 })]
        [TestCase(17, new[] { 15, 16 })]
        [TestCase(1, new[] { 0 })]
        [TestCase(33, new[] { 15, 31, 32 })]
        public void TheMovieIsExportedAfterEvery16thFrameAndAfterTheLast(int frames, int[] expected)
        {
            Initialize();
            MixFrames(frames);
            CollectionAssert.AreEqual(expected, ExportsAfter());
        }

        [Test]
        public void EachFramesSoundIsWrittenThenAddedInOrder()
        {
            Initialize();
            MixFrames(2);
            CollectionAssert.AreEqual(new[]
            {
                "InitEncodeAudio mixed.mov",
                "CreateFrameAudio 44100 2940 11760 frame0.caf", "EncodeFrameAudio frame0.caf 0",
                "CreateFrameAudio 44100 2940 11760 frame1.caf", "EncodeFrameAudio frame1.caf 1", "ExportVideoAndAudio",
            }, plugin.Calls);
        }

        [Test]
        public void TheExportIsPolledOncePerDisplayedFrameUntilDone()
        {
            Initialize();
            plugin.PollsUntilExported = 5;
            int frames = RunToEnd(encoder.ExportVideoAndAudio());
            Assert.GreaterOrEqual(frames, 4);
        }

        [Test]
        public void AFailedExportIsReportedOnEveryPollUntilCancelled()
        {
            Initialize();
            plugin.Fails = true;
            int failures = 0;
            encoder.exportFailed += () => ++failures;
            encoder.StartCoroutine(encoder.ExportVideoAndAudio());
            Frames(3);
            Assert.GreaterOrEqual(failures, 3);
            encoder.CancelEncoding();
            int before = failures;
            Frames(3);
            Assert.AreEqual(before, failures, "cancel stops the polling");
        }

        // As a failed export: reported on every displayed frame, the mix goes no further until
        // the encoding is cancelled.
        [Test]
        public void ASoundBlockTheNativeSideWouldMisreadIsNotAddedAndReported()
        {
            Initialize();
            plugin.RefuseSound = true;
            int failures = 0;
            encoder.exportFailed += () => ++failures;
            encoder.InitializeAudioEncoding("mixed.mov");
            bool ended = false;
            encoder.StartCoroutine(Then(encoder.MixAudio(1 / 15f, 1, 1, "frame0.caf", true, 0), () => ended = true));
            Frames(3);
            Assert.GreaterOrEqual(failures, 3);
            Assert.IsFalse(ended, "the mix went on past the refused block");
            Assert.IsFalse(plugin.Calls.Exists(c => c.StartsWith("EncodeFrameAudio") || c == "ExportVideoAndAudio"));
            encoder.CancelEncoding();
            int before = failures;
            Frames(3);
            Assert.AreEqual(before, failures, "cancel stops the reports");
            Assert.IsFalse(ended);
        }
    }
}
