using System;
using System.Collections.Generic;
using System.IO;
using AppExport;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppExportTests
{
    [TestFixture]
    public class ExportManagerTests : ExportRoadFixture
    {
        const int FrameBytes = 64 * 40 * 3;

        // Frames lasting one video frame each.
        static int[] Ones(int count)
        {
            int[] durations = new int[count];
            for (int i = 0; i < count; ++i)
                durations[i] = 1;
            return durations;
        }

        static string VideoPath(MovieSave movie) { return MovieManager.GetTempMovieFullPath(movie.Id); }
        static string MixedPath(MovieSave movie) { return MovieManager.GetTempMixedMovieFullPath(movie.Id); }

        [Test]
        public void TheRoadCallsThePlugInInItsOrderAndReplacesTheMovieFile()
        {
            MovieSave movie = MovieOf(2, 1);
            StartExporter();
            Export(movie);
            List<int> ids = movie.FrameIdList;
            string write = "WriteVideoFrame 1 " + FrameBytes;
            CollectionAssert.AreEqual(new[]
            {
                "SetFrameRate 15", "SetVideoSize 1280 720", "InitializeMuxing " + VideoPath(movie),
                "InitializeVideoSession " + VideoPath(movie) + " " + MixedPath(movie),
                write, write, write, "FinalizeVideoSession", "InitEncodeAudio " + MixedPath(movie),
                "CreateFrameAudio 44100 5880 23520 " + FrameManager.GetFileAudioTempPath(ids[0]), "EncodeFrameAudio " + FrameManager.GetFileAudioTempPath(ids[0]) + " 0",
                "CreateFrameAudio 44100 2940 11760 " + FrameManager.GetFileAudioTempPath(ids[1]), "EncodeFrameAudio " + FrameManager.GetFileAudioTempPath(ids[1]) + " 1",
                "ExportVideoAndAudio", "FinalizeMuxing",
            }, plugin.Calls);
            Assert.AreEqual("mixed", File.ReadAllText(MovieManager.GetMovieFullPath(movie.Id)));
            Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)), "the temporary movies are deleted");
            Assert.IsTrue(movies.LoadMovieById(movie.Id).IsRendered);
            // The capture of this suite's small target only warns, once per frame.
            StringAssert.Contains("64 x 40", logs[logs.Count - 1]);
        }

        [Test]
        public void ProgressFillsHalfTheBarPerPassAndReachesItsEndOnce()
        {
            MovieSave movie = MovieOf(1, 2, 1);
            StartExporter();
            Export(movie);
            for (int i = 1; i < progress.Count; ++i)
                Assert.GreaterOrEqual(progress[i], progress[i - 1], "report " + i);
            Assert.Contains(0.5f, progress);
            Assert.AreEqual(1, progress.FindAll(p => p == 1f).Count);
            Assert.AreEqual(1f, progress[progress.Count - 1]);
        }

        [TestCase(16, new[] { 15 })]
        [TestCase(17, new[] { 15, 16 })]
        public void TheMovieWithSoundIsExportedAfterEverySixteenthFrameAndTheLast(int count, int[] after)
        {
            MovieSave movie = MovieOf(Ones(count));
            StartExporter();
            Export(movie);
            List<int> exports = new List<int>();
            int lastFrame = -1;
            foreach (string call in plugin.Calls)
            {
                if (call.StartsWith("EncodeFrameAudio "))
                    lastFrame = int.Parse(call.Substring(call.LastIndexOf(' ') + 1));
                else if (call == "ExportVideoAndAudio")
                    exports.Add(lastFrame);
            }
            CollectionAssert.AreEqual(after, exports);
        }

        static short Sample(byte[] block, int index) { return (short)(block[2 * index] | block[2 * index + 1] << 8); }

        // A frame sound of 0.5 at the first frame lasts the whole movie without music: it fades
        // over the second-to-last frame and the last is silent; one frame alone keeps its level.
        [TestCase(1, new[] { "full" })]
        [TestCase(2, new[] { "fading", "silent" })]
        [TestCase(4, new[] { "full", "full", "fading", "silent" })]
        public void TheSoundFadesOverTheSecondToLastFrame(int count, string[] expected)
        {
            MovieSave movie = MovieOf(Ones(count));
            GiveSound(movie.FrameIdList[0], Sound(1f, 0.5f));
            StartExporter();
            Export(movie);
            Assert.AreEqual(count, plugin.SoundBlocks.Count);
            List<string> heard = new List<string>();
            foreach (byte[] block in plugin.SoundBlocks)
            {
                int samples = block.Length / 2;
                short first = Sample(block, 0), last = Sample(block, samples - 1);
                heard.Add(first == 0 && last == 0 ? "silent" : first > 16000 && last > 16000 ? "full" : first > 16000 && last < 100 ? "fading" : "other " + first + " " + last);
            }
            CollectionAssert.AreEqual(expected, heard);
        }

        [Test]
        public void WithoutMusicOrFrameSoundsEveryBlockIsSilent()
        {
            MovieSave movie = MovieOf(1, 1, 1);
            StartExporter();
            Export(movie);
            Assert.AreEqual(3, plugin.SoundBlocks.Count);
            foreach (byte[] block in plugin.SoundBlocks)
                CollectionAssert.AreEqual(new byte[block.Length], block);
            Assert.IsNull(encoder.music);
        }

        // An export of `movie` whose sound pass the plug-in fails, run until its popup is
        // queued; `then` goes on from there with the popup manager.
        void FailedExport(MovieSave movie, Action<AppUI.PopupManager> then)
        {
            AppUI.PopupManager popups = Add<AppUI.PopupManager>(Engine.CreateGameObject("popups"));
            try
            {
                StartExporter();
                plugin.Fails = true;
                exporter.EncodeVideo(movie);
                RunUntil(() => CallCount("ExportVideoAndAudio") > 0 && popups.Queue.Count > 0, "the failure popup");
                then(popups);
            }
            finally
            {
                Engine.DestroyImmediate(popups.gameObject.GetInstanceID());
            }
        }

        // The popup is asked for on every poll while the failure lasts; the queue takes it once.
        // Its one command cancels the export, which ends the muxing; no poll follows.
        [Test]
        public void AFailedExportShowsItsPopupOnceAndItsCommandStopsTheEncoder()
        {
            FailedExport(MovieOf(1, 1), popups =>
            {
                Engine.RunScriptFrames(5, 1 / 60f);
                Assert.AreEqual(1, popups.Queue.Count);
                List<AppUI.PopupCommand> commands = popups.Queue[0].CommandList;
                Assert.AreEqual(1, commands.Count);
                Assert.AreEqual(AppUI.AppUiTexts.CancelTag, commands[0].tag);
                commands[0].action();
                int calls = plugin.Calls.Count;
                Assert.AreEqual("FinalizeMuxing", plugin.Calls[calls - 1], "the cancel ends the muxing");
                Assert.AreEqual(0, popups.Queue.Count);
                Engine.RunScriptFrames(5, 1 / 60f);
                Assert.AreEqual(0, popups.Queue.Count, "no poll asks again");
                Assert.AreEqual(calls, plugin.Calls.Count, "nothing more reaches the plug-in");
            });
        }

        // Leaving a failed export through its popup ends the road: no temporary movie stays,
        // and the next export of the same manager runs to a movie file.
        [Test]
        public void AfterAFailedExportsPopupNoTemporaryMovieStaysAndTheNextExportRuns()
        {
            MovieSave movie = MovieOf(1, 1);
            FailedExport(movie, popups =>
            {
                Assert.IsTrue(File.Exists(VideoPath(movie)), "the video pass left its movie");
                popups.Queue[0].CommandList[0].action();
                Engine.RunScriptFrames(5, 1 / 60f);
                Assert.IsFalse(exporter.isEncoding);
                Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)), "the temporary movies are deleted");
                plugin.Fails = false;
                progress.Clear();
                Export(movie);
                Assert.AreEqual(1f, progress[progress.Count - 1]);
                Assert.AreEqual("mixed", File.ReadAllText(MovieManager.GetMovieFullPath(movie.Id)));
                Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)));
            });
        }

        // A sound block the plug-in refuses ends the road as a failed export does: the failure
        // popup, no later sound handed on, no movie file and the bar never at its end; the
        // popup's command leaves without one either.
        [TestCase(2)]
        [TestCase(0)]
        public void ARefusedSoundBlockEndsTheExportInTheFailurePopupWithoutAMovie(int refused)
        {
            MovieSave movie = MovieOf(1, 1, 1);
            AppUI.PopupManager popups = Add<AppUI.PopupManager>(Engine.CreateGameObject("popups"));
            try
            {
                StartExporter();
                plugin.RefuseSoundAt = refused;
                ExportUntil(movie, () => popups.Queue.Count > 0, "the failure popup shows");
                Engine.RunScriptFrames(30, 1 / 60f);
                string moviePath = MovieManager.GetMovieFullPath(movie.Id);
                Assert.IsFalse(File.Exists(moviePath), "a movie file stands for the whole");
                CollectionAssert.DoesNotContain(progress, 1f);
                Assert.IsFalse(movies.LoadMovieById(movie.Id).IsRendered);
                Assert.AreEqual(refused + 1, plugin.SoundBlocks.Count, "no later block is handed on");
                Assert.AreEqual(refused, CallCount("EncodeFrameAudio"));
                Assert.AreEqual(0, CallCount("ExportVideoAndAudio"));
                Assert.AreEqual(1, popups.Queue.Count);
                Assert.AreEqual(AppUI.AppUiTexts.CancelTag, popups.Queue[0].CommandList[0].tag);
                popups.Queue[0].CommandList[0].action();
                Engine.RunScriptFrames(30, 1 / 60f);
                Assert.AreEqual(0, popups.Queue.Count, "no report asks again");
                Assert.IsFalse(File.Exists(moviePath));
                CollectionAssert.DoesNotContain(progress, 1f);
            }
            finally
            {
                Engine.DestroyImmediate(popups.gameObject.GetInstanceID());
            }
        }

        // The failed load leaves the empty frame sound, which is no music.
        [Test]
        public void AMusicThatDoesNotLoadLeavesTheMovieWithoutMusic()
        {
            MovieSave movie = MovieOf(1, 1);
            movie.MusicType = AppSound.EAudioType.LibraryMusic;
            movie.MusicPath = Path.Combine(folder, "missing.wav");
            StartExporter();
            Export(movie);
            Assert.AreEqual(1f, progress[progress.Count - 1]);
            Assert.IsNull(encoder.music);
            foreach (byte[] block in plugin.SoundBlocks)
                CollectionAssert.AreEqual(new byte[block.Length], block);
        }

        [Test]
        public void CancelInTheVideoPassEndsTheWriterAndDeletesBothTemporaryMoviesOnly()
        {
            MovieSave movie = MovieOf(3, 3, 3);
            StartExporter();
            string moviePath = MovieManager.GetMovieFullPath(movie.Id);
            Directory.CreateDirectory(MovieManager.GetOutputFolder(movie.Id));
            File.WriteAllText(moviePath, "older");
            File.WriteAllText(MixedPath(movie), "stale");
            exporter.EncodeVideo(movie);
            RunUntil(() => CallCount("WriteVideoFrame") > 0, "a frame is written");
            File.WriteAllText(VideoPath(movie), "partial");
            exporter.CancelEncoding();
            Assert.IsFalse(exporter.isEncoding);
            CollectionAssert.AreEqual(new[] { "FinalizeVideoSession", "FinalizeMuxing" }, plugin.Calls.GetRange(plugin.Calls.Count - 2, 2));
            Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)), "both temporary movies are deleted");
            Assert.AreEqual("older", File.ReadAllText(moviePath));
            // The encoder's own coroutine may still hand over the frame it holds; nothing else
            // reaches the plug-in, and no movie comes back.
            int calls = plugin.Calls.Count;
            Engine.RunScriptFrames(30, 1 / 60f);
            CollectionAssert.IsEmpty(plugin.Calls.GetRange(calls, plugin.Calls.Count - calls).FindAll(c => !c.StartsWith("WriteVideoFrame")));
            Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)));
        }

        // Leaving the render screen mid-export ends what the native side holds open (the writer
        // and its pictures, the background task) at once, not at the next export, and removes
        // the temporary movies; a new export then runs whole.
        [Test]
        public void LeavingTheRenderScreenMidExportEndsTheNativeSessionAndANewExportWorks()
        {
            MovieSave movie = MovieOf(3, 3, 3);
            StartExporter();
            RecordingPlugin first = plugin;
            exporter.EncodeVideo(movie);
            RunUntil(() => CallCount("WriteVideoFrame") > 0, "a frame is written");
            File.WriteAllText(VideoPath(movie), "partial");
            LeaveRenderScreen();
            int lastWrite = first.Calls.FindLastIndex(c => c.StartsWith("WriteVideoFrame"));
            List<string> after = first.Calls.GetRange(lastWrite + 1, first.Calls.Count - lastWrite - 1);
            CollectionAssert.AreEqual(new[] { "FinalizeVideoSession", "FinalizeMuxing" }, after);
            Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)), "both temporary movies are deleted");
            Engine.RunScriptFrames(10, 1 / 60f);
            Assert.AreEqual(after.Count, first.Calls.Count - lastWrite - 1, "nothing reaches the plug-in once the screen is gone");

            StartExporter();
            Export(movie);
            Assert.AreEqual(1f, progress[progress.Count - 1], logs[logs.Count - 1]);
            Assert.AreEqual("mixed", File.ReadAllText(MovieManager.GetMovieFullPath(movie.Id)));
        }

        // An exception in a step (a frame dressed, a video frame or a sound block written) ends
        // the export with one -1 instead of leaving the bar waiting: the writer is finished, the
        // temporary movies go and the older movie stays.
        [TestCase("frame look")]
        [TestCase("WriteVideoFrame")]
        [TestCase("EncodeFrameAudio")]
        public void AnExceptionInAStepEndsTheExportWithTheFailure(string thrower)
        {
            MovieSave movie = MovieOf(1, 1, 1);
            StartExporter();
            if (thrower == "frame look")
                exporter.frameLook = new ThrowingFrameLook();
            else
                plugin.ThrowsOn = thrower;
            string moviePath = MovieManager.GetMovieFullPath(movie.Id);
            Directory.CreateDirectory(MovieManager.GetOutputFolder(movie.Id));
            File.WriteAllText(moviePath, "older");
            Export(movie);
            Assert.AreEqual(-1f, progress[progress.Count - 1]);
            StringAssert.EndsWith(EncoderTexts.MovieNotMade, logs[logs.Count - 1]);
            Assert.AreEqual("FinalizeMuxing", plugin.Calls[plugin.Calls.Count - 1]);
            Assert.AreEqual("older", File.ReadAllText(moviePath));
            Assert.IsFalse(File.Exists(VideoPath(movie)) || File.Exists(MixedPath(movie)), "the temporary movies are deleted");
            Assert.IsFalse(movies.LoadMovieById(movie.Id).IsRendered);
            Engine.RunScriptFrames(30, 1 / 60f);
            Assert.AreEqual(1, progress.FindAll(p => p < 0f).Count, "one report only");
        }

        [Test]
        public void WithoutAMixedMovieTheVideoOnlyOneBecomesTheMovieFile()
        {
            MovieSave movie = MovieOf(1, 1);
            StartExporter();
            plugin.WritesMixed = false;
            Export(movie);
            Assert.AreEqual("video", File.ReadAllText(MovieManager.GetMovieFullPath(movie.Id)));
            Assert.AreEqual(1f, progress[progress.Count - 1]);
        }

        [Test]
        public void WithoutAnyTemporaryMovieTheBarFailsInsteadOfEnding()
        {
            MovieSave movie = MovieOf(1, 1);
            StartExporter();
            plugin.WritesMixed = plugin.WritesVideo = false;
            Export(movie);
            Assert.AreEqual(-1f, progress[progress.Count - 1]);
            Assert.IsFalse(progress.Contains(1f));
            Assert.IsFalse(movies.LoadMovieById(movie.Id).IsRendered);
        }

        // What cannot be exported reports -1 with the reason and calls nothing.
        [TestCase("no frames", EncoderTexts.NoFrames)]
        [TestCase("no frame files", EncoderTexts.NoFrames)]
        [TestCase("rate 0", "The movie's frame rate 0 is below 1; nothing is exported.")]
        public void AMovieThatCannotBeExportedReportsMinusOne(string what, string reason)
        {
            MovieSave movie = MovieOf(what == "no frames" ? new int[0] : new[] { 1, 2 });
            if (what == "no frame files")
                foreach (int id in movie.FrameIdList)
                    File.Delete(FrameManager.GetFrameFilePath(id));
            if (what == "rate 0")
                movie.Framerate = 0;
            StartExporter();
            exporter.EncodeVideo(movie);
            Engine.RunScriptFrames(3, 1 / 60f);
            CollectionAssert.AreEqual(new[] { -1f }, progress);
            CollectionAssert.AreEqual(new[] { reason }, logs);
            CollectionAssert.IsEmpty(plugin.Calls);
            Assert.IsFalse(exporter.isEncoding);
        }

        [Test]
        public void FramesWithoutTheirFileAreSkippedWhileProgressCountsEveryFrame()
        {
            MovieSave movie = MovieOf(1, 1, 1);
            File.Delete(FrameManager.GetFrameFilePath(movie.FrameIdList[1]));
            StartExporter();
            Export(movie);
            Assert.AreEqual(2, CallCount("WriteVideoFrame"));
            Assert.AreEqual(2, CallCount("CreateFrameAudio"));
            // The video pass ends at two thirds of its half.
            Assert.Contains(2f / 3f * 0.5f, progress);
            Assert.IsFalse(progress.Contains(0.5f));
        }

        [Test]
        public void AFrameOfNegativeLengthIsWrittenNoTimeWithAWarning()
        {
            MovieSave movie = MovieOf(1, 1);
            FrameSave second = frames.LoadFrameById(movie.FrameIdList[1]);
            second.Duration = -4;
            StartExporter();
            string[] logged = Engine.LoggedDuring(() => Export(movie));
            Assert.AreEqual(1, CallCount("WriteVideoFrame"));
            string warning = string.Format(EncoderTexts.NegativeDuration, second.Id, -4);
            Assert.IsTrue(Array.Exists(logged, line => line.Contains(warning)), string.Join("\n", logged));
        }

        [Test]
        public void EachFrameIsDressedWithItsTextsFilterAndAdjustments()
        {
            MovieSave movie = MovieOf(1);
            FrameSave frame = frames.LoadFrameById(movie.FrameIdList[0]);
            frame.Brightness = 1.5f;
            frame.Hue = 0.25f;
            movie.Filter = 3;
            StartExporter();
            Export(movie);
            // A packaged picture is shown without the movie's filter.
            CollectionAssert.AreEqual(new[] { "clear", "texts " + frame.Id, "refresh", "filter 0", "adjust 1.5 1 0.25 1" }, look.Calls);
        }

        static FrameSave Frame(bool poster, string imagePath, bool imported)
        {
            return new FrameSave { IsMoviePoster = poster, ImagePath = imagePath, IsImported = imported };
        }

        [Test]
        public void PostersPackagedAndImportedPicturesGetTheDefaultFilter()
        {
            MovieSave movie = new MovieSave { Filter = 4 };
            Assert.AreEqual(4, AbstractVideoEncodingManager.FilterIdFor(movie, Frame(false, string.Empty, false)));
            Assert.AreEqual(0, AbstractVideoEncodingManager.FilterIdFor(movie, Frame(true, string.Empty, false)), "poster");
            Assert.AreEqual(0, AbstractVideoEncodingManager.FilterIdFor(movie, Frame(false, "Frames/0", false)), "packaged");
            Assert.AreEqual(0, AbstractVideoEncodingManager.FilterIdFor(movie, Frame(false, string.Empty, true)), "imported");
        }

        [TestCase(new[] { "Fin" }, "Fin", "")]
        [TestCase(new[] { "Acteurs", "Léa", "Tom" }, "Acteurs", "Léa\nTom")]
        public void CreditLinesFillTheHeaderAndTheBody(string[] lines, string header, string body)
        {
            MovieOf(1);
            StartExporter();
            exporter.SetCreditsContent(new List<string>(lines));
            Assert.AreEqual(header, exporter.creditsHeaderLabel.text);
            Assert.AreEqual(body.Replace("\n", System.Environment.NewLine), exporter.creditsBodyLabel.text);
        }

        [Test]
        public void InFrameProgressMapsOntoTheWholeMovie()
        {
            MovieOf(1);
            StartExporter();
            exporter.movie = new MovieSave();
            for (int i = 0; i < 10; ++i)
                exporter.movie.FrameIdList.Add(i);
            exporter.encodedFrameCount = 2;
            exporter.OnVideoFrameUpdated(0.5f);
            exporter.OnAudioFrameUpdated(0.5f);
            Assert.AreEqual(2, progress.Count);
            Assert.AreEqual(0.125f, progress[0], 1e-6f);
            Assert.AreEqual(0.625f, progress[1], 1e-6f);
        }
    }
}
