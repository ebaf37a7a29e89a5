using System;
using System.IO;
using AppExport;
using DerudTesting;
using NUnit.Framework;

namespace AppExportTests
{
    // The wrappers over the plug-in linked into the test host, on its real files.
    [TestFixture]
    public class NativeVideoEncodingPluginTests
    {
        const int Width = 64;
        const int Height = 48;
        string folder;
        NativeVideoEncodingPlugin plugin;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "native-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            plugin = new NativeVideoEncodingPlugin();
            plugin.SetFrameRate(15);
            plugin.SetVideoSize(Width, Height);
            plugin.InitializeMuxing(In("video.mov"));
        }

        [TearDown]
        public void RemoveFolder()
        {
            plugin.FinalizeMuxing();
            Directory.Delete(folder, true);
        }

        string In(string name) { return Path.Combine(folder, name); }

        static string Probe(string path, string what)
        {
            return ChildProcess.Run("ffprobe", "-v error " + what + " -of default=noprint_wrappers=1 \"" + path + "\"").Output;
        }

        static int Count(string text, string fragment)
        {
            int count = 0;
            for (int at = text.IndexOf(fragment, StringComparison.Ordinal); at >= 0; at = text.IndexOf(fragment, at + 1, StringComparison.Ordinal))
                ++count;
            return count;
        }

        [Test]
        public void AFrameOfTheWrongLengthIsRefusedAndNotWritten()
        {
            plugin.InitializeVideoSession(In("video.mov"), In("mixed.mov"));
            byte[] frame = new byte[Width * Height * 3];
            Assert.IsTrue(plugin.WriteVideoFrame(1, frame));
            Assert.IsFalse(plugin.WriteVideoFrame(1, new byte[Width * Height * 3 - 1]));
            Assert.IsFalse(plugin.WriteVideoFrame(1, null));
            Assert.IsTrue(plugin.WriteVideoFrame(1, frame));
            plugin.FinalizeVideoSession();
            Assert.AreEqual(2, Count(Probe(In("video.mov"), "-show_frames -show_entries frame=pts_time"), "pts_time="));
        }

        [Test]
        public void ASoundBlockOfTheWrongLengthIsRefusedAndNoFileWritten()
        {
            plugin.InitEncodeAudio(In("mixed.mov"));
            Assert.IsFalse(plugin.CreateFrameAudio(44100, 10, new byte[39], In("short.caf")));
            Assert.IsFalse(plugin.CreateFrameAudio(44100, 10, null, In("null.caf")));
            Assert.IsFalse(plugin.CreateFrameAudio(44100, -1, new byte[0], In("negative.caf")));
            Assert.IsTrue(plugin.CreateFrameAudio(44100, 10, new byte[40], In("whole.caf")));
            CollectionAssert.AreEqual(new[] { In("whole.caf") }, Directory.GetFiles(folder, "*.caf"));
            Assert.IsFalse(plugin.AudioExportFailed());
        }

        [Test]
        public void AMovieWithSoundIsExportedThroughTheCFunctions()
        {
            Assert.AreEqual(16, plugin.GetExportFrequence());
            plugin.InitializeVideoSession(In("video.mov"), In("mixed.mov"));
            byte[] frame = new byte[Width * Height * 3];
            for (int i = 0; i < 2; ++i)
                Assert.IsTrue(plugin.WriteVideoFrame(1, frame));
            plugin.FinalizeVideoSession();
            plugin.InitEncodeAudio(In("mixed.mov"));
            Assert.IsFalse(plugin.IsFrameAudioExported());
            for (int i = 0; i < 2; ++i)
            {
                string sound = In("frame" + i + ".caf");
                Assert.IsTrue(plugin.CreateFrameAudio(44100, 2940, new byte[2940 * 4], sound));
                plugin.EncodeFrameAudio(sound, i);
            }
            plugin.ExportVideoAndAudio();
            // The next session waits for the running stage, so the flag can be read at once.
            plugin.InitializeVideoSession(In("other.mov"), In("mixed.mov"));
            plugin.FinalizeVideoSession();
            Assert.IsFalse(plugin.AudioExportFailed());
            string streams = Probe(In("mixed.mov"), "-show_streams");
            StringAssert.Contains("codec_name=h264", streams);
            StringAssert.Contains("codec_name=pcm_s16le", streams);
            StringAssert.Contains("duration_ts=5880", streams);
        }
    }
}
