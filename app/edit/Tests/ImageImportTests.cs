using System.Collections.Generic;
using System.IO;
using System.Linq;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppEditTests
{
    [TestFixture]
    public class ImageImportTests : ScreenFixture
    {
        SelectImageMenu menu;
        int movieId;
        string photos;

        [SetUp]
        public void MakeMovieAndPictures()
        {
            foreach (System.Type type in new[] { typeof(SelectImageMenu), typeof(NewFrameMenu), typeof(BuiltInImageItem), typeof(UIToggle), typeof(UIGrid) })
                Engine.EnsureScriptAsset(type);
            photos = Path.Combine(folder, "Pictures with # and % and spaces");
            Directory.CreateDirectory(photos);
            for (int i = 0; i < 3; ++i)
            {
                Engine.AddResource("BuiltIn/Frame" + i, Ramps(64, 36));
                Engine.AddResource("BuiltIn/Small" + i, Ramps(8, 4));
                frames.BuiltInImages.Add(new BuiltInImage { Category = i == 2 ? 0 : 1, Image = new RData("BuiltIn", "Frame" + i, typeof(Texture2D)), Thumbnail = new RData("BuiltIn", "Small" + i, typeof(Texture2D)) });
            }
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
        }

        [TearDown]
        public void ClearImport() { ForgetImport(); }

        RData ItemPrefab()
        {
            GameObject prefab = Make("Thumbnail");
            BuiltInImageItem item = Add<BuiltInImageItem>(prefab);
            item.toggle = Add<UIToggle>(prefab);
            item.thumbnailView = Add<UITexture>(Make("view", prefab));
            return Prefab("Thumbnail", prefab);
        }

        void Open()
        {
            GameObject screen = Make("Select image");
            Engine.ActivateGameObject(screen, false);
            menu = Add<SelectImageMenu>(screen);
            menu.thumbnailPrefab = ItemPrefab();
            menu.thumbnailGrid = Add<UIGrid>(Make("grid", screen));
            GameObject parent = Make("image parent", screen);
            Add<UIPanel>(parent);
            menu.imageView = Add<UITexture>(Make("image", parent));
            menu.importedIndicator = Make("imported", screen);
            GameObject import = Make("import item", screen);
            menu.importItem = Add<BuiltInImageItem>(import);
            menu.importItem.toggle = Add<UIToggle>(import);
            menu.renderCamera = Make("render camera", screen).AddComponent<Camera>();
            menu.renderTexture = Keep(new RenderTexture(32, 18, 24));
            Engine.ActivateGameObject(screen, true);
            Frames(2);
        }

        // Choosing the import item lets the shown picture go; the photo or the placeholder comes.
        void Import(string path)
        {
            menu.DestroyTexture();
            menu.ImportCallback(path);
            FramesUntil(() => menu.imageView.mainTexture != null, "the photo's load");
        }

        string Photo(string name, int width, int height, int orientation = 1) { return Photos.Write(photos, name, Photos.Jpeg(width, height, orientation)); }

        [TestCase(4000f, 3000f, 1600, 1200)]
        [TestCase(1000f, 2000f, 1600, 3200)]
        [TestCase(1920f, 1080f, 1600, 900)]
        public void APictureCoversTheSixteenByNineView(float width, float height, int shownWidth, int shownHeight)
        {
            Open();
            menu.ResizeRawImage(width, height);
            Assert.AreEqual(new[] { shownWidth, shownHeight }, new[] { menu.imageView.width, menu.imageView.height });
            Assert.AreEqual(new Vector2(shownWidth, shownHeight), menu.BaseImageSize);
        }

        [Test]
        public void TheStripListsItsCategoryWithTheFirstImageChosen()
        {
            Open();
            BuiltInImageItem[] items = menu.thumbnailGrid.GetComponentsInChildren<BuiltInImageItem>(true);
            Assert.AreEqual(2, items.Length, "category 1 only");
            Assert.AreEqual("BuiltIn/Frame0", menu.ChosenImageName);
            Assert.AreEqual(64, menu.imageView.mainTexture.width);
        }

        [Test]
        public void PinchesAndTwistsMoveAnImportedPhotoWithinTheirBounds()
        {
            Open();
            Import(Photo("a photo.jpg", 64, 48));
            Assert.IsNull(menu.LoadError);
            menu.OnPinch(new PinchGesture { Delta = 250f });
            Assert.AreEqual(1.5f, AbstractImagePickerMenu.zoomFactor, 1e-5f);
            Assert.AreEqual(new[] { 2400, 1800 }, new[] { menu.imageView.width, menu.imageView.height });
            menu.OnPinch(new PinchGesture { Delta = 100000f });
            Assert.AreEqual(10f, AbstractImagePickerMenu.zoomFactor);
            menu.OnPinch(new PinchGesture { Delta = -100000f });
            Assert.AreEqual(0.33f, AbstractImagePickerMenu.zoomFactor, 1e-5f);
            menu.OnTwist(new TwistGesture { DeltaRotation = 30f });
            menu.OnTwist(new TwistGesture { DeltaRotation = 15f });
            Assert.AreEqual(45f, AbstractImagePickerMenu.rotationAngle, 1e-4f);
            menu.OnDragStarted();
            menu.OnPinch(new PinchGesture { Delta = 250f });
            menu.OnTwist(new TwistGesture { DeltaRotation = 30f });
            Assert.AreEqual(new[] { 0.33f, 45f }, new[] { (float)System.Math.Round(AbstractImagePickerMenu.zoomFactor, 2), AbstractImagePickerMenu.rotationAngle }, "nothing while dragging");
            menu.OnDragStopped();
            menu.OnSelected("BuiltIn/Frame1");
            Assert.AreEqual(new[] { 1f, 0f }, new[] { AbstractImagePickerMenu.zoomFactor, AbstractImagePickerMenu.rotationAngle }, "a built-in pick resets");
            menu.OnPinch(new PinchGesture { Delta = 250f });
            Assert.AreEqual(1f, AbstractImagePickerMenu.zoomFactor, "a built-in image takes no gestures");
        }

        [Test]
        public void ASecondPhotoLandsWhereTheFirstWasLeftAtZoomOneAndNoTurn()
        {
            Open();
            Import(Photo("first.jpg", 64, 48));
            menu.OnDragStarted();
            menu.imageView.transform.localPosition = new Vector3(120f, -40f, 0f);
            menu.OnDragStopped();
            menu.OnPinch(new PinchGesture { Delta = 500f });
            Import(Photo("second.jpg", 48, 64));
            Assert.AreEqual(new Vector3(120f, -40f, 0f), menu.imageView.transform.localPosition);
            Assert.AreEqual(new[] { 1f, 0f }, new[] { AbstractImagePickerMenu.zoomFactor, AbstractImagePickerMenu.rotationAngle });
        }

        [TestCase(1, 0f)]
        [TestCase(6, 270f)]
        [TestCase(8, 90f)]
        [TestCase(3, 180f)]
        public void APhotoStoredTurnedShowsUpright(int orientation, float degrees)
        {
            Open();
            Import(Photo("turned " + orientation + ".jpg", 64, 48, orientation));
            Assert.AreEqual(degrees, menu.imageView.transform.localEulerAngles.z, 0.01f);
        }

        // A PNG photo (a screenshot, a picture the app saved) shows at its own size, upright as
        // stored: PNG has no EXIF orientation here.
        [Test]
        public void APngPhotoShowsAsStored()
        {
            Open();
            Import(Photos.Write(photos, "screenshot.png", Photos.Png(64, 48)));
            Assert.IsNull(menu.LoadError);
            Assert.IsTrue(AbstractImagePickerMenu.IsImageImported);
            Assert.AreEqual(new[] { 64, 48 }, new[] { menu.imageView.mainTexture.width, menu.imageView.mainTexture.height });
            Assert.AreEqual(new[] { 1600, 1200 }, new[] { menu.imageView.width, menu.imageView.height });
            Assert.AreEqual(0f, menu.imageView.transform.localEulerAngles.z, 0.01f);
            Texture2D shown = (Texture2D)menu.imageView.mainTexture;
            Color32 corner = shown.GetPixels32()[shown.width - 1];
            Assert.AreEqual(new[] { 251, 0, 128 }, new[] { (int)corner.r, corner.g, corner.b }, "the picture's own pixels");
        }

        [TestCase(new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0, 64, 0, 0, 0, 48 }, true, 64, 48)]
        [TestCase(new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0, 0, 0, 0, 0, 48 }, false, 0, 0)]
        [TestCase(new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 0x49, 0x44, 0x41, 0x54, 0, 0, 0, 64, 0, 0, 0, 48 }, false, 0, 0)]
        [TestCase(new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0 }, false, 0, 0)]
        [TestCase(new byte[] { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 0x4A, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0 }, false, 0, 0)]
        public void APngsSizeIsItsHeaders(byte[] bytes, bool read, int width, int height)
        {
            int w, h;
            Assert.AreEqual(read, AbstractImagePickerMenu.ReadPngSize(bytes, out w, out h));
            Assert.AreEqual(new[] { width, height }, new[] { w, h });
        }

        // A damaged PNG is refused as a damaged JPEG is: the error, one warning, the placeholder.
        [TestCase("cut short")]
        [TestCase("its header lies")]
        [TestCase("only its signature")]
        public void APngThatCannotBeReadLeavesThePlaceholderAndItsError(string damage)
        {
            Open();
            byte[] bytes = Photos.Png(64, 48);
            if (damage == "cut short")
                bytes = bytes.Take(bytes.Length * 2 / 3).ToArray();
            else if (damage == "its header lies")
                bytes[19] = 65;   // the IHDR's width: 65, while the pixels stay 64 wide
            else
                bytes = bytes.Take(8).ToArray();
            string path = Photos.Write(photos, "damaged.png", bytes);
            string[] warnings = Engine.LoggedDuring(() => Import(path)).Where(line => line.Contains(" WARN ")).ToArray();
            Assert.IsNotNull(menu.LoadError);
            Assert.AreEqual(1, warnings.Length, string.Join("\n", warnings));
            Assert.IsFalse(AbstractImagePickerMenu.IsImageImported);
            Assert.AreEqual(new[] { 4, 4 }, new[] { menu.imageView.mainTexture.width, menu.imageView.mainTexture.height });
        }

        // Whatever went wrong, the error is kept and logged and the placeholder shows.
        [TestCase("not a photo")]
        [TestCase("cut short")]
        [TestCase("deleted")]
        public void APhotoThatCannotBeReadLeavesThePlaceholderAndItsError(string damage)
        {
            Open();
            byte[] bytes = Photos.Jpeg(64, 48, 6);
            string path = damage == "not a photo" ? Photos.Write(photos, "text.jpg", System.Text.Encoding.UTF8.GetBytes("bonjour"))
                : damage == "cut short" ? Photos.Write(photos, "short.jpg", bytes.Take(bytes.Length / 2).ToArray())
                : Photos.Write(photos, "gone.jpg", bytes);
            if (damage == "deleted")
                File.Delete("/" + path);
            string[] warnings = Engine.LoggedDuring(() => Import(path)).Where(line => line.Contains(" WARN ")).ToArray();
            Assert.IsNotNull(menu.LoadError);
            Assert.AreEqual(1, warnings.Length);
            Assert.AreEqual(new[] { 4, 4 }, new[] { menu.imageView.mainTexture.width, menu.imageView.mainTexture.height });
        }

        class Chosen : IThumbnailEventHandler
        {
            public readonly List<string> Names = new List<string>();
            public void OnSelected(string imageName) { Names.Add(imageName); }
        }

        BuiltInImageItem StripItem(string name, BuiltInImage entry, Chosen chosen)
        {
            GameObject made = Make(name);
            Engine.ActivateGameObject(made, false);
            BuiltInImageItem item = Add<BuiltInImageItem>(made);
            item.toggle = Add<UIToggle>(made);
            item.handler = chosen;
            item.image = entry;
            Engine.ActivateGameObject(made, true);
            return item;
        }

        // The import item's entry as its prefab stores it is an empty one, not none. Choosing it,
        // or tapping it again while it is on, asks for a photo (null); neither the strip's start
        // with a built-in picture chosen nor leaving it for one asks for a photo.
        [TestCase(false)]
        [TestCase(true)]
        public void TheImportItemAsksForAPhotoWhenChosenOrTappedAgainOnly(bool storedEntry)
        {
            Chosen chosen = new Chosen();
            BuiltInImageItem import = StripItem("import item", storedEntry ? new BuiltInImage { Image = new RData(), Thumbnail = new RData() } : null, chosen);
            BuiltInImageItem builtIn = StripItem("built-in item", new BuiltInImage { Image = new RData("BuiltIn", "Frame1", typeof(Texture2D)) }, chosen);
            builtIn.Select(true);
            Frames(1);
            import.Select(true);
            builtIn.Select(true);
            import.Select(true);
            import.Select(false);
            Assert.AreEqual(new[] { "BuiltIn/Frame1", null, "BuiltIn/Frame1", null, null }, chosen.Names.ToArray(), string.Join(", ", chosen.Names.Select(name => name ?? "null").ToArray()));
            Assert.IsTrue(import.toggle.value, "the tapped item stays on");
        }

        [Test]
        public void ACancelledPickerChoosesTheFirstImageAgain()
        {
            Open();
            menu.thumbnailGrid.GetComponentsInChildren<BuiltInImageItem>(true)[1].Select(true);
            Assert.AreEqual("BuiltIn/Frame1", menu.ChosenImageName);
            menu.ImportCallback(null);
            Frames(1);
            Assert.AreEqual("BuiltIn/Frame0", menu.ChosenImageName);
            Assert.IsFalse(AbstractImagePickerMenu.IsImageImported);
        }

        [Test]
        public void ReplacingWithTheSameBuiltInImageReplacesNothing()
        {
            FrameSave frame = null;
            Run(Wait(movies.CreateFrame(movieId, "BuiltIn/Frame1", created => frame = created, false, null)));
            frames.SelectFrame(frame.Id);
            frames.MarkFrameForReplacement(frame.Id, true);
            Open();
            Assert.AreEqual("BuiltIn/Frame1", menu.ChosenImageName, "the frame's own picture is chosen");
            menu.DoneClickedInternal();
            Frames(2);
            Assert.AreEqual("BuiltIn/Frame1", frames.LoadFrameById(frame.Id).ImagePath);
            Assert.IsFalse(movies.IsInReplacing);
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        // The replacement's picture is written before the project is saved: the save then moves
        // it over the frame's picture.
        [Test]
        public void ReplacingWithAPhotoKeepsTheNewPictureThroughTheSave()
        {
            FrameSave frame = null;
            Run(Wait(movies.CreateFrame(movieId, Ramps(64, 36), created => frame = created, false)));
            frames.SelectFrame(frame.Id);
            frames.MarkFrameForReplacement(frame.Id, true);
            Open();
            Import(Photo("replacement.jpg", 64, 48));
            menu.DoneClickedInternal();
            FramesUntil(() => !movies.IsInReplacing, "the screen's leaving");
            Assert.IsFalse(frames.HasFrameToReplace(frame.Id), "saved");
            Texture2D stored = Keep(new Texture2D(2, 2));
            Assert.IsTrue(stored.LoadImage(File.ReadAllBytes(FrameManager.GetFilePath(frame.Id, false, false))));
            Assert.AreEqual(new[] { 32, 18 }, new[] { stored.width, stored.height }, "the rendered photo, not the old picture");
        }

        [Test]
        public void ANewFrameFromABuiltInImageJoinsTheMovie()
        {
            Open();
            int before = movies.GetFrameCount(movieId);
            menu.OnSelected("BuiltIn/Frame1");
            menu.DoneClickedInternal();
            FramesUntil(() => menu.CreatedFrame != null, "the new frame");
            Assert.AreEqual(before + 1, movies.GetFrameCount(movieId));
            Assert.AreEqual("BuiltIn/Frame1", menu.CreatedFrame.ImagePath);
            Assert.IsFalse(menu.CreatedFrame.IsImported);
        }

        [Test]
        public void ANewFrameFromAPhotoIsMarkedImported()
        {
            Open();
            Import(Photo("new.jpg", 64, 48));
            menu.DoneClickedInternal();
            FramesUntil(() => menu.CreatedFrame != null, "the new frame");
            Assert.IsTrue(menu.CreatedFrame.IsImported);
            Assert.IsFalse(AbstractImagePickerMenu.IsImageImported, "done clears the import");
        }

        // A second tap on done while the first one's frame is being made makes no frame of its
        // own and leaves no second time.
        [TestCase(false)]
        [TestCase(true)]
        public void TwoDonesInTheSameFrameMakeOneFrame(bool photo)
        {
            Open();
            if (photo)
                Import(Photo("twice.jpg", 64, 48));
            else
                menu.OnSelected("BuiltIn/Frame1");
            int before = movies.GetFrameCount(movieId);
            int nextId = movies.LoadMovieById(movieId).NextFrameId;
            menu.OnDoneClicked();
            menu.OnDoneClicked();
            FramesUntil(() => menu.CreatedFrame != null, "the new frame");
            Frames(20);
            List<int> list = movies.LoadMovieById(movieId).FrameIdList;
            Assert.AreEqual(before + 1, list.Count, "one frame");
            Assert.AreEqual(nextId + 1, movies.LoadMovieById(movieId).NextFrameId, "one id taken");
            Assert.IsFalse(Directory.Exists(FrameManager.GetFolderPath(nextId + 1)), "no second frame's files");
        }

        // Without a render camera no picture is rendered: the child is told, nothing is made or
        // lost (the photo stays chosen, the screen stays), and done can be tried again.
        [Test]
        public void DoneWithNoRenderedPictureIsToldAndCanBeTriedAgain()
        {
            Open();
            Camera camera = menu.renderCamera;
            menu.renderCamera = null;
            Import(Photo("unrendered.jpg", 64, 48));
            int before = movies.GetFrameCount(movieId);
            menu.OnDoneClicked();
            FramesUntil(() => popups.IsDisplayingPopup, "the message");
            Assert.AreEqual(StandardPopups.SaveFailed().Title, popups.CurrentPopup.Title);
            Assert.AreEqual(StandardPopups.SaveFailed().Description, popups.CurrentPopup.Description);
            Assert.AreEqual(before, movies.GetFrameCount(movieId), "no frame");
            Assert.IsNull(menu.CreatedFrame);
            Assert.IsTrue(AbstractImagePickerMenu.IsImageImported, "the photo is still chosen");
            popups.CloseCurrentPopupWithDefaultCommand();

            menu.renderCamera = camera;
            menu.OnDoneClicked();
            FramesUntil(() => menu.CreatedFrame != null, "the new frame");
            Assert.AreEqual(before + 1, movies.GetFrameCount(movieId));
            Assert.IsTrue(menu.CreatedFrame.IsImported);
        }

        // Back while the frame is being made: a new frame joins the movie whole, a replacement
        // is given up once written (the frame keeps its earlier picture), and the screen does not
        // move on to an editor when the work ends.
        [TestCase(false)]
        [TestCase(true)]
        public void BackWhileTheFrameIsMadeKeepsItAndLeavesTheChildWhereBackWent(bool replacing)
        {
            FrameSave replaced = null;
            if (replacing)
            {
                Run(Wait(movies.CreateFrame(movieId, "BuiltIn/Frame1", created => replaced = created, false, null)));
                frames.SelectFrame(replaced.Id);
                frames.MarkFrameForReplacement(replaced.Id, true);
            }
            Open();
            Import(Photo("back.jpg", 64, 48));
            int before = movies.GetFrameCount(movieId);
            List<RData> requested = new List<RData>();
            System.Action<RData> record = screen => requested.Add(screen);
            ScreenManager.OnScreenChangeRequest += record;
            try
            {
                menu.OnDoneClicked();
                Assert.IsTrue(menu.IsMakingFrame, "the frame is being made");
                menu.OnBackClicked();
                FramesUntil(() => !menu.IsMakingFrame, "the frame's end");
                Frames(10);
                Assert.IsFalse(requested.Contains(EScreen.EDIT_MOVIE_MENU.ToRData()), "no move to the movie editor");
                Assert.IsFalse(requested.Contains(EScreen.EDIT_FRAME_MENU.ToRData()), "no move to the frame editor");
                Assert.IsFalse(screens.IsChanging || screens.PendingRequestCount > 0);
                if (replacing)
                {
                    Assert.AreEqual(before, movies.GetFrameCount(movieId));
                    Assert.AreEqual("BuiltIn/Frame1", frames.LoadFrameById(replaced.Id).ImagePath, "the earlier picture");
                    Assert.AreEqual("BuiltIn/Frame1", frames.LoadFrameById(replaced.Id).ThumbnailPath);
                    Assert.IsFalse(File.Exists(FrameManager.GetFilePath(replaced.Id, false, true)), "no pending picture");
                    Assert.IsFalse(File.Exists(FrameManager.GetFilePath(replaced.Id, true, true)), "no pending thumbnail");
                    return;
                }
                int id = menu.CreatedFrame.Id;
                Assert.AreEqual(before + 1, movies.GetFrameCount(movieId), "the frame is in the movie");
                Assert.IsTrue(movies.LoadMovieById(movieId).FrameIdList.Contains(id));
                Texture2D stored = Keep(new Texture2D(2, 2));
                Assert.IsTrue(stored.LoadImage(File.ReadAllBytes(FrameManager.GetFilePath(id, false, false))), "the frame's picture");
                Assert.AreEqual(new[] { 32, 18 }, new[] { stored.width, stored.height });
                Assert.IsTrue(File.Exists(FrameManager.GetFilePath(id, true, false)), "and its thumbnail");
            }
            finally
            {
                ScreenManager.OnScreenChangeRequest -= record;
            }
        }

        // A photo that renders to nothing cannot replace a frame's picture: the frame keeps its
        // own, the child is told, the photo stays chosen and done can be tried again.
        [Test]
        public void ReplacingWithNoRenderedPictureIsToldAndKeepsTheFramesPicture()
        {
            FrameSave frame = null;
            Run(Wait(movies.CreateFrame(movieId, "BuiltIn/Frame1", created => frame = created, false, null)));
            frames.SelectFrame(frame.Id);
            frames.MarkFrameForReplacement(frame.Id, true);
            Open();
            Camera camera = menu.renderCamera;
            menu.renderCamera = null;
            Import(Photo("unrendered.jpg", 64, 48));
            menu.OnDoneClicked();
            FramesUntil(() => popups.IsDisplayingPopup, "the message");
            Assert.AreEqual(StandardPopups.SaveFailed().Title, popups.CurrentPopup.Title);
            Assert.AreEqual("BuiltIn/Frame1", frames.LoadFrameById(frame.Id).ImagePath, "the frame keeps its picture");
            Assert.IsTrue(movies.IsInReplacing, "the screen stays");
            Assert.IsTrue(AbstractImagePickerMenu.IsImageImported, "the photo is still chosen");
            Assert.IsFalse(File.Exists(FrameManager.GetFilePath(frame.Id, false, true)), "no replacement picture");
            popups.CloseCurrentPopupWithDefaultCommand();

            menu.renderCamera = camera;
            menu.OnDoneClicked();
            FramesUntil(() => !movies.IsInReplacing, "the screen's leaving");
            Texture2D stored = Keep(new Texture2D(2, 2));
            Assert.IsTrue(stored.LoadImage(File.ReadAllBytes(FrameManager.GetFilePath(frame.Id, false, false))));
            Assert.AreEqual(new[] { 32, 18 }, new[] { stored.width, stored.height }, "the second done replaced it");
        }

        static int RenderedPicturesAlive()
        {
            return Resources.FindObjectsOfTypeAll<Texture2D>().Count(texture => texture != null && texture.width == 32 && texture.height == 18);
        }

        // Each done renders the view into a picture of its own; once the frame's files are made
        // from it, it goes, whether the picture made a new frame or replaced one.
        [TestCase(false)]
        [TestCase(true)]
        public void ThePictureRenderedAtDoneGoesOnceTheFramesFilesAreMade(bool replacing)
        {
            FrameSave frame = null;
            if (replacing)
            {
                Run(Wait(movies.CreateFrame(movieId, Ramps(64, 36), created => frame = created, false)));
                frames.SelectFrame(frame.Id);
                frames.MarkFrameForReplacement(frame.Id, true);
            }
            Open();
            int before = RenderedPicturesAlive();
            Import(Photo("done.jpg", 64, 48));
            menu.DoneClickedInternal();
            if (replacing)
                FramesUntil(() => !movies.IsInReplacing, "the screen's leaving");
            else
                FramesUntil(() => menu.CreatedFrame != null, "the new frame");
            Frames(2);
            Assert.AreEqual(before, RenderedPicturesAlive(), "the rendered picture is let go");
            int id = replacing ? frame.Id : menu.CreatedFrame.Id;
            Texture2D stored = Keep(new Texture2D(2, 2));
            Assert.IsTrue(stored.LoadImage(File.ReadAllBytes(FrameManager.GetFilePath(id, false, false))));
            Assert.AreEqual(new[] { 32, 18 }, new[] { stored.width, stored.height }, "the rendered photo is the frame's picture");
        }

        [TestCase(0, false)]
        [TestCase(1, true)]
        [TestCase(2, true)]
        [TestCase(3, false)]
        public void TheCameraStatusOpensTheCaptureScreenOrExplainsWhyNot(int status, bool popup)
        {
            GameObject screen = Make("New frame");
            NewFrameMenu choice = Add<NewFrameMenu>(screen);
            Frames(1);
            choice.OnCameraStatus(status);
            Assert.AreEqual(popup, popups.FirstPopupInQueue != null);
            Assert.AreEqual(!popup, screens.IsChanging || screens.PendingRequestCount > 0);
        }

        [Test]
        public void AnUnknownCameraStatusLogsAnErrorAndStays()
        {
            GameObject screen = Make("New frame");
            NewFrameMenu choice = Add<NewFrameMenu>(screen);
            Frames(1);
            string[] errors = Engine.LoggedDuring(() => choice.OnCameraStatus(7)).Where(line => line.Contains(" ERROR ")).ToArray();
            Assert.AreEqual(1, errors.Length);
            Assert.IsNull(popups.FirstPopupInQueue);
            Assert.IsFalse(screens.IsChanging || screens.PendingRequestCount > 0);
        }

        sealed class Choices : IThumbnailEventHandler
        {
            public readonly System.Collections.Generic.List<string> Names = new System.Collections.Generic.List<string>();
            public void OnSelected(string imageName) { Names.Add(imageName); }
        }

        // A loaded scene gives the import item an image entry whose picture is an empty
        // reference; choosing it must still ask for a photo, not show a picture named "".
        [Test]
        public void TheImportItemAsAStoredSceneHoldsItAsksForAPhoto()
        {
            GameObject import = Make("stored import item");
            BuiltInImageItem item = Add<BuiltInImageItem>(import);
            item.toggle = Add<UIToggle>(import);
            Choices choices = new Choices();
            item.handler = choices;
            item.image = new BuiltInImage { Image = new RData(string.Empty, string.Empty, typeof(Texture2D)), Thumbnail = new RData(string.Empty, string.Empty, typeof(Texture2D)) };
            item.toggle.value = true;
            item.OnSelected();
            Assert.AreEqual(new string[] { null }, choices.Names.ToArray());
        }

        [TestCase("a b.jpg", "a%20b.jpg")]
        [TestCase("50%.jpg", "50%25.jpg")]
        [TestCase("n#1.jpg", "n%231.jpg")]
        public void ThePhotosFileUrlKeepsSpacesHashesAndPercents(string name, string escaped)
        {
            Assert.AreEqual("file:///tmp/" + escaped, AbstractImagePickerMenu.LocalFileUrl("tmp/" + name));
        }
    }
}
