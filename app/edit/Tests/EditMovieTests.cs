using System.Collections.Generic;
using System.Linq;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using Object = VuzerAroved.Object;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppEditTests
{
    [TestFixture]
    public class EditMovieTests : EditorFixture
    {
        const int Steps = 30;

        EditMovieMenu OpenEditor(System.Action<EditMovieMenu> dress = null)
        {
            EditMovieMenu menu = Editor<EditMovieMenu>(ScreenObject("Edit movie"));
            GameObject speed = Make("speed", menu.gameObject);
            menu.speedSlider = Add<ZELSlider>(speed);
            menu.speedSlider.stepCount = Steps;
            menu.speedToggle = Add<UIToggle>(Make("speed toggle", menu.gameObject));
            menu.filtersToggle = Add<UIToggle>(Make("filters toggle", menu.gameObject));
            menu.speedLabel = Add<UILabel>(Make("speed label", menu.gameObject));
            foreach (string panel in new[] { "first", "second", "speed panel", "filters panel" })
            {
                MenuPanel added = Add<MenuPanel>(Make(panel, menu.gameObject));
                added.openedAnchor = Make(panel + " opened", menu.gameObject).transform;
                added.closedAnchor = Make(panel + " closed", menu.gameObject).transform;
                added.closedAnchor.position = new Vector3(0f, -1000f, 0f);
            }
            MenuPanel[] panels = menu.GetComponentsInChildren<MenuPanel>(true);
            menu.firstToolPanel = panels[0];
            menu.secondToolPanel = panels[1];
            menu.speedPanel = panels[2];
            menu.filtersPanel = panels[3];
            for (int type = 0; type < filterShaders.Length; ++type)
                menu.filterToggles.Add(Add<UIToggle>(Make("filter " + type, menu.gameObject)));
            if (dress != null)
                dress(menu);
            Open(menu);
            return menu;
        }

        static string ThumbnailShader(FrameScrollListContent entry) { return entry.thumbnailWidget.material.shader.name; }

        [Test]
        public void TheListHoldsTheMoviesFramesInOrderAndOpensAtTheSelectedFrame()
        {
            MakeMovie(4);
            frames.SelectFrame(frameIds[3]);
            EditMovieMenu menu = OpenEditor();
            Assert.AreEqual(frameIds.ToArray(), ListedIds(menu));
            Assert.AreEqual(frameIds[3], frames.SelectedFrameId);
            Assert.AreSame(DataAt(menu, 3), menu.frameList.SelectedItemList.Single());
            Assert.IsNotNull(menu.pictureWidget.mainTexture, "the picture is shown");
            Assert.AreEqual(EditTexts.AdjustShader, menu.pictureWidget.material.shader.name);
        }

        [Test]
        public void ASelectedFrameOutsideTheValidListOpensTheListAtItsStart()
        {
            MakeMovie(3);
            frames.SelectFrame(9999);
            EditMovieMenu menu = OpenEditor();
            Assert.AreSame(DataAt(menu, 0), menu.frameList.SelectedItemList.Single());
        }

        // The poster, an imported frame and a built-in picture keep the neutral filter.
        [Test]
        public void OnlyLocalPicturesThatAreNeitherPosterNorImportedShowTheMoviesFilter()
        {
            MakeMovie(3);
            Run(Wait(movies.CreateFrame(movieId, "Frames/0", null, false, null)));
            frames.MarkAsImported(frameIds[2], true);
            movies.LoadMovieById(movieId).Filter = (int)EFilterType.Sepia;
            frames.SelectFrame(frameIds[1]);
            EditMovieMenu menu = OpenEditor();
            FramesUntil(() => Entries(menu).All(entry => entry.thumbnailWidget.material != null), "every thumbnail");
            string[] expected = { "Movie Filter Neutral", "Movie Filter Sepia", "Movie Filter Neutral", "Movie Filter Sepia", "Movie Filter Neutral" };
            Assert.AreEqual(expected, Entries(menu).Select(ThumbnailShader).ToArray());
            Assert.AreEqual("Movie Filter Sepia", menu.filterWidget.material.shader.name, "the large view of frame 1");
            menu.OnFilterSelectionChanged(true, EFilterType.Dream);
            Assert.AreEqual(expected.Select(name => name.Replace("Sepia", "Dream")).ToArray(), Entries(menu).Select(ThumbnailShader).ToArray(), "re-filtered at once");
            Assert.AreEqual("Movie Filter Dream", menu.filterWidget.material.shader.name);
            Assert.AreEqual(EFilterType.Dream, menu.Filter);
            Assert.AreEqual((int)EFilterType.Sepia, movies.LoadMovieById(movieId).Filter, "stored only by ApplyModifications");
            menu.frameList.SelectEntry(DataAt(menu, 0));
            Assert.AreEqual(frameIds[0], frames.SelectedFrameId, "the poster selected");
            FramesUntil(() => menu.filterWidget.material != null, "the poster's view");
            Assert.AreEqual("Movie Filter Neutral", menu.filterWidget.material.shader.name, "the poster's view");
            menu.OnFilterSelectionChanged(true, EFilterType.Sunset);
            Assert.AreEqual("Movie Filter Neutral", menu.filterWidget.material.shader.name, "a filter picked on the poster leaves its view");
            Assert.AreEqual("Movie Filter Sunset", ThumbnailShader(Entries(menu)[1]));
            menu.ApplyModifications();
            Assert.AreEqual((int)EFilterType.Sunset, movies.LoadMovieById(movieId).Filter);
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        [Test]
        public void TheIconsShownFillTheFirstSlotsInTheOrderTextSoundAdjustments()
        {
            MakeMovie(2);
            FrameSave frame = frames.LoadFrameById(frameIds[1]);
            frame.AudioType = 1;
            frame.AudioPath = "boing";
            frame.Brightness = 1.2f;
            FrameSave texted = frames.LoadFrameById(frameIds[2]);
            texted.TextList.Add(new TextData { Text = "a" });
            EditMovieMenu menu = OpenEditor();
            FrameScrollListContent entry = Entries(menu)[1];
            Assert.IsFalse(entry.textIcon.gameObject.activeSelf);
            Assert.AreSame(entry.iconSlots[0], entry.soundIcon.transform.parent);
            Assert.AreSame(entry.iconSlots[1], entry.adjustmentsIcon.transform.parent);
            Assert.IsTrue(entry.soundIcon.gameObject.activeSelf && entry.adjustmentsIcon.gameObject.activeSelf);
            FrameScrollListContent other = Entries(menu)[2];
            Assert.AreSame(other.iconSlots[0], other.textIcon.transform.parent);
            Assert.IsFalse(other.soundIcon.gameObject.activeSelf || other.adjustmentsIcon.gameObject.activeSelf);
        }

        [TestCase(FrameScrollListContent.StateDragged, 3, true, true, "3")]
        [TestCase(FrameScrollListContent.StateDragged, 1, false, false, null)]
        [TestCase(FrameScrollListContent.StatePreview, 1, false, false, null)]
        public void TheDragStatesShowTheStackAndTheCountOnlyForSeveralFrames(int state, int selected, bool stack, bool count, string label)
        {
            MakeMovie(4);
            frames.SelectFrame(frameIds[1]);
            EditMovieMenu menu = OpenEditor();
            menu.frameList.IsMultiselectEnabled = true;
            for (int i = 2; i <= selected; ++i)
                menu.frameList.SelectEntry(DataAt(menu, i));
            // An entry outside the selection stands for the dragged copy, whose toggle changes no
            // selection.
            FrameScrollListContent entry = Entries(menu)[4];
            entry.Refresh(state);
            Assert.AreEqual(stack, entry.multipleDragObject.activeSelf);
            Assert.AreEqual(count, entry.quantityLabel.gameObject.activeSelf);
            if (label != null)
                Assert.AreEqual(label, entry.quantityLabel.text);
            bool preview = state == FrameScrollListContent.StatePreview;
            Assert.AreEqual(preview, entry.previewObject.activeSelf);
            Assert.AreEqual(!preview, entry.thumbnailWidget.gameObject.activeSelf, "no thumbnail in the placeholder");
            Assert.AreEqual(!preview, entry.frameBorder.gameObject.activeSelf);
            if (preview)
                Assert.IsFalse(entry.textIcon.gameObject.activeSelf || entry.soundIcon.gameObject.activeSelf || entry.adjustmentsIcon.gameObject.activeSelf);
            Assert.Throws<System.ArgumentOutOfRangeException>(() => entry.Refresh(4));
        }

        [TestCase(0f, 1)]
        [TestCase(1f, Steps)]
        [TestCase(14f / (Steps - 1), 15)]
        public void TheSpeedSliderStandsForOneToNFramesPerSecond(float value, int fps)
        {
            MakeMovie(1);
            EditMovieMenu menu = OpenEditor();
            Assert.AreEqual(14f / (Steps - 1), menu.speedSlider.value, 1e-4f, "a movie of 15 fps");
            menu.speedSlider.value = value;
            Assert.AreEqual(fps, menu.GetFPSCountFromSlider());
            menu.OnSpeedSliderChanged();
            Assert.AreEqual(fps.ToString(), menu.speedLabel.text);
            menu.ApplyModifications();
            Frames(2);
            Assert.AreEqual(fps, movies.LoadMovieById(movieId).Framerate);
        }

        // The preview is opened at once, and the screen goes while the first held frame's sound
        // loads: every held frame still lasts its sound at the new rate, and the movie's total
        // counts them.
        [Test]
        public void FramesHeldToTheirSoundsLastThemAtTheNewRateThoughTheScreenIsLeftAtOnce()
        {
            MakeMovie(3);
            FrameSave first = frames.LoadFrameById(frameIds[2]), second = frames.LoadFrameById(frameIds[3]);
            HoldToABankSound(first, 1f);
            HoldToABankSound(second, 2f);
            first.Duration = 15;
            second.Duration = 30;
            MovieManager.UpdateFrameCount(movieId);
            EditMovieMenu menu = OpenEditor();
            menu.speedSlider.value = 1f;
            menu.OnPreviewClicked();
            Object.DestroyImmediate(menu.gameObject);
            FramesUntil(() => second.Duration != 30, "the last held frame's new length");
            Assert.AreEqual(new[] { 30, 60 }, new[] { first.Duration, second.Duration }, "one and two seconds at 30 frames per second");
            MovieSave movie = movies.LoadMovieById(movieId);
            int expected = FrameManager.PosterDuration + 1 + 30 + 60;
            Assert.AreEqual(new object[] { 30, expected, (float)expected / 30 }, new object[] { movie.Framerate, movie.TotalFrameCount, movie.Duration });
        }

        // Save and exit while the held frames' sounds still load: once they land, the files hold
        // the lengths at the new rate and the movie's total.
        [Test]
        public void SavingWhileHeldFramesStillLoadStoresTheirLengthsAtTheNewRate()
        {
            MakeMovie(3);
            HoldToABankSound(frames.LoadFrameById(frameIds[2]), 1f);
            HoldToABankSound(frames.LoadFrameById(frameIds[3]), 2f);
            frames.LoadFrameById(frameIds[2]).Duration = 15;
            frames.LoadFrameById(frameIds[3]).Duration = 30;
            MovieManager.UpdateFrameCount(movieId);
            EditMovieMenu menu = OpenEditor();
            menu.speedSlider.value = 1f;
            menu.SaveAndExit();
            Assert.IsTrue(movies.ChangesInFlight, "the sounds are still loading when the project is saved");
            Object.DestroyImmediate(menu.gameObject);
            FramesUntil(() => !movies.ChangesInFlight, "the held frames' new lengths");
            movies.ClearMovieFromCache(movieId);
            frames.ClearFrameCache();
            Assert.AreEqual(new[] { 30, 60 }, new[] { frames.LoadFrameById(frameIds[2]).Duration, frames.LoadFrameById(frameIds[3]).Duration },
                            "one and two seconds at 30 frames per second, read back from the files");
            MovieSave movie = movies.LoadMovieById(movieId);
            int expected = FrameManager.PosterDuration + 1 + 30 + 60;
            Assert.AreEqual(new object[] { 30, expected }, new object[] { movie.Framerate, movie.TotalFrameCount });
        }

        [Test]
        public void TheSpeedAndFiltersPanelsAreNeverOpenTogetherAndTheToolsReturnWhenBothAreClosed()
        {
            MakeMovie(1);
            EditMovieMenu menu = OpenEditor();
            menu.speedToggle.value = true;
            menu.OnSpeedClicked(true);
            Assert.IsTrue(menu.speedPanel.IsDisplayed);
            Assert.IsFalse(menu.firstToolPanel.IsDisplayed || menu.secondToolPanel.IsDisplayed);
            menu.filtersToggle.value = true;
            menu.OnFiltersClicked(true);
            Assert.IsFalse(menu.speedToggle.value || menu.speedPanel.IsDisplayed, "opening the filters closes the speed");
            Assert.IsTrue(menu.filtersPanel.IsDisplayed);
            menu.speedToggle.value = true;
            menu.OnSpeedClicked(true);
            Assert.IsFalse(menu.filtersToggle.value || menu.filtersPanel.IsDisplayed, "opening the speed closes the filters");
            menu.speedToggle.value = false;
            menu.OnSpeedClicked(false);
            Assert.IsTrue(menu.firstToolPanel.IsDisplayed && menu.secondToolPanel.IsDisplayed);
        }

        [Test]
        public void RemovingTheEntriesAtThreeAndFiveSelectsAndShowsTheEntryAtTwo()
        {
            MakeMovie(6);
            frames.SelectFrame(frameIds[3]);
            EditMovieMenu menu = OpenEditor();
            menu.OnMultiselectClicked();
            menu.frameList.SelectEntry(DataAt(menu, 5));
            Assert.AreEqual(2, menu.frameList.SelectedItemList.Count);
            menu.RemoveSelectedFrames();
            Frames(2);
            Assert.AreEqual(new[] { frameIds[0], frameIds[1], frameIds[2], frameIds[4], frameIds[6] }, ListedIds(menu), string.Join(",", ListedIds(menu).Select(i => i.ToString()).ToArray()) + " from " + string.Join(",", frameIds.Select(i => i.ToString()).ToArray()));
            Assert.AreSame(DataAt(menu, 2), menu.frameList.SelectedItemList.Single());
            Assert.AreEqual(frameIds[2], frames.SelectedFrameId, "and displayed");
            Assert.IsTrue(frames.LoadFrameById(frameIds[3]).MarkedForSuppression && frames.LoadFrameById(frameIds[5]).MarkedForSuppression);
        }

        // Several frames dropped ahead of the poster leave a selection starting at entry 0.
        [Test]
        public void RemovingASelectionThatStartsAtTheFirstEntrySelectsTheFirstEntry()
        {
            MakeMovie(3);
            MovieSave movie = movies.LoadMovieById(movieId);
            movie.FrameIdList = new List<int> { frameIds[1], frameIds[0], frameIds[2], frameIds[3] };
            frames.SelectFrame(frameIds[1]);
            EditMovieMenu menu = OpenEditor();
            Assert.AreSame(DataAt(menu, 0), menu.frameList.SelectedItemList.Single());
            menu.RemoveSelectedFrames();
            Frames(2);
            Assert.AreEqual(new[] { frameIds[0], frameIds[2], frameIds[3] }, ListedIds(menu));
            Assert.AreSame(DataAt(menu, 0), menu.frameList.SelectedItemList.Single(), "entry 0, not -1");
            Assert.AreEqual(frameIds[0], frames.SelectedFrameId);
        }

        [Test]
        public void ThePosterInTheSelectionRefusesRemovalAndDragging()
        {
            MakeMovie(3);
            frames.SelectFrame(frameIds[0]);
            EditMovieMenu menu = OpenEditor();
            menu.OnRemoveFrameClicked();
            Assert.AreEqual(4, menu.frameList.Children.Count);
            Assert.IsFalse(popups.IsDisplayingPopup);
            menu.OnMultiselectClicked();
            Assert.IsFalse(menu.frameList.IsDragEnabled, "the poster is selected");
            menu.frameList.SelectEntry(DataAt(menu, 2));
            int shown = frames.SelectedFrameId;
            menu.frameList.RemoveItemFromSelection(DataAt(menu, 0));
            menu.OnFrameSelectionChanged(menu.frameList.SelectedItemList);
            Assert.IsTrue(menu.frameList.IsDragEnabled);
            Assert.AreEqual(shown, frames.SelectedFrameId, "multiple selection never changes the view");
        }

        [Test]
        public void ExitingWithoutSavingBringsBackTheRemovedFramesInTheirOldOrder()
        {
            MakeMovie(4);
            movies.Save(movies.LoadMovieById(movieId), true);
            int[] before = frameIds.ToArray();
            EditMovieMenu menu = OpenEditor();
            menu.frameList.MoveEntry(3, 1);
            menu.RemoveSelectedFrames();
            menu.ApplyModifications();
            Assert.AreNotEqual(before, movies.LoadMovieById(movieId).FrameIdList.ToArray());
            menu.ExitWithoutSaving();
            Assert.AreEqual(before, movies.LoadMovieById(movieId).FrameIdList.ToArray());
        }

        [Test]
        public void AReorderedListBecomesTheMoviesFrameOrder()
        {
            MakeMovie(3);
            EditMovieMenu menu = OpenEditor();
            menu.frameList.MoveEntry(3, 1);
            menu.ApplyModifications();
            Assert.AreEqual(new[] { frameIds[0], frameIds[3], frameIds[1], frameIds[2] }, movies.LoadMovieById(movieId).FrameIdList.ToArray());
        }

        // The copy a drag lifts off an entry shows the entry's thumbnail through a texture and a
        // material of its own, and its release takes them away with it: the entry keeps its own.
        [Test]
        public void ADraggedCopyShowsItsEntrysThumbnailAndTakesItsOwnCopyAway()
        {
            MakeMovie(2);
            EditMovieMenu menu = OpenEditor();
            FrameScrollListContent entry = Entries(menu)[1];
            FramesUntil(() => entry.ThumbnailTexture != null && entry.thumbnailWidget.mainTexture != null, "the entry's thumbnail");
            Engine.EnsureScriptAsset(typeof(DragAndDropItem));
            entry.m_DragItem = Add<DragAndDropItem>(entry.gameObject);
            entry.m_DragItem.cloneWhenDragged = true;
            Frames(1);
            UICamera.currentTouch = new UICamera.MouseOrTouch();
            UICamera.currentTouchID = 1;
            try
            {
                entry.gameObject.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
                GameObject dragged = UICamera.currentTouch.dragged;
                Assert.IsNotNull(dragged, "a copy lifted");
                FrameScrollListContent copy = dragged.GetComponent<FrameScrollListContent>();
                Assert.AreNotSame(entry, copy);
                Texture2D copied = copy.ThumbnailTexture;
                Assert.IsNotNull(copied);
                Assert.AreNotSame(entry.ThumbnailTexture, copied);
                Assert.AreSame(copied, copy.thumbnailWidget.mainTexture);
                Assert.AreEqual(entry.ThumbnailTexture.GetPixels32(), copied.GetPixels32(), "the copy's picture");
                Assert.AreNotSame(entry.thumbnailWidget.material, copy.thumbnailWidget.material);
                Assert.AreEqual(ThumbnailShader(entry), ThumbnailShader(copy));
                dragged.SendMessage("OnDragEnd", SendMessageOptions.DontRequireReceiver);
                Frames(2);
                Assert.IsTrue(dragged == null, "the copy outlived its release");
                Assert.IsTrue(copied == null, "the copy's picture outlived it");
                Assert.IsTrue(entry.ThumbnailTexture != null && entry.thumbnailWidget.mainTexture == entry.ThumbnailTexture, "the entry's own picture");
            }
            finally
            {
                UICamera.currentTouch = null;
                UICamera.currentTouchID = -1;
            }
        }

        // A built-in picture keeps no CPU copy in the player, so a copy of its texture would be
        // empty: the copy a drag lifts off its entry shows that very texture, through a material
        // of its own, and its release leaves the texture to the entry, drag after drag.
        [Test]
        public void ADraggedCopyOfABuiltInPicturesEntrySharesItsTextureAndLeavesIt()
        {
            MakeMovie(1);
            Texture2D builtInPicture = Ramps(64, 36);
            builtInPicture.Apply(false, true);
            Engine.AddResource("Frames/shared", builtInPicture);
            Run(Wait(movies.CreateFrame(movieId, "Frames/shared", null, false, null)));
            EditMovieMenu menu = OpenEditor();
            FrameScrollListContent entry = Entries(menu)[2];
            FramesUntil(() => entry.ThumbnailTexture == builtInPicture && entry.thumbnailWidget.mainTexture == builtInPicture, "the built-in picture's thumbnail");
            Engine.EnsureScriptAsset(typeof(DragAndDropItem));
            entry.m_DragItem = Add<DragAndDropItem>(entry.gameObject);
            entry.m_DragItem.cloneWhenDragged = true;
            Frames(1);
            try
            {
                for (int drag = 1; drag <= 2; ++drag)
                {
                    UICamera.currentTouch = new UICamera.MouseOrTouch();
                    UICamera.currentTouchID = 1;
                    entry.gameObject.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
                    GameObject dragged = UICamera.currentTouch.dragged;
                    Assert.IsNotNull(dragged, "drag {0}: a copy lifted", drag);
                    FrameScrollListContent copy = dragged.GetComponent<FrameScrollListContent>();
                    Assert.AreNotSame(entry, copy);
                    Assert.AreSame(builtInPicture, copy.ThumbnailTexture, "drag {0}: the copy's picture", drag);
                    Assert.AreSame(builtInPicture, copy.thumbnailWidget.mainTexture, "drag {0}: the copy shows", drag);
                    Assert.AreNotSame(entry.thumbnailWidget.material, copy.thumbnailWidget.material);
                    Assert.AreEqual(ThumbnailShader(entry), ThumbnailShader(copy));
                    dragged.SendMessage("OnDragEnd", SendMessageOptions.DontRequireReceiver);
                    Frames(2);
                    Assert.IsTrue(dragged == null, "drag {0}: the copy outlived its release", drag);
                    Assert.IsTrue(builtInPicture != null, "drag {0}: the built-in picture went with the copy", drag);
                    Assert.IsTrue(entry.ThumbnailTexture == builtInPicture && entry.thumbnailWidget.mainTexture == builtInPicture, "drag {0}: the entry's picture", drag);
                }
            }
            finally
            {
                UICamera.currentTouch = null;
                UICamera.currentTouchID = -1;
            }
            VuzerAroved.Object.DestroyImmediate(menu.gameObject);
            Assert.IsTrue(builtInPicture != null, "the shared picture stays after the screen");
        }

        [Test]
        public void LeavingTheScreenDestroysALocalPictureButNeverABuiltInOne()
        {
            MakeMovie(1);
            Texture2D builtInPicture = Keep(new Texture2D(4, 4));
            Engine.AddResource("Frames/shared", builtInPicture);
            Run(Wait(movies.CreateFrame(movieId, "Frames/shared", null, false, null)));
            frames.SelectFrame(frameIds[1]);
            EditMovieMenu menu = OpenEditor();
            Texture local = menu.pictureWidget.mainTexture;
            menu.frameList.SelectEntry(DataAt(menu, 2));
            FramesUntil(() => menu.pictureWidget.mainTexture == builtInPicture, "the built-in picture shown");
            FramesUntil(() => local == null, "the local picture going with its frame");
            VuzerAroved.Object.DestroyImmediate(menu.gameObject);
            Assert.IsTrue(builtInPicture != null, "the shared picture stays");
        }

        // ---- What the screen draws ---------------------------------------------------------

        static readonly float[] s_Adjusted = { 1.5f, 1.5f, 0.25f, 0.5f };

        // The movie's frame 1 with the adjustments above under `filter`.
        EditMovieMenu OpenAdjustedFrame(EFilterType filter, Texture2D picture, int viewWidth, int viewHeight, float[] adjustments)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
            frameIds = new List<int>();
            foreach (Texture2D shot in new[] { Ramps(64, 36), picture })
            {
                FrameSave created = null;
                Run(Wait(movies.CreateFrame(movieId, shot, frame => created = frame, frameIds.Count == 0)));
                frameIds.Add(created.Id);
            }
            FrameSave stored = frames.LoadFrameById(frameIds[1]);
            stored.Brightness = adjustments[0];
            stored.Contrast = adjustments[1];
            stored.Hue = adjustments[2];
            stored.Saturation = adjustments[3];
            movies.LoadMovieById(movieId).Filter = (int)filter;
            frames.SelectFrame(frameIds[1]);
            return OpenEditor(menu =>
            {
                foreach (UIWidget view in new UIWidget[] { menu.pictureWidget, menu.filterWidget, menu.filterOverlayWidget })
                    view.SetDimensions(viewWidth, viewHeight);
            });
        }

        static bool Screens(EFilterType filter) { return filter >= EFilterType.Sunset; }

        Color32[] RenderView(EditMovieMenu menu, int width, int height)
        {
            return RenderCopy(menu.gameObject, width, height, menu.pictureWidget, (UITexture)menu.filterWidget, menu.filterOverlayWidget);
        }

        // The picture shown is the frame's JPEG as read back: the reference starts from it.
        [Test]
        public void TheFrameViewDrawsTheAdjustedPictureUnderEachFilter([NUnit.Framework.Range(0, 5)] int type)
        {
            EFilterType filter = (EFilterType)type;
            EditMovieMenu menu = OpenAdjustedFrame(filter, Ramps(64, 36), 64, 36, s_Adjusted);
            Texture2D shown = (Texture2D)menu.pictureWidget.mainTexture;
            Color tint = filter == EFilterType.Neutral ? Color.white : menu.filterWidget.material.GetColor("_Tint");
            Color32[] drawn = RenderView(menu, 64, 36);
            Color32[] expected = FrameLook.Expected(shown.GetPixels32(), s_Adjusted[0], s_Adjusted[1], s_Adjusted[2], s_Adjusted[3], Screens(filter), tint);
            Assert.LessOrEqual(LargestDifference(expected, drawn), 2);
            Assert.AreEqual("", CompareWithGolden(drawn, 64, 36, "frame_view_" + type + ".png"));
        }

        // The poster keeps its picture as it is under the movie's filter: the neutral look, no
        // adjustments, no overlay.
        [Test]
        public void ThePostersViewIsItsPictureUnderTheNeutralLook()
        {
            EditMovieMenu menu = OpenAdjustedFrame(EFilterType.Sepia, Ramps(64, 36), 64, 36, s_Adjusted);
            menu.frameList.SelectEntry(DataAt(menu, 0));
            FramesUntil(() => menu.filterWidget.material != null && menu.filterWidget.material.shader.name == "Movie Filter Neutral", "the poster's view");
            Texture2D shown = (Texture2D)menu.pictureWidget.mainTexture;
            Color32[] drawn = RenderView(menu, 64, 36);
            Color32[] expected = FrameLook.Expected(shown.GetPixels32(), 1f, 1f, 0f, 1f, false, Color.white);
            Assert.LessOrEqual(LargestDifference(expected, drawn), 2);
            Assert.AreEqual("", CompareWithGolden(drawn, 64, 36, "frame_view_poster.png"));
        }

        // The thumbnail was scaled down from the picture bilinearly before it was drawn; the
        // reference is the full view drawn and then averaged down over each thumbnail pixel's
        // area. The two scalers disagree by a few levels on the ramps' slopes, hence 6. Gentle
        // ramps and mild adjustments keep the two JPEG files' own errors (the picture's and the
        // thumbnail's) from adding to that.
        [Test]
        public void AThumbnailLooksLikeTheFrameViewScaledToItsSize()
        {
            EditMovieMenu menu = OpenAdjustedFrame(EFilterType.Sepia, GentleRamps(1280, 720), 1280, 720, new[] { 1.2f, 1.1f, 0.1f, 0.8f });
            FrameScrollListContent entry = Entries(menu)[1];
            FramesUntil(() => entry.thumbnailWidget.material != null && entry.thumbnailWidget.mainTexture != null, "the thumbnail");
            Color32[] view = RenderView(menu, 1280, 720);
            Color32[] thumbnail = RenderCopy(menu.gameObject, FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, entry.thumbnailWidget, entry.thumbnailOverlay);
            Color32[] scaled = AreaAverage(view, 1280, 720, FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight);
            Assert.LessOrEqual(LargestDifference(scaled, thumbnail), 6);
            Assert.AreEqual("", CompareWithGolden(thumbnail, FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, "thumbnail_sepia.png"));
        }

        // Ramps over half the range of the fixture's, every channel between 64 and 192.
        Texture2D GentleRamps(int width, int height)
        {
            Texture2D texture = Keep(new Texture2D(width, height, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)(64 + x * 128 / (width - 1)), (byte)(64 + y * 128 / (height - 1)), (byte)(192 - (x + y) * 128 / (width + height - 2)), 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        // Each target pixel the mean of the source pixels its area covers, in part at its edges.
        static Color32[] AreaAverage(Color32[] source, int width, int height, int targetWidth, int targetHeight)
        {
            Color32[] result = new Color32[targetWidth * targetHeight];
            double sx = (double)width / targetWidth, sy = (double)height / targetHeight;
            for (int ty = 0; ty < targetHeight; ++ty)
                for (int tx = 0; tx < targetWidth; ++tx)
                {
                    double[] sum = new double[3];
                    double area = 0;
                    for (int y = (int)(ty * sy); y < System.Math.Min(height, (int)System.Math.Ceiling((ty + 1) * sy)); ++y)
                        for (int x = (int)(tx * sx); x < System.Math.Min(width, (int)System.Math.Ceiling((tx + 1) * sx)); ++x)
                        {
                            double w = (System.Math.Min(x + 1, (tx + 1) * sx) - System.Math.Max(x, tx * sx)) * (System.Math.Min(y + 1, (ty + 1) * sy) - System.Math.Max(y, ty * sy));
                            Color32 p = source[y * width + x];
                            sum[0] += p.r * w;
                            sum[1] += p.g * w;
                            sum[2] += p.b * w;
                            area += w;
                        }
                    result[ty * targetWidth + tx] = new Color32((byte)System.Math.Round(sum[0] / area), (byte)System.Math.Round(sum[1] / area), (byte)System.Math.Round(sum[2] / area), 255);
                }
            return result;
        }

        // The strip as the list lays it out, drawn by a camera over it with the frame view put
        // away: the poster, a frame with a text, one with a sound and adjustments and a plain one
        // under the sepia filter, each with its icons filling the slots from the right.
        [Test]
        public void TheStripShowsTheThumbnailsWithTheirIconsInTheirSlots()
        {
            MakeMovie(3);
            frames.LoadFrameById(frameIds[1]).TextList.Add(new TextData { Text = "a" });
            FrameSave sounding = frames.LoadFrameById(frameIds[2]);
            sounding.AudioType = 1;
            sounding.AudioPath = "boing";
            sounding.Brightness = 1.3f;
            movies.LoadMovieById(movieId).Filter = (int)EFilterType.Sepia;
            frames.SelectFrame(frameIds[1]);
            EditMovieMenu menu = OpenEditor();
            List<FrameScrollListContent> entries = Entries(menu);
            FramesUntil(() => entries.All(entry => entry.thumbnailWidget.material != null && entry.thumbnailWidget.mainTexture != null), "every thumbnail");
            Frames(2);
            Engine.ActivateGameObject(menu.pictureWidget.transform.parent.gameObject, false);
            // The list stands under the screen's scaled root: the camera takes its scale.
            GameObject centre = Make("strip centre");
            centre.transform.position = (entries[0].transform.position + entries[entries.Count - 1].transform.position) / 2f;
            Color32[] drawn = Render(centre, StripWidth, StripHeight, entries[0].transform.lossyScale.x);
            Assert.AreEqual("", CompareWithGolden(drawn, StripWidth, StripHeight, "frame_strip.png"));
        }

        const int StripWidth = 1440;
        const int StripHeight = 208;
    }
}
