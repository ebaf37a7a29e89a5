using System;
using System.Collections.Generic;
using AppDebug;
using AppUI;
using AppUiTests;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppDebugTests
{
    // The screens on display listed per layer by the screens table, and shown again from their
    // prefabs, over the UI kit's managers (layers Main 0 and Popup 1).
    [TestFixture]
    public class DebuggingUtilTests : UiKitFixture
    {
        // The table entry's screen as a prefab of its own, findable by the entry's reference.
        void ScreenPrefab(EScreen entry)
        {
            RData data = entry.ToRData();
            string guid = "debug-screen-" + entry;
            RDataDictionary.AddValue(guid, new RDataValue(data.path, data.name, typeof(GameObject)));
            Prefab(guid, typeof(UIScreen));
        }

        void ShowMenuAndPopup()
        {
            foreach (EScreen entry in new[] { EScreen.MAIN_MENU, EScreen.OPTIONS_MENU, EScreen.POPUP })
                ScreenPrefab(entry);
            screens.ChangeScreen(EScreen.MAIN_MENU.ToRData());
            Idle();
            screens.ShowScreen(EScreen.POPUP.ToRData(), new Layer(1));
            Idle();
        }

        UIScreen Shown(EScreen entry) { return screens.GetScreen(entry.ToRData()); }

        [Test]
        public void TheShownScreensAreListedOnTheLayersTheTableNames()
        {
            ShowMenuAndPopup();
            CollectionAssert.AreEqual(new[] { EScreen.MAIN_MENU }, DebuggingUtil.GetLoadedScreenList());
            CollectionAssert.AreEqual(new[] { EScreen.MAIN_MENU }, DebuggingUtil.GetLoadedScreenListOnLayer("Main"));
            CollectionAssert.AreEqual(new[] { EScreen.POPUP }, DebuggingUtil.GetLoadedScreenListOnLayer("Popup"));
            CollectionAssert.IsEmpty(DebuggingUtil.GetLoadedScreenListOnLayer("Notification"), "no screen shown on that layer");
            CollectionAssert.IsEmpty(DebuggingUtil.GetLoadedScreenListOnLayer("main"), "layer names are exact");

            screens.ChangeScreen(EScreen.OPTIONS_MENU.ToRData());
            Idle();
            CollectionAssert.AreEqual(new[] { EScreen.OPTIONS_MENU }, DebuggingUtil.GetLoadedScreenList());
        }

        [Test]
        public void ReloadingShowsTheScreensAgainFromTheirPrefabs()
        {
            ShowMenuAndPopup();
            UIScreen menu = Shown(EScreen.MAIN_MENU);
            UIScreen popup = Shown(EScreen.POPUP);
            Assert.IsNotNull(menu);
            Assert.IsNotNull(popup);

            DebuggingUtil.ReloadCurrentScreens();
            Idle();
            UIScreen reloaded = Shown(EScreen.MAIN_MENU);
            Assert.IsNotNull(reloaded, "the menu is shown again");
            Assert.AreNotSame(menu, reloaded, "from its prefab, as a new screen");
            Assert.IsTrue(menu == null, "the old one is gone");
            Assert.AreSame(popup, Shown(EScreen.POPUP), "the main layer's reload leaves the popup alone");

            DebuggingUtil.ReloadCurrentScreenOnLayer("Notification");
            Idle();
            Assert.AreSame(reloaded, Shown(EScreen.MAIN_MENU), "a layer with nothing shown reloads nothing");
            CollectionAssert.AreEqual(new[] { EScreen.MAIN_MENU }, DebuggingUtil.GetLoadedScreenList());
        }

        [Test]
        public void WithoutAScreenManagerNothingIsShown()
        {
            Engine.DestroyImmediate(screens.gameObject.GetInstanceID());
            CollectionAssert.IsEmpty(DebuggingUtil.GetLoadedScreenList());
            Assert.DoesNotThrow(DebuggingUtil.ReloadCurrentScreens);
            Assert.DoesNotThrow(() => DebuggingUtil.ReloadCurrentScreenOnLayer("Main"));
        }
    }
}
