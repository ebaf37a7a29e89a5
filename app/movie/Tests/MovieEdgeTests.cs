using System.IO;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppMovieTests
{
    [TestFixture]
    public class MovieEdgeTests : ManagerFixture
    {
        [Test]
        public void ARateChangeToTheSameRateAndAnUndoRightAfterASaveChangeNothing()
        {
            int movieId = MovieWithFrames(2);
            MovieSave movie = movies.SelectedMovie;
            movies.Save(movie, true);
            movie.TotalFrameCount = 99;
            Run(movies.ChangeMovieSpeed(movieId, movie.Framerate));
            Assert.AreEqual(99, movie.TotalFrameCount, "nothing recomputed");
            movies.DeleteUnsavedFrames(movieId);
            CollectionAssert.AreEqual(new[] { 0, 1 }, movie.FrameIdList);
            Assert.IsTrue(Directory.Exists(FrameManager.GetFolderPath(1)));
        }

        [Test]
        public void ADraftSaveOfAnExportedMovieClearsBothExportFlags()
        {
            int movieId = MovieWithFrames(1);
            movies.MovieRenderComplete(movieId);
            movies.PDFRenderComplete(movieId);
            Assert.IsFalse(projects.GetIsMovieDraft(movieId));
            MovieSave movie = movies.SelectedMovie;
            Assert.IsTrue(movie.IsRendered && movie.IsPDFExported);
            movies.Save(movie, true);
            Assert.IsFalse(movie.IsRendered || movie.IsPDFExported);
            Assert.IsTrue(projects.GetIsMovieDraft(movieId));
        }

        // Screens and the export work on the frames whose save file exists; a frame whose
        // folder is missing stays listed when deleted.
        [Test]
        public void FramesWithoutTheirFilesLeaveTheValidList()
        {
            int movieId = MovieWithFrames(3);
            File.Delete(FrameManager.GetFrameFilePath(1));
            CollectionAssert.AreEqual(new[] { 0, 2 }, movies.GetValidFrameIdList(movieId));
            Directory.Delete(FrameManager.GetFolderPath(2), true);
            movies.DeleteFrame(movieId, 2);
            CollectionAssert.AreEqual(new[] { 0, 1, 2 }, movies.GetFrameIdList(movieId));
            Assert.AreEqual(0, movies.GetFirstFrameId(movieId));
        }

        // The sound's length is not known here: a frame held for its sound lasts 1, and one that
        // lost its sound goes back to a fixed 1.
        [Test]
        public void AFrameHeldForItsSoundLastsOneVideoFrameWhileLengthsAreUnknown()
        {
            int movieId = MovieWithFrames(1);
            FrameSave frame = frames.LoadFrameById(0);
            frames.ChangeFrameDuration(0, 20, true);
            Run(movies.ChangeFrameDuration(movieId, frame, 20, true));
            Assert.AreEqual(new object[] { 1, true }, new object[] { frame.Duration, frame.HoldForSoundLength });
            frames.ChangeFrameDuration(0, 20, true);
            movies.ChangeFrameSound(movieId, 0, 0, "");
            RunUntil(() => frame.Duration == 1, "the duration change");
            Assert.AreEqual(new object[] { -1, false }, new object[] { frame.AudioType, frame.HoldForSoundLength });
        }

        [Test]
        public void TheTitleAndAuthorColoursReachThePosterCards()
        {
            int movieId = MovieWithFrames(1);
            frames.LoadFrameById(0).TextList.AddRange(new[] { new TextData { IsMovieTitle = true }, new TextData { IsMovieAuthor = true } });
            projects.SetMovieTitleColor(movieId, 4);
            projects.SetMovieAuthorColor(movieId, 5);
            FrameSave poster = frames.LoadFrameById(0);
            Assert.AreEqual(new[] { 4, 5 }, new[] { poster.TextList[0].FontColor, poster.TextList[1].FontColor });
            Assert.AreEqual(new[] { 4, 5 }, new[] { projects.GetMovieTitleColor(movieId), projects.GetMovieAuthorColor(movieId) });
        }

        [Test]
        public void TheMoviePlaysFromItsOutputFolderAsALocalFile()
        {
            int movieId = MovieWithFrames(1);
            Engine.UseRecordingMovieShell();
            try
            {
                movies.PlayMovie();
                CollectionAssert.Contains(Engine.TakeMovieShellCalls(), "play file://" + MovieManager.GetMovieFullPath(movieId) + " 0 0 0 255 0 1");
            }
            finally
            {
                Engine.UseNoMovieShell();
            }
            StringAssert.EndsWith("/Movie" + movieId + "/Output/Movie_" + movieId + ".mp4", MovieManager.GetMovieFullPath(movieId));
            StringAssert.EndsWith("Movie_" + movieId + "_temp_mixed.mp4", MovieManager.GetTempMixedMovieFullPath(movieId));
            StringAssert.EndsWith("Movie_" + movieId + "_temp.mp4", MovieManager.GetTempMovieFullPath(movieId));
            Assert.IsTrue(Directory.Exists(MovieManager.GetOutputFolder(movieId)));
        }

        // A built-in picture comes from the resources; a path naming none falls back to the
        // frame's own file.
        [Test]
        public void BuiltInPicturesLoadFromTheResources()
        {
            Texture2D builtIn = new Texture2D(8, 8, TextureFormat.RGB24, false);
            Engine.AddResource("Frames/test-sun", builtIn);
            try
            {
                Texture2D found = null;
                Assert.IsTrue(FrameManager.LoadTextureFromPackage("Frames/test-sun", t => found = t));
                Assert.AreSame(builtIn, found);
                Assert.IsFalse(FrameManager.LoadTextureFromPackage("", t => found = t));
                Assert.IsNull(found);
                Assert.IsFalse(FrameManager.LoadTextureFromPackage("Frames/none", null));
            }
            finally
            {
                Engine.ClearResources();
                VuzerAroved.Object.DestroyImmediate(builtIn);
            }
        }
    }
}
