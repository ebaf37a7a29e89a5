using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppExport;
using AppMovie;
using AppMovieTests;
using AppNative;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppPdfTests
{
    // The render screen's own rules over the project's managers, a popup manager and a screen
    // manager whose change requests are heard: the offer's anchor, the batch's walk over the
    // valid movies, the failure and cancel popups and what closing the screen undoes.
    [TestFixture]
    public class RenderPdfMenuTests : ManagerFixture
    {
        readonly List<GameObject> made = new List<GameObject>();
        readonly List<string> requested = new List<string>();
        PopupManager popups;
        RenderPDFMenu menu;

        void HeardRequest(RData screen)
        {
            if (requested.Count == 0 || requested.Last() != screen.ToString())
                requested.Add(screen.ToString());
        }

        [SetUp]
        public void MakeScreen()
        {
            foreach (Type type in new[] { typeof(RenderPDFMenu), typeof(PDFCreator), typeof(PopupManager), typeof(WidgetScreenManager) })
                Engine.EnsureScriptAsset(type);
            requested.Clear();
            ScreenManager.OnScreenChangeRequest += HeardRequest;
            KitLayers.Install();
            Engine.AddScriptComponent(Made("ScreenManager"), typeof(WidgetScreenManager));
            popups = (PopupManager)Engine.AddScriptComponent(Made("PopupManager"), typeof(PopupManager));
            GameObject screen = Made("RenderPDFMenu");
            menu = (RenderPDFMenu)Engine.AddScriptComponent(screen, typeof(RenderPDFMenu));
            menu.pdfCreator = (PDFCreator)Engine.AddScriptComponent(screen, typeof(PDFCreator));
        }

        [TearDown]
        public void DestroyScreen()
        {
            ScreenManager.OnScreenChangeRequest -= HeardRequest;
            for (int i = made.Count - 1; i >= 0; --i)
            {
                if (made[i] != null)
                    Engine.DestroyImmediate(made[i].GetInstanceID());
            }
            made.Clear();
            Engine.ClearDelayedCalls();
            Engine.ClearResources();
        }

        GameObject Made(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        static string Screen(EScreen screen) { return screen.ToRData().ToString(); }

        // Dense screens take their anchor in points: half the pixels in both directions.
        [TestCase(1536, 2048, 264f, 384f, 1024f)]
        [TestCase(1536, 2048, 250f, 768f, 2048f)]
        [TestCase(641, 1136, 326f, 160f, 568f)]
        [TestCase(1025, 768, 0f, 512f, 768f)]
        public void TheOfferAnchorsAtTheBottomMiddleInPoints(int width, int height, float dpi, float x, float y)
        {
            Assert.AreEqual(new Vector2(x, y), RenderPDFMenu.OfferAnchor(width, height, dpi));
        }

        // A batch over three movies of which the middle one lost its record: the valid list has
        // two, so the walk stops after the second instead of indexing past the list's end.
        [Test]
        public void TheBatchWalksTheValidMoviesAndThenLeavesForTheGallery()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            projects.CreateMovie("B", "Moi", 0, 0);
            projects.CreateMovie("C", "Moi", 0, 0);
            List<int> all = projects.GetMovieIdList();
            File.Delete(MovieManager.GetMovieFilePath(all[1]));
            Assert.AreEqual(3, projects.GetMovieCount());
            projects.IsBatchExport = true;
            projects.BatchIndex = 0;
            Assert.AreNotEqual(Screen(EScreen.RENDER_PDF_MENU), Screen(EScreen.MOVIE_GALLERY_MENU));

            menu.LeaveOrEncodeAgain();
            Assert.AreEqual(1, projects.BatchIndex);
            Assert.AreEqual(all[2], movies.SelectedMovieId);
            CollectionAssert.AreEqual(new[] { Screen(EScreen.RENDER_PDF_MENU) }, requested);

            requested.Clear();
            menu.LeaveOrEncodeAgain();
            Assert.AreEqual(1, projects.BatchIndex);
            CollectionAssert.AreEqual(new[] { Screen(EScreen.MOVIE_GALLERY_MENU) }, requested);
            Assert.IsFalse(projects.IsBatchExport, "a PDF made later is made on its own");
        }

        [Test]
        public void AFailureShowsItsPopupWhoseCommandLeavesForTheGallery()
        {
            menu.isRendering = true;
            menu.OnProgressUpdated(-1f, PdfExportTexts.PdfNotWritten);
            Assert.IsFalse(menu.isRendering);
            PopupData popup = popups.Queue.Single();
            Assert.AreEqual(Localization.Get(PdfExportTexts.FailedTitleKey), popup.Title);
            StringAssert.StartsWith(Localization.Get(PdfExportTexts.FailedTextKey), popup.Description);
            Assert.AreEqual(1, popup.CommandList.Count);
            Assert.AreEqual(AppUiTexts.ConfirmTag, popup.CommandList[0].tag);
            popup.CommandList[0].action();
            CollectionAssert.AreEqual(new[] { Screen(EScreen.MOVIE_GALLERY_MENU) }, requested);
        }

        // A creator that throws as it starts (here: no render target to capture into) ends the
        // screen's wait with the failure popup, whose command leaves for the gallery.
        [Test]
        public void ACreatorThatThrowsEndsWithTheFailurePopup()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            Assert.IsNull(menu.pdfCreator.renderTexture);
            menu.OnTwoByTwoClicked();
            RunUntil(() => popups.Queue.Count > 0, "the failure popup");
            Assert.IsFalse(menu.isRendering);
            PopupData popup = popups.Queue.Single();
            Assert.AreEqual(Localization.Get(PdfExportTexts.FailedTitleKey), popup.Title);
            Assert.AreEqual(AppUiTexts.ConfirmTag, popup.CommandList.Single().tag);
            popup.CommandList[0].action();
            CollectionAssert.AreEqual(new[] { Screen(EScreen.MOVIE_GALLERY_MENU) }, requested);
        }

        [Test]
        public void CancelAsksOnlyWhileRenderingAndItsStopCancelsTheExport()
        {
            menu.OnCancelClicked();
            Assert.AreEqual(0, popups.Queue.Count, "nothing to cancel");
            projects.CreateMovie("A", "Moi", 0, 0);
            menu.pdfCreator.movie = movies.SelectedMovie;
            File.WriteAllText(menu.pdfCreator.GetFilePath(true), "part");
            menu.isRendering = true;
            menu.OnCancelClicked();
            PopupData popup = popups.Queue.Single();
            Assert.AreSame(popup, menu.cancelPopup);
            CollectionAssert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, popup.CommandList.Select(c => c.tag).ToArray());
            popup.CommandList[1].action();
            Assert.IsNull(menu.cancelPopup);
            Assert.IsFalse(menu.isRendering);
            Assert.IsFalse(File.Exists(menu.pdfCreator.GetFilePath(true)), "the temporary PDF is deleted");
            CollectionAssert.AreEqual(new[] { Screen(EScreen.MOVIE_GALLERY_MENU) }, requested);
        }

        // The finished export closes a cancel question still waiting and offers the PDF through
        // the swipe gate, whose confirm is the fixed label.
        [Test]
        public void TheFinishedExportClosesTheCancelQuestionAndOffersThePdfThroughTheGate()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            menu.isRendering = true;
            menu.OnCancelClicked();
            menu.OnProgressUpdated(1f, null);
            Assert.IsFalse(menu.isRendering);
            Assert.IsNull(menu.cancelPopup);
            PopupData offer = popups.Queue.Single();
            Assert.AreEqual(EPopupPriority.Gate, offer.Priority);
            Assert.AreEqual(string.Empty, offer.Title);
            Assert.AreEqual(Localization.Get(PdfExportTexts.OfferTextKey), offer.Description);
            CollectionAssert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, offer.CommandList.Select(c => c.tag).ToArray());
            Assert.AreEqual(AppUiTexts.FixedConfirmLabel, offer.CommandList[1].label);
            CollectionAssert.AreEqual(new[] { Screen(EScreen.MOVIE_GALLERY_MENU) }, requested);
        }

        [Test]
        public void ClosingTheScreenDeletesTheCreditsFrames()
        {
            projects.CreateMovie("A", "Moi", 0, 0);
            MovieSave movie = movies.SelectedMovie;
            movie.CreditEntries[1].IsInUse = true;
            movie.CreditEntries[1].Text = "Léa";
            Run(movies.GenerateCreditsFrames(movie.Id, false));
            Assert.AreEqual(1, movie.FrameIdList.Count);
            Engine.DestroyImmediate(menu.gameObject.GetInstanceID());
            Assert.AreEqual(0, movies.LoadMovieById(movie.Id).FrameIdList.Count);
        }
    }

    // The screens table's layers (Main 0, Popup 1), which the screen and popup managers look up.
    public static class KitLayers
    {
        public static void Install()
        {
            Engine.ClearResources();
            LayerSettings settings = ScriptableObject.CreateInstance<LayerSettings>();
            settings.m_Layers = new List<LayerInfos> { new LayerInfos(0, "Main", true, true), new LayerInfos(1, "Popup", true, true) };
            Engine.AddResource("NimbaltConfig/LayerSettings", settings);
        }
    }

    // The interaction results' popups: each outcome its own, acknowledged by one confirm command.
    [TestFixture]
    public class InteractionResultPopupTests
    {
        GameObject holder;
        PopupManager popups;

        [SetUp]
        public void MakeManagers()
        {
            Engine.EnsureScriptAsset(typeof(PopupManager));
            KitLayers.Install();
            holder = Engine.CreateGameObject("PopupManager");
            popups = (PopupManager)Engine.AddScriptComponent(holder, typeof(PopupManager));
        }

        [TearDown]
        public void DestroyManagers()
        {
            if (holder != null)
                Engine.DestroyImmediate(holder.GetInstanceID());
            Engine.ClearResources();
        }

        [Test]
        public void EachResultHasAPopupOfItsOwnWithOneConfirmCommand()
        {
            EInteractionResult[] results = (EInteractionResult[])Enum.GetValues(typeof(EInteractionResult));
            List<PopupData> shown = results.Select(InteractionResultPopups.Popup).ToList();
            Assert.AreEqual(results.Length, shown.Select(p => p.Title).Distinct().Count(), "titles of their own");
            foreach (PopupData popup in shown)
            {
                Assert.AreEqual(1, popup.CommandList.Count);
                Assert.AreEqual(AppUiTexts.ConfirmTag, popup.CommandList[0].tag);
            }
        }

        // Dismissing the refusal answers the picker's request with no picture.
        [Test]
        public void ThePhotoLibraryRefusalAnswersThePickerWithNoPictureWhenDismissed()
        {
            GameObject native = Engine.CreateGameObject(NativeInteractionManager.ObjectName);
            NativeInteractionManager manager = (NativeInteractionManager)Engine.AddScriptComponent(native, typeof(NativeInteractionManager));
            List<string> picked = new List<string>();
            manager.ImagePicked += picked.Add;
            try
            {
                PopupData popup = InteractionResultPopups.Popup(EInteractionResult.PhotoLibraryPermissionMissing);
                popups.ShowPopup(popup);
                CollectionAssert.IsEmpty(picked);
                popup.CommandList[0].action();
                CollectionAssert.AreEqual(new string[] { null }, picked);
            }
            finally
            {
                Engine.DestroyImmediate(native.GetInstanceID());
            }
        }

        // The manager's requests reach the queue while the popup manager lives, and no longer.
        [Test]
        public void ThePopupManagerShowsTheRequestedResultsWhileItLives()
        {
            GameObject native = Engine.CreateGameObject(NativeInteractionManager.ObjectName);
            NativeInteractionManager manager = (NativeInteractionManager)Engine.AddScriptComponent(native, typeof(NativeInteractionManager));
            try
            {
                manager.AddMovieToCameraRollCompleted("failure");
                manager.AddMovieToCameraRollCompleted("can't save");
                manager.PDFExportCompleted("success");
                Assert.AreEqual(3, popups.Queue.Count);
                Engine.DestroyImmediate(holder.GetInstanceID());
                manager.PDFExportCompleted("failure");
            }
            finally
            {
                Engine.DestroyImmediate(native.GetInstanceID());
            }
        }
    }
}
