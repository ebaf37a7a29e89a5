using System.Collections.Generic;
using File = System.IO.File;
using App;
using AppExport;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using TolvarTools;
using VuzerAroved;

namespace AppScreens
{
    // The project's movies as a grid of two a row behind a new-movie slot, last movie first.
    // Selecting one enables the bottom bar: edit and delete for any movie, play, PDF and save to
    // the device only for a rendered one. The batch commands export every valid movie in turn.
    public class MovieGalleryMenu : MenuBase
    {
        // The data of one row: its number and the gallery it reports to.
        public class ItemData
        {
            public int index;
            public MovieGalleryMenu menu;
        }

        public Camera uiCamera;
        public RData itemPrefab;
        public UIScrollList movieList;
        public UIButton editButton;
        public UIButton pdfButton;
        public UIButton playButton;
        public UIButton deleteButton;
        public UIButton saveToDeviceButton;
        public List<DataModelScroll> rows = new List<DataModelScroll>();

        static ProjectManager Project { get { return ProjectManager.Instance; } }
        static MovieManager Movies { get { return MovieManager.Instance; } }

        protected override void Start()
        {
            base.Start();
            // A batch never passes through the gallery: one left unfinished (cancelled) ends here,
            // so the next single render or PDF does not carry it on.
            Project.IsBatchExport = false;
            LoadListItems();
            UpdateBottomBar(-1);
            if (FrameManager.Instance.IsRegistered)
                FrameManager.Instance.Unregister(FrameManager.Instance.RegisterId);
        }

        public void LoadListItems()
        {
            int count = GalleryGrid.RowCount(Project.GetValidMovieCount());
            rows = new List<DataModelScroll>(count);
            for (int row = 0; row < count; ++row)
                rows.Add(new DataModelScroll(itemPrefab, new ItemData { index = row, menu = this }));
            if (movieList == null)
                return;
            movieList.Clear();
            movieList.InitScrollList(0, 5, rows);
        }

        public void UpdateBottomBar(int id)
        {
            MovieSave movie = id < 0 ? null : Movies.LoadMovieById(id);
            bool selected = movie != null, rendered = selected && movie.IsRendered;
            Enable(editButton, selected);
            Enable(deleteButton, selected);
            Enable(playButton, rendered);
            Enable(pdfButton, rendered);
            Enable(saveToDeviceButton, rendered);
        }

        static void Enable(UIButton button, bool enabled)
        {
            if (button != null)
                button.isEnabled = enabled;
        }

        public void OnSelectionChanged(bool selected, int id)
        {
            if (!selected)
                return;
            Movies.SelectMovie(id);
            UpdateBottomBar(id);
            MovieSave movie = Movies.SelectedMovie;
            if (movie != null)
                movie.ShouldScrollSplinePanel = true;
        }

        public void OnMainMenuClicked() { MainMenu.ChangeScreen(EScreen.MAIN_MENU); }

        public override void OnBackClicked()
        {
            MainMenu.ChangeScreen(EScreen.MAIN_MENU);
            SoundCues.Back();
        }

        public void OnEditClicked()
        {
            Project.InitMovieInfoTemp(Movies.SelectedMovieId);
            MainMenu.ChangeScreen(EScreen.EDIT_MOVIE_MENU);
        }

        public void OnPlayClicked() { Movies.PlayMovie(); }

        public void OnDeleteClicked()
        {
            SoundCues.Play(ScreensTexts.SelectSound);
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.DeleteMovieTitleKey),
                Description = Localization.Get(ScreensTexts.DeleteMovieTextKey),
            };
            popup.AddCommand(Localization.Get(AppUiTexts.CancelKey), MainMenu.CloseWithDone, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(ScreensTexts.DeleteMovieKey), DeleteSelectedMovie, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        void DeleteSelectedMovie()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Play(AppUiTexts.DeleteSound);
            Project.DeleteMovie(Movies.SelectedMovieId);
            LoadListItems();
            UpdateBottomBar(-1);
        }

        // The button's point with y from the top, in points on a dense screen, as the native
        // menus take it.
        Vector2 NativePoint(UIButton button)
        {
            Vector3 point = uiCamera.WorldToScreenPoint(button.transform.position);
            Vector2 native = new Vector2(point.x, Screen.height - point.y);
            return Screen.dpi > ScreensTexts.DenseScreenDpi ? native * 0.5f : native;
        }

        public void OnSaveToDeviceClicked()
        {
            Vector2 point = NativePoint(saveToDeviceButton);
            ShowMovieInteraction(point.x, point.y);
        }

        static bool HasExportedPdf(MovieSave movie)
        {
            return movie != null && movie.IsPDFExported && File.Exists(PDFCreator.GetPDFExportPath(movie.Id));
        }

        public void OnExportClicked()
        {
            if (HasExportedPdf(Movies.SelectedMovie))
                PromptRenderAgainOrOpen();
            else
                OnRenderPDF();
        }

        // An exported PDF whose file is gone counts as not exported: the flag is cleared and the
        // user asked to create it again.
        public void OnRenderPDF()
        {
            int id = Movies.SelectedMovieId;
            ulong needed = (ulong)Movies.GetEstimatedPdfSize(id);
            long free = CurrentDevice.GetStorageFreeSpace();
            if (free < 0 || needed >= (ulong)free)
            {
                Messenger.Broadcast<ulong>(EBroadcastMessage.DiskFull.ToString(), needed);
                return;
            }
            MovieSave movie = Movies.SelectedMovie;
            if (HasExportedPdf(movie))
            {
                Vector2 point = NativePoint(pdfButton);
                PDFCreator.ShowPDFInteraction(id, point.x, point.y);
                return;
            }
            if (movie != null)
                movie.IsPDFExported = false;
            PromptForPDFCreation();
        }

        public void PromptForPDFCreation()
        {
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.CreatePdfTitleKey),
                Description = Localization.Get(ScreensTexts.CreatePdfTextKey),
            };
            popup.AddCommand(Localization.Get(ScreensTexts.ClosePdfKey), MainMenu.CloseWithDone, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(ScreensTexts.CreatePdfKey), () => { PopupManager.Instance.CloseCurrentPopup(); MainMenu.ChangeScreen(EScreen.RENDER_PDF_MENU); }, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void PromptRenderAgainOrOpen()
        {
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.PdfExistsTitleKey),
                Description = Localization.Get(ScreensTexts.PdfExistsTextKey),
            };
            popup.AddCommand(Localization.Get(ScreensTexts.ClosePdfKey), MainMenu.CloseWithDone, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(ScreensTexts.RenderPdfAgainKey), () => { PopupManager.Instance.CloseCurrentPopup(); PromptForPDFCreation(); }, ScreensTexts.RenderAgainTag);
            popup.AddCommand(Localization.Get(ScreensTexts.OpenPdfKey), () => { PopupManager.Instance.CloseCurrentPopup(); OnRenderPDF(); }, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void PrepareAutomaticRendering()
        {
            List<int> ids = Project.GetValidMovieIdList();
            Project.BatchIndex = 0;
            Project.IsBatchExport = true;
            if (ids.Count > 0)
                Movies.SelectMovie(ids[0]);
        }

        public void RenderAllMovies() { MainMenu.ChangeScreen(EScreen.RENDER_MOVIE_MENU); }

        public void RenderAllPDFs() { MainMenu.ChangeScreen(EScreen.RENDER_PDF_MENU); }

        protected override void Update()
        {
            base.Update();
            if (NativeInteractionManager.IsInstantiated && NativeInteractionManager.IsActivityCompleted())
            {
                NativeInteractionManager.ResetIsActivityCompleted();
                OnMovieAddedToGallery();
            }
        }

        protected override void OnDestroy()
        {
            if (PopupManager.IsInstantiated)
                PopupManager.Instance.CloseCurrentPopup();
            base.OnDestroy();
        }
    }
}
