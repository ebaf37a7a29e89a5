using System.Collections.Generic;
using System.IO;
using System.Linq;
using App;
using AppEdit;
using AppExport;
using AppMovie;
using AppScreens;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppScreensTests
{
    [TestFixture]
    public class GalleryGridTests
    {
        // The cells row by row: "new" for the new-movie slot, "-" for no cell, else the list index.
        static string Cells(int movies)
        {
            List<string> cells = new List<string>();
            for (int row = 0; row < GalleryGrid.RowCount(movies); ++row)
                foreach (int cell in new[] { GalleryGrid.LeftCell(row, movies), GalleryGrid.RightCell(row, movies) })
                    cells.Add(cell == GalleryGrid.NewMovieCell ? "new" : cell == GalleryGrid.NoCell ? "-" : cell.ToString());
            return string.Join(" ", cells);
        }

        [TestCase(0, "new -")]
        [TestCase(1, "new 0")]
        [TestCase(2, "new 1 0 -")]
        [TestCase(3, "new 2 1 0")]
        public void TheNewMovieSlotComesFirstThenTheMoviesFromTheLast(int movies, string cells)
        {
            Assert.AreEqual(cells, Cells(movies));
        }

        [TestCase(30, 16, "0 -")]
        [TestCase(31, 16, "1 0")]
        public void AFullProjectEndsOnItsFirstMovie(int movies, int rows, string lastRow)
        {
            Assert.AreEqual(rows, GalleryGrid.RowCount(movies));
            StringAssert.EndsWith(" " + lastRow, Cells(movies));
            Assert.AreEqual(movies, Cells(movies).Split(' ').Count(cell => cell != "new" && cell != "-"));
        }
    }

    [TestFixture]
    public class GalleryTests : ScreensFixture
    {
        readonly Dictionary<string, UIButton> buttons = new Dictionary<string, UIButton>();

        [SetUp]
        public void MakeScreens()
        {
            Engine.EnsureScriptAsset(typeof(MovieGalleryMenu));
            Translate(new Dictionary<string, string>
            {
                { ScreensTexts.MovieLimitTextKey, "At most {0} movies" },
                { ScreensTexts.DeleteMovieKey, "Delete" },
            });
            ScreenPrefab(EScreen.MOVIE_POSTER_MENU, typeof(UIScreen));
            buttons.Clear();
            // A button is enabled through its collider.
            foreach (string name in new[] { "edit", "pdf", "play", "delete", "save" })
            {
                GameObject button = Make(name);
                button.AddComponent<BoxCollider>();
                buttons[name] = Add<UIButton>(button);
            }
        }

        List<int> Movies(int count)
        {
            for (int i = 0; i < count; ++i)
                projects.CreateMovie("Film " + i, "Moi", 0, 0);
            movies.ResetSelectedMovie();
            return projects.GetValidMovieIdList();
        }

        MovieGalleryMenu Open()
        {
            RData gallery = ScreenPrefab(EScreen.MOVIE_GALLERY_MENU, typeof(MovieGalleryMenu));
            MovieGalleryMenu prefab = ((GameObject)loader.Assets[gallery.GUID]).GetComponent<MovieGalleryMenu>();
            prefab.editButton = buttons["edit"];
            prefab.pdfButton = buttons["pdf"];
            prefab.playButton = buttons["play"];
            prefab.deleteButton = buttons["delete"];
            prefab.saveToDeviceButton = buttons["save"];
            screens.ChangeScreen(EScreen.MOVIE_GALLERY_MENU.ToRData());
            Idle();
            return (MovieGalleryMenu)screens.GetScreen(EScreen.MOVIE_GALLERY_MENU.ToRData());
        }

        string Enabled()
        {
            return string.Join(" ", buttons.Where(pair => pair.Value.isEnabled).Select(pair => pair.Key).ToArray());
        }

        [Test]
        public void TheBarNeedsASelectionAndARenderedMovieForPlayPdfAndSave()
        {
            List<int> ids = Movies(2);
            MovieSave rendered = movies.LoadMovieById(ids[1]);
            rendered.IsRendered = true;
            movies.Save(rendered, false);
            MovieGalleryMenu gallery = Open();
            Assert.AreEqual(2, gallery.rows.Count);
            Assert.AreEqual("", Enabled(), "nothing selected");
            gallery.OnSelectionChanged(true, ids[0]);
            Assert.AreEqual("edit delete", Enabled());
            Assert.AreEqual(ids[0], movies.SelectedMovieId);
            gallery.OnSelectionChanged(true, ids[1]);
            Assert.AreEqual("edit pdf play delete save", Enabled());
            gallery.OnSelectionChanged(false, ids[0]);
            Assert.AreEqual(ids[1], movies.SelectedMovieId, "a toggle turning off changes nothing");
        }

        [Test]
        public void DeletingRebuildsTheRowsAndClearsTheBar()
        {
            List<int> ids = Movies(2);
            MovieGalleryMenu gallery = Open();
            gallery.OnSelectionChanged(true, ids[0]);
            gallery.OnDeleteClicked();
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, popups.CurrentPopup.CommandList.Select(command => command.tag).ToArray());
            popups.CloseCurrentPopupWithTaggedCommand(AppUiTexts.ConfirmTag);
            Assert.IsFalse(projects.IsMovieInProject(ids[0]));
            Assert.AreEqual(1, gallery.rows.Count, "one movie: one row");
            Assert.AreEqual("", Enabled());
        }

        [Test]
        public void ARowShowsItsCellsOfTheGrid()
        {
            List<int> ids = Movies(3);
            MovieListItem row = Add<MovieListItem>(Make("row"));
            row.newMovieButton = Make("new movie");
            row.leftToggle = Add<MovieToggle>(Make("left"));
            row.rightToggle = Add<MovieToggle>(Make("right"));
            row.OnUnPool(new MovieGalleryMenu.ItemData { index = 0 });
            Assert.IsTrue(row.newMovieButton.activeSelf);
            Assert.IsFalse(row.leftToggle.gameObject.activeSelf);
            Assert.AreEqual(ids[2], row.rightToggle.MovieId);
            row.OnPool();
            row.OnUnPool(new MovieGalleryMenu.ItemData { index = 1 });
            Assert.IsFalse(row.newMovieButton.activeSelf);
            Assert.AreEqual(new[] { ids[1], ids[0] }, new[] { row.leftToggle.MovieId, row.rightToggle.MovieId });
            Assert.IsTrue(row.rightToggle.gameObject.activeSelf);
        }

        // A file load ends on its own time, not after a count of frames: the bound only stops a hang.
        const int FileLoadFrames = 100000;

        // Each movie's first frame thumbnail as a file of its own colour.
        void Thumbnails(List<int> ids)
        {
            for (int i = 0; i < ids.Count; ++i)
            {
                Texture2D picture = new Texture2D(8, 8, TextureFormat.RGB24, false);
                Color32[] pixels = new Color32[64];
                for (int p = 0; p < pixels.Length; ++p)
                    pixels[p] = new Color32((byte)(60 * i), 0, 0, 255);
                picture.SetPixels32(pixels);
                picture.Apply();
                string path = FrameManager.GetFilePath(ids[i], 0, true, false);
                Directory.CreateDirectory(Path.GetDirectoryName(path));
                File.WriteAllBytes(path, picture.EncodeToJPG(100));
                Object.DestroyImmediate(picture);
            }
        }

        // A cell refreshed for another movie before its first load ends shows the second movie's
        // picture, never the first's; the file thumbnail it held goes when it shows another.
        [Test]
        public void ACellShowsOnlyItsLatestMoviesThumbnailAndDropsTheOldOne()
        {
            List<int> ids = Movies(3);
            Thumbnails(ids);
            MovieToggle cell = Add<MovieToggle>(Make("cell"));
            cell.thumbnail = Add<UITexture>(Make("thumbnail"));
            cell.Refresh(ids[0]);
            cell.Refresh(ids[2]);
            FramesUntil(() => cell.thumbnailTexture != null, "the thumbnail", FileLoadFrames);
            Frames(3);
            Assert.AreEqual(120, cell.thumbnailTexture.GetPixel(4, 4).r * 255f, 8f, "the third movie's red");
            Assert.AreSame(cell.thumbnailTexture, cell.thumbnail.mainTexture);
            Texture2D shown = cell.thumbnailTexture;
            cell.Refresh(ids[1]);
            Frames(1);
            Assert.IsTrue(shown == null, "the previous thumbnail is destroyed");
            FramesUntil(() => cell.thumbnailTexture != null, "the next thumbnail", FileLoadFrames);
            Assert.AreEqual(60, cell.thumbnailTexture.GetPixel(4, 4).r * 255f, 8f);
        }

        // The poster's card colours, by their index in the text card table, reach the cell.
        [Test]
        public void ACellShowsTheTitleAndAuthorInTheirCardColours()
        {
            TextFieldManager cards = Add<TextFieldManager>(Make("cards"));
            cards.Colors = new List<Color> { Color.white, Color.red, Color.green, Color.blue };
            projects.CreateMovie("Film", "Moi", 3, 1);
            int id = projects.GetValidMovieIdList()[0];
            MovieToggle cell = Add<MovieToggle>(Make("cell"));
            cell.titleLabel = Add<UILabel>(Make("title"));
            cell.authorLabel = Add<UILabel>(Make("author"));
            cell.Refresh(id);
            Assert.AreEqual("Film", cell.titleLabel.text);
            Assert.AreEqual(Color.blue, cell.titleLabel.color);
            Assert.AreEqual(Color.red, cell.authorLabel.color);
        }

        [TestCase(30, false)]
        [TestCase(31, true)]
        public void TheNewMovieSlotStopsAtTheLimit(int count, bool limited)
        {
            AddMovies(count);
            MovieListItem row = Add<MovieListItem>(Make("row"));
            row.OnNewMovieClicked();
            Idle();
            Assert.AreEqual(limited, popups.IsDisplayingPopup);
            Assert.AreEqual(limited ? "none" : "MoviePosterMenu", Current());
            if (limited)
                Assert.AreEqual("At most 31 movies", popups.CurrentPopup.Description);
        }

        [Test]
        public void AnExportedPdfWhoseFileIsGoneAsksToCreateItAgain()
        {
            List<int> ids = Movies(1);
            MovieSave movie = movies.LoadMovieById(ids[0]);
            movie.IsPDFExported = true;
            movies.Save(movie, false);
            MovieGalleryMenu gallery = Open();
            gallery.OnSelectionChanged(true, ids[0]);
            gallery.OnExportClicked();
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, popups.CurrentPopup.CommandList.Select(command => command.tag).ToArray());
            Assert.IsFalse(movies.SelectedMovie.IsPDFExported, "the flag is cleared");
            popups.CloseAllPopup();

            string pdf = PDFCreator.GetPDFExportPath(ids[0]);
            Directory.CreateDirectory(Path.GetDirectoryName(pdf));
            File.WriteAllText(pdf, "%PDF-1.4");
            movies.SelectedMovie.IsPDFExported = true;
            gallery.OnExportClicked();
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, ScreensTexts.RenderAgainTag, AppUiTexts.ConfirmTag },
                            popups.CurrentPopup.CommandList.Select(command => command.tag).ToArray(), "close, render again, open");
            popups.CloseCurrentPopupWithTaggedCommand(ScreensTexts.RenderAgainTag);
            Assert.AreEqual(2, popups.CurrentPopup.CommandList.Count, "render again asks to create");
        }

        [Test]
        public void APdfWithoutRoomForItsEstimateReportsTheEstimate()
        {
            List<int> ids = Movies(1);
            MovieGalleryMenu gallery = Open();
            gallery.OnSelectionChanged(true, ids[0]);
            movies.LoadMovieById(ids[0]).FrameIdList.AddRange(new[] { 1, 2 });
            ulong heard = ulong.MaxValue;
            System.Action<ulong> diskFull = bytes => heard = bytes;
            Messenger.AddListener<ulong>(EBroadcastMessage.DiskFull.ToString(), diskFull);
            try
            {
                long estimate = movies.GetEstimatedPdfSize(ids[0]);
                Assert.AreEqual(220000, estimate);
                Engine.SetFreeDiskSpace(estimate);
                gallery.OnRenderPDF();
                Assert.AreEqual((ulong)estimate, heard, "free space equal to the estimate is not enough");
            }
            finally
            {
                Messenger.RemoveListener<ulong>(EBroadcastMessage.DiskFull.ToString(), diskFull);
            }
        }

        [Test]
        public void TheBatchStartsOnTheFirstValidMovie()
        {
            List<int> ids = Movies(3);
            MovieGalleryMenu gallery = Open();
            projects.BatchIndex = 2;
            gallery.PrepareAutomaticRendering();
            Assert.IsTrue(projects.IsBatchExport);
            Assert.AreEqual(0, projects.BatchIndex);
            Assert.AreEqual(ids[0], movies.SelectedMovieId);
        }

        // A batch cancelled on its way is not carried on by the next single render.
        [Test]
        public void OpeningTheGalleryEndsABatchLeftUnfinished()
        {
            Movies(3);
            projects.IsBatchExport = true;
            projects.BatchIndex = 1;
            Open();
            Assert.IsFalse(projects.IsBatchExport);
        }
    }
}
