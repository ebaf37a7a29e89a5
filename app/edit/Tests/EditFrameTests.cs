using System.Linq;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    [TestFixture]
    public class EditFrameTests : EditorFixture
    {
        const int Steps = 30;

        EditFrameMenu OpenEditor()
        {
            EditFrameMenu menu = Editor<EditFrameMenu>(ScreenObject("Edit frame"));
            GameObject root = menu.gameObject;
            menu.durationSlider = Add<ZELSlider>(Make("duration", root));
            menu.durationSlider.stepCount = Steps;
            menu.adjustmentSlider = Add<ZELSlider>(Make("adjustment", root));
            menu.durationToggle = Add<UIToggle>(Make("duration toggle", root));
            menu.adjustmentsToggle = Add<UIToggle>(Make("adjustments toggle", root));
            menu.addTextToggle = Add<UIToggle>(Make("add text toggle", root));
            menu.durationIndicator = Add<UIWidget>(Make("indicator", root));
            menu.durationIndicator.width = 10;
            menu.durationLabel = Add<UILabel>(Make("duration label", root));
            menu.holdForSoundCheckBox = Add<UICheckBox>(Make("hold", root));
            menu.holdForSoundCheckBox.m_Toggle = Add<UIToggle>(Make("hold toggle", root));
            menu.textDrawZone = Add<UIWidget>(Make("draw zone", root));
            menu.durationPanel = Panel(root, "duration panel");
            menu.adjustmentsPanel = Panel(root, "adjustments panel");
            menu.firstToolPanel = Panel(root, "first");
            menu.secondToolPanel = Panel(root, "second");
            menu.textPanel.clipping = UIPanel.Clipping.SoftClip;
            menu.textPanel.baseClipRegion = new Vector4(0f, 0f, 1280f, 720f);
            Open(menu);
            return menu;
        }

        MenuPanel Panel(GameObject root, string name)
        {
            MenuPanel panel = Add<MenuPanel>(Make(name, root));
            panel.openedAnchor = Make(name + " opened", root).transform;
            panel.closedAnchor = Make(name + " closed", root).transform;
            return panel;
        }

        FrameSave Frame(int index) { return frames.LoadFrameById(frameIds[index]); }

        void Show(EditFrameMenu menu, int index)
        {
            menu.frameList.SelectEntry(DataAt(menu, index));
            FramesUntil(() => menu.pictureWidget.material != null, "frame " + index + "'s view");
        }

        [TestCase(1, 0f)]
        [TestCase(15, 14f / (Steps - 1))]
        [TestCase(Steps, 1f)]
        public void TheDurationSliderStandsForOneToNVideoFrames(int duration, float value)
        {
            MakeMovie(2);
            frames.LoadFrameById(frameIds[1]).Duration = duration;
            frames.SelectFrame(frameIds[1]);
            EditFrameMenu menu = OpenEditor();
            Assert.AreEqual(value, menu.durationSlider.value, 1e-4f);
            Assert.AreEqual(duration, menu.GetFrameDuration());
            Assert.AreEqual(duration, menu.ShownDuration);
        }

        [Test]
        public void TheHoldCheckBoxNeedsASoundAndHoldingTheSoundTakesTheSliderAway()
        {
            MakeMovie(2);
            FrameSave withSound = Frame(2);
            withSound.AudioType = 1;
            withSound.AudioPath = "boing";
            withSound.HoldForSoundLength = true;
            frames.SelectFrame(frameIds[1]);
            EditFrameMenu menu = OpenEditor();
            Assert.IsFalse(menu.holdForSoundCheckBox.IsEnabled, "a frame without a sound");
            Assert.IsTrue(menu.durationSlider.IsEnabled);
            Show(menu, 2);
            Assert.IsTrue(menu.holdForSoundCheckBox.IsEnabled);
            Assert.IsTrue(menu.holdForSoundCheckBox.m_Toggle.value);
            Assert.IsFalse(menu.durationSlider.IsEnabled);
            menu.holdForSoundCheckBox.m_Toggle.value = false;
            menu.OnHoldForSoundValueChanged();
            Assert.IsTrue(menu.durationSlider.IsEnabled);
        }

        // Done leaves for the movie editor at once, before the held frame's sound has loaded:
        // the frame still lasts its sound, and the movie's total counts it.
        [Test]
        public void AFrameHeldToItsSoundLastsItThoughTheScreenIsLeftAtOnce()
        {
            MakeMovie(2);
            HoldToABankSound(Frame(2), 2f);
            Frame(2).Duration = 3;
            frames.SelectFrame(frameIds[2]);
            EditFrameMenu menu = OpenEditor();
            Assert.IsTrue(menu.holdForSoundCheckBox.m_Toggle.value);
            menu.OnDoneClicked();
            Object.DestroyImmediate(menu.gameObject);
            FramesUntil(() => Frame(2).Duration != 3, "the held frame's length");
            Assert.AreEqual(30, Frame(2).Duration, "two seconds at 15 frames per second");
            MovieSave movie = movies.LoadMovieById(movieId);
            int expected = FrameManager.PosterDuration + 1 + 30;
            Assert.AreEqual(new object[] { expected, (float)expected / 15 }, new object[] { movie.TotalFrameCount, movie.Duration });
        }

        [Test]
        public void ASliderMoveThatRoundsToTheShownDurationLeavesTheIndicatorAlone()
        {
            MakeMovie(1);
            EditFrameMenu menu = OpenEditor();
            Frames(5);
            int width = menu.durationIndicator.width;
            menu.durationSlider.value = 0.2f / (Steps - 1);
            menu.OnDurationSliderChanged();
            Frames(5);
            Assert.AreEqual(width, menu.durationIndicator.width);
            menu.durationSlider.value = 4f / (Steps - 1);
            menu.OnDurationSliderChanged();
            Assert.AreEqual(5, menu.ShownDuration);
            Frames(5);
            Assert.AreEqual(50, menu.durationIndicator.width, "five frames of ten pixels");
        }

        [Test]
        public void OpeningTheAdjustmentsWritesTheOpenDurationFirstAndClosesItsPanel()
        {
            MakeMovie(1);
            EditFrameMenu menu = OpenEditor();
            menu.durationToggle.value = true;
            menu.OnDurationClicked(true);
            menu.durationSlider.value = 6f / (Steps - 1);
            menu.adjustmentsToggle.value = true;
            menu.OnAdjustmentsClicked(true, AdjustEffectController.Hue);
            Frames(2);
            Assert.AreEqual(7, Frame(1).Duration);
            Assert.IsFalse(menu.durationToggle.value || menu.durationPanel.IsDisplayed);
            Assert.IsTrue(menu.adjustmentsPanel.IsDisplayed);
        }

        [Test]
        public void AnAdjustmentChangesTheViewAtOnceAndReachesTheFrameOnlyWhenThePanelCloses()
        {
            MakeMovie(1);
            EditFrameMenu menu = OpenEditor();
            menu.adjustmentsToggle.value = true;
            menu.OnAdjustmentsClicked(true, AdjustEffectController.Contrast);
            Assert.AreEqual(0.5f, menu.adjustmentSlider.value, 1e-6f, "an untouched frame");
            menu.adjustmentSlider.value = 0.75f;
            menu.OnAdjustmentSliderChanged();
            Assert.AreEqual(1.25f, menu.pictureWidget.material.GetFloat(EditTexts.ContrastProperty), 1e-6f);
            Assert.AreEqual(1.25f, menu.filterWidget.material.GetFloat(EditTexts.ContrastProperty), 1e-6f, "the filter layer follows");
            Assert.AreEqual(1f, Frame(1).Contrast, "nothing stored yet");
            menu.OnAdjustmentSelectionClicked(true, AdjustEffectController.Saturation);
            Assert.AreEqual(0.5f, menu.adjustmentSlider.value, 1e-6f, "the type's own value");
            menu.OnAdjustmentSelectionClicked(true, AdjustEffectController.Contrast);
            Assert.AreEqual(0.75f, menu.adjustmentSlider.value, 1e-6f);
            int applied = -1;
            menu.AdjustmentsApplied += id => applied = id;
            menu.adjustmentsToggle.value = false;
            menu.OnAdjustmentsClicked(false, AdjustEffectController.Contrast);
            Assert.AreEqual(1.25f, Frame(1).Contrast, 1e-6f);
            Assert.AreEqual(frameIds[1], applied);
        }

        [Test]
        public void AppliedAdjustmentsRefreshOnlyTheEntryOfTheirFrame()
        {
            MakeMovie(3);
            frames.SelectFrame(frameIds[2]);
            EditFrameMenu menu = OpenEditor();
            FramesUntil(() => Entries(menu).All(entry => entry.thumbnailWidget.material != null), "every thumbnail");
            menu.adjustmentSlider.value = 1f;
            menu.OnAdjustmentSliderClicked(AdjustEffectController.Brightness);
            menu.ApplyAdjustments(frameIds[2]);
            float[] brightness = Entries(menu).Select(entry => entry.thumbnailWidget.material.GetFloat(EditTexts.BrightnessProperty)).ToArray();
            Assert.AreEqual(new[] { 1f, 1f, 1.5f, 1f }, brightness);
            Assert.IsTrue(Entries(menu)[2].adjustmentsIcon.gameObject.activeSelf);
            Assert.IsFalse(Entries(menu)[1].adjustmentsIcon.gameObject.activeSelf);
        }

        [Test]
        public void ATapAtAHalfAndAQuarterOfTheTextPanelMakesATextAtHalfAndQuarter()
        {
            MakeMovie(1);
            EditFrameMenu menu = OpenEditor();
            menu.OnAddTextClicked(true);
            Assert.IsTrue(texts.CanAdd && menu.textDrawZone.gameObject.activeSelf);
            Vector3 world = menu.textPanel.transform.TransformPoint(new Vector3(1280f / 2, 720f / 4, 0f));
            menu.AddTextField(world);
            Assert.AreEqual(0.5f, texts.CurrentTextData.PositionX, 1e-5f);
            Assert.AreEqual(0.25f, texts.CurrentTextData.PositionY, 1e-5f);
            Assert.AreEqual(0, Frame(1).TextList.Count, "the text joins the frame only when saved");
            menu.OnAddTextClicked(false);
            Assert.IsFalse(texts.CanAdd || menu.textDrawZone.gameObject.activeSelf);
        }

        [Test]
        public void LeavingWithoutKeepingAfterEditingThreeFramesRestoresAllThree()
        {
            MakeMovie(3);
            frames.SelectFrame(frameIds[1]);
            EditFrameMenu menu = OpenEditor();
            for (int i = 1; i <= 3; ++i)
            {
                Show(menu, i);
                menu.durationSlider.value = 9f / (Steps - 1);
                menu.adjustmentSlider.value = 0f;
                menu.OnAdjustmentSliderClicked(AdjustEffectController.Saturation);
                menu.ApplyModifications();
                Frames(2);
                Assert.AreEqual(0.5f, Frame(i).Saturation, 1e-6f, "the copy of frame " + i);
            }
            menu.LeaveWithoutKeeping();
            for (int i = 1; i <= 3; ++i)
            {
                Assert.AreEqual(1f, Frame(i).Saturation, "frame " + i);
                Assert.AreEqual(1, Frame(i).Duration, "frame " + i);
            }
            Assert.AreEqual(0, frames.EditedFrames.Count);
        }

        [Test]
        public void DoneKeepsTheEditsOfEveryFrameShown()
        {
            MakeMovie(2);
            frames.SelectFrame(frameIds[1]);
            EditFrameMenu menu = OpenEditor();
            Show(menu, 2);
            menu.durationSlider.value = 2f / (Steps - 1);
            menu.OnDoneClicked();
            Frames(2);
            Assert.AreEqual(3, Frame(2).Duration);
            Assert.AreEqual(0, frames.EditedFrames.Count);
        }

        [TestCase(0, true)]
        [TestCase(1, false)]
        public void ReplacingThePictureMarksTheFrameForReplacement(int index, bool poster)
        {
            MakeMovie(1);
            frames.SelectFrame(frameIds[index]);
            EditFrameMenu menu = OpenEditor();
            menu.ReplacePicture();
            Assert.IsTrue(frames.HasFrameToReplace(frameIds[index]));
            Assert.IsTrue(movies.IsInReplacing);
            Assert.AreEqual(poster, Frame(index).IsMoviePoster);
        }
    }
}
