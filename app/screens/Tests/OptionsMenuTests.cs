using System.Collections.Generic;
using System.Linq;
using AppMovie;
using AppScreens;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    [TestFixture]
    public class OptionsMenuTests : ScreensFixture
    {
        UISlider slider;
        SettingsManager Settings { get { return SettingsManager.Instance; } }

        [SetUp]
        public void MakeScreens()
        {
            Engine.EnsureScriptAsset(typeof(OptionsMenu));
            Translate(new Dictionary<string, string>
            {
                { ScreensTexts.RestoreDemoTitleKey, "Restore?" },
                { ScreensTexts.MovieLimitTitleKey, "Full" },
                { ScreensTexts.MovieLimitTextKey, "At most {0} movies" },
                { AppUiTexts.CancelKey, "Cancel" },
                { ScreensTexts.RestoreDemoConfirmKey, "Restore" },
            });
            popups.demoExtractionPopupPrefab = Prefab("DemoPopup", typeof(UIScreen));
            ScreenPrefab(EScreen.MAIN_MENU, typeof(UIScreen));
            ScreenPrefab(EScreen.ABOUT_MENU, typeof(UIScreen));
            slider = Add<UISlider>(Make("volume"));
            Settings.Settings.SoundVolume = 0.25f;
            Settings.Settings.MusicVolume = 0.25f;
        }

        // The options screen over the main menu, so that a back has somewhere to go.
        OptionsMenu Open()
        {
            screens.ChangeScreen(EScreen.MAIN_MENU.ToRData());
            Idle();
            RData options = ScreenPrefab(EScreen.OPTIONS_MENU, typeof(OptionsMenu));
            ((GameObject)loader.Assets[options.GUID]).GetComponent<OptionsMenu>().volumeSlider = slider;
            screens.ChangeScreen(EScreen.OPTIONS_MENU.ToRData());
            Idle();
            return (OptionsMenu)screens.GetScreen(EScreen.OPTIONS_MENU.ToRData());
        }

        float SavedVolume()
        {
            Settings.Settings.SoundVolume = -1;
            Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceQuick.LoadDataFromFile(MovieFiles.SettingsKey, false));
            return Settings.Settings.SoundVolume;
        }

        [Test]
        public void TheSliderStartsAtTheSavedVolumeAndDoneSetsBothVolumesAndSaves()
        {
            OptionsMenu menu = Open();
            Assert.AreEqual(0.25f, slider.value, 1e-4f);
            slider.value = 0.6f;
            menu.OnDoneClicked();
            Assert.AreEqual(0.6f, Settings.Settings.MusicVolume, 1e-4f);
            Assert.AreEqual(0.6f, Settings.Settings.SoundVolume, 1e-4f);
            Assert.AreEqual(0.6f, SavedVolume(), 1e-4f);
            Idle();
            Assert.AreEqual("MainMenu", Current(), "back without the back sound");
        }

        [TestCase("Done", false, "OptionsMenu")]
        [TestCase("Back", false, "MainMenu")]
        [TestCase("About", true, "AboutMenu")]
        public void WithStorageFullOnlyAboutSavesTheVolume(string button, bool saved, string screen)
        {
            OptionsMenu menu = Open();
            slider.value = 0.6f;
            Engine.SetFreeDiskSpace(1000);
            if (button == "Done")
                menu.OnDoneClicked();
            else if (button == "Back")
                menu.OnBackClicked();
            else
                menu.OnAboutClicked();
            Idle();
            Assert.AreEqual(saved ? 0.6f : 0.25f, Settings.Settings.SoundVolume, 1e-4f);
            Assert.AreEqual(screen, Current());
        }

        [Test]
        public void RestoringAPresentDemoAsksFirstAndCancellingChangesNothing()
        {
            projects.Project.MovieInfoList[0] = new MovieSummary { Id = 0, Title = "Demo" };
            projects.SetDemo(0, new System.Collections.Generic.List<int>());
            OptionsMenu menu = Open();
            popups.CloseAllPopup();
            menu.OnExportDemoClicked();
            Assert.AreEqual("Restore?", popups.CurrentPopup.Title);
            Assert.AreEqual(new[] { "Cancel", "Restore" }, popups.CurrentPopup.CommandList.Select(command => command.label).ToArray());
            popups.CloseCurrentPopupWithTaggedCommand(AppUiTexts.CancelTag);
            Assert.IsFalse(popups.IsDisplayingPopup);
            Assert.IsTrue(projects.IsMovieInProject(0));
            menu.OnExportDemoClicked();
            popups.CloseCurrentPopupWithTaggedCommand(AppUiTexts.ConfirmTag);
            Assert.AreEqual(popups.demoExtractionPopupPrefab, popups.CurrentPopup.PopupPrefab, "the extraction popup");
        }

        [TestCase(30, false)]
        [TestCase(31, true)]
        public void WithoutTheDemoTheRestoreStartsUpToTheLimit(int count, bool limited)
        {
            AddMovies(count);
            OptionsMenu menu = Open();
            popups.CloseAllPopup();
            menu.OnExportDemoClicked();
            Assert.IsTrue(popups.IsDisplayingPopup);
            if (limited)
                Assert.AreEqual("At most 31 movies", popups.CurrentPopup.Description);
            else
                Assert.AreEqual(popups.demoExtractionPopupPrefab, popups.CurrentPopup.PopupPrefab);
        }

        [Test]
        public void WithStorageFullTheRestoreDoesNothing()
        {
            OptionsMenu menu = Open();
            popups.CloseAllPopup();
            Engine.SetFreeDiskSpace(1000);
            menu.OnExportDemoClicked();
            Assert.IsFalse(popups.Queue.Any(popup => popup.PopupPrefab == popups.demoExtractionPopupPrefab));
        }
    }
}
