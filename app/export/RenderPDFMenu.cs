using System.Collections;
using App;
using AppMovie;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppExport
{
    // The PDF export screen: the user picks a layout, watches the creator's progress and may
    // cancel; a finished PDF is offered through the swipe gate, then the gallery (or, in a batch
    // export, the next movie's export) follows. The device does not sleep while it renders.
    public class RenderPDFMenu : MenuBase
    {
        public GameObject layoutPanel;
        public UIProgressBar progressBar;
        public PDFCreator pdfCreator;
        public bool isRendering;
        public PopupData cancelPopup;
        public float startTime;
        public float endTime;

        static MovieManager Movies { get { return MovieManager.Instance; } }
        static ProjectManager Projects { get { return ProjectManager.Instance; } }

        // The bar stays empty until a layout is chosen and its pictures are made.
        protected override void Start()
        {
            base.Start();
            if (progressBar != null)
                progressBar.value = 0f;
            // The export's first loads are made while the layout is picked.
            if (pdfCreator != null && MovieManager.IsInstantiated && Movies.SelectedMovieId >= 0)
                pdfCreator.Prepare(Movies.SelectedMovie);
        }

        public void OnOneByOneClicked() { ChooseLayout(EImageDistribution.ONE_BY_ONE); }
        public void OnOneByTwoClicked() { ChooseLayout(EImageDistribution.ONE_BY_TWO); }
        public void OnTwoByTwoClicked() { ChooseLayout(EImageDistribution.TWO_BY_TWO); }
        public void OnTwoByThreeClicked() { ChooseLayout(EImageDistribution.TWO_BY_THREE); }

        void ChooseLayout(EImageDistribution layout)
        {
            if (layoutPanel != null)
                layoutPanel.SetActive(false);
            StartCoroutine(GuardedRoutine.Run(StartEncoding(layout), e =>
            {
                AppExportLog.Log.ErrorFormat(PdfExportTexts.CrashedFormat, e);
                OnRenderingFailed(PdfExportTexts.PdfNotMade);
            }));
        }

        public IEnumerator StartEncoding(EImageDistribution layout)
        {
            startTime = Time.time;
            Screen.sleepTimeout = SleepTimeout.NeverSleep;
            if (progressBar != null)
                progressBar.value = 0f;
            isRendering = true;
            yield return Movies.GenerateCreditsFrames(Movies.SelectedMovieId, false);
            pdfCreator.ProgressUpdated += OnProgressUpdated;
            pdfCreator.Create(Movies.SelectedMovie, layout);
        }

        public void OnProgressUpdated(float progress, string message) { RenderProgress.Report(progress, message, progressBar, OnRenderingFinished, OnRenderingFailed); }

        public void OnRenderingFinished()
        {
            endTime = Time.time;
            AppExportLog.Log.Debug(string.Format(PdfExportTexts.RenderTimeFormat, TimeUtil.ConvertToStopWatchString(endTime - startTime)));
            isRendering = false;
            pdfCreator.ProgressUpdated -= OnProgressUpdated;
            AppExportLog.Log.Debug(PdfExportTexts.RenderDone);
            CloseRaisedPopup(ref cancelPopup);
            Vector2 anchor = OfferAnchor(Screen.width, Screen.height, Screen.dpi);
            PDFCreator.ShowPDFInteraction(Movies.SelectedMovieId, anchor.x, anchor.y);
            LeaveOrEncodeAgain();
        }

        // The middle of the screen's bottom edge, in points on dense screens.
        public static Vector2 OfferAnchor(int width, int height, float dpi)
        {
            int x = width / 2, y = height;
            if (dpi > PdfExportTexts.PointDensity)
            {
                x /= 2;
                y /= 2;
            }
            return new Vector2(x, y);
        }

        // The batch walks the valid movie list: movies whose record is missing are not in it, so
        // the movie count would run past its end.
        public void LeaveOrEncodeAgain()
        {
            if (Projects.IsBatchExport && Projects.BatchIndex < Projects.GetValidMovieIdList().Count - 1)
            {
                Projects.BatchIndex++;
                Movies.SelectMovie(Projects.GetValidMovieIdList()[Projects.BatchIndex]);
                ScreenManager.Instance.ChangeScreen(EScreen.RENDER_PDF_MENU.ToRData());
                return;
            }
            Projects.IsBatchExport = false;
            ScreenManager.Instance.ChangeScreen(EScreen.MOVIE_GALLERY_MENU.ToRData());
        }

        public void OnCancelClicked()
        {
            if (!isRendering)
                return;
            PopupData popup = new PopupData
            {
                Title = Localization.Get(PdfExportTexts.CancelTitleKey),
                Description = Localization.Get(PdfExportTexts.CancelTextKey),
            };
            popup.AddCommand(Localization.Get(PdfExportTexts.CancelKeepGoingKey), KeepGoing, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(PdfExportTexts.CancelStopKey), Stop, AppUiTexts.ConfirmTag);
            cancelPopup = popup;
            PopupManager.Instance.ShowPopup(popup);
        }

        void KeepGoing()
        {
            PopupManager.Instance.CloseCurrentPopup();
            cancelPopup = null;
        }

        void Stop()
        {
            PopupManager.Instance.CloseCurrentPopup();
            cancelPopup = null;
            isRendering = false;
            pdfCreator.ProgressUpdated -= OnProgressUpdated;
            pdfCreator.CancelRender();
            ScreenManager.Instance.ChangeScreen(EScreen.MOVIE_GALLERY_MENU.ToRData());
        }

        protected override void OnDeviceBackPressedInternal() { OnCancelClicked(); }

        public void OnRenderingFailed(string message)
        {
            isRendering = false;
            pdfCreator.ProgressUpdated -= OnProgressUpdated;
            AppExportLog.Log.Error(PdfExportTexts.RenderFailedPrefix + message);
            CloseRaisedPopup(ref cancelPopup);
            string description = Localization.Get(PdfExportTexts.FailedTextKey);
            if (VuzerAroved.Debug.isDebugBuild)
                description = string.Format(PdfExportTexts.DebugDescriptionFormat, description, message);
            PopupData popup = new PopupData { Title = Localization.Get(PdfExportTexts.FailedTitleKey), Description = description };
            popup.AddCommand(Localization.Get(PdfExportTexts.FailedButtonKey), LeaveAfterFailure, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        void LeaveAfterFailure()
        {
            PopupManager.Instance.CloseCurrentPopup();
            ScreenManager.Instance.ChangeScreen(EScreen.MOVIE_GALLERY_MENU.ToRData());
        }

        protected override void OnDestroy()
        {
            Screen.sleepTimeout = SleepTimeout.SystemSetting;
            if (pdfCreator != null)
                pdfCreator.ProgressUpdated -= OnProgressUpdated;
            MovieSave selected = MovieManager.IsInstantiated && Movies.SelectedMovieId >= 0 ? Movies.SelectedMovie : null;
            if (selected != null)
            {
                Movies.DeleteCreditsFrames(selected.Id);
                Movies.Save(selected, false);
            }
            base.OnDestroy();
        }
    }
}
