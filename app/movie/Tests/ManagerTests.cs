using System.Collections.Generic;
using System.IO;
using App;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;

namespace AppMovieTests
{
    [TestFixture]
    public class ManagerTests : ManagerFixture
    {
        readonly List<string> heard = new List<string>();
        void ProjectSaved() { heard.Add("saved"); }
        void SaveFailed() { heard.Add("failed"); }
        void MovieDeleted(int id) { heard.Add("deleted " + id); }

        [SetUp]
        public void Listen()
        {
            heard.Clear();
            Messenger.AddListener(EBroadcastMessage.ProjectSaved.ToString(), ProjectSaved);
            Messenger.AddListener(EBroadcastMessage.SaveFailed.ToString(), SaveFailed);
            Messenger.AddListener<int>(EBroadcastMessage.MovieDeleted.ToString(), MovieDeleted);
        }

        [TearDown]
        public void StopListening()
        {
            Messenger.RemoveListener(EBroadcastMessage.ProjectSaved.ToString(), ProjectSaved);
            Messenger.RemoveListener(EBroadcastMessage.SaveFailed.ToString(), SaveFailed);
            Messenger.RemoveListener<int>(EBroadcastMessage.MovieDeleted.ToString(), MovieDeleted);
        }

        [Test]
        public void AFirstStartHasAnEmptyProjectAndDefaultSettingsAndBothComeBack()
        {
            Assert.AreEqual(new object[] { 1f, 1f, -1 }, new object[] { settings.Settings.MusicVolume, settings.Settings.SoundVolume, settings.GetOptOutAnalytics() });
            Assert.AreEqual(0, projects.GetMovieCount());
            Assert.AreEqual(1411200, ProjectManager.GetSoundBitRate());
            settings.ChangeVolumeConfig(0.3f);
            projects.CreateMovie("Un", "Moi", 2, 3);
            RestartProjectManagers();
            Assert.AreEqual(new object[] { 0.3f, 0.3f }, new object[] { settings.Settings.MusicVolume, settings.Settings.SoundVolume });
            CollectionAssert.AreEqual(new[] { 0 }, projects.GetValidMovieIdList());
            Assert.AreEqual(new object[] { "Un", "Moi", 2, 3, true }, new object[] { projects.GetMovieTitle(0), projects.GetMovieAuthor(0, false),
                            projects.GetMovieTitleColor(0), projects.GetMovieAuthorColor(0), projects.GetIsMovieDraft(0) });
            Assert.AreEqual("Un", movies.LoadMovieById(0).Title);
        }

        // The index reaches 31 movies: creation stops once it holds more than 30.
        [TestCase(30, 31)]
        [TestCase(31, 31)]
        public void CreationStopsPastThirtyMovies(int present, int after)
        {
            for (int id = 0; id < present; ++id)
                projects.Project.MovieInfoList[id] = new MovieSummary { Id = id };
            projects.Project.NextMovieId = present;
            projects.CreateMovie("T", "A", 0, 0);
            Assert.AreEqual(after, projects.GetMovieCount());
            Assert.AreEqual(after, projects.Project.NextMovieId);
        }

        [TestCase(5, 2, 6)]
        [TestCase(1, 6, 6)]
        public void ImportingAMovieMovesTheNextIdPastIt(int imported, int next, int nextAfter)
        {
            projects.CreateMovie("Demo", "Moi", 0, 0);
            Assert.IsTrue(movies.ChangeMovieId(0, imported));
            projects.Project.MovieInfoList.Clear();
            projects.Project.NextMovieId = next;
            projects.ImportMovie(imported);
            Assert.IsTrue(projects.IsMovieInProject(imported));
            Assert.AreEqual(nextAfter, projects.Project.NextMovieId);
            Assert.AreEqual("Demo", projects.GetMovieTitle(imported));
            projects.ImportMovie(imported);
            projects.ImportMovie(17);
            Assert.AreEqual(1, projects.GetMovieCount(), "a listed id and a missing file change nothing");
        }

        [Test]
        public void DeletingAMovieTellsItsIdThenTheIndexWrite()
        {
            projects.CreateMovie("A", "B", 0, 0);
            projects.CreateMovie("C", "D", 0, 0);
            heard.Clear();
            projects.DeleteMovie(1);
            CollectionAssert.AreEqual(new[] { "deleted 1", "saved" }, heard);
            Assert.IsFalse(Directory.Exists(MovieManager.GetMovieFolder(1)));
            Assert.IsNull(projects.GetMovieTitle(1));
            Assert.AreEqual(2, projects.Project.NextMovieId, "ids are not reused");
        }

        // A folder already at the new id makes the move fail: nothing is re-keyed.
        [Test]
        public void ChangingAMovieIdOntoAnExistingFolderChangesNothing()
        {
            projects.CreateMovie("A", "B", 0, 0);
            Directory.CreateDirectory(MovieManager.GetMovieFolder(4));
            Assert.IsFalse(projects.ChangeMovieId(0, 4));
            Assert.IsTrue(projects.IsMovieInProject(0));
            Assert.IsFalse(projects.IsMovieInProject(4));
            Assert.AreEqual(0, movies.LoadMovieById(0).Id);
            Assert.IsTrue(File.Exists(MovieManager.GetMovieFilePath(0)));
            Directory.Delete(MovieManager.GetMovieFolder(4));
            Assert.IsTrue(projects.ChangeMovieId(0, 4));
            RestartProjectManagers();
            Assert.AreEqual("A", movies.LoadMovieById(4).Title);
            CollectionAssert.AreEqual(new[] { 4 }, projects.GetValidMovieIdList());
        }

        [Test]
        public void TheWorkingCopyReachesTheIndexOnlyWhenApplied()
        {
            projects.CreateMovie("Old", "Me", 1, 1);
            foreach (bool apply in new[] { false, true })
            {
                projects.InitMovieInfoTemp(0);
                projects.RenameMovie(0, "New", 2);
                projects.SetMovieAuthor(0, "You", 0);
                projects.UpdateMovieInfo(0, apply);
                Assert.AreEqual(apply ? "New" : "Old", projects.GetMovieTitle(0));
                Assert.AreEqual(apply ? 2 : 1, projects.GetMovieTitleColor(0));
                Assert.AreEqual(1, projects.GetMovieAuthorColor(0), "colour 0 keeps the working copy's");
                Assert.AreEqual("New", movies.LoadMovieById(0).Title);
            }
        }

        // Lengths, spacers and estimates of movies of built-in frames.
        [Test]
        public void LengthsFollowTheFrameRateAndSpacersAndEstimatesTheFrameCount()
        {
            int movieId = MovieWithFrames(3);
            foreach (int id in movies.GetFrameIdList(movieId))
                frames.ChangeFrameDuration(id, 15, false);
            MovieManager.UpdateFrameCount(movieId);
            MovieSave movie = movies.SelectedMovie;
            Assert.AreEqual(new object[] { 45, 3.0f }, new object[] { movie.TotalFrameCount, movie.Duration });
            Run(movies.ChangeMovieSpeed(movieId, 30));
            Assert.AreEqual(new object[] { 45, 1.5f }, new object[] { movie.TotalFrameCount, movie.Duration });
            Assert.AreEqual(new[] { 9, 7 }, new[] { MovieManager.SpacerDuration(15), MovieManager.SpacerDuration(12) });
            movie.FrameIdList.AddRange(new[] { 90, 91, 92, 93, 94, 95, 96 });
            Assert.AreEqual(new[] { 400000L, 1100000L }, new[] { movies.GetEstimatedMovieSize(movieId), movies.GetEstimatedPdfSize(movieId) });
            Assert.AreEqual("Movie_7.mp4", MovieManager.GetMovieFilename(7, false, false));
        }

        [Test]
        public void NewFramesFollowTheSelectedFrame()
        {
            int movieId = MovieWithFrames(2);
            CollectionAssert.AreEqual(new[] { 0, 1 }, movies.GetFrameIdList(movieId), "each new frame after the one before");
            frames.ClearSelectedFrameId();
            Run(movies.InternalCreateFrame(movies.SelectedMovie, "Frames/x", null, null, true, null));
            CollectionAssert.AreEqual(new[] { 2, 0, 1 }, movies.GetFrameIdList(movieId), "first with none selected");
            Assert.AreEqual(30, frames.LoadFrameById(2).Duration, "a poster frame");
            Assert.AreEqual(1, frames.LoadFrameById(0).Duration);
        }

        // Nothing to make a frame from (no picture rendered, no path): the caller hears it, so
        // that it can tell the child; no id is spent and the list is as it was.
        [Test]
        public void AFrameWithNothingToMakeItFromAnswersNull()
        {
            int movieId = MovieWithFrames(1);
            int nextId = movies.SelectedMovie.NextFrameId;
            List<FrameSave> answers = new List<FrameSave>();
            Run(movies.InternalCreateFrame(movies.SelectedMovie, string.Empty, null, answers.Add, false, null));
            Run(movies.InternalCreateFrame(null, "Frames/x", null, answers.Add, false, null));
            CollectionAssert.AreEqual(new FrameSave[] { null, null }, answers, "told twice, with no frame");
            CollectionAssert.AreEqual(new[] { 0 }, movies.GetFrameIdList(movieId));
            Assert.AreEqual(nextId, movies.SelectedMovie.NextFrameId, "no id spent");
        }

        [Test]
        public void EditCopiesChangeAloneUntilApplied()
        {
            int movieId = MovieWithFrames(1);
            frames.EditFrame(0);
            frames.ChangeFrameDuration(0, 5, false);
            Assert.AreEqual(1, frames.FrameCache[0].Duration);
            frames.ClearEditedFrames();
            Assert.AreEqual(1, frames.LoadFrameById(0).Duration);
            frames.EditFrame(0);
            frames.ChangeFrameDuration(0, 5, false);
            frames.ChangeFrameSound(0, 0, "");
            TextData card = new TextData();
            frames.AddOrUpdateTextField(0, card);
            frames.AddOrUpdateTextField(0, card);
            frames.AddOrUpdateTextField(0, new TextData());
            frames.ApplyEditedFrames();
            FrameSave frame = frames.LoadFrameById(0);
            Assert.AreEqual(new object[] { 5, -1, "", 2, true }, new object[] { frame.Duration, frame.AudioType, frame.AudioPath, frame.TextList.Count, frame.HasUnsavedModifications });
            Assert.AreEqual(movieId, movies.SelectedMovieId);
        }

        [Test]
        public void SuppressedFramesLoseTheirFolderAndAreNeverWritten()
        {
            int movieId = MovieWithFrames(2);
            movies.MarkFrameForSuppression(movieId, 1);
            Assert.IsTrue(Directory.Exists(FrameManager.GetFolderPath(1)));
            frames.SaveUnsavedModifications();
            Assert.IsFalse(Directory.Exists(FrameManager.GetFolderPath(1)));
            CollectionAssert.AreEqual(new[] { 0 }, movies.GetFrameIdList(movieId));
        }

        // A frame whose write fails keeps its flag for the next project save.
        [Test]
        public void AFailedFrameWriteKeepsTheFrameUnsaved()
        {
            MovieWithFrames(1);
            frames.ChangeFrameDuration(0, 3, false);
            Engine.SetFreeDiskSpace(0);
            heard.Clear();
            frames.SaveUnsavedModifications();
            Assert.IsTrue(frames.LoadFrameById(0).HasUnsavedModifications);
            CollectionAssert.Contains(heard, "failed");
            Engine.SetFreeDiskSpace(1L << 40);
            frames.SaveUnsavedModifications();
            Assert.IsFalse(frames.LoadFrameById(0).HasUnsavedModifications);
        }

        [Test]
        public void SavingNoMovieSavesNothingAndSaysSo()
        {
            Assert.AreNotEqual(ESaveResult.Ok, movies.Save(null, true));
            Assert.AreEqual(-1, movies.SelectedMovieId);
        }

        // Credits frames of an export never reach the stored frame list, and a list that ends
        // with a header reads as a section without names.
        [Test]
        public void CreditsFramesAreMadePerSectionAndNeverStored()
        {
            int movieId = MovieWithFrames(1);
            MovieSave movie = movies.SelectedMovie;
            Run(movies.GenerateCreditsFrames(movieId, false));
            Assert.AreEqual(1, movie.FrameIdList.Count, "the default credits have no names");
            movie.CreditEntries[1].IsInUse = true;
            movie.CreditEntries[1].Text = "Léa";
            movie.CreditEntries.Add(new CreditEntryData { IsHeader = true, IsInUse = true, Text = "Fin" });
            Run(movies.GenerateCreditsFrames(movieId, true));
            Assert.AreEqual(3, movie.FrameIdList.Count, "one section and its spacer");
            FrameSave credits = frames.LoadFrameById(movie.FrameIdList[1]);
            CollectionAssert.AreEqual(new[] { movie.CreditEntries[0].Text, "Léa" }, credits.CreditLines);
            Assert.AreEqual(60, credits.Duration);
            Assert.AreEqual(9, frames.LoadFrameById(movie.FrameIdList[2]).Duration);
            movies.Save(movie, true);
            RestartProjectManagers();
            CollectionAssert.AreEqual(new[] { 0 }, movies.LoadMovieById(movieId).FrameIdList);
        }

        // Frames without a picture to write are made within the call that starts them: an export
        // waiting for its credits goes on in the same displayed frame.
        [Test]
        public void CreditsFramesAreMadeWithoutWaitingADisplayedFrame()
        {
            int movieId = MovieWithFrames(1);
            MovieSave movie = movies.SelectedMovie;
            movie.CreditEntries[1].IsInUse = true;
            movie.CreditEntries[1].Text = "Léa";
            Assert.IsNull(movies.StartCoroutine(movies.GenerateCreditsFrames(movieId, true)), "nothing is left to wait for");
            Assert.AreEqual(3, movie.FrameIdList.Count, "one section and its spacer");
        }
    }
}
