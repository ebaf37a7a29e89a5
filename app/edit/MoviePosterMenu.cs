using System.Collections.Generic;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The poster, frame 0: a poster picture with the movie's title and author over it. Opened
    // from the main menu it creates the movie on done (the picture, typed texts and colours
    // kept in static state while the creation visits other screens); opened for an existing
    // movie it replaces the poster's picture and goes back to the frame editor. Main thread.
    public class MoviePosterMenu : AbstractImagePickerMenu
    {
        public const int PosterCategory = 0;
        const int PosterFrameId = 0;

        public static string SelectedImageName = string.Empty;
        public static TextData TitleData;
        public static TextData AuthorData;
        // The movie a done of this creation made before its poster could be; leaving without
        // saving takes it out of the project again.
        public static int StartedMovieId = -1;

        public Component mainMenuObject;
        public Component otherEntryObject;
        public TextField titleField;
        public TextField authorField;
        public Behaviour titleDrag;
        public Behaviour authorDrag;
        public Behaviour doneButton;
        bool replacingWithBuiltIn;

        static int MovieId { get { return MovieManager.Instance.SelectedMovieId; } }

        // A movie begun by a done whose poster could not be made is still being created: the
        // screen opened again (after editing a text) gives it its poster, it replaces nothing.
        static bool IsCreating { get { return MovieId == -1 || MovieId == StartedMovieId; } }

        void Awake() { isMoviePoster = true; }

        protected override void Start()
        {
            base.Start();
            TextFieldManager texts = TextFieldManager.Instance;
            if (m_Cameras.Count > 0)
                texts.InputCamera = m_Cameras[0];
            texts.CanEdit = true;
            CreateTextFields();
            if (IsCreating)
            {
                if (!string.IsNullOrEmpty(SelectedImageName))
                    originalImageName = SelectedImageName;
            }
            else
            {
                OpenForReplacement();
            }
            PopulateThumbnails(PosterCategory);
            bool fromMainMenu = NavigationManager.IsInstantiated && NavigationManager.Instance.GetPreviousScreen() == EScreen.MAIN_MENU.ToRData();
            Show(mainMenuObject, fromMainMenu);
            Show(otherEntryObject, !fromMainMenu);
        }

        // The poster's first two texts are always the title, then the author.
        void OpenForReplacement()
        {
            MovieManager.Instance.IsInReplacing = true;
            createdFrame = FrameManager.Instance.LoadFrameById(PosterFrameId);
            originalImageName = !string.IsNullOrEmpty(SelectedImageName) ? SelectedImageName : createdFrame == null ? string.Empty : createdFrame.ImagePath;
            if (createdFrame == null)
                return;
            List<TextData> texts = createdFrame.TextList;
            if (texts.Count > 0 && titleField != null)
                titleField.Load(texts[0]);
            if (texts.Count > 1 && authorField != null)
                authorField.Load(texts[1]);
        }

        static void Show(Component item, bool show)
        {
            if (item != null)
                item.gameObject.SetActive(show);
        }

        protected override void InitializeWidgetComponents()
        {
            base.InitializeWidgetComponents();
            if (titleField != null)
                titleField.Refresh();
            if (authorField != null)
                authorField.Refresh();
        }

        public void CreateTextFields()
        {
            TitleData = LoadOrCreate(titleField, TitleData, TextData.DefaultTitleText, true);
            AuthorData = LoadOrCreate(authorField, AuthorData, TextData.DefaultAuthorText, false);
        }

        // A new text takes the field's place from the prefab.
        static TextData LoadOrCreate(TextField field, TextData kept, string text, bool title)
        {
            if (kept != null)
            {
                if (field != null)
                    field.Load(kept);
                return kept;
            }
            TextData made = new TextData { Text = text, IsMovieTitle = title, IsMovieAuthor = !title };
            if (field != null)
            {
                field.Load(made);
                field.UpdatePosition();
            }
            return made;
        }

        public override void OnSelected(string imageName)
        {
            base.OnSelected(imageName);
            SelectedImageName = selectedImageName ?? string.Empty;
        }

        public override void ReplaceWithBuiltInImage(int frameId)
        {
            replacingWithBuiltIn = true;
            base.ReplaceWithBuiltInImage(frameId);
        }

        // A photo put in place of a built-in poster leaves the frame no thumbnail path: the
        // gallery then shows the poster frame's own thumbnail file, not the old picture's.
        protected override void AfterReplacement()
        {
            if (replacingWithBuiltIn)
                SetThumbnailBuiltInImage();
            else if (createdFrame != null)
                ProjectManager.Instance.SetMovieThumbnail(MovieId, createdFrame.ThumbnailPath);
            base.AfterReplacement();
        }

        public void SetThumbnailBuiltInImage()
        {
            BuiltInImage entry = FrameManager.Instance.BuiltInImages.Find(image => image != null && (object)image.Image != null && image.Image.ResourcesName == selectedImageName);
            if (entry == null || createdFrame == null || (object)entry.Thumbnail == null)
                return;
            createdFrame.ThumbnailPath = entry.Thumbnail.ResourcesName;
            ProjectManager.Instance.SetMovieThumbnail(MovieId, createdFrame.ThumbnailPath);
        }

        public override void CreateFromImportedImageCallback(FrameSave frame)
        {
            base.CreateFromImportedImageCallback(frame);
            if (createdFrame == null)
                return;
            createdFrame.IsMoviePoster = true;
            ProjectManager.Instance.SetMovieThumbnail(MovieId, createdFrame.ThumbnailPath);
            if (MovesOn())
                base.FinalizeDoneClicked();
        }

        public override void CreateFromBuiltInImageCallback(FrameSave frame)
        {
            base.CreateFromBuiltInImageCallback(frame);
            if (createdFrame == null)
                return;
            createdFrame.IsMoviePoster = true;
            SetThumbnailBuiltInImage();
            if (MovesOn())
                base.FinalizeDoneClicked();
        }

        // Done runs once: its button goes off as soon as done is accepted, and comes back when
        // the poster could not be made. The movie made by the first try stays selected, so the
        // next try gives it its poster.
        public override void DoneClickedInternal()
        {
            if (doneAccepted || RefusesDone() || !DeviceManager.CheckFreeSpace())
                return;
            if (doneButton != null)
                doneButton.enabled = false;
            if (MovieId == -1)
            {
                TextData title = TitleData ?? new TextData { Text = TextData.DefaultTitleText };
                TextData author = AuthorData ?? new TextData { Text = TextData.DefaultAuthorText };
                ProjectManager.Instance.CreateMovie(title.Text, author.Text, title.FontColor, author.FontColor);
                StartedMovieId = MovieId;
            }
            base.DoneClickedInternal();
        }

        protected override void DoneAvailableAgain()
        {
            if (doneButton != null)
                doneButton.enabled = true;
        }

        // A new movie's poster is finalized by the creation callbacks. A replaced poster's
        // picture is in place: its import state goes, or the next picture screen would open
        // with this photo imported and chosen.
        public override void FinalizeDoneClicked()
        {
            if (!MovieManager.Instance.IsInReplacing)
                return;
            ClearStaticData();
            SaveAndLeave();
        }

        public override void FinalizeImage()
        {
            JoinPoster(FieldData(titleField), FieldData(authorField));
            base.FinalizeImage();
        }

        static TextData FieldData(TextField field) { return field == null ? null : field.Data; }

        // The texts join frame 0 and name the selected movie, in its record and in the project's
        // index: a movie begun by a done whose poster could not be made is in the index under
        // the texts of that done, and the gallery reads the index.
        static void JoinPoster(TextData title, TextData author)
        {
            int movieId = MovieId;
            if (title != null)
            {
                FrameManager.Instance.AddOrUpdateTextField(PosterFrameId, title);
                ProjectManager.Instance.RenameMovie(movieId, title.Text, title.FontColor);
            }
            if (author != null)
            {
                FrameManager.Instance.AddOrUpdateTextField(PosterFrameId, author);
                ProjectManager.Instance.SetMovieAuthor(movieId, author.Text, author.FontColor);
            }
            ProjectManager.Instance.UpdateMovieInfo(movieId, true);
        }

        public override EScreen GetScreenToLoad()
        {
            FrameManager frames = FrameManager.Instance;
            if (frames.SelectedFrameId == -1)
                return EScreen.NEW_FRAME_MENU;
            return frames.HasFrameToReplace(frames.SelectedFrameId) ? EScreen.EDIT_FRAME_MENU : EScreen.NEW_FRAME_MENU;
        }

        public override void ClearStaticData()
        {
            base.ClearStaticData();
            SelectedImageName = string.Empty;
            TitleData = null;
            AuthorData = null;
            StartedMovieId = -1;
        }

        public override void DisableDraggableObjects()
        {
            base.DisableDraggableObjects();
            SetEnabled(titleDrag, false);
            SetEnabled(authorDrag, false);
        }

        public override void EnableDraggableObjects()
        {
            base.EnableDraggableObjects();
            SetEnabled(titleDrag, true);
            SetEnabled(authorDrag, true);
        }

        static void SetEnabled(Behaviour behaviour, bool on)
        {
            if (behaviour != null)
                behaviour.enabled = on;
        }

        protected override void OnDeviceBackPressedInternal() { OnExitClicked(); }

        public void OnExitClicked()
        {
            if (MovieId == -1 || MovieManager.Instance.IsInReplacing)
            {
                OnBackClicked();
                return;
            }
            SoundCues.Back();
            LeavePopup.Ask(EditTexts.PosterExitTitleKey, EditTexts.PosterExitTextKey,
                EditTexts.ExitWithoutSavingKey, () => { PopupManager.Instance.CloseCurrentPopup(); GoBack(false); },
                EditTexts.SaveAndExitKey, () => { PopupManager.Instance.CloseCurrentPopup(); SoundCues.Done(); GoBack(true); });
        }

        // A pending replacement and its temporary picture are dropped, once a replacement under
        // way has written them.
        public override void OnBackClicked()
        {
            if (MovieManager.Instance.IsInReplacing)
            {
                int frameId = FrameManager.Instance.SelectedFrameId;
                AfterFrameWork(() => FrameManager.Instance.MarkFrameForReplacement(frameId, false));
            }
            base.OnBackClicked();
        }

        // Leaving without saving leaves the project's index as it was before this creation
        // started a movie: a movie whose poster could not be made goes again. Saving waits for
        // a poster still being made, which is written under the selected movie: the saved movie
        // then holds frame 0 with its title and author. A movie begun whose poster could not be
        // made has nothing to keep, and saving goes as leaving without saving: kept, it would be
        // a movie without frames in the gallery. Either way the creation is over, and the next
        // movie's poster screen starts afresh.
        public void GoBack(bool saved)
        {
            int started = StartedMovieId;
            bool finishPoster = saved && !MovieManager.Instance.IsInReplacing && isMakingFrame;
            TextData title = FieldData(titleField);
            TextData author = FieldData(authorField);
            StartedMovieId = -1;
            AfterFrameWork(() =>
            {
                bool keep = saved && (started == -1 || MovieManager.Instance.GetFrameCount(started) > 0);
                if (keep)
                {
                    if (finishPoster && createdFrame != null)
                        JoinPoster(title, author);
                    SaveProject();
                }
                MovieManager.Instance.ResetSelectedMovie();
                if (!keep && started != -1 && ProjectManager.Instance.IsMovieInProject(started))
                    ProjectManager.Instance.DeleteMovie(started);
            });
            if (saved)
            {
                ClearStaticData();
                OnSilentBackClicked();
            }
            else
                OnBackClicked();
        }

        public void GoBack() { GoBack(false); }
    }
}
