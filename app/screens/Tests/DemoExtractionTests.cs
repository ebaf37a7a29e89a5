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
