using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppCollection;
using AppMovie;
using AppScreens;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    // The catalogue of a launch from an override file in the test's data folder, or none.
    public abstract class CatalogScreenFixture : ScreensFixture
    {
        protected readonly List<string> requested = new List<string>();
        GameObject catalogHost;

        void HeardRequest(RData screen) { requested.Add(screen.ToString()); }

        protected static string Screen(EScreen screen) { return screen.ToRData().ToString(); }

        [SetUp]
        public void Listen()
        {
            requested.Clear();
            Engine.EnsureScriptAsset(typeof(CatalogManager));
            ScreenManager.OnScreenChangeRequest += HeardRequest;
        }

        [TearDown]
        public void StopListening()
        {
            ScreenManager.OnScreenChangeRequest -= HeardRequest;
            if (catalogHost != null)
                Engine.DestroyImmediate(catalogHost.GetInstanceID());
            catalogHost = null;
        }

        // A catalogue holding the given entries, each "TYPE details".
        protected void Catalog(params string[] entries)
        {
            string[] json = entries.Select((e, i) => string.Format("{{\"type\":\"{0}\",\"id\":{1},\"name\":\"n\",\"details\":\"{2}\",\"image\":\"\",\"start\":\"\",\"end\":\"\"}}",
                                                                    e.Split(' ')[0], i, e.Split(' ')[1])).ToArray();
            Directory.CreateDirectory(CatalogManager.CatalogFolder);
            File.WriteAllText(CatalogManager.OverrideFile, "{\"entries\":[" + string.Join(",", json) + "]}");
            catalogHost = Make("catalogue");
            Add<CatalogManager>(catalogHost);
        }
    }

    [TestFixture]
    public class CompleteRenderMenuTests : CatalogScreenFixture
    {
        CompleteRenderMenu menu;
        UIButton shop, save;
        Camera camera;

        [SetUp]
        public void MakeScreen()
        {
            Engine.EnsureScriptAsset(typeof(CompleteRenderMenu));
            Engine.EnsureScriptAsset(typeof(UIButton));
            Engine.UseRecordingMovieShell();
            ScreenPrefab(EScreen.RENDER_MOVIE_MENU, typeof(UIScreen));
            ScreenPrefab(EScreen.MAIN_MENU, typeof(UIScreen));
        }

        [TearDown]
        public void StopShell() { Engine.UseNoMovieShell(); }

        UIButton ButtonOf(GameObject root, string name)
        {
            GameObject holder = new GameObject(name);
            Engine.SetParentOfGameObject(holder, root);
            holder.AddComponent<BoxCollider>();
            return Add<UIButton>(holder);
        }

        // The screen, started on the next frame.
        CompleteRenderMenu Open()
        {
            GameObject root = Make("CompleteRenderMenu");
            menu = Add<CompleteRenderMenu>(root);
            shop = ButtonOf(root, "shop");
            save = ButtonOf(root, "save");
            GameObject cameraObject = new GameObject("camera");
            Engine.SetParentOfGameObject(cameraObject, root);
            camera = cameraObject.AddComponent<Camera>();
            menu.uiCamera = camera;
            menu.shopButton = shop.gameObject;
            menu.saveToDeviceButton = save.gameObject;
            Frames(1);
            return menu;
        }

        // Without a link the shop starts disabled and grey; with one it opens the first link.
        [TestCase(false, new string[0])]
        [TestCase(true, new[] { "SERIES castle" })]
        [TestCase(true, new[] { "PRIVACY_POLICY https://p/", "WEB_LINK https://first/", "WEB_LINK https://second/" })]
        public void TheShopTakesTheFirstLinkOrStartsDisabledAndGrey(bool withCatalogue, string[] entries)
        {
            if (withCatalogue)
                Catalog(entries);
            Open();
            string link = entries.Where(e => e.StartsWith("WEB_LINK")).Select(e => e.Split(' ')[1]).FirstOrDefault();
            Assert.AreEqual(link != null, shop.isEnabled);
            Assert.IsTrue(save.isEnabled);
            if (link != null)
            {
                Assert.AreEqual(link, menu.shopUrl);
                return;
            }
            Assert.AreEqual(new Color(0.2f, 0.2f, 0.2f, 1f), shop.defaultColor);
        }

        // A batch over three movies of which the middle one lost its record: the valid list has
        // two, so the walk stops after the second instead of indexing past the list's end.
        [Test]
        public void TheBatchWalksTheValidMoviesAndEnds()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            projects.CreateMovie("B", "Moi", 0, 0);
            projects.CreateMovie("C", "Moi", 0, 0);
            List<int> all = projects.GetMovieIdList();
            File.Delete(MovieManager.GetMovieFilePath(all[1]));
            projects.IsBatchExport = true;
            projects.BatchIndex = 0;
            Open();
            Assert.AreEqual(1, projects.BatchIndex);
            Assert.AreEqual(all[2], movies.SelectedMovieId);
            CollectionAssert.AreEqual(new[] { Screen(EScreen.RENDER_MOVIE_MENU) }, requested.Distinct().ToArray());

            Idle();
            requested.Clear();
            Engine.DestroyImmediate(menu.gameObject.GetInstanceID());
            Open();
            Assert.AreEqual(1, projects.BatchIndex);
            CollectionAssert.IsEmpty(requested, "the batch has ended");
            Assert.IsFalse(projects.IsBatchExport, "a movie rendered later is rendered on its own");
        }

        [Test]
        public void WithoutABatchTheScreenStays()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            projects.CreateMovie("B", "Moi", 0, 0);
            Open();
            CollectionAssert.IsEmpty(requested);
        }

        // A press on save blocks both buttons for a second of the manual clock; a press while
        // they are blocked does nothing and does not extend the block.
        [Test]
        public void APressBlocksBothButtonsForOneSecond()
        {
            Catalog("WEB_LINK https://shop/");
            Open();
            menu.OnSaveToDeviceClicked();
            Assert.AreEqual(1, popups.Queue.Count, "the swipe gate before the album");
            Assert.IsFalse(menu.buttonsEnabled);
            Assert.IsFalse(shop.isEnabled || save.isEnabled);
            Frames(5);
            menu.OnShopClicked();
            menu.OnSaveToDeviceClicked();
            Assert.AreEqual(1, popups.Queue.Count, "no gate and no second popup while blocked");
            Frames(4);
            Assert.IsFalse(menu.buttonsEnabled, "0.9 s after the press");
            Frames(2);
            Assert.IsTrue(menu.buttonsEnabled, "1.1 s after the press");
            Assert.IsTrue(shop.isEnabled && save.isEnabled);
        }

        // Enabling again enables the shop too, even one that start-up disabled for lack of a link.
        [Test]
        public void EnablingTheButtonsEnablesAShopWithoutALink()
        {
            Open();
            Assert.IsFalse(shop.isEnabled);
            menu.EnableButtons(false);
            menu.EnableButtons(true);
            Assert.IsTrue(shop.isEnabled && save.isEnabled);
        }

        [Test]
        public void ReplayPlaysTheMovieAndDoneGoesToTheMainMenu()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            Open();
            Engine.TakeMovieShellCalls();
            menu.OnReplayClicked();
            string play = "play file://" + MovieManager.GetMovieFullPath(movies.SelectedMovieId);
            Assert.AreEqual(1, Engine.TakeMovieShellCalls().Count(c => c.StartsWith(play)));
            menu.OnDoneClicked();
            CollectionAssert.AreEqual(new[] { Screen(EScreen.MAIN_MENU) }, requested.Distinct().ToArray());
        }
    }
}
