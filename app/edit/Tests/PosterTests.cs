using System.Collections.Generic;
using System.Linq;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppEditTests
{
    [TestFixture]
    public class PosterTests : ScreenFixture
    {
        MoviePosterMenu menu;

        [SetUp]
        public void MakePictures()
        {
            foreach (System.Type type in new[] { typeof(MoviePosterMenu), typeof(BuiltInImageItem), typeof(UIToggle), typeof(UIGrid), typeof(TextField) })
                Engine.EnsureScriptAsset(type);
            for (int i = 0; i < 2; ++i)
            {
                Engine.AddResource("Posters/Poster" + i, Ramps(64, 36));
                Engine.AddResource("Posters/Small" + i, Ramps(8, 4));
                frames.BuiltInImages.Add(new BuiltInImage { Category = 0, Image = new RData("Posters", "Poster" + i, typeof(Texture2D)), Thumbnail = new RData("Posters", "Small" + i, typeof(Texture2D)) });
            }
        }

        [TearDown]
        public void ClearPoster()
        {
            if (menu != null)
                menu.ClearStaticData();
            // A test that fails leaves no import or poster state to the next.
            ForgetImport();
            MoviePosterMenu.SelectedImageName = string.Empty;
            MoviePosterMenu.TitleData = null;
            MoviePosterMenu.AuthorData = null;
            MoviePosterMenu.StartedMovieId = -1;
        }

        RData ItemPrefab()
        {
            GameObject prefab = Make("Thumbnail");
            BuiltInImageItem item = Add<BuiltInImageItem>(prefab);
            item.toggle = Add<UIToggle>(prefab);
            return Prefab("Thumbnail", prefab);
        }

        TextField Field(GameObject panel, string name, float y)
        {
            GameObject made = Make(name, panel);
            made.transform.localPosition = new Vector3(0f, y, 0f);
            TextField field = Add<TextField>(made);
            field.label = Add<UILabel>(made);
            field.container = panel.GetComponent<UIPanel>();
            return field;
        }

        // A picture screen's strip, view and import item, asleep until the caller wakes it.
        T Picker<T>(string name) where T : AbstractImagePickerMenu
        {
            GameObject screen = Make(name);
            Engine.ActivateGameObject(screen, false);
            T picker = Add<T>(screen);
            picker.thumbnailPrefab = ItemPrefab();
            picker.thumbnailGrid = Add<UIGrid>(Make("grid", screen));
            picker.imageView = Add<UITexture>(Make("image", Make("image parent", screen)));
            GameObject import = Make("import item", screen);
            picker.importItem = Add<BuiltInImageItem>(import);
            picker.importItem.toggle = Add<UIToggle>(import);
            return picker;
        }

        void Open()
        {
            menu = Picker<MoviePosterMenu>("Poster");
            GameObject screen = menu.gameObject;
            GameObject panel = Make("text panel", screen);
            UIPanel textPanel = Add<UIPanel>(panel);
            textPanel.clipping = UIPanel.Clipping.SoftClip;
            textPanel.baseClipRegion = new Vector4(0f, 0f, 1280f, 720f);
            menu.titleField = Field(panel, "title", 180f);
            menu.authorField = Field(panel, "author", -180f);
            menu.doneButton = Add<UIButton>(Make("done", screen));
            Engine.ActivateGameObject(screen, true);
            Frames(2);
        }

        void Close()
        {
            VuzerAroved.Object.DestroyImmediate(menu.gameObject);
            menu = null;
        }

        [Test]
        public void DoneWithNothingTypedCreatesAMovieNamedByThePlaceholdersWithItsPoster()
        {
            Open();
            Assert.AreEqual(-1, movies.SelectedMovieId);
            Assert.AreEqual(TextData.DefaultTitleText, menu.titleField.Text);
            Assert.AreEqual(0.25f, MoviePosterMenu.TitleData.PositionY, 1e-5f, "the field's place from the prefab");
            menu.DoneClickedInternal();
            FramesUntil(() => menu.CreatedFrame != null, "the poster frame");
            int movieId = movies.SelectedMovieId;
            Assert.AreNotEqual(-1, movieId);
            Assert.AreEqual(TextData.DefaultTitleText, projects.GetMovieTitle(movieId));
            Assert.AreEqual(TextData.DefaultAuthorText, projects.GetMovieAuthor(movieId, false));
            FrameSave poster = menu.CreatedFrame;
            Assert.IsTrue(poster.IsMoviePoster);
            Assert.AreEqual("Posters/Poster0", poster.ImagePath);
            Assert.AreEqual("Posters/Small0", projects.GetMovieThumbnailPath(movieId));
            Assert.AreEqual(new[] { true, false }, poster.TextList.Select(text => text.IsMovieTitle).ToArray());
            Assert.IsNull(MoviePosterMenu.TitleData, "the creation's state is cleared");
            Assert.IsFalse(menu.doneButton.enabled, "done runs once");
        }

        [Test]
        public void ComingBackDuringTheCreationKeepsTheTextsAndThePicture()
        {
            Open();
            menu.thumbnailGrid.GetComponentsInChildren<BuiltInImageItem>(true)[1].Select(true);
            MoviePosterMenu.TitleData.Text = "Mon film";
            MoviePosterMenu.AuthorData.FontColor = 2;
            Close();
            Open();
            Assert.AreEqual("Mon film", menu.titleField.Text);
            Assert.AreEqual(2, menu.authorField.FontColor);
            Assert.AreEqual("Posters/Poster1", menu.ChosenImageName);
        }

        int ExistingMovie()
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            int movieId = movies.SelectedMovieId;
            FrameSave poster = null;
            Run(Wait(movies.CreateFrame(movieId, "Posters/Poster0", frame => poster = frame, true, null)));
            poster.TextList.Add(new TextData { Text = "Film", IsMovieTitle = true });
            poster.TextList.Add(new TextData { Text = "Moi", IsMovieAuthor = true });
            frames.SelectFrame(poster.Id);
            frames.MarkFrameForReplacement(poster.Id, true);
            return movieId;
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        [Test]
        public void ReplacingAnExistingPosterShowsItsTextsAndGivesTheMovieTheNewThumbnail()
        {
            int movieId = ExistingMovie();
            Open();
            Assert.IsTrue(movies.IsInReplacing);
            Assert.AreEqual("Film", menu.titleField.Text);
            Assert.AreEqual("Posters/Poster0", menu.ChosenImageName, "the poster's own picture");
            Assert.AreEqual(EScreen.EDIT_FRAME_MENU, menu.GetScreenToLoad());
            menu.thumbnailGrid.GetComponentsInChildren<BuiltInImageItem>(true)[1].Select(true);
            menu.DoneClickedInternal();
            FramesUntil(() => !movies.IsInReplacing, "the screen's leaving");
            Assert.AreEqual("Posters/Poster1", frames.LoadFrameById(0).ImagePath);
            Assert.AreEqual("Posters/Small1", frames.LoadFrameById(0).ThumbnailPath);
            Assert.AreEqual("Posters/Small1", projects.GetMovieThumbnailPath(movieId));
        }

        // A new text placed on the edit-frame screen and left on the edit-text screen without
        // saving, at once or after typing and the leave command, is forgotten: the poster screen
        // opened next to replace frame 0's picture puts nothing of it on the poster.
        [TestCase(false)]
        [TestCase(true)]
        public void ATextLeftWithoutSavingDoesNotEndOnThePoster(bool typed)
        {
            Engine.EnsureScriptAsset(typeof(EditTextMenu));
            ExistingMovie();
            texts.CurrentTextData = new TextData { PositionX = 0.1f, PositionY = 0.2f };
            GameObject screen = Make("Edit text");
            Engine.ActivateGameObject(screen, false);
            EditTextMenu editor = Add<EditTextMenu>(screen);
            Engine.ActivateGameObject(screen, true);
            Frames(2);
            if (typed)
                editor.OnTextChanged();
            editor.OnBackClicked();
            if (typed)
                popups.FirstPopupInQueue.CommandList[1].action();
            VuzerAroved.Object.DestroyImmediate(screen);
            Open();
            Assert.AreEqual(new[] { "Film", "Moi" }, frames.LoadFrameById(0).TextList.Select(text => text.Text).ToArray());
            menu.DoneClickedInternal();
            FramesUntil(() => !movies.IsInReplacing, "the screen's leaving");
            Assert.AreEqual(new[] { "Film", "Moi" }, frames.LoadFrameById(0).TextList.Select(text => text.Text).ToArray(), "after done");
        }

        // The poster screen opened for the existing movie: a photo imported, done, and the
        // screen's leaving once the picture is in place.
        void ReplaceThePosterWithAPhoto()
        {
            Open();
            menu.renderCamera = Make("render camera", menu.gameObject).AddComponent<Camera>();
            menu.renderTexture = Keep(new RenderTexture(32, 18, 24));
            string photos = System.IO.Path.Combine(folder, "Poster photos");
            System.IO.Directory.CreateDirectory(photos);
            menu.DestroyTexture();
            menu.ImportCallback(Photos.Write(photos, "poster.jpg", Photos.Jpeg(64, 48, 1)));
            FramesUntil(() => menu.imageView.mainTexture != null, "the photo's load");
            menu.DoneClickedInternal();
            FramesUntil(() => !movies.IsInReplacing, "the screen's leaving");
        }

        // While the picture is dragged the texts' drag handles rest, and the picture's own drag
        // goes on; once it is dropped all three can be dragged again.
        [Test]
        public void TheTextsCannotBeDraggedWhileThePictureIs()
        {
            foreach (System.Type type in new[] { typeof(UIDragObject), typeof(ZELDragAndDropItem) })
                Engine.EnsureScriptAsset(type);
            Open();
            menu.titleDrag = Add<UIDragObject>(menu.titleField.gameObject);
            menu.authorDrag = Add<UIDragObject>(menu.authorField.gameObject);
            menu.imageDrag = Add<ZELDragAndDropItem>(menu.imageView.gameObject);
            string photos = System.IO.Path.Combine(folder, "Dragged photos");
            System.IO.Directory.CreateDirectory(photos);
            menu.DestroyTexture();
            menu.ImportCallback(Photos.Write(photos, "dragged.jpg", Photos.Jpeg(64, 48, 1)));
            FramesUntil(() => menu.imageView.mainTexture != null, "the photo's load");
            Behaviour[] drags = { menu.titleDrag, menu.authorDrag, menu.imageDrag };
            Assert.IsTrue(drags.All(drag => drag.enabled), "all draggable before");
            menu.OnDragStarted();
            Assert.AreEqual(new[] { false, false, true }, drags.Select(drag => drag.enabled).ToArray(), "title, author, picture while dragging");
            menu.OnDragStopped();
            Assert.IsTrue(drags.All(drag => drag.enabled), "all draggable after");
        }

        // The gallery shows the summary's picture when it names one, else the poster frame's own
        // thumbnail file: after a photo took the built-in poster's place it must name none.
        [Test]
        public void ReplacingABuiltInPosterWithAPhotoGivesTheGalleryThePhotosThumbnail()
        {
            int movieId = ExistingMovie();
            projects.SetMovieThumbnail(movieId, "Posters/Small0");
            ReplaceThePosterWithAPhoto();
            Assert.AreEqual(string.Empty, frames.LoadFrameById(0).ThumbnailPath);
            Assert.AreEqual(string.Empty, projects.GetMovieThumbnailPath(movieId), "not the old built-in picture");
            Assert.AreEqual(string.Empty, movies.LoadMovieById(movieId).ImagePath);
            Texture2D stored = Keep(new Texture2D(2, 2));
            Assert.IsTrue(stored.LoadImage(System.IO.File.ReadAllBytes(FrameManager.GetFilePath(movieId, 0, true, false))), "the poster's own thumbnail file");
            Assert.AreEqual(new[] { FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight }, new[] { stored.width, stored.height });
        }

        // After the poster's photo is in place, a new frame's picture screen opens on its own
        // strip's first picture: nothing imported, nothing of the poster chosen.
        [Test]
        public void AReplacedPostersPhotoDoesNotComeBackOnTheNextPictureScreen()
        {
            Engine.EnsureScriptAsset(typeof(SelectImageMenu));
            Engine.AddResource("Frames/Frame0", Ramps(48, 27));
            frames.BuiltInImages.Add(new BuiltInImage { Category = 1, Image = new RData("Frames", "Frame0", typeof(Texture2D)), Thumbnail = new RData("Posters", "Small0", typeof(Texture2D)) });
            ExistingMovie();
            ReplaceThePosterWithAPhoto();
            Close();

            SelectImageMenu next = Picker<SelectImageMenu>("Select image");
            Engine.ActivateGameObject(next.gameObject, true);
            Frames(5);
            Assert.IsFalse(AbstractImagePickerMenu.IsImageImported, "no photo imported");
            Assert.IsFalse(next.importItem.toggle.value, "the import item is not chosen");
            Assert.AreEqual("Frames/Frame0", next.ChosenImageName);
            Assert.AreEqual(new[] { 48, 27 }, new[] { next.imageView.mainTexture.width, next.imageView.mainTexture.height }, "the strip's picture, not the photo");
            Assert.AreEqual(string.Empty, MoviePosterMenu.SelectedImageName);
        }

        // No picture rendered (the screen has no render camera): the child is told, done comes
        // back, the photo stays chosen, and the next done gives the movie begun its poster.
        [Test]
        public void APosterThatCouldNotBeMadeIsToldAndDoneComesBack()
        {
            Open();
            string photos = System.IO.Path.Combine(folder, "Poster photos");
            System.IO.Directory.CreateDirectory(photos);
            menu.DestroyTexture();
            menu.ImportCallback(Photos.Write(photos, "poster.jpg", Photos.Jpeg(64, 48, 1)));
            FramesUntil(() => menu.imageView.mainTexture != null, "the photo's load");
            menu.OnDoneClicked();
            FramesUntil(() => popups.IsDisplayingPopup, "the message");
            Assert.AreEqual(StandardPopups.SaveFailed().Title, popups.CurrentPopup.Title);
            Assert.AreEqual(StandardPopups.SaveFailed().Description, popups.CurrentPopup.Description);
            Assert.IsTrue(menu.doneButton.enabled, "done can be tried again");
            int movieId = movies.SelectedMovieId;
            Assert.IsEmpty(movies.GetFrameIdList(movieId), "no frame");
            Assert.IsTrue(AbstractImagePickerMenu.IsImageImported, "the photo is still chosen");
            popups.CloseCurrentPopupWithDefaultCommand();

            menu.renderCamera = Make("render camera", menu.gameObject).AddComponent<Camera>();
            menu.renderTexture = Keep(new RenderTexture(32, 18, 24));
            menu.OnDoneClicked();
            FramesUntil(() => menu.CreatedFrame != null, "the poster frame");
            Assert.AreEqual(new[] { 0 }, movies.GetFrameIdList(movieId).ToArray(), "the poster is frame 0");
            Assert.IsTrue(menu.CreatedFrame.IsMoviePoster);
            Assert.IsFalse(menu.doneButton.enabled, "done runs once");
            Assert.IsFalse(popups.IsDisplayingPopup);
        }

        void FailOnce()
        {
            ChooseAPhoto("failed.jpg");
            menu.OnDoneClicked();
            FramesUntil(() => popups.IsDisplayingPopup, "the message");
            popups.CloseCurrentPopupWithDefaultCommand();
        }

        void GiveARenderCamera()
        {
            menu.renderCamera = Make("render camera", menu.gameObject).AddComponent<Camera>();
            menu.renderTexture = Keep(new RenderTexture(32, 18, 24));
        }

        // After a failed done the child edits a text, which leaves the screen and comes back:
        // the movie begun is still being created, and the next done gives it its poster.
        [Test]
        public void ComingBackAfterAFailedPosterStillCreatesThePoster()
        {
            Open();
            FailOnce();
            int begun = movies.SelectedMovieId;
            MoviePosterMenu.TitleData.Text = "Mon film";
            Close();
            Open();
            Assert.IsFalse(movies.IsInReplacing, "nothing to replace");
            Assert.AreEqual("Mon film", menu.titleField.Text);
            FramesUntil(() => menu.imageView.mainTexture != null && menu.imageView.mainTexture.width == 64, "the photo back");
            GiveARenderCamera();
            menu.OnDoneClicked();
            FramesUntil(() => menu.CreatedFrame != null, "the poster frame");
            Assert.AreEqual(begun, movies.SelectedMovieId);
            Assert.AreEqual(new[] { 0 }, movies.GetFrameIdList(begun).ToArray(), "the poster is frame 0");
            Assert.AreEqual(0, menu.CreatedFrame.Id);
            Assert.IsTrue(menu.CreatedFrame.IsMoviePoster);
            Assert.AreEqual("Mon film", movies.LoadMovieById(begun).Title);
            Assert.AreEqual(new[] { "Mon film", TextData.DefaultAuthorText }, menu.CreatedFrame.TextList.Select(text => text.Text).ToArray());
        }

        // A poster that could not be made began the movie under the texts of that done; the
        // title and author typed before the next done name it in the project's index, on disk.
        [Test]
        public void AfterAFailedPosterTheTextsTypedNameTheMovieInTheIndex()
        {
            Open();
            FailOnce();
            int begun = movies.SelectedMovieId;
            Assert.AreEqual(TextData.DefaultTitleText, projects.GetMovieTitle(begun), "begun under the placeholder");
            MoviePosterMenu.TitleData.Text = "Mon film";
            MoviePosterMenu.TitleData.FontColor = 3;
            MoviePosterMenu.AuthorData.Text = "Lou";
            Close();
            Open();
            FramesUntil(() => menu.imageView.mainTexture != null && menu.imageView.mainTexture.width == 64, "the photo back");
            GiveARenderCamera();
            menu.OnDoneClicked();
            FramesUntil(() => menu.CreatedFrame != null, "the poster frame");
            Frames(2);
            Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceQuick.LoadDataFromFile(MovieFiles.ProjectKey, false));
            Assert.AreEqual(new object[] { "Mon film", 3, "Lou" },
                            new object[] { projects.GetMovieTitle(begun), projects.GetMovieTitleColor(begun), projects.GetMovieAuthor(begun, false) });
        }

        void SaveAndLeave()
        {
            menu.OnExitClicked();
            FramesUntil(() => popups.IsDisplayingPopup, "the leave question shown");
            PopupCommand save = popups.CurrentPopup.CommandList.Single(command => command.tag == AppUiTexts.ConfirmTag);
            save.action();
        }

        // The next movie's poster screen starts afresh: placeholders, the first picture, no photo.
        void AssertTheNextPosterStartsAfresh()
        {
            Close();
            Open();
            Assert.AreEqual(-1, movies.SelectedMovieId);
            Assert.AreEqual(TextData.DefaultTitleText, menu.titleField.Text);
            Assert.AreEqual(TextData.DefaultAuthorText, menu.authorField.Text);
            Assert.IsFalse(AbstractImagePickerMenu.IsImageImported, "no photo");
            Assert.AreEqual("Posters/Poster0", menu.ChosenImageName);
        }

        // Save and leave while the poster is still being made: the saved movie holds its poster,
        // titled, on disk.
        [Test]
        public void SavingAndLeavingWhileThePosterIsMadeSavesTheWholePoster()
        {
            Open();
            GiveARenderCamera();
            ChooseAPhoto("saving.jpg");
            MoviePosterMenu.TitleData.Text = "Mon film";
            MoviePosterMenu.AuthorData.Text = "Lou";
            menu.OnDoneClicked();
            int begun = movies.SelectedMovieId;
            Assert.IsTrue(menu.IsMakingFrame, "the poster is being made");
            SaveAndLeave();
            FramesUntil(() => movies.SelectedMovieId == -1, "the movie let go");
            Frames(2);

            Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceQuick.LoadDataFromFile(MovieFiles.ProjectKey, false));
            Assert.AreEqual("Mon film", projects.GetMovieTitle(begun));
            Assert.AreEqual("Lou", projects.GetMovieAuthor(begun, false));
            movies.SelectMovie(begun);
            Assert.AreEqual(new[] { 0 }, movies.LoadMovieById(begun).FrameIdList.ToArray(), "the poster is in the saved movie");
            FrameSave poster = frames.LoadFrameById(0);
            Assert.IsTrue(poster.IsMoviePoster);
            Assert.AreEqual(new[] { "Mon film", "Lou" }, poster.TextList.Select(text => text.Text).ToArray(), "the texts over the poster");
            movies.ResetSelectedMovie();
            AssertTheNextPosterStartsAfresh();
        }

        // A movie begun whose poster could not be made has no frame to keep: save and leave
        // takes it out again, as leaving without saving does, and the gallery shows no movie
        // without frames.
        [Test]
        public void SavingAndLeavingAfterAFailedPosterLeavesNothingToTheNextMovie()
        {
            int[] before = projects.Project.MovieInfoList.Keys.ToArray();
            Open();
            menu.thumbnailGrid.GetComponentsInChildren<BuiltInImageItem>(true)[1].Select(true);
            FailOnce();
            int begun = movies.SelectedMovieId;
            MoviePosterMenu.TitleData.Text = "Mon film";
            SaveAndLeave();
            FramesUntil(() => movies.SelectedMovieId == -1, "the movie let go");
            Frames(2);
            CollectionAssert.AreEquivalent(before, projects.Project.MovieInfoList.Keys.ToArray(), "the index in memory");
            Assert.IsFalse(System.IO.Directory.Exists(MovieManager.GetMovieFolder(begun)), "the begun movie's folder");
            Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceQuick.LoadDataFromFile(MovieFiles.ProjectKey, false));
            CollectionAssert.AreEquivalent(before, projects.Project.MovieInfoList.Keys.ToArray(), "the index read back");
            CollectionAssert.IsEmpty(projects.GetValidMovieIdList(), "the gallery's movies");
            AssertTheNextPosterStartsAfresh();
        }

        void ChooseAPhoto(string name)
        {
            string photos = System.IO.Path.Combine(folder, "Poster photos");
            System.IO.Directory.CreateDirectory(photos);
            menu.DestroyTexture();
            menu.ImportCallback(Photos.Write(photos, name, Photos.Jpeg(64, 48, 1)));
            FramesUntil(() => menu.imageView.mainTexture != null, "the photo's load");
        }

        void LeaveWithoutSaving()
        {
            menu.OnExitClicked();
            Assert.IsTrue(popups.IsDisplayingPopup || popups.FirstPopupInQueue != null, "the leave question");
            FramesUntil(() => popups.IsDisplayingPopup, "the leave question shown");
            PopupCommand discard = popups.CurrentPopup.CommandList.Single(command => command.tag == AppUiTexts.DiscardTag);
            discard.action();
        }

        // A poster that could not be made has begun a movie; leaving without saving then takes
        // the movie out again: the index holds the movies it held before, on disk too, and the
        // gallery shows no movie without frames.
        [Test]
        public void LeavingWithoutSavingAfterAFailedPosterLeavesTheIndexAsItWas()
        {
            int[] before = projects.Project.MovieInfoList.Keys.ToArray();
            Open();
            ChooseAPhoto("failed.jpg");
            menu.OnDoneClicked();
            FramesUntil(() => popups.IsDisplayingPopup, "the message");
            int begun = movies.SelectedMovieId;
            Assert.AreNotEqual(-1, begun, "the failed try began a movie");
            popups.CloseCurrentPopupWithDefaultCommand();
            LeaveWithoutSaving();
            Frames(2);
            CollectionAssert.AreEquivalent(before, projects.Project.MovieInfoList.Keys.ToArray(), "the index in memory");
            Assert.IsFalse(System.IO.Directory.Exists(MovieManager.GetMovieFolder(begun)), "the begun movie's folder");
            Assert.AreEqual(-1, movies.SelectedMovieId);
            Assert.AreEqual(ELoadResult.Ok, ProfileManager.InstanceQuick.LoadDataFromFile(MovieFiles.ProjectKey, false));
            CollectionAssert.AreEquivalent(before, projects.Project.MovieInfoList.Keys.ToArray(), "the index read back");
        }

        // Back while the poster is being made: the child stays where back took them, and the
        // poster's files are written under the movie they belong to before that movie goes.
        [Test]
        public void LeavingWithoutSavingWhileThePosterIsMadeWritesNothingAstray()
        {
            int[] before = projects.Project.MovieInfoList.Keys.ToArray();
            Open();
            menu.renderCamera = Make("render camera", menu.gameObject).AddComponent<Camera>();
            menu.renderTexture = Keep(new RenderTexture(32, 18, 24));
            ChooseAPhoto("leaving.jpg");
            List<RData> requested = new List<RData>();
            System.Action<RData> record = screen => requested.Add(screen);
            ScreenManager.OnScreenChangeRequest += record;
            try
            {
                menu.OnDoneClicked();
                int begun = movies.SelectedMovieId;
                Assert.IsTrue(menu.IsMakingFrame, "the poster is being made");
                LeaveWithoutSaving();
                FramesUntil(() => movies.SelectedMovieId == -1, "the movie let go");
                Frames(10);
                Assert.IsFalse(requested.Contains(EScreen.NEW_FRAME_MENU.ToRData()), "no move to the new-frame screen");
                CollectionAssert.AreEquivalent(before, projects.Project.MovieInfoList.Keys.ToArray());
                Assert.IsFalse(System.IO.Directory.Exists(MovieManager.GetMovieFolder(begun)));
                Assert.IsFalse(System.IO.Directory.Exists(MovieManager.GetMovieFolder(-1)), "no files under no movie");
            }
            finally
            {
                ScreenManager.OnScreenChangeRequest -= record;
            }
        }

        // Back while the poster's new picture is being written: once written it is given up, the
        // poster keeps its built-in picture and no pending pair, and the screen leads nowhere.
        [Test]
        public void BackWhileThePostersPictureIsReplacedGivesTheReplacementUp()
        {
            ExistingMovie();
            Open();
            menu.renderCamera = Make("render camera", menu.gameObject).AddComponent<Camera>();
            menu.renderTexture = Keep(new RenderTexture(32, 18, 24));
            ChooseAPhoto("replacing.jpg");
            List<RData> requested = new List<RData>();
            System.Action<RData> record = screen => requested.Add(screen);
            ScreenManager.OnScreenChangeRequest += record;
            try
            {
                menu.OnDoneClicked();
                Assert.IsTrue(menu.IsMakingFrame, "the picture is being replaced");
                menu.OnExitClicked();
                FramesUntil(() => !menu.IsMakingFrame, "the replacement's end");
                Frames(10);
                Assert.IsFalse(requested.Contains(EScreen.EDIT_FRAME_MENU.ToRData()), "no move to the frame editor");
                FrameSave poster = frames.LoadFrameById(0);
                Assert.AreEqual("Posters/Poster0", poster.ImagePath, "the earlier picture");
                Assert.IsFalse(frames.HasFrameToReplace(0), "no pending replacement");
                Assert.IsFalse(System.IO.File.Exists(FrameManager.GetFilePath(0, false, true)), "no pending picture");
                Assert.IsFalse(System.IO.File.Exists(FrameManager.GetFilePath(0, true, true)), "no pending thumbnail");
            }
            finally
            {
                ScreenManager.OnScreenChangeRequest -= record;
            }
        }

        [Test]
        public void BackWhileReplacingDropsThePendingReplacement()
        {
            ExistingMovie();
            Open();
            menu.OnExitClicked();
            Assert.IsFalse(frames.HasFrameToReplace(0));
            Assert.IsFalse(movies.IsInReplacing);
            Assert.IsNull(popups.FirstPopupInQueue, "no question while replacing");
        }
    }
}
