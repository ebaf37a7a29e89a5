using System.Collections.Generic;
using System.Linq;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The capture screen: the self-timer's countdowns, taps on the view, the focus lock at a
    // point, the modes that exclude each other, the guide-line panel's colours and leaving.
    [TestFixture]
    public class CaptureScreenTests : ScreenFixture
    {
        void Open()
        {
            UntilReady();
            Frame(true);
        }

        void TimerMode(ERemoteTriggerState mode)
        {
            while (menu.RemoteTriggerState != mode)
                menu.ChangeRemoteTriggerState();
        }

        int Played(string sound) { return audio.Played.Count(name => name == sound); }

        // Countdown steps of `step` seconds until `steps` ran; the label after each.
        List<string> Count(float step, int steps)
        {
            List<string> shown = new List<string>();
            for (int i = 0; i < steps; ++i)
            {
                menu.CountDown(step);
                shown.Add(menu.countdownLabel.text);
            }
            return shown;
        }

        [Test]
        public void TheShortTimerShowsThreeTwoOneThenShootsAndGivesTheControlsBack()
        {
            Open();
            TimerMode(ERemoteTriggerState.TIME_A);
            menu.TakePicture();
            Assert.AreEqual(new object[] { true, "3", false, false, SleepTimeout.NeverSleep },
                            new object[] { menu.IsCountingDown, menu.countdownLabel.text, menu.captureControls.activeSelf, menu.timerButton.isEnabled, Screen.sleepTimeout });
            Assert.AreEqual(new[] { "3", "2", "2", "1", "1", "0" }, Count(0.5f, 6).ToArray());
            Assert.AreEqual(new object[] { false, true, true, false }, new object[] { menu.IsCountingDown, menu.timerButton.isEnabled, menu.captureControls.activeSelf, menu.countdownLabel.gameObject.activeSelf });
            Assert.AreEqual(0, Played(CaptureTexts.CountdownSound));
            Assert.AreEqual(1, Played(CaptureTexts.ShutterSound));
            Assert.AreEqual(SleepTimeout.NeverSleep, Screen.sleepTimeout, "the screen stays awake until a cancel or the end");
            UntilResult(1);
            Assert.AreEqual(FramesOfMovie + 1, movies.GetFrameCount(movieId));
        }

        [Test]
        public void TheLongTimerWarnsOnceAtFiveShootsEveryTenSecondsAndTheShutterCancelsIt()
        {
            Open();
            TimerMode(ERemoteTriggerState.TIME_B);
            menu.TakePicture();
            Assert.AreEqual("10", menu.countdownLabel.text);
            List<string> shown = Count(1f, 10);
            Assert.AreEqual(new[] { "9", "8", "7", "6", "5", "4", "3", "2", "1", "10" }, shown.ToArray(), "at 0 the next countdown starts");
            Assert.AreEqual(1, Played(CaptureTexts.CountdownSound));
            Assert.AreEqual(1, Played(CaptureTexts.ShutterSound));
            Assert.IsTrue(menu.IsCountingDown);
            UntilResult(1);
            Count(1f, 10);
            Assert.AreEqual(2, Played(CaptureTexts.CountdownSound), "once per countdown");
            Assert.AreEqual(2, Played(CaptureTexts.ShutterSound));
            menu.TakePicture();
            Assert.AreEqual(new object[] { false, true, true, false, systemSleepTimeout },
                            new object[] { menu.IsCountingDown, menu.timerButton.isEnabled, menu.captureControls.activeSelf, menu.countdownLabel.gameObject.activeSelf, Screen.sleepTimeout });
        }

        [Test]
        public void AFrameOverASecondSkipsNumbersAndTheWarningStillSoundsOnce()
        {
            Open();
            TimerMode(ERemoteTriggerState.TIME_B);
            menu.TakePicture();
            Assert.AreEqual(new[] { "6", "4", "3" }, new[] { Count(4.5f, 1)[0], Count(2f, 1)[0], Count(1f, 1)[0] });
            Assert.AreEqual(1, Played(CaptureTexts.CountdownSound));
        }

        [Test]
        public void TheTimerButtonCyclesThroughTheModesWithTheirIcons()
        {
            Open();
            movies.SelectedMovie.IsShootTextVisible = true;
            List<object[]> seen = new List<object[]>();
            for (int press = 0; press < 3; ++press)
            {
                menu.OnRemoteTriggerClicked();
                seen.Add(new object[] { menu.RemoteTriggerState, menu.timerIconA.activeSelf, menu.timerIconB.activeSelf, menu.shootHint.enabled, menu.timerButton.CurrentState });
            }
            Assert.AreEqual(new object[] { ERemoteTriggerState.TIME_A, true, false, false, 1 }, seen[0]);
            Assert.AreEqual(new object[] { ERemoteTriggerState.TIME_B, false, true, false, 2 }, seen[1]);
            Assert.AreEqual(new object[] { ERemoteTriggerState.OFF, false, false, true, 0 }, seen[2]);
        }

        [Test]
        public void ATapDuringTheShutterAnimationDoesNothing()
        {
            Open();
            menu.OnViewTapped(Vector3.zero);
            Assert.AreEqual(1, Played(CaptureTexts.ShutterSound), "a tap in the idle state shoots");
            menu.shutterAnimator.Update(0.1f);
            menu.OnViewTapped(Vector3.zero);
            Assert.AreEqual(1, Played(CaptureTexts.ShutterSound));
            for (int i = 0; i < 10; ++i)
                menu.shutterAnimator.Update(0.1f);
            UntilResult(1);
            for (int i = 0; i < 10; ++i)
                menu.shutterAnimator.Update(0.1f);
            menu.OnViewTapped(Vector3.zero);
            Assert.AreEqual(2, Played(CaptureTexts.ShutterSound), "idle again");
        }

        // A hit at (hitX, hitY) about the view's centre, the view 1280 x 720 at (0, 0).
        [TestCase(0, 320f, 180f, 0.75f, 0.25f)]
        [TestCase(180, 320f, 180f, 0.25f, 0.75f)]
        [TestCase(0, -640f, -360f, 0f, 1f)]
        [TestCase(180, -640f, -360f, 1f, 0f)]
        [TestCase(0, 0f, 0f, 0.5f, 0.5f)]
        public void TheFocusPointIsMirroredInXWhenTurnedAndTheIndicatorLandsUnderTheFinger(int angle, float hitX, float hitY, float x, float y)
        {
            float[] focus = TakePictureMenu.FocusPoint(new Vector3(hitX, hitY, 0f), Vector3.zero, 1280, 720, Vector3.one, angle);
            Assert.AreEqual(new[] { x, y, hitX, hitY }, focus);
        }

        [Test]
        public void AFocusTapLocksThePointAndShowsTheIndicatorThere()
        {
            Open();
            menu.OnFocusClicked();
            // World units: the screen's scale lies over the view's units.
            Vector3 scale = menu.transform.localScale;
            Vector3 hit = new Vector3(320f * scale.x, 180f * scale.y, 0f);
            menu.OnViewTapped(hit);
            float[] expected = TakePictureMenu.FocusPoint(hit, Vector3.zero, 1280, 720, scale, controller.VideoRotationAngle);
            Assert.AreEqual(new[] { 320f, 180f }, new[] { expected[2], expected[3] });
            Assert.AreEqual(expected[0], Engine.FocusCameraPointX(), 1e-5f);
            Assert.AreEqual(expected[1], Engine.FocusCameraPointY(), 1e-5f);
            Vector3 indicator = menu.FocusIndicator.transform.localPosition;
            Assert.AreEqual(new[] { expected[2], expected[3] }, new[] { indicator.x, indicator.y });
            Assert.AreEqual(new object[] { true, false, false, 0 }, new object[] { menu.IsFocusLocked, movies.SelectedMovie.IsFocusTextVisible, menu.focusText.enabled, Played(CaptureTexts.ShutterSound) });
            menu.OnFocusClicked();
            Assert.AreEqual(2, menu.focusButton.CurrentState, "locked");
        }

        [Test]
        public void WithoutPointFocusTheFocusButtonIsHiddenAndOtherwiseTheFocusIsContinuous()
        {
            Open();
            Assert.IsTrue(menu.focusButton.gameObject.activeSelf);
            Assert.AreEqual(2, Engine.FocusCameraMode(), "continuous auto focus");
        }

        // Modes: after each switch, which of focus, onion-skin panel and guide lines is on.
        public static readonly object[] ModeCases =
        {
            new object[] { new[] { "focus" }, new[] { true, false, false } },
            new object[] { new[] { "focus", "onion" }, new[] { false, true, false } },
            new object[] { new[] { "onion", "lines" }, new[] { false, false, true } },
            new object[] { new[] { "lines", "focus" }, new[] { true, false, false } },
            new object[] { new[] { "lines", "lines" }, new[] { false, false, false } },
            new object[] { new[] { "onion", "onion" }, new[] { false, false, false } },
        };

        [TestCaseSource("ModeCases")]
        public void OneModeAtATime(string[] switches, bool[] on)
        {
            Open();
            foreach (string mode in switches)
            {
                if (mode == "focus")
                    menu.OnFocusClicked();
                else if (mode == "onion")
                    menu.OnOnionSkinClicked();
                else
                    menu.OnSplinesClicked();
            }
            Assert.AreEqual(on, new[] { menu.IsInFocusMode, menu.IsOnionSkinPanelOpen, menu.IsInSplineMode });
            Assert.AreEqual(!on[0] && !on[2], menu.captureControls.activeSelf);
            Assert.AreEqual(on[0], menu.focusModeOverlay.activeSelf);
            Assert.AreEqual(on[1] ? 1 : 0, menu.onionSkinButton.CurrentState);
            Assert.AreEqual(on[2] ? 1 : 0, menu.splineButton.CurrentState);
        }

        [Test]
        public void TheOpacitySliderSwitchesTheOnionSkinAndItsButton()
        {
            Open();
            menu.OnOnionSkinClicked();
            menu.opacitySlider.value = 0.5f;
            menu.OnOpacityChanged();
            menu.OnOnionSkinClicked();
            Assert.AreEqual(new object[] { true, 2, 0.5f }, new object[] { controller.IsOnionSkinActive, menu.onionSkinButton.CurrentState, projects.GetOnionSkinOpacity() });
            menu.opacitySlider.value = 0f;
            menu.OnOpacityChanged();
            menu.OnOnionSkinClicked();
            menu.OnOnionSkinClicked();
            Assert.AreEqual(new object[] { false, 0 }, new object[] { controller.IsOnionSkinActive, menu.onionSkinButton.CurrentState });
        }

        [Test]
        public void SelectingAColourSwitchesTheOthersOffAndDeselectingStopsDrawing()
        {
            Open();
            menu.OnSplinesClicked();
            foreach (UIToggle toggle in menu.colourToggles)
                toggle.value = true;
            menu.OnColorChanged(true, 3);
            Assert.AreEqual(new[] { false, false, true, false, false, false, false, false }, menu.colourToggles.Select(t => t.value).ToArray());
            Assert.AreEqual(new object[] { 3, true, true }, new object[] { lines.CurrentColor, lines.CanDraw, menu.speedAccelerationPanel[0].activeSelf });
            menu.OnColorChanged(false, 3);
            Assert.AreEqual(new object[] { 0, false, false, null }, new object[] { lines.CurrentColor, lines.CanDraw, menu.speedAccelerationPanel[0].activeSelf, lines.CurrentSpline });
        }

        float PendingScroll { get { return ((PendingScrollView)menu.splineScrollView).PendingScroll; } }

        void PlaceWidget(UIWidget widget, float x, int width)
        {
            widget.transform.localPosition = new Vector3(x, 0f, 0f);
            widget.width = width;
        }

        // Selecting a colour: the options' right edge (x + width) against the colours' (x +
        // width), with the movie's flag; the scroll's sign afterwards and the flag.
        [TestCase(400f, 216, -470f, 576, true, 1, false, TestName = "OptionsBeyondTheColoursScrollOnceAndClearTheFlag")]
        [TestCase(0f, 100, 0f, 576, true, 0, true, TestName = "OptionsWithinTheColoursDoNotScroll")]
        [TestCase(476f, 100, 0f, 576, true, 0, true, TestName = "OptionsEndingWithTheColoursDoNotScroll")]
        public void SelectingAColourScrollsThePanelToItsOptions(float optionsX, int optionsWidth, float coloursX, int coloursWidth, bool flag, int sign, bool flagAfter)
        {
            Open();
            menu.OnSplinesClicked();
            PlaceWidget(menu.speedAccelerationPanel[0].GetComponent<UIWidget>(), optionsX, optionsWidth);
            PlaceWidget(menu.colourContainer, coloursX, coloursWidth);
            movies.SelectedMovie.ShouldScrollSplinePanel = flag;
            menu.OnColorChanged(true, 2);
            Assert.AreEqual(sign, System.Math.Sign(PendingScroll), "scroll " + PendingScroll);
            Assert.AreEqual(flagAfter, movies.SelectedMovie.ShouldScrollSplinePanel);
        }

        [Test]
        public void TheFirstColourOfAMovieScrollsAndTheSecondDoesNot()
        {
            Open();
            menu.OnSplinesClicked();
            PlaceWidget(menu.speedAccelerationPanel[0].GetComponent<UIWidget>(), 400f, 216);
            PlaceWidget(menu.colourContainer, -470f, 576);
            movies.SelectedMovie.ShouldScrollSplinePanel = true;
            menu.OnColorChanged(true, 1);
            float first = PendingScroll;
            menu.OnColorChanged(true, 4);
            Assert.AreEqual(new object[] { 1, first, false }, new object[] { System.Math.Sign(first), PendingScroll, movies.SelectedMovie.ShouldScrollSplinePanel });
        }

        // Deselecting: the colours' x past the panel's start (its clip offset when guide-line
        // mode began, plus the scroll view's x) by more than one scrolls back.
        [TestCase(2f, -1, TestName = "ColoursMovedPastTheStartScrollBack")]
        [TestCase(1f, 0, TestName = "ColoursOneUnitPastTheStartStay")]
        [TestCase(-5f, 0, TestName = "ColoursBeforeTheStartStay")]
        public void DeselectingAColourScrollsThePanelBack(float pastStart, int sign)
        {
            Open();
            menu.OnSplinesClicked();
            float start = menu.splineScrollView.panel.clipOffset.x + menu.splineScrollView.transform.localPosition.x;
            PlaceWidget(menu.colourContainer, start + pastStart, 576);
            menu.OnColorChanged(false, 2);
            Assert.AreEqual(sign, System.Math.Sign(PendingScroll), "scroll " + PendingScroll);
        }

        void Line(int colour, float y)
        {
            lines.CurrentColor = colour;
            Vector3 start = new Vector3(0.1f, y, 10f);
            lines.StartDraw(start);
            for (int i = 1; i < 12; ++i)
                lines.Draw(start + new Vector3(0.015f * i, 0f, 0f));
            lines.StopDrawing(start + new Vector3(0.015f * 12, 0f, 0f));
        }

        [Test]
        public void TheDeletePopupCancelsOrDeletesTheColoursLineOrAllLines()
        {
            Open();
            Line(1, 0.2f);
            Line(2, 0.4f);
            lines.CurrentColor = 1;
            PopupData popup = menu.DeleteLinesPopup();
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag, AppUiTexts.ConfirmTag }, popup.CommandList.Select(c => c.tag).ToArray());
            popup.CommandList[0].action();
            Assert.AreEqual(2, lines.splines.Count, "cancel deletes nothing");
            popup.CommandList[1].action();
            Assert.AreEqual(new[] { 2 }, lines.splines.Select(l => l.Color).ToArray());
            Assert.AreEqual(new[] { 2 }, movies.SelectedMovie.SplineList.Select(l => l.Color).ToArray());
            Assert.AreEqual(2, menu.splineButton.CurrentState, "a line is left");
            Line(5, 0.6f);
            menu.DeleteLinesPopup().CommandList[2].action();
            Assert.AreEqual(new object[] { 0, 0, 0 }, new object[] { lines.splines.Count, movies.SelectedMovie.SplineList.Count, menu.splineButton.CurrentState });
            Assert.AreEqual(2, Played(CaptureTexts.DeleteLineSound), "each deletion sounds");
        }

        [Test]
        public void TheSwatchesTakeTheColoursFromOne()
        {
            Open();
            for (int i = 0; i < menu.colourSwatches.Count; ++i)
                Assert.AreEqual(lines.GetColor(i + 1), menu.colourSwatches[i].color, "swatch " + i);
        }

        [Test]
        public void TheSleepTimeOutReturnsToTheSystemsWhenTheScreenEnds()
        {
            Open();
            TimerMode(ERemoteTriggerState.TIME_A);
            menu.TakePicture();
            Assert.AreEqual(SleepTimeout.NeverSleep, Screen.sleepTimeout);
            Object.DestroyImmediate(menu.gameObject);
            Assert.AreEqual(systemSleepTimeout, Screen.sleepTimeout);
        }

        // Leaving.

        [Test]
        public void DoneWithAFullStorageStaysAndSavesNothing()
        {
            Open();
            string file = MovieManager.GetMovieFilePath(movieId);
            System.IO.File.Delete(file);
            Engine.SetFreeDiskSpace(1024);
            menu.OnDoneClicked();
            Frame(true);
            Assert.AreEqual(0, requested.Count);
            Assert.IsFalse(System.IO.File.Exists(file));
            Assert.IsTrue(controller.CameraTexture.isPlaying);
        }

        [Test]
        public void DoneSavesADraftStopsTheCameraAndSelectsTheFirstFrameLeft()
        {
            Open();
            List<int> ids = movies.SelectedMovie.FrameIdList;
            int second = ids[1];
            ids.RemoveAt(0);
            menu.OnDoneClicked();
            Frame(true);
            Assert.AreEqual(second, frames.SelectedFrameId, "the frame with id 0 is gone");
            Assert.IsFalse(controller.CameraTexture.isPlaying);
            Assert.IsTrue(requested.Any(r => IsRequest(r, EScreen.EDIT_MOVIE_MENU)));
            Assert.IsTrue(System.IO.File.Exists(MovieManager.GetMovieFilePath(movieId)));
        }

        [Test]
        public void DoneSelectsTheFrameWithIdZeroWhereverTheListHoldsIt()
        {
            Open();
            List<int> ids = movies.SelectedMovie.FrameIdList;
            Assert.Contains(0, ids);
            ids.Remove(0);
            ids.Insert(1, 0);
            menu.OnDoneClicked();
            Frame(true);
            Assert.AreEqual(0, frames.SelectedFrameId, "not the first frame of the list, " + ids[0]);
            Assert.IsTrue(requested.Any(r => IsRequest(r, EScreen.EDIT_MOVIE_MENU)));
        }

        [Test]
        public void DoneWithNoFrameLeftSelectsNoneAndStillGoesOn()
        {
            Open();
            movies.SelectedMovie.FrameIdList.Clear();
            menu.OnDoneClicked();
            Frame(true);
            Assert.AreEqual(-1, frames.SelectedFrameId);
            Assert.IsTrue(requested.Any(r => IsRequest(r, EScreen.EDIT_MOVIE_MENU)));
        }

        [Test]
        public void InReplaceModeAStoredShotSavesADraftAndShowsTheEditFrameScreen()
        {
            int frameId = movies.SelectedMovie.FrameIdList[0];
            frames.SelectFrame(frameId);
            frames.MarkFrameForReplacement(frameId, true);
            string file = MovieManager.GetMovieFilePath(movieId);
            System.IO.File.Delete(file);
            Open();
            Assert.IsFalse(menu.replaceHidden.activeSelf);
            menu.TakePicture();
            UntilResult(1);
            Frame(true);
            Assert.IsTrue(requested.Any(r => IsRequest(r, EScreen.EDIT_FRAME_MENU)));
            Assert.IsTrue(System.IO.File.Exists(file), "the draft");
            Assert.IsFalse(controller.CameraTexture.isPlaying);
            Assert.AreEqual(FramesOfMovie, movies.GetFrameCount(movieId));
        }

        // Back while the shot replacing a frame's picture is being stored: the store ends whole,
        // even when the screen goes meanwhile, and is then given up (the frame keeps its own
        // picture, no pending pair is left), and the child is not taken on to the frame editor.
        [TestCase(false)]
        [TestCase(true)]
        public void BackWhileAReplacingShotIsStoredGivesItUpAndLeadsNowhere(bool screenGoes)
        {
            int frameId = movies.SelectedMovie.FrameIdList[0];
            frames.SelectFrame(frameId);
            byte[] own = System.IO.File.ReadAllBytes(FrameManager.GetFilePath(frameId, false, false));
            string imagePath = frames.LoadFrameById(frameId).ImagePath;
            frames.MarkFrameForReplacement(frameId, true);
            Open();
            menu.TakePicture();
            Frame(true);
            Assert.IsTrue(controller.IsStoring, "the shot is being stored");
            menu.OnBackClicked();
            RenderedCameraController stored = controller;
            if (screenGoes)
            {
                Object.DestroyImmediate(menu.gameObject);
                Object.DestroyImmediate(controller);
            }
            RunUntilWithPictures(() => !stored.IsStoring, "the store's end");
            for (int i = 0; i < 10; ++i)
                Frame(true);
            Assert.IsFalse(requested.Any(r => IsRequest(r, EScreen.EDIT_FRAME_MENU)), "no move to the frame editor");
            Assert.IsFalse(System.IO.File.Exists(FrameManager.GetFilePath(frameId, false, true)), "no pending picture");
            Assert.IsFalse(System.IO.File.Exists(FrameManager.GetFilePath(frameId, true, true)), "no pending thumbnail");
            Assert.AreEqual(own, System.IO.File.ReadAllBytes(FrameManager.GetFilePath(frameId, false, false)), "the frame's own picture");
            Assert.AreEqual(imagePath, frames.LoadFrameById(frameId).ImagePath);
            Assert.AreEqual(FramesOfMovie, movies.GetFrameCount(movieId));
        }

        [Test]
        public void PreviewAndBackStopTheCamera()
        {
            Open();
            menu.OnPreviewClicked();
            Frame(true);
            Assert.IsTrue(requested.Any(r => IsRequest(r, EScreen.QUICK_PREVIEW_MENU)));
            Assert.IsFalse(controller.CameraTexture.isPlaying);
        }
    }

    // A camera that cannot focus at a point.
    [TestFixture]
    public class FixedFocusScreenTests : ScreenFixture
    {
        protected override int FocusModes { get { return 1; } }

        [Test]
        public void TheFocusButtonAndHintAreHidden()
        {
            UntilReady();
            Assert.IsFalse(menu.focusButton.gameObject.activeSelf);
            Assert.IsFalse(menu.focusHint.activeSelf);
        }
    }
}
