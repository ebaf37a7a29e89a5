using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using AppExport;
using AppMovie;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppExportTests
{
    // A 17-frame movie with a frame sound and looping music exported through the plug-in linked
    // into the test host, at 1280 x 720 on llvmpipe, and the movie file read back by ffprobe and
    // ffmpeg.
    [TestFixture]
    public class EndToEndExportTests : DrawnExportFixture
    {
        const int Width = 1280;
        const int Height = 720;
        const int Framerate = 15;
        static readonly int[] Durations = { 2, 1, 1, 3, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2 };

        protected override int TargetWidth { get { return Width; } }
        protected override int TargetHeight { get { return Height; } }

        [TestFixtureSetUp]
        public void LoadWidgetShaders() { Assert.AreEqual("", Engine.LoadShaders("Shaders")); }

        static Texture2D Picture(int seed)
        {
            Texture2D texture = new Texture2D(Width, Height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[Width * Height];
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    pixels[y * Width + x] = new Color32((byte)((x + seed * 40) * 255 / (Width + 680)), (byte)(y * 255 / Height), (byte)(seed * 15), 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // A stereo 44,100 Hz WAV file of a square wave.
        static void WriteMusic(string path, float seconds)
        {
            int frames = (int)(seconds * 44100);
            using (BinaryWriter writer = new BinaryWriter(File.Create(path)))
            {
                writer.Write(System.Text.Encoding.ASCII.GetBytes("RIFF"));
                writer.Write(36 + frames * 4);
                writer.Write(System.Text.Encoding.ASCII.GetBytes("WAVEfmt "));
                writer.Write(16);
                writer.Write((short)1);
                writer.Write((short)2);
                writer.Write(44100);
                writer.Write(44100 * 4);
                writer.Write((short)4);
                writer.Write((short)16);
                writer.Write(System.Text.Encoding.ASCII.GetBytes("data"));
                writer.Write(frames * 4);
                for (int i = 0; i < frames; ++i)
                {
                    short level = (short)((i / 50) % 2 == 0 ? 6000 : -6000);
                    writer.Write(level);
                    writer.Write(level);
                }
            }
        }

        MovieSave FixtureMovie()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            for (int i = 0; i < Durations.Length; ++i)
            {
                int duration = Durations[i];
                Texture2D picture = Made(Picture(i));
                Run(InCoroutineOf(() => movies.CreateFrame(movie.Id, picture, f => { f.Duration = duration; frames.Save(f); }, false)));
            }
            GiveSound(movie.FrameIdList[3], Sound(0.5f, 0.3f));
            string music = Path.Combine(folder, "music.wav");
            WriteMusic(music, 0.7f);
            movie.MusicType = EAudioType.LibraryMusic;
            movie.MusicPath = music;
            movie.Framerate = Framerate;
            movies.Save(movie, false);
            return movie;
        }

        static System.Collections.IEnumerator InCoroutineOf(Func<Coroutine> start) { yield return start(); }

        static byte[] Run(string program, string arguments)
        {
            ChildProcess run = ChildProcess.Run(program, arguments);
            Assert.AreEqual(0, run.ExitCode, program + " " + arguments + ": " + run.Errors);
            return run.OutputBytes;
        }

        static Dictionary<string, string> Probe(string path, string what)
        {
            Dictionary<string, string> values = new Dictionary<string, string>();
            string text = System.Text.Encoding.UTF8.GetString(Run("ffprobe", "-v error " + what + " -of default=noprint_wrappers=1 \"" + path + "\""));
            foreach (string line in text.Split('\n'))
            {
                int equals = line.IndexOf('=');
                if (equals > 0 && !values.ContainsKey(line.Substring(0, equals)))
                    values[line.Substring(0, equals)] = line.Substring(equals + 1);
            }
            return values;
        }

        static byte[] Concatenated(List<byte[]> blocks)
        {
            using (MemoryStream all = new MemoryStream())
            {
                foreach (byte[] block in blocks)
                    all.Write(block, 0, block.Length);
                return all.ToArray();
            }
        }

        // Packed RGB, top row first, as the engine's pixels.
        static Color32[] BottomRowFirst(byte[] rgb)
        {
            Color32[] pixels = new Color32[Width * Height];
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                {
                    int at = ((Height - 1 - y) * Width + x) * 3;
                    pixels[y * Width + x] = new Color32(rgb[at], rgb[at + 1], rgb[at + 2], 255);
                }
            return pixels;
        }

        static double Psnr(byte[] a, byte[] b)
        {
            Assert.AreEqual(a.Length, b.Length);
            double sum = 0;
            for (int i = 0; i < a.Length; ++i)
            {
                double d = a[i] - b[i];
                sum += d * d;
            }
            double mse = sum / a.Length;
            return mse == 0 ? double.PositiveInfinity : 10 * Math.Log10(255.0 * 255.0 / mse);
        }

        [Test]
        public void TheFixtureBecomesAQuickTimeMovieOfItsFramesAndMixedSound()
        {
            MovieSave movie = FixtureMovie();
            ForwardingRecorder recorder = new ForwardingRecorder(new NativeVideoEncodingPlugin());
            StartExporter(recorder);
            Export(movie);
            Assert.AreEqual(1f, progress[progress.Count - 1], logs[logs.Count - 1]);
            Assert.AreEqual(1, progress.FindAll(p => p == 1f).Count, "the bar ends once");
            Assert.Contains(0.5f, progress);
            string path = MovieManager.GetMovieFullPath(movie.Id);
            int videoFrames = 0;
            long samples = 0;
            foreach (int duration in Durations)
            {
                videoFrames += duration;
                samples += (long)Math.Round((float)duration / Framerate * 44100);
            }
            Assert.AreEqual(videoFrames, recorder.FramesWritten);
            Assert.AreEqual(2, recorder.Exports, "after frames 15 and 16");

            Dictionary<string, string> format = Probe(path, "-show_format");
            StringAssert.Contains("mov", format["format_name"]);
            Assert.AreEqual("qt  ", format["TAG:major_brand"]);
            Assert.AreEqual("2", format["nb_streams"]);
            Dictionary<string, string> video = Probe(path, "-select_streams v -count_frames -show_streams");
            Assert.AreEqual(new[] { "h264", "1280", "720", "yuv420p", Framerate + "/1", videoFrames.ToString() },
                            new[] { video["codec_name"], video["width"], video["height"], video["pix_fmt"], video["r_frame_rate"], video["nb_read_frames"] });
            Assert.AreEqual((double)videoFrames / Framerate, double.Parse(video["duration"], CultureInfo.InvariantCulture), 1e-3);
            Dictionary<string, string> sound = Probe(path, "-select_streams a -show_streams");
            Assert.AreEqual(new[] { "pcm_s16le", "44100", "2", samples.ToString() },
                            new[] { sound["codec_name"], sound["sample_rate"], sound["channels"], sound["duration_ts"] });

            byte[] decoded = Run("ffmpeg", "-v error -i \"" + path + "\" -map 0:a -f s16le -");
            byte[] mixed = Concatenated(recorder.SoundBlocks);
            Assert.AreEqual(samples * 4, mixed.Length);
            Assert.IsTrue(Array.Exists(mixed, b => b != 0), "the mix is not silent");
            CollectionAssert.AreEqual(mixed, decoded, "the movie's sound is the mixed blocks");

            Assert.AreEqual("", Engine.CompareWithGolden(BottomRowFirst(recorder.FirstFrame), Width, Height, "ExportFrame0.png"), "frame 0's capture");
            byte[] first = Run("ffmpeg", "-v error -i \"" + path + "\" -map 0:v -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
            double psnr = Psnr(recorder.FirstFrame, first);
            Assert.GreaterOrEqual(psnr, 35.0, "frame 0 against its capture");
        }

        // Frame 16's sound file cannot be written (a folder holds its place, as a full disk would
        // refuse it) after the first stage, frames 0 to 15, was exported: the export ends in its
        // failure popup, whose command leaves it, and the first stage's movie never becomes the
        // movie file. The log says which file failed.
        [Test]
        public void ASoundThatCannotBeWrittenAtFrame16EndsInTheFailurePopupWithoutAMovieFile()
        {
            MovieSave movie = FixtureMovie();
            string blocked = FrameManager.GetFileAudioTempPath(movies.GetValidFrameIdList(movie.Id)[16]);
            Directory.CreateDirectory(Path.Combine(blocked, "taken"));
            AppUI.PopupManager popups = Add<AppUI.PopupManager>(Engine.CreateGameObject("popups"));
            try
            {
                StartExporter(new NativeVideoEncodingPlugin());
                string[] logged = Engine.LoggedDuring(() => ExportUntil(movie, () => popups.Queue.Count > 0 || !exporter.isEncoding, "the popup shows"));
                Assert.AreEqual(1, popups.Queue.Count, "the export ended without its popup: " + string.Join("\n", logged));
                Assert.AreEqual(Localization.Get(EncoderTexts.ExportFailedTitleKey), popups.Queue[0].Title);
                Assert.IsFalse(progress.Exists(p => p >= 1f), "the bar reached its end");
                string moviePath = MovieManager.GetMovieFullPath(movie.Id);
                Assert.IsFalse(File.Exists(moviePath), "a movie file stands for the whole movie");
                Assert.IsTrue(Array.Exists(logged, line => line.Contains("Error: the sound file " + blocked + " cannot be written: ")), string.Join("\n", logged));
                Assert.IsTrue(Array.Exists(logged, line => line.Contains(string.Format(EncoderTexts.ExportFailed, moviePath))), string.Join("\n", logged));

                popups.Queue[0].CommandList[0].action();
                Engine.RunScriptFrames(5, 1 / 60f);
                Assert.AreEqual(0, popups.Queue.Count, "no poll asks again");
                Assert.IsFalse(File.Exists(moviePath));
            }
            finally
            {
                Engine.DestroyImmediate(popups.gameObject.GetInstanceID());
            }
        }
    }
}
