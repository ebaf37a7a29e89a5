using System;
using System.IO;
using AppMovie;
using AppScreens;
using AppSound;
using AppUI;
using AppMovieTests;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    // The demo popup over the project's managers: a demo movie and two recordings are made in the
    // project, archived as the built-in demo resource, and taken out of the project again.
    [TestFixture]
    public class DemoExtractionTests : ManagerFixture
    {
        GameObject soundHost;
        GameObject popupObject;

        int confirmed;

        [SetUp]
        public void MakeDemo()
        {
            Engine.EnsureApplicationManagers();
            Assert.IsTrue(Engine.StartAudio(48000, 480));
            Engine.ClearResources();
            soundHost = Engine.CreateGameObject("sound manager");
            Engine.AddScriptComponent(soundHost, typeof(CustomSoundManager));
            confirmed = 0;
            projects.Project.NextMovieId = DemoExtractionScreen.DemoMovieId;
            MovieWithFrames(2);
            projects.Project.NextCustomSoundId = 0;
            foreach (string title in new[] { "Rire", "Chien" })
                projects.CreateCustomSound(title, Recording());
            movies.Save(movies.LoadMovieById(0), true);
            movies.ResetSelectedMovie();
            ZipFileLoaderTests.Tool(folder, "zip", "-q -r -X demo.zip Movie0 CustomSounds");
            byte[] archive = File.ReadAllBytes(Path.Combine(folder, "demo.zip"));
            File.Delete(Path.Combine(folder, "demo.zip"));
            Engine.AddResource(ScreensTexts.DemoArchiveResource, Engine.CreateTextAsset("DemoProject", archive));
            projects.DeleteMovie(0);
            foreach (int id in ProjectManager.DemoSoundIds)
                projects.DeleteCustomSound(id);
            projects.IsDemoExtracted = false;
        }

        [TearDown]
        public void RemoveDemo()
        {
            if (popupObject != null)
                Engine.DestroyImmediate(popupObject.GetInstanceID());
            Engine.DestroyImmediate(soundHost.GetInstanceID());
            Engine.ClearResources();
            Engine.StopAudio();
        }

        static AudioClip Recording()
        {
            float[] samples = new float[8000];
            for (int i = 0; i < samples.Length; ++i)
                samples[i] = i % 2 == 0 ? 0.5f : -0.5f;
            AudioClip clip = AudioClip.Create("recording", samples.Length, 1, 8000, false);
            Assert.IsTrue(clip.SetData(samples, 0));
            return clip;
        }

        // The popup as the menus queue it: a confirm command that closes it, and another command.
        DemoExtractionScreen ShowPopup()
        {
            popupObject = Engine.CreateGameObject("demo popup");
            popupObject.SetActive(false);
            DemoExtractionScreen screen = (DemoExtractionScreen)Engine.AddScriptComponent(popupObject, typeof(DemoExtractionScreen));
            screen.zipLoader = (ZipFileLoader)Engine.AddScriptComponent(popupObject, typeof(ZipFileLoader));
            PopupData popup = new PopupData();
            popup.AddCommand("other", () => { }, AppUiTexts.CancelTag);
            popup.AddCommand("ok", () => confirmed++, AppUiTexts.ConfirmTag);
            screen.InitInfos(popup);
            popupObject.SetActive(true);
            return screen;
        }

        [Test]
        public void TheDemoIsRegisteredAfterTheLastEntryAndThePopupClosesByItsHeldCommand()
        {
            DemoExtractionScreen screen = ShowPopup();
            Assert.AreEqual("ok", screen.heldCommand.label);
            Assert.AreEqual(new[] { "other" }, screen.Data.CommandList.ConvertAll(command => command.label).ToArray(), "no button for the held command");
            RunUntil(() => confirmed > 0, "the popup closes");
            Assert.AreEqual(1, confirmed);
            Assert.IsTrue(projects.IsDemoExtracted);
            Assert.IsTrue(projects.IsMovieInProject(0));
            Assert.AreEqual("Film", projects.GetMovieTitle(0));
            Assert.AreEqual(2, movies.LoadMovieById(0).FrameIdList.Count);
            foreach (int id in ProjectManager.DemoSoundIds)
                Assert.IsTrue(projects.IsCustomSoundInProject(id), "sound " + id);
            Assert.AreEqual("Chien", projects.GetCustomSoundTitle(1));
            Assert.IsFalse(File.Exists(Path.Combine(folder, ScreensTexts.DemoArchiveResource + ScreensTexts.ZipExtension)));
        }

        [Test]
        public void ExtractingAgainReplacesTheDemoInTheProject()
        {
            ShowPopup();
            RunUntil(() => confirmed > 0, "the first extraction");
            projects.RenameMovie(0, "Renamed", 0);
            Engine.DestroyImmediate(popupObject.GetInstanceID());
            ShowPopup();
            RunUntil(() => confirmed > 0, "the second extraction");
            Assert.AreEqual("Film", projects.GetMovieTitle(0));
            Assert.AreEqual(1, projects.GetMovieCount());
            Assert.AreEqual(2, projects.GetCustomSoundCount());
        }

        // A movie and a recording the user made before the demo was ever unpacked hold the
        // archive's ids: they keep them, whole, and the demo takes free ids; unpacking it again
        // replaces the demo alone.
        [Test]
        public void TheUsersMovieAndSoundAtTheDemosIdsAreNeverOverwritten()
        {
            projects.Project.NextMovieId = 0;
            projects.Project.NextCustomSoundId = 0;
            int mine = MovieWithFrames(1);
            Assert.AreEqual(0, mine);
            projects.RenameMovie(mine, "Mine", 0);
            projects.UpdateMovieInfo(mine, true);
            projects.CreateCustomSound("Miaou", Recording());
            Assert.IsTrue(projects.IsCustomSoundInProject(0));
            int frameId = movies.GetFrameIdList(mine)[0];
            frames.ChangeFrameSound(frameId, 0, "0");
            frames.SaveUnsavedModifications();
            movies.Save(movies.LoadMovieById(mine), true);
            movies.ResetSelectedMovie();

            for (int extraction = 0; extraction < 2; ++extraction)
            {
                confirmed = 0;
                if (popupObject != null)
                    Engine.DestroyImmediate(popupObject.GetInstanceID());
                ShowPopup();
                RunUntil(() => confirmed > 0, "extraction " + extraction);
                Assert.IsTrue(projects.IsDemoExtracted);
                Assert.AreEqual("Mine", projects.GetMovieTitle(0), "extraction " + extraction);
                Assert.AreEqual(1, movies.LoadMovieById(0).FrameIdList.Count);
                Assert.AreEqual("Miaou", projects.GetCustomSoundTitle(0));
                movies.SelectMovie(0);
                FrameSave frame = frames.LoadFrameById(frameId);
                Assert.AreEqual(new object[] { 0, "0" }, new object[] { frame.AudioType, frame.AudioPath }, "the user's frame keeps its sound");
                movies.ResetSelectedMovie();
                AssertDemoWholeAwayFromTheFirstIds();
                Assert.AreEqual(2, projects.GetMovieCount());
                Assert.AreEqual(3, projects.GetCustomSoundCount());
            }
        }

        // Every file under the path (a folder or one file), by its path below it, with its bytes.
        static System.Collections.Generic.Dictionary<string, string> Contents(string path)
        {
            path = path.TrimEnd('/');
            var files = new System.Collections.Generic.Dictionary<string, string>();
            string[] paths = Directory.Exists(path) ? Directory.GetFiles(path, "*", SearchOption.AllDirectories) : new[] { path };
            foreach (string file in paths)
                files[file.Substring(path.Length)] = Convert.ToBase64String(File.ReadAllBytes(file));
            return files;
        }

        static void CopyFolder(string from, string to)
        {
            from = from.TrimEnd('/');
            foreach (string file in Directory.GetFiles(from, "*", SearchOption.AllDirectories))
            {
                string target = to + file.Substring(from.Length);
                Directory.CreateDirectory(Path.GetDirectoryName(target));
                File.Copy(file, target);
            }
        }

        // A movie folder and a recording at the archive's ids that the index does not list (an
        // index restored from an older copy) are the user's too: the demo goes to other ids and
        // they stay byte for byte as they were, still unlisted.
        [Test]
        public void AMovieFolderAndARecordingTheIndexDoesNotListAreNeverOverwritten()
        {
            projects.Project.NextMovieId = 0;
            projects.Project.NextCustomSoundId = 0;
            Assert.AreEqual(0, MovieWithFrames(3));
            movies.Save(movies.LoadMovieById(0), true);
            movies.ResetSelectedMovie();
            projects.CreateCustomSound("Miaou", Recording());
            string movieFolder = MovieManager.GetMovieFolder(0), soundFile = CustomSoundManager.GetFilePath(0);
            string kept = Path.Combine(folder, "kept");
            CopyFolder(movieFolder, kept + "/movie");
            Directory.CreateDirectory(kept);
            File.Copy(soundFile, kept + "/sound");
            projects.DeleteMovie(0);
            projects.DeleteCustomSound(0);
            CopyFolder(kept + "/movie", movieFolder);
            File.Copy(kept + "/sound", soundFile);
            var movieBefore = Contents(movieFolder);
            var soundBefore = Contents(soundFile);
            Assert.AreEqual(0, projects.GetMovieCount());

            ShowPopup();
            RunUntil(() => confirmed > 0, "the extraction");
            Assert.IsTrue(projects.IsDemoExtracted);
            CollectionAssert.AreEquivalent(movieBefore, Contents(movieFolder), "the unlisted movie folder");
            CollectionAssert.AreEquivalent(soundBefore, Contents(soundFile), "the unlisted recording");
            Assert.IsFalse(projects.IsMovieInProject(0));
            Assert.IsFalse(projects.IsCustomSoundInProject(0));
            AssertDemoWholeAwayFromTheFirstIds();
        }

        // The demo movie and its two recordings, whole, at ids other than the user's 0.
        void AssertDemoWholeAwayFromTheFirstIds()
        {
            int demo = projects.DemoMovieId;
            Assert.AreNotEqual(0, demo);
            Assert.AreEqual("Film", projects.GetMovieTitle(demo));
            Assert.AreEqual(2, movies.LoadMovieById(demo).FrameIdList.Count);
            CollectionAssert.DoesNotContain(projects.DemoSoundIdsInProject, 0);
            CollectionAssert.AreEquivalent(new[] { "Rire", "Chien" }, projects.DemoSoundIdsInProject.ConvertAll(id => projects.GetCustomSoundTitle(id)));
        }

        static byte[] Written(ProjectSave project)
        {
            MemoryStream bytes = new MemoryStream();
            BinaryWriter writer = new BinaryWriter(bytes);
            project.WriteBinary(writer);
            writer.Flush();
            return bytes.ToArray();
        }

        // An index written before it named the demo's ids: what stands at the old ids of an
        // unpacked demo is the demo, else there is none.
        [TestCase(true, 0, new[] { 0, 1 })]
        [TestCase(false, -1, new int[0])]
        public void AnOlderIndexFindsTheDemoAtItsOldIds(bool extracted, int movieId, int[] soundIds)
        {
            ProjectSave older = new ProjectSave { IsDemoExtracted = extracted };
            older.MovieInfoList.Add(0, new MovieSummary { Id = 0 });
            older.CustomSoundInfoList.Add(0, "a");
            older.CustomSoundInfoList.Add(1, "b");
            // Version 1 ends after the demo flag.
            byte[] version1 = Written(older);
            Array.Resize(ref version1, version1.Length - 4 - 4 - 4 * older.DemoSoundIds.Count);
            ProjectSave read = (ProjectSave)new ProjectSave().ReadBinary(new BinaryReader(new MemoryStream(version1)), 1);
            Assert.AreEqual(movieId, read.DemoMovieId);
            CollectionAssert.AreEqual(soundIds, read.DemoSoundIds);
        }

        // The app is stopped while the demo is unpacked again: the older demo's movie and sounds
        // are gone from the saved index, one write at a time. The next start reads that index
        // whole, with the user's movie, and no demo.
        [Test]
        public void StoppedWhileTheDemoIsUnpackedAgainTheNextStartKeepsTheUsersMovies()
        {
            ShowPopup();
            RunUntil(() => confirmed > 0, "the first extraction");
            Engine.DestroyImmediate(popupObject.GetInstanceID());
            popupObject = null;
            int mine = MovieWithFrames(1);
            projects.RenameMovie(mine, "Mine", 0);
            projects.UpdateMovieInfo(mine, true);
            ProjectManager.Save();
            movies.ResetSelectedMovie();
            Assert.AreEqual(0, projects.DemoMovieId);
            Assert.AreEqual(2, projects.GetCustomSoundCount(), "the demo's sounds alone");

            confirmed = 0;
            ShowPopup();
            RunUntil(() => !projects.IsCustomSoundInProject(ProjectManager.DemoSoundIds[1]), "the older demo is removed");
            Assert.AreEqual(0, confirmed, "still unpacking");
            Engine.DestroyImmediate(popupObject.GetInstanceID());
            popupObject = null;
            RestartProjectManagers();

            CollectionAssert.AreEqual(new[] { mine }, projects.GetMovieIdList());
            Assert.AreEqual("Mine", projects.GetMovieTitle(mine));
            Assert.AreEqual(1, movies.LoadMovieById(mine).FrameIdList.Count);
            Assert.AreEqual(0, projects.GetCustomSoundCount());
            Assert.AreEqual(-1, projects.DemoMovieId);
            CollectionAssert.IsEmpty(projects.DemoSoundIdsInProject);
            Assert.IsTrue(projects.IsDemoExtracted, "the flag changes when the unpacking ends");
        }

        // The demo's movie and a sound of it moved to other ids are still the demo: the next
        // extraction replaces them and adds no second copy.
        [Test]
        public void TheDemoMovedToOtherIdsIsStillReplaced()
        {
            ShowPopup();
            RunUntil(() => confirmed > 0, "the first extraction");
            Assert.IsTrue(projects.ChangeMovieId(0, 5));
            Assert.IsTrue(projects.ChangeSoundId(1, 9));
            Assert.AreEqual(5, projects.DemoMovieId);
            CollectionAssert.AreEquivalent(new[] { 0, 9 }, projects.DemoSoundIdsInProject);
            RestartProjectManagers();
            Assert.AreEqual(5, projects.DemoMovieId, "as saved");
            CollectionAssert.AreEquivalent(new[] { 0, 9 }, projects.DemoSoundIdsInProject);

            Engine.DestroyImmediate(popupObject.GetInstanceID());
            confirmed = 0;
            ShowPopup();
            RunUntil(() => confirmed > 0, "the second extraction");
            CollectionAssert.AreEqual(new[] { 0 }, projects.GetMovieIdList());
            Assert.AreEqual("Film", projects.GetMovieTitle(0));
            CollectionAssert.AreEquivalent(new[] { 0, 1 }, projects.GetCustomSoundIdList());
            Assert.AreEqual("Chien", projects.GetCustomSoundTitle(1));
        }

        // An index that names a demo movie or demo sounds it no longer lists (saved by a build
        // that left them named while removing the demo) reads whole, without them.
        [TestCase(0, new[] { 0, 1 }, 0, new[] { 0, 1 })]
        [TestCase(0, new[] { 1, 0 }, 0, new[] { 1, 0 })]
        [TestCase(0, new[] { 0, 5, 1 }, 0, new[] { 0, 1 })]
        [TestCase(7, new[] { 5, 6 }, -1, new int[0])]
        [TestCase(-1, new[] { 1, 1 }, -1, new[] { 1 })]
        public void AnIndexNamingAGoneDemoReadsWithoutIt(int storedMovie, int[] storedSounds, int movieId, int[] soundIds)
        {
            ProjectSave stored = new ProjectSave { IsDemoExtracted = true, DemoMovieId = storedMovie, DemoSoundIds = new System.Collections.Generic.List<int>(storedSounds) };
            stored.MovieInfoList.Add(0, new MovieSummary { Id = 0, Title = "Film" });
            stored.MovieInfoList.Add(3, new MovieSummary { Id = 3, Title = "Mine" });
            stored.CustomSoundInfoList.Add(0, "a");
            stored.CustomSoundInfoList.Add(1, "b");
            ProjectSave read = (ProjectSave)new ProjectSave().ReadBinary(new BinaryReader(new MemoryStream(Written(stored))), stored.CurVersion);
            Assert.AreEqual(movieId, read.DemoMovieId);
            CollectionAssert.AreEqual(soundIds, read.DemoSoundIds);
            CollectionAssert.AreEquivalent(new[] { 0, 3 }, read.MovieInfoList.Keys);
            Assert.AreEqual("Mine", read.MovieInfoList[3].Title);
            Assert.AreEqual(2, read.CustomSoundInfoList.Count);
        }

        [Test]
        public void AFailedExtractionClosesThePopupAndKeepsTheDemoOffered()
        {
            Engine.ClearResources();
            Engine.AddResource(ScreensTexts.DemoArchiveResource, Engine.CreateTextAsset("DemoProject", new ZipBytes().Add("../escape", "x").ToArray()));
            ShowPopup();
            RunUntil(() => confirmed > 0, "the popup closes");
            Assert.IsFalse(projects.IsDemoExtracted);
            Assert.IsFalse(projects.IsMovieInProject(0));
            Assert.IsFalse(File.Exists(Path.Combine(Path.GetDirectoryName(folder), "escape")));
        }
    }
}
