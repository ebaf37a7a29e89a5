using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using App;
using AppExport;
using AppExportTests;
using AppMovie;
using AppScreens;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    // The render screen over a recording encoding plug-in instead of the device's.
    public class RecordedRenderMovieMenu : RenderMovieMenu
    {
        public RecordingPlugin plugin;

        protected override AvFoundationManager AddEncoder()
        {
            AvFoundationManager encoder = base.AddEncoder();
            encoder.plugin = plugin;
            return encoder;
        }
    }

    // The render screen over the whole export road: the free-space rule, the bar, the finish,
    // the failure and the stop, with the screen changes it asks for heard.
    [TestFixture]
    public class RenderMovieMenuTests : ScreensFixture
    {
        // A render reads its pictures on the download threads: its waits are a generous count of
        // frames, never a time.
        const int RenderFrames = 100000;

        readonly List<string> requested = new List<string>();
        readonly List<ulong> diskFull = new List<ulong>();
        readonly List<int> rendered = new List<int>();
        RecordingPlugin plugin;
        RenderTexture target;

        void HeardRequest(RData screen) { requested.Add(screen.ToString()); }
        void HeardDiskFull(ulong bytes) { diskFull.Add(bytes); }
        void HeardRendered(int id) { rendered.Add(id); }

        static string Screen(EScreen screen) { return screen.ToRData().ToString(); }

        [TestFixtureSetUp]
        public void StartGraphics()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            foreach (Type type in new[] { typeof(UITexture), typeof(UILabel), typeof(UIPanel), typeof(UIWidget), typeof(UIProgressBar),
                                          typeof(RecordedRenderMovieMenu), typeof(AvFoundationManager), typeof(AVFVideoEncodingManager) })
                Engine.EnsureScriptAsset(type);
        }

        [SetUp]
        public void Listen()
        {
            requested.Clear();
            diskFull.Clear();
            rendered.Clear();
            plugin = new RecordingPlugin { WritesVideo = true, WritesMixed = true };
            ScreenManager.OnScreenChangeRequest += HeardRequest;
            Messenger.AddListener<ulong>(EBroadcastMessage.DiskFull.ToString(), HeardDiskFull);
            Messenger.AddListener<int>(EBroadcastMessage.MovieRenderCompleted.ToString(), HeardRendered);
            Engine.UseRecordingMovieShell();
            foreach (EScreen screen in new[] { EScreen.CREDITS_MENU, EScreen.COMPLETE_RENDER_MENU })
                ScreenPrefab(screen, typeof(UIScreen));
        }

        [TearDown]
        public void StopListening()
        {
            ScreenManager.OnScreenChangeRequest -= HeardRequest;
            Messenger.RemoveListener<ulong>(EBroadcastMessage.DiskFull.ToString(), HeardDiskFull);
            Messenger.RemoveListener<int>(EBroadcastMessage.MovieRenderCompleted.ToString(), HeardRendered);
            Engine.UseNoMovieShell();
            if (target != null)
                VuzerAroved.Object.DestroyImmediate(target);
            target = null;
        }

        void Run(IEnumerator routine)
        {
            bool done = false;
            movies.StartCoroutine(Finishing(routine, () => done = true));
            FramesUntil(() => done, "the routine's end");
        }

        static IEnumerator Finishing(IEnumerator routine, Action done)
        {
            yield return routine;
            done();
        }

        static IEnumerator InCoroutine(Func<Coroutine> start) { yield return start(); }

        // A movie of `count` packaged-picture frames, selected.
        MovieSave MovieOf(int count)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int id = movies.SelectedMovieId;
            for (int i = 0; i < count; ++i)
            {
                string picture = "Frames/" + i;
                Run(InCoroutine(() => movies.CreateFrame(id, picture, f => { f.Duration = 1; FrameManager.Instance.Save(f); }, false, null)));
            }
            MovieSave movie = movies.LoadMovieById(id);
            movie.Framerate = 15;
            movies.Save(movie, false);
            return movie;
        }

        GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            Engine.SetParentOfGameObject(child, parent);
            return child;
        }

        // The screen with its frame scene; it starts on the next frame.
        RecordedRenderMovieMenu Screen()
        {
            GameObject root = Make("RenderMovieMenu");
            RecordedRenderMovieMenu menu = Add<RecordedRenderMovieMenu>(root);
            menu.plugin = plugin;
            menu.progressBar = Add<UIProgressBar>(Child(root, "bar"));
            menu.encoderHost = Child(root, "encoder");
            menu.avFoundationHost = Child(root, "av foundation");
            target = new RenderTexture(64, 40, 24);
            menu.renderTexture = target;
            Camera camera = Child(root, "render camera").AddComponent<Camera>();
            camera.targetTexture = target;
            camera.enabled = false;
            menu.renderCamera = camera;
            GameObject frame = Child(root, "frame scene");
            menu.pictureTexture = Add<UITexture>(Child(frame, "picture"));
            menu.filterTexture = Add<UITexture>(Child(frame, "filter"));
            menu.filterOverlayTexture = Add<UITexture>(Child(frame, "filter overlay"));
            menu.creditsHeaderLabel = Add<UILabel>(Child(frame, "credits header"));
            menu.creditsBodyLabel = Add<UILabel>(Child(frame, "credits body"));
            menu.textFieldParent = Child(frame, "text fields");
            return menu;
        }

        static string MoviePath(MovieSave movie) { return MovieManager.GetMovieFullPath(movie.Id); }

        void OlderMovieFile(MovieSave movie)
        {
            Directory.CreateDirectory(MovieManager.GetOutputFolder(movie.Id));
            File.WriteAllText(MoviePath(movie), "older");
        }

        // The screen starts the export once it made the credits frames and checked the space.
        void Prepared(RenderMovieMenu menu) { FramesUntil(() => menu.isPrepared, "the credits frames and the free-space check"); }

        static void Credit(MovieSave movie, string name)
        {
            movie.CreditEntries[1].IsInUse = true;
            movie.CreditEntries[1].Text = name;
        }

        // Free space equal to the estimate (the frames, the credits frame and its spacer) would
        // leave nothing: the screen encodes nothing, asks for the disk-full popup with the
        // estimate and drops the credits frames. One byte more and the export starts.
        [TestCase(0L, false)]
        [TestCase(1L, true)]
        public void FreeSpaceMustExceedTheEstimate(long beyond, bool encodes)
        {
            MovieSave movie = MovieOf(2);
            Credit(movie, "Léa");
            long estimate = 4 * MovieManager.EstimatedMovieBytesPerFrame;
            Engine.SetFreeDiskSpace(estimate + beyond);
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            Assert.AreEqual(encodes, menu.isRendering);
            Assert.AreEqual(encodes, menu.encoderHost.GetComponent<AVFVideoEncodingManager>() != null);
            if (encodes)
            {
                CollectionAssert.IsEmpty(diskFull);
                return;
            }
            CollectionAssert.AreEqual(new[] { (ulong)estimate }, diskFull);
            Assert.AreEqual(2, movies.LoadMovieById(movie.Id).FrameIdList.Count, "the credits frames are gone");
            CollectionAssert.IsEmpty(plugin.Calls);
        }

        // The bar shows the end of the video pass and the end; the end finishes once: the movie
        // plays, the render is announced and the completion screen follows.
        [Test]
        public void TheBarReachesHalfAndTheEndWhichFinishesOnce()
        {
            MovieSave movie = MovieOf(2);
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            AbstractVideoEncodingManager exporter = menu.encoderHost.GetComponent<AbstractVideoEncodingManager>();
            List<float> shown = new List<float>();
            exporter.onProgress += (p, log) => shown.Add(menu.progressBar.value);
            FramesUntil(() => rendered.Count > 0, "the render's end", RenderFrames);
            CollectionAssert.Contains(shown, 0.5f);
            Assert.AreEqual(1f, shown.Last());
            Assert.IsFalse(menu.isRendering);
            exporter.DispatchProgressUpdate(1f);
            CollectionAssert.AreEqual(new[] { movie.Id }, rendered);
            Assert.AreEqual(1, requested.Count(r => r == Screen(EScreen.COMPLETE_RENDER_MENU)));
            Assert.AreEqual(1, Engine.TakeMovieShellCalls().Count(c => c.StartsWith("play file://" + MoviePath(movie))));
            Assert.AreEqual("mixed", File.ReadAllText(MoviePath(movie)));
        }

        // A stop while the sound is mixed asks first; its stop ends the encoder, deletes the
        // temporary movies, keeps the older movie file and goes back to the credits.
        [Test]
        public void StopInTheSoundPassKeepsTheMovieFileAndReturnsToTheCredits()
        {
            MovieSave movie = MovieOf(3);
            OlderMovieFile(movie);
            plugin.PollsUntilExported = int.MaxValue;
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            FramesUntil(() => plugin.Calls.Any(c => c.StartsWith("InitEncodeAudio")), "the sound pass", RenderFrames);
            menu.OnCancelClicked();
            PopupData popup = popups.Queue.Single();
            Assert.AreSame(popup, menu.cancelPopup);
            CollectionAssert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, popup.CommandList.Select(c => c.tag).ToArray());
            popup.CommandList[1].action();
            Assert.IsFalse(menu.isRendering);
            Assert.IsNull(menu.cancelPopup);
            CollectionAssert.IsEmpty(popups.Queue);
            Frames(3);
            Assert.AreEqual("older", File.ReadAllText(MoviePath(movie)));
            Assert.IsFalse(File.Exists(MovieManager.GetTempMovieFullPath(movie.Id)) || File.Exists(MovieManager.GetTempMixedMovieFullPath(movie.Id)));
            CollectionAssert.AreEqual(new[] { Screen(EScreen.CREDITS_MENU) }, requested.Distinct().ToArray());
            CollectionAssert.IsEmpty(rendered);
        }

        [Test]
        public void ContinueClosesTheQuestionAndTheExportGoesOn()
        {
            MovieOf(1);
            plugin.PollsUntilExported = int.MaxValue;
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            menu.OnCancelClicked();
            popups.Queue.Single().CommandList[0].action();
            CollectionAssert.IsEmpty(popups.Queue);
            Assert.IsTrue(menu.isRendering);
            CollectionAssert.IsEmpty(requested);
        }

        // Without an export under way Back goes straight to the credits; a movie that cannot be
        // exported shows the failure popup, whose command opens the completion screen.
        [Test]
        public void BackWithoutAnExportLeavesAndAFailureLeadsToTheCompletionScreen()
        {
            MovieOf(1);
            Engine.SetFreeDiskSpace(0);
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            Assert.IsFalse(menu.isRendering);
            CollectionAssert.Contains(popups.Queue.Select(p => p.Title).ToArray(), Localization.Get(AppUiTexts.DiskFullTitleKey));
            popups.CloseAllPopup();
            menu.OnCancelClicked();
            CollectionAssert.IsEmpty(popups.Queue);
            CollectionAssert.AreEqual(new[] { Screen(EScreen.CREDITS_MENU) }, requested.Distinct().ToArray());

            requested.Clear();
            menu.OnProgressUpdated(-1f, EncoderTexts.NoFrames);
            PopupData failure = popups.Queue.Single();
            Assert.AreEqual(Localization.Get(ScreensTexts.RenderFailedTitleKey), failure.Title);
            Assert.AreEqual(AppUiTexts.ConfirmTag, failure.CommandList.Single().tag);
            failure.CommandList[0].action();
            CollectionAssert.IsEmpty(popups.Queue);
            CollectionAssert.AreEqual(new[] { Screen(EScreen.COMPLETE_RENDER_MENU) }, requested.Distinct().ToArray());
        }

        // An encoder that throws as a frame is written ends the screen's wait with the failure
        // popup; the older movie stays and no temporary movie is left.
        [Test]
        public void AnEncoderThatThrowsEndsWithTheFailurePopup()
        {
            MovieSave movie = MovieOf(2);
            OlderMovieFile(movie);
            plugin.ThrowsOn = "WriteVideoFrame";
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            FramesUntil(() => popups.Queue.Count > 0, "the failure popup", RenderFrames);
            Assert.IsFalse(menu.isRendering);
            PopupData failure = popups.Queue.Single();
            Assert.AreEqual(Localization.Get(ScreensTexts.RenderFailedTitleKey), failure.Title);
            failure.CommandList.Single().action();
            CollectionAssert.AreEqual(new[] { Screen(EScreen.COMPLETE_RENDER_MENU) }, requested.Distinct().ToArray());
            Assert.AreEqual("older", File.ReadAllText(MoviePath(movie)));
            Assert.IsFalse(File.Exists(MovieManager.GetTempMovieFullPath(movie.Id)) || File.Exists(MovieManager.GetTempMixedMovieFullPath(movie.Id)));
            CollectionAssert.IsEmpty(rendered);
        }

        // The gallery's batch opens this screen straight, without the credits screen: its render
        // of a movie encodes the same frames, credits included, as the render before it, and
        // leaves the stored movie without credits frames.
        [Test]
        public void EveryRenderOfAMovieEncodesItsCreditsFrames()
        {
            MovieSave movie = MovieOf(2);
            Credit(movie, "Léa");
            movies.Save(movie, false);
            List<string> firstFrames = null;
            for (int render = 0; render < 2; ++render)
            {
                plugin.Calls.Clear();
                rendered.Clear();
                RecordedRenderMovieMenu menu = Screen();
                FramesUntil(() => rendered.Count > 0, "render " + render + "'s end", RenderFrames);
                List<string> frames = plugin.Calls.Where(c => c.StartsWith("WriteVideoFrame")).ToList();
                // One write per video frame: the two frames of one each, the credits frame, then
                // its spacer.
                Assert.Greater(frames.Count, 2 + MovieManager.SpacerDuration(movie.Framerate), "render " + render);
                if (firstFrames == null)
                    firstFrames = frames;
                CollectionAssert.AreEqual(firstFrames, frames, "render " + render);
                VuzerAroved.Object.DestroyImmediate(menu.gameObject);
                Frames(1);
                Assert.AreEqual(2, movies.LoadMovieById(movie.Id).FrameIdList.Count, "after render " + render);
            }
        }

        [Test]
        public void AMovieWithoutFramesFailsAtOnce()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            Engine.SetFreeDiskSpace(1L << 40);
            RecordedRenderMovieMenu menu = Screen();
            Prepared(menu);
            Assert.IsFalse(menu.isRendering);
            Assert.AreEqual(Localization.Get(ScreensTexts.RenderFailedTitleKey), popups.Queue.Single().Title);
        }
    }
}
