using System.Collections.Generic;
using System.Linq;
using System.Text;
using AppScreens;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    [TestFixture]
    public class MainMenuTests : ScreensFixture
    {
        MainMenu menu;
        GameObject testButton;

        [SetUp]
        public void ShowMainMenu()
        {
            Engine.EnsureScriptAsset(typeof(MainMenu));
            Translate(new Dictionary<string, string>
            {
                { ScreensTexts.MovieLimitTitleKey, "Full" },
                { ScreensTexts.MovieLimitTextKey, "At most {0} movies" },
                { ScreensTexts.QuitTitleKey, "Quit?" },
                { AppUiTexts.OkKey, "OK" },
                { ScreensTexts.QuitDeclineKey, "No" },
                { ScreensTexts.QuitKey, "Yes" },
            });
            popups.demoExtractionPopupPrefab = Prefab("DemoPopup", typeof(UIScreen));
            ScreenPrefab(EScreen.MOVIE_POSTER_MENU, typeof(UIScreen));
            ScreenPrefab(EScreen.MOVIE_GALLERY_MENU, typeof(UIScreen));
            ScreenPrefab(EScreen.TUTORIAL_MENU, typeof(UIScreen));
        }

        MainMenu Open()
        {
            RData main = ScreenPrefab(EScreen.MAIN_MENU, typeof(MainMenu));
            MainMenu prefab = ((GameObject)loader.Assets[main.GUID]).GetComponent<MainMenu>();
            testButton = Make("test button");
            prefab.testButton = testButton;
            screens.ChangeScreen(EScreen.MAIN_MENU.ToRData());
            Idle();
            return (MainMenu)screens.GetScreen(EScreen.MAIN_MENU.ToRData());
        }

        [TestCase(30, "MoviePosterMenu", false)]
        [TestCase(31, "MainMenu", true)]
        public void CreationOpensThePosterUpToTheLimitAndPastItShowsTheLimitPopup(int count, string expected, bool limited)
        {
            projects.IsDemoExtracted = true;
            AddMovies(count);
            menu = Open();
            menu.OnCreateMovieClicked();
            Idle();
            Assert.AreEqual(limited, popups.IsDisplayingPopup);
            if (limited)
            {
                Assert.AreEqual("Full", popups.CurrentPopup.Title);
                Assert.AreEqual("At most 31 movies", popups.CurrentPopup.Description);
                Assert.AreEqual(0, popups.CurrentPopup.DefaultCommand);
                popups.CloseCurrentPopupWithDefaultCommand();
                Assert.IsFalse(popups.IsDisplayingPopup);
            }
            Assert.AreEqual(expected, Current());
        }

        [Test]
        public void TheGalleryAndTheTutorialOpenFromTheMenu()
        {
            projects.IsDemoExtracted = true;
            menu = Open();
            menu.OnMovieGalleryClicked();
            Idle();
            Assert.AreEqual("MovieGalleryMenu", Current());
            menu = Open();
            menu.OnTutorialClicked();
            Idle();
            Assert.AreEqual("TutorialMenu", Current());
        }

        [Test]
        public void TheDeviceBackKeyAsksToQuitAndASecondPressDeclines()
        {
            projects.IsDemoExtracted = true;
            menu = Open();
            ReleaseEscape();
            Assert.IsTrue(popups.IsDisplayingPopup);
            Assert.AreEqual("Quit?", popups.CurrentPopup.Title);
            Assert.AreEqual(new[] { "No", "Yes" }, popups.CurrentPopup.CommandList.Select(command => command.label).ToArray());
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, popups.CurrentPopup.CommandList.Select(command => command.tag).ToArray());
            ReleaseEscape();
            Assert.IsFalse(popups.IsDisplayingPopup);
            Assert.IsFalse(Engine.QuitRequested());
            Assert.AreEqual("MainMenu", Current());
        }

        [Test]
        public void TheMenuEmptiesTheHistoryAndTheSelection()
        {
            projects.IsDemoExtracted = true;
            projects.CreateMovie("Film", "Moi", 0, 0);
            Assert.AreNotEqual(-1, movies.SelectedMovieId);
            foreach (EScreen screen in new[] { EScreen.MOVIE_POSTER_MENU, EScreen.MOVIE_GALLERY_MENU })
            {
                screens.ChangeScreen(screen.ToRData());
                Idle();
            }
            Assert.IsNotEmpty(navigation.History);
            menu = Open();
            Assert.IsEmpty(navigation.History);
            Assert.AreEqual(-1, movies.SelectedMovieId);
        }

        [Test]
        public void TheDemoIsOfferedOnEveryVisitUntilExtractedAndNotWithoutFreeSpace()
        {
            menu = Open();
            Assert.IsTrue(popups.IsDisplayingPopup, "offered");
            popups.CloseAllPopup();
            Engine.SetFreeDiskSpace(1000);
            menu = Open();
            Assert.IsFalse(popups.CurrentPopup != null && popups.CurrentPopup.PopupPrefab == popups.demoExtractionPopupPrefab, "not without space");
            popups.CloseAllPopup();
            Engine.SetFreeDiskSpace(1L << 40);
            menu = Open();
            Assert.IsTrue(popups.IsDisplayingPopup, "offered again");
            popups.CloseAllPopup();
            projects.IsDemoExtracted = true;
            menu = Open();
            Assert.IsFalse(popups.IsDisplayingPopup, "no longer offered");
        }

        [Test]
        public void TheTestButtonShowsInDevelopmentBuildsOnlyAndCyclesTheLanguages()
        {
            projects.IsDemoExtracted = true;
            menu = Open();
            Assert.AreEqual(VuzerAroved.Debug.isDebugBuild, testButton.activeSelf);
            Engine.AddResource(WidgetLocalizationTexts.TableResource,
                               Engine.CreateTextAsset("Localization", Encoding.UTF8.GetBytes("KEY,English,French,German\nPOPUP_OK,OK,OK,OK\n")));
            Localization.Set("English", null);
            string[] known = Localization.knownLanguages;
            Assert.AreEqual(new[] { "English", "French", "German" }, known);
            Localization.language = known[known.Length - 1];
            menu.OnTestClicked();
            Assert.AreEqual(known[0], Localization.language, "after the last, the first");
            menu.OnTestClicked();
            Assert.AreEqual(known[1], Localization.language);
        }
    }
}
