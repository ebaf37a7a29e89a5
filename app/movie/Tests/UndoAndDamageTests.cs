using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Security.Cryptography;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppMovieTests
{
    [TestFixture]
    public class UndoAndDamageTests : ManagerFixture
    {
        // Every file of the data folder with the digest of its bytes.
        Dictionary<string, string> Tree()
        {
            Dictionary<string, string> tree = new Dictionary<string, string>();
            using (SHA256 sha = SHA256.Create())
            {
                foreach (string file in Directory.GetFiles(folder, "*", SearchOption.AllDirectories))
                    tree[file.Substring(folder.Length)] = BitConverter.ToString(sha.ComputeHash(File.ReadAllBytes(file)));
            }
            return tree;
        }

        static void AreSameTree(Dictionary<string, string> expected, Dictionary<string, string> actual)
        {
            CollectionAssert.AreEquivalent(expected.Keys, actual.Keys, "the same files");
            foreach (KeyValuePair<string, string> file in expected)
                Assert.AreEqual(file.Value, actual[file.Key], file.Key);
        }

        // Reorder, suppress, add and replace, then leave without saving as the edit-movie
        // screen does: the project's files are as they were.
        [Test]
        public void AnEditingPassLeftUnsavedLeavesEveryFileAsItWas()
        {
            Texture2D picture = Picture(160, 90, 0);
            try
            {
                projects.CreateMovie("Film", "Moi", 0, 0);
                int movieId = movies.SelectedMovieId;
                for (int i = 0; i < 3; ++i)
                    Run(movies.InternalCreateFrame(movies.SelectedMovie, string.Empty, picture, null, false, null));
                movies.Save(movies.SelectedMovie, true);
                frames.SaveUnsavedModifications();
                Dictionary<string, string> saved = Tree();

                MovieSave movie = movies.SelectedMovie;
                movie.FrameIdList.Reverse();
                movies.MarkFrameForSuppression(movieId, 1);
                frames.SelectFrame(2);
                Run(movies.InternalCreateFrame(movie, string.Empty, picture, null, false, null));
                frames.MarkFrameForReplacement(0, true);
                Run(frames.ReplaceFrame(0, Picture(160, 90, 1)));
                Assert.AreNotEqual(saved.Count, Tree().Count, "the pass wrote files");

                movies.RestoreFrameOrder(movieId);
                movies.DeleteUnsavedFrames(movieId);
                movies.DeleteReplaceTempFrames(movieId);
                movies.ClearMovieFromCache(movieId);
                frames.ClearFrameCache();
                AreSameTree(saved, Tree());
                CollectionAssert.AreEqual(new[] { 0, 1, 2 }, movies.LoadMovieById(movieId).FrameIdList);
            }
            finally
            {
                VuzerAroved.Object.DestroyImmediate(picture);
            }
        }

        static string[] Errors(Action body)
        {
            Engine.BeginLogCapture();
            try
            {
                body();
                List<string> errors = new List<string>();
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                {
                    if (Engine.LogEntryType(i) == (int)LogType.Error)
                        errors.Add(Engine.LogEntryMessage(i));
                }
                return errors.ToArray();
            }
            finally
            {
                Engine.EndLogCapture();
            }
        }

        static void Damage(string path)
        {
            Assert.IsTrue(File.Exists(path), path);
            byte[] bytes = File.ReadAllBytes(path);
            for (int i = 0; i < bytes.Length; i += 7)
                bytes[i] ^= 0x5A;
            File.WriteAllBytes(path, bytes);
        }

        // Each damaged file gives its fallback; the file is kept aside, not overwritten.
        [Test]
        public void DamagedFilesGiveTheirFallbackAndAreKeptAside()
        {
            int movieId = MovieWithFrames(2);
            settings.ChangeVolumeConfig(0.5f);
            movies.Save(movies.SelectedMovie, true);
            string index = ProfileManager.InstanceQuick.PathOf(MovieFiles.ProjectKey, false);
            string settingsFile = ProfileManager.InstanceQuick.PathOf(MovieFiles.SettingsKey, false);
            string movieFile = MovieManager.GetMovieFilePath(movieId);
            string frameFile = FrameManager.GetFrameFilePath(1);
            foreach (string file in new[] { index, settingsFile, movieFile, frameFile })
                Damage(file);
            RestartProjectManagers();
            Assert.AreEqual(0, projects.GetMovieCount(), "an empty project");
            Assert.AreEqual(1f, settings.Settings.MusicVolume, "the default settings");
            string[] movieErrors = Errors(() => Assert.IsNull(movies.LoadMovieById(movieId)));
            Assert.AreEqual(1, movieErrors.Count(e => e.Contains(movieFile)), string.Join("\n", movieErrors));
            foreach (string file in new[] { index, settingsFile, movieFile })
                Assert.IsTrue(File.Exists(ReadWriteData.DamagedPath(file)), file + " is kept aside");
        }

        static string NotLoaded(int movieId) { return string.Format(MovieTexts.MovieNotLoaded, movieId, "").Replace(" ().", ""); }

        // The screens ask for a movie many times a frame: an unreadable one is reported once, on
        // the first ask, and again only once it was readable in between.
        [Test]
        public void AnUnreadableMovieIsReportedOnce()
        {
            int movieId = MovieWithFrames(1);
            movies.Save(movies.SelectedMovie, true);
            RestartProjectManagers();
            string movieFile = MovieManager.GetMovieFilePath(movieId);
            byte[] good = File.ReadAllBytes(movieFile);
            Damage(movieFile);
            string[] errors = Errors(() =>
            {
                for (int i = 0; i < 3; ++i)
                    Assert.IsNull(movies.LoadMovieById(movieId));
            });
            Assert.AreEqual(1, errors.Count(e => e.Contains(NotLoaded(movieId))), string.Join("\n", errors));
            Assert.AreEqual(1, errors.Count(e => e.Contains(movieFile)), string.Join("\n", errors));

            File.WriteAllBytes(movieFile, good);
            Assert.IsNotNull(movies.LoadMovieById(movieId));
            movies.ClearMovieFromCache(movieId);
            Damage(movieFile);
            errors = Errors(() =>
            {
                for (int i = 0; i < 2; ++i)
                    Assert.IsNull(movies.LoadMovieById(movieId));
            });
            Assert.AreEqual(1, errors.Count(e => e.Contains(NotLoaded(movieId))), string.Join("\n", errors));
        }

        // Every movie operation on a movie whose file does not read, the selected one among
        // them: the load's one error, nothing thrown, no file of the project touched.
        [TestCase("filter")]
        [TestCase("poster id")]
        [TestCase("music")]
        [TestCase("rendered")]
        [TestCase("pdf exported")]
        [TestCase("delete credits frames")]
        [TestCase("delete frame")]
        [TestCase("suppress frame")]
        [TestCase("clear replacement marks")]
        [TestCase("delete replacement pictures")]
        public void AnOperationOnAnUnreadableMovieReportsItOnceAndChangesNothing(string operation)
        {
            int movieId = MovieWithFrames(2);
            movies.Save(movies.SelectedMovie, true);
            frames.SaveUnsavedModifications();
            RestartProjectManagers();
            movies.SelectMovie(movieId);
            movies.ClearMovieFromCache(movieId);
            string movieFile = MovieManager.GetMovieFilePath(movieId);
            Damage(movieFile);
            Dictionary<string, string> before = Tree();
            Dictionary<string, Action> operations = new Dictionary<string, Action>
            {
                { "filter", () => movies.ChangeMovieFilter(movieId, 3) },
                { "poster id", () => Assert.AreEqual(-1, movies.GetSelectedMoviePosterId(movieId)) },
                { "music", () => movies.AddQuarrowMusic(movieId, "Theme") },
                { "rendered", () => movies.MovieRenderComplete(movieId) },
                { "pdf exported", () => movies.PDFRenderComplete(movieId) },
                { "delete credits frames", () => movies.DeleteCreditsFrames(movieId) },
                { "delete frame", () => movies.DeleteFrame(movieId, 0) },
                { "suppress frame", () => movies.MarkFrameForSuppression(movieId, 0) },
                { "clear replacement marks", () => movies.ClearReplacementMark(movieId) },
                { "delete replacement pictures", () => movies.DeleteReplaceTempFrames(movieId) },
            };
            string[] errors = Errors(operations[operation]);
            Assert.AreEqual(1, errors.Count(e => e.Contains(NotLoaded(movieId))), string.Join("\n", errors));
            Assert.AreEqual(-1, movies.SelectedMovieId, "the selection is reset");
            Dictionary<string, string> after = Tree();
            string aside = ReadWriteData.DamagedPath(movieFile).Substring(folder.Length);
            Assert.IsTrue(after.Remove(aside), "the damaged file is kept aside");
            before.Remove(movieFile.Substring(folder.Length));
            AreSameTree(before, after);
        }

        [Test]
        public void ADamagedFrameFileGivesNoFrameAndOneErrorNamingIt()
        {
            int movieId = MovieWithFrames(2);
            movies.Save(movies.SelectedMovie, true);
            RestartProjectManagers();
            movies.SelectMovie(movieId);
            Damage(FrameManager.GetFrameFilePath(1));
            string[] errors = Errors(() => Assert.IsNull(frames.LoadFrameById(1)));
            Assert.AreEqual(1, errors.Count(e => e.Contains(FrameManager.GetFrameFilePath(1))), string.Join("\n", errors));
            Assert.IsNotNull(frames.LoadFrameById(0));
        }
    }
}
