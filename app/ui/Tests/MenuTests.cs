using System.Linq;
using App;
using AppUI;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppUiTests
{
    // A menu with the base's own back chain.
    public class PlainMenu : MenuBase { }

    [TestFixture]
    public class MenuTests : UiKitFixture
    {
        T Screen<T>(string name) where T : UIScreen
        {
            screens.ChangeScreen(Prefab(name, typeof(T)));
            Idle();
            return (T)screens.GetScreen(Reference(name));
        }

        [Test]
        public void TheSetUpHookRunsOnceOnTheSecondUpdate()
        {
            GameObject host = Make("screen");
            CountingScreen screen = Add<CountingScreen>(host);
            Frames(1);
            Assert.AreEqual(0, screen.setUps, "the first update only counts");
            Frames(1);
            Assert.AreEqual(1, screen.setUps);
            Frames(5);
            Assert.AreEqual(1, screen.setUps);
        }

        [Test]
        public void NavigationInProgressBlocksTheScreensEventCameras()
        {
            RecordingMenu menu = Screen<RecordingMenu>("Menu");
            UICamera eventCamera = menu.m_Cameras[0].gameObject.AddComponent<UICamera>();
            Messenger.Broadcast<bool>(EBroadcastMessage.NavigationInProgress.ToString(), true);
            Assert.IsFalse(eventCamera.AllowInputs);
            Messenger.Broadcast<bool>(EBroadcastMessage.NavigationInProgress.ToString(), false);
            Assert.IsTrue(eventCamera.AllowInputs);
        }

        [Test]
        public void TheDeviceBackGoesBackUnlessAPopupIsShown()
        {
            RecordingMenu menu = Screen<RecordingMenu>("Menu");
            Messenger.Broadcast(EBroadcastMessage.DeviceBack.ToString());
            Assert.AreEqual(new[] { "back" }, menu.calls.ToArray());
            popups.ShowPopup(StandardPopups.SaveFailed());
            Messenger.Broadcast(EBroadcastMessage.DeviceBack.ToString());
            Assert.AreEqual(1, menu.calls.Count);
        }

        // Two menus on screen hear the same message; the queue takes their equal popups once.
        [Test]
        public void TwoMenusRaiseOneSaveFailedPopup()
        {
            Screen<RecordingMenu>("Menu");
            Add<RecordingMenu>(Make("second menu"));
            Frames(1);
            Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
            Assert.AreEqual(1, popups.Queue.Count);
            Assert.AreEqual(AppUiTexts.ConfirmTag, popups.CurrentPopup.CommandList.Single().tag);
        }

        // The messages come from whatever writes the files; without a popup manager to show them
        // the writer must not fail, nor the menus after the first stop hearing them.
        [Test]
        public void WithoutAPopupManagerTheDiskFullAndSaveFailedMessagesAreOnlyLogged()
        {
            RecordingMenu first = Add<RecordingMenu>(Make("first menu"));
            RecordingMenu second = Add<RecordingMenu>(Make("second menu"));
            Frames(1);
            DerudTesting.Engine.DestroyImmediate(popups.gameObject.GetInstanceID());
            Assert.IsFalse(PopupManager.IsInstantiated);
            Assert.DoesNotThrow(() => Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString()));
            Assert.DoesNotThrow(() => Messenger.Broadcast<ulong>(EBroadcastMessage.DiskFull.ToString(), 1024UL));
            Assert.IsNotNull(first);
            Assert.IsNotNull(second);
        }

        // Every failed save is told where the child is: the popup's OK only closes it, and a
        // failure after that is told again. Failures while it is up are that one popup.
        [Test]
        public void EveryFailedSaveIsToldAndItsOkClosesItWhereTheChildIs()
        {
            Localization.Set("English", new System.Collections.Generic.Dictionary<string, string>
            {
                { AppUiTexts.SaveFailedTitleKey, "Not saved" },
                { AppUiTexts.SaveFailedTextKey, "Your movie could not be saved." },
                { AppUiTexts.OkKey, "OK" },
            });
            RecordingMenu menu = Screen<RecordingMenu>("Menu");
            for (int told = 0; told < 2; ++told)
            {
                for (int i = 0; i < 3; ++i)
                    Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
                Assert.AreEqual(1, popups.Queue.Count, "one popup while it is up");
                PopupData shown = popups.CurrentPopup;
                Assert.AreEqual("Not saved", shown.Title);
                Assert.AreEqual("Your movie could not be saved.", shown.Description);
                Assert.AreEqual("OK", shown.CommandList.Single().label);
                popups.CloseCurrentPopupWithDefaultCommand();
                Idle();
                Assert.IsFalse(popups.IsDisplayingPopup, "OK closes it");
                Assert.AreSame(menu, screens.GetScreen(Reference("Menu")), "the child stays where they are");
            }
            Assert.IsEmpty(menu.calls, "no back, no other screen");
        }

        [TestCase(0UL, "no size")]
        [TestCase(20971520UL, "needs 20")]
        public void TheDiskFullPopupTellsTheSizeUnlessItIsZero(ulong bytes, string expected)
        {
            Localization.Set("English", new System.Collections.Generic.Dictionary<string, string>
            {
                { AppUiTexts.DiskFullNoSizeTextKey, "no size" },
                { AppUiTexts.DiskFullTextKey, "needs " + AppUiTexts.SizePlaceholder },
            });
            Screen<RecordingMenu>("Menu");
            Messenger.Broadcast<ulong>(EBroadcastMessage.DiskFull.ToString(), bytes);
            StringAssert.StartsWith(expected, popups.CurrentPopup.Description);
            popups.CloseCurrentPopupWithDefaultCommand();
            Assert.IsFalse(popups.IsDisplayingPopup, "its one command closes it");
        }

        [Test]
        public void TheDemoExtractionPopupClosesOnTheBackKey()
        {
            RecordingMenu menu = Screen<RecordingMenu>("Menu");
            menu.ExtractDemoProject();
            Assert.AreEqual(-1, popups.CurrentPopup.DefaultCommand);
            ReleaseEscape();
            Assert.IsFalse(popups.IsDisplayingPopup);
            CollectionAssert.IsEmpty(menu.calls);
        }

        // A scene without the managers: each of the menu's buttons and popups that needs a missing
        // manager is told in the log, and the menu takes the next one all the same.
        [TestCase("back", "NavigationManager")]
        [TestCase("options", "ScreenManager")]
        [TestCase("save", "MovieManager")]
        [TestCase("demo extraction", null)]
        [TestCase("share", null)]
        [TestCase("no wifi", null)]
        [TestCase("browser failed", null)]
        [TestCase("added to gallery", null)]
        public void WithoutTheManagersAMenusStepIsLoggedAndTheMenuGoesOn(string step, string manager)
        {
            DerudTesting.Engine.EnsureScriptAsset(typeof(PlainMenu));
            PlainMenu menu = Add<PlainMenu>(Make("menu"));
            Frames(1);
            foreach (VuzerAroved.Object gone in new VuzerAroved.Object[] { popups, navigation, screens })
                DerudTesting.Engine.DestroyImmediate(((Component)gone).gameObject.GetInstanceID());
            Assert.IsFalse(PopupManager.IsInstantiated || NavigationManager.IsInstantiated || ScreenManager.IsInstantiated);
            var steps = new System.Collections.Generic.Dictionary<string, System.Action>
            {
                { "back", menu.OnBackClicked },
                { "options", menu.OnOptionsClicked },
                { "save", menu.SaveProject },
                { "demo extraction", menu.ExtractDemoProject },
                { "share", () => menu.ShowMovieInteraction(10, 20) },
                { "no wifi", menu.ShowWifiDisabledPopup },
                { "browser failed", menu.ShowMenuSafariFailedPopup },
                { "added to gallery", menu.OnMovieAddedToGallery },
            };
            var popupsShown = new System.Collections.Generic.Dictionary<string, PopupData>
            {
                { "demo extraction", StandardPopups.DemoExtraction() },
                { "share", StandardPopups.Gate(null, () => { }, () => { }) },
                { "no wifi", StandardPopups.WifiDisabled(() => { }) },
                { "browser failed", StandardPopups.BrowserFailed() },
                { "added to gallery", StandardPopups.AddedToGallery() },
            };
            string[] lines = null;
            Assert.DoesNotThrow(() => lines = DerudTesting.Engine.LoggedDuring(steps[step]).ToArray());
            string told = manager == "ScreenManager" ? string.Format(AppUiTexts.NoScreenManager, EScreen.OPTIONS_MENU)
                        : manager != null ? string.Format(TolvarCoreTexts.SingletonMissing, manager)
                        : string.Format(AppUiTexts.NoPopupManager, popupsShown[step].Title, popupsShown[step].Description);
            Assert.AreEqual(1, lines.Count(line => line.Contains(told)), string.Join("\n", lines));
            Assert.DoesNotThrow(() => Messenger.Broadcast(EBroadcastMessage.DeviceBack.ToString()), "the next message is heard");
        }
    }
}
