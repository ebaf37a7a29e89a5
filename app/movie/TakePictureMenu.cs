using System.Collections.Generic;
using App;
using AppNative;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovie
{
    // The capture screen: shoots the selected movie's frames (or, in replace mode, one frame's
    // new picture) over the live camera, with a self-timer, the onion skin, a focus lock at a
    // tapped point and the guide lines. At most one of focus mode, the onion-skin panel and
    // guide-line mode at a time. Main thread.
    public class TakePictureMenu : AbstractPanelMenu
    {
        static readonly Color TimerOffColor = new Color(0.3984375f, 0.3984375f, 0.3984375f, 1f);
        const float PanelScroll = 15f;
        const int PosterFrameId = 0;

        public RenderedCameraController cameraController;
        public AudioPeakDetector peakDetector;
        public MenuPanel onionSkinPanel;
        public MultiStateButton onionSkinButton;
        public UIProgressBar opacitySlider;
        public MultiStateButton timerButton;
        public UILabel countdownLabel;
        public UIWidget countdownBackground;
        public GameObject timerIconA;
        public GameObject timerIconB;
        public MenuPanel splinePanel;
        public MultiStateButton splineButton;
        public UIScrollView splineScrollView;
        public UIWidget colourContainer;
        public List<UIWidget> colourSwatches = new List<UIWidget>();
        public List<UIToggle> colourToggles = new List<UIToggle>();
        public GameObject[] speedAccelerationPanel = new GameObject[3];
        public GameObject captureControls;
        public Behaviour shootHint;
        public MultiStateButton focusButton;
        public GameObject focusHint;
        public GameObject focusModeOverlay;
        public Behaviour focusText;
        public Transform focusFeedbackParent;
        public RData focusFeedbackPrefab;
        public GameObject replaceHidden;
        public Animator shutterAnimator;

        ERemoteTriggerState remoteTriggerState;
        bool isCountingDown;
        bool isWarningPlayed;
        float remainingTime;
        bool isFocusLocked;
        bool isOnionSkinPanelOpen;
        Vector2 splinePanelStartOffset;
        FocusFeedback focusFeedback;
        // Set once the child leaves; a snapshot stored after that leads nowhere.
        bool hasLeft;

        public ERemoteTriggerState RemoteTriggerState { get { return remoteTriggerState; } }
        public bool IsCountingDown { get { return isCountingDown; } }
        public float RemainingTime { get { return remainingTime; } }
        public bool IsInFocusMode { get; private set; }
        public bool IsInSplineMode { get; private set; }
        public bool IsOnionSkinPanelOpen { get { return isOnionSkinPanelOpen; } }
        public bool IsFocusLocked { get { return isFocusLocked; } }
        public FocusFeedback FocusIndicator { get { return focusFeedback; } }

        static SplineManager Lines { get { return SplineManager.Instance; } }
        static MovieSave Movie { get { return MovieManager.Instance.SelectedMovie; } }

        protected override void Start()
        {
            base.Start();
            if (peakDetector != null)
                peakDetector.PeakDetected += OnAudioPeakDetected;
            InitOpacity();
            cameraController.SnapshotTaken += OnSnapshotTaken;
            splinePanel.DisplayPanel(false, true);
            onionSkinPanel.DisplayPanel(false, true);
            for (int i = 0; i < colourSwatches.Count; ++i)
                colourSwatches[i].color = Lines.GetColor(i + 1);
            if (MovieManager.Instance.IsInReplacing && replaceHidden != null)
                replaceHidden.SetActive(false);
            NativeCamera camera = NativeCamera.Instance;
            if (!camera.IsAutoFocusSupported())
            {
                focusButton.gameObject.SetActive(false);
                focusHint.SetActive(false);
            }
            else
                camera.ActivateAutoFocus();
        }

        void InitOpacity()
        {
            opacitySlider.value = cameraController.InitOpacity();
            UpdateOnionSkinButton();
        }

        protected override void InitializeWidgetComponents()
        {
            base.InitializeWidgetComponents();
            opacitySlider.ForceUpdate();
        }

        protected override void OnDestroy()
        {
            if (peakDetector != null)
                peakDetector.PeakDetected -= OnAudioPeakDetected;
            if (cameraController != null)
                cameraController.SnapshotTaken -= OnSnapshotTaken;
            Screen.sleepTimeout = SleepTimeout.SystemSetting;
            base.OnDestroy();
        }

        public void OnAudioPeakDetected() { }

        protected override void ActivateZoom()
        {
            onionSkinPanel.DisplayPanel(false, false);
            splinePanel.DisplayPanel(false, false);
        }

        protected override void DeactivateZoom()
        {
            if (isOnionSkinPanelOpen)
                onionSkinPanel.DisplayPanel(true, false);
            if (IsInSplineMode)
                splinePanel.DisplayPanel(true, false);
        }

        // Modes.

        public void SetSplineActive(bool on)
        {
            IsInSplineMode = on;
            if (on)
            {
                SetOnionSkinActive(false);
                SetFocusModeActive(false);
                splineScrollView.ResetPosition();
            }
            Lines.CanDraw = on && Lines.CurrentColor != 0;
            splinePanel.DisplayPanel(on, false);
            captureControls.SetActive(!on);
            UpdateSplineButton();
            splinePanelStartOffset = splineScrollView.panel.clipOffset;
        }

        public void OnSplinesClicked()
        {
            SoundCues.Click();
            SetSplineActive(!IsInSplineMode);
        }

        public void OnCloseSplinesClicked() { SetSplineActive(false); }

        public void SetOnionSkinActive(bool on)
        {
            isOnionSkinPanelOpen = on;
            if (on)
            {
                SetSplineActive(false);
                SetFocusModeActive(false);
            }
            onionSkinPanel.DisplayPanel(on, false);
            UpdateOnionSkinButton();
        }

        public void OnOnionSkinClicked() { SetOnionSkinActive(!isOnionSkinPanelOpen); }

        public void SetFocusModeActive(bool on)
        {
            IsInFocusMode = on;
            if (on)
            {
                SetSplineActive(false);
                SetOnionSkinActive(false);
            }
            captureControls.SetActive(!on);
            focusModeOverlay.SetActive(on);
            focusButton.ChangeState(on ? 1 : isFocusLocked ? 2 : 0);
        }

        public void OnFocusClicked() { SetFocusModeActive(!IsInFocusMode); }

        void UpdateOnionSkinButton()
        {
            onionSkinButton.ChangeState(isOnionSkinPanelOpen ? 1 : cameraController.IsOnionSkinActive ? 2 : 0);
        }

        void UpdateSplineButton()
        {
            splineButton.ChangeState(IsInSplineMode ? 1 : Lines.HasSplines ? 2 : 0);
        }

        public void OnOpacityChanged()
        {
            cameraController.OnOpacityChanged(opacitySlider.value);
        }

        // Timer.

        public void OnRemoteTriggerClicked() { ChangeRemoteTriggerState(); }

        public void ChangeRemoteTriggerState()
        {
            remoteTriggerState = (ERemoteTriggerState)(((int)remoteTriggerState + 1) % 3);
            bool off = remoteTriggerState == ERemoteTriggerState.OFF;
            shootHint.enabled = off && Movie.IsShootTextVisible;
            timerIconA.SetActive(remoteTriggerState == ERemoteTriggerState.TIME_A);
            timerIconB.SetActive(remoteTriggerState == ERemoteTriggerState.TIME_B);
            timerButton.defaultColor = off ? TimerOffColor : Color.white;
            timerButton.ChangeState((int)remoteTriggerState);
        }

        public void TakePicture()
        {
            if (cameraController == null)
                return;
            if (EnumUtil.GetFloatValue(remoteTriggerState) > 0f)
            {
                bool wasCounting = isCountingDown;
                isCountingDown = !isCountingDown;
                timerButton.isEnabled = wasCounting;
                if (isCountingDown)
                    StartDelayedCapture();
                else
                {
                    Screen.sleepTimeout = SleepTimeout.SystemSetting;
                    ShowCountdown(false);
                }
                return;
            }
            Shoot();
        }

        void Shoot()
        {
            shutterAnimator.SetTrigger(CaptureTexts.ShutterTrigger);
            cameraController.TakeSnapshot();
        }

        void StartDelayedCapture()
        {
            Screen.sleepTimeout = SleepTimeout.NeverSleep;
            isWarningPlayed = false;
            remainingTime = EnumUtil.GetFloatValue(remoteTriggerState);
            countdownLabel.text = Mathf.CeilToInt(remainingTime).ToString(System.Globalization.CultureInfo.InvariantCulture);
            ShowCountdown(true);
        }

        void ShowCountdown(bool shown)
        {
            countdownLabel.gameObject.SetActive(shown);
            countdownBackground.gameObject.SetActive(shown);
            captureControls.SetActive(!shown);
        }

        protected override void Update()
        {
            base.Update();
            if (isCountingDown)
                CountDown(Time.deltaTime);
        }

        public void CountDown(float frameTime)
        {
            remainingTime -= frameTime;
            int shown = Mathf.CeilToInt(remainingTime);
            int warning = EnumUtil.GetIntValue(remoteTriggerState);
            bool repeat = EnumUtil.GetBoolValue(remoteTriggerState);
            if (warning != 0 && shown <= warning && !isWarningPlayed)
            {
                SoundCues.Play(CaptureTexts.CountdownSound);
                isWarningPlayed = true;
            }
            countdownLabel.text = shown.ToString(System.Globalization.CultureInfo.InvariantCulture);
            if (shown > 0)
                return;
            Shoot();
            if (repeat)
            {
                StartDelayedCapture();
                return;
            }
            isCountingDown = false;
            timerButton.isEnabled = true;
            ShowCountdown(false);
        }

        // Taps on the view.

        // Only taps outside guide-line mode act: in focus mode they focus there, otherwise they
        // shoot unless the shutter animation is still playing.
        public void OnViewTapped(Vector3 hitPoint)
        {
            if (IsInFocusMode)
            {
                float[] focus = FocusPoint(hitPoint);
                MovieLog.Log.DebugFormat(CaptureTexts.FocusTap, focus[0], focus[1], focus[2], focus[3]);
                FocusOnPoint(focus[0], focus[1], focus[2], focus[3]);
                return;
            }
            if (IsInSplineMode)
                return;
            if (shutterAnimator.GetCurrentAnimatorStateInfo(0).fullPathHash == Animator.StringToHash(CaptureTexts.IdleState))
                TakePicture();
        }

        // (x, y) in the camera's 0..1 coordinates, (viewX, viewY) in the view's units about its
        // centre.
        public float[] FocusPoint(Vector3 hitPoint)
        {
            UIWidget view = cameraController.cameraView;
            return FocusPoint(hitPoint, view.transform.position, view.width, view.height, transform.localScale, cameraController.VideoRotationAngle);
        }

        // w / 2 and h / 2 are whole divisions: the indicator lands under the finger either way.
        public static float[] FocusPoint(Vector3 hitPoint, Vector3 centre, int w, int h, Vector3 scale, int angle)
        {
            float u = (hitPoint.x - centre.x + w * scale.x / 2f) / (w * scale.x);
            float v = (hitPoint.y - centre.y + h * scale.y / 2f) / (h * scale.y);
            if (angle == 180)
            {
                float x = 1f - u;
                return new[] { x, v, w / 2 - x * w, v * h - h / 2 };
            }
            float y = 1f - v;
            return new[] { u, y, u * w - w / 2, h / 2 - y * h };
        }

        public void FocusOnPoint(float x, float y, float viewX, float viewY)
        {
            if (focusFeedback == null)
            {
                GameObject indicator = (GameObject)Object.Instantiate(focusFeedbackPrefab.target);
                indicator.transform.parent = focusFeedbackParent;
                indicator.transform.localScale = Vector3.one;
                focusFeedback = indicator.GetComponent<FocusFeedback>();
            }
            focusFeedback.AnimateAt(new Vector3(viewX, viewY, 0f), false);
            NativeCamera camera = NativeCamera.Instance;
            if (camera == null)
                return;
            camera.LockFocus(x, y);
            isFocusLocked = true;
            Movie.IsFocusTextVisible = false;
            focusText.enabled = false;
        }

        // Snapshot result.

        // A replacement that ends after the child left (back, preview, done) is given up: the
        // frame has its earlier picture again, and the child is not taken to the frame editor.
        public void OnSnapshotTaken(bool success)
        {
            shutterAnimator.SetTrigger(CaptureTexts.SnapshotDoneTrigger);
            if (!success)
                return;
            if (hasLeft)
            {
                MovieLog.Log.Debug(CaptureTexts.SnapshotAfterLeaving);
                return;
            }
            if (MovieManager.Instance.IsInReplacing && DeviceManager.CheckFreeSpace())
            {
                MovieManager.Instance.Save(Movie, true);
                ScreenManager.Instance.ChangeScreen(EScreen.EDIT_FRAME_MENU.ToRData());
                cameraController.StopCamera();
            }
            shootHint.enabled = Movie.IsShootTextVisible;
        }

        // Guide-line panel.

        public void OnColorChanged(bool selected, int colour)
        {
            if (selected)
            {
                Lines.CurrentColor = colour;
                SoundCues.Click();
                for (int i = 0; i < colourToggles.Count; ++i)
                {
                    if (i + 1 != colour)
                        colourToggles[i].value = false;
                }
            }
            else
            {
                if (Lines.CurrentColor != 0)
                    SoundCues.Click();
                Lines.CurrentColor = 0;
            }
            Lines.CanDraw = selected;
            ShowSpeedAccelerationPanel(selected);
            ScrollSplinePanel(selected);
        }

        void ShowSpeedAccelerationPanel(bool shown)
        {
            foreach (GameObject part in speedAccelerationPanel)
            {
                if (part != null)
                    part.SetActive(shown);
            }
            if (shown)
            {
                Lines.CurrentSpline = Lines.GetSpline(Lines.CurrentColor);
                Lines.UpdateSpline();
            }
            else
                Lines.CurrentSpline = null;
        }

        void ScrollSplinePanel(bool selected)
        {
            if (selected)
            {
                UIWidget options = speedAccelerationPanel[0] == null ? null : speedAccelerationPanel[0].GetComponent<UIWidget>();
                if (options == null)
                    return;
                float optionsRight = options.transform.localPosition.x + options.width;
                float coloursRight = colourContainer.transform.localPosition.x + colourContainer.width;
                if (optionsRight > coloursRight && Movie.ShouldScrollSplinePanel)
                {
                    splineScrollView.Scroll(PanelScroll);
                    Movie.ShouldScrollSplinePanel = false;
                }
                return;
            }
            if (colourContainer.transform.localPosition.x > splinePanelStartOffset.x + splineScrollView.transform.localPosition.x + 1f)
                splineScrollView.Scroll(-PanelScroll);
        }

        public void OnSpeedChanged(bool selected, int value)
        {
            if (!selected)
                return;
            Lines.Speed = value;
            SoundCues.Click();
            Lines.UpdateSpline();
        }

        public void OnAccelerationChanged(bool selected, int value)
        {
            if (!selected)
                return;
            Lines.Acceleration = value;
            SoundCues.Click();
            Lines.UpdateSpline();
        }

        public void OnDeleteSplinesClicked()
        {
            SoundCues.Click();
            PopupManager.Instance.ShowPopup(DeleteLinesPopup());
        }

        public PopupData DeleteLinesPopup()
        {
            int colour = Lines.CurrentColor;
            PopupData popup = new PopupData
            {
                Title = Localization.Get(CaptureTexts.DeleteLinesTitleKey),
                Description = string.Format(Localization.Get(CaptureTexts.DeleteLinesTextKey), SplineManager.GetColorName(colour)),
            };
            popup.AddCommand(Localization.Get(CaptureTexts.CancelKey), () =>
            {
                PopupManager.Instance.CloseCurrentPopup();
                SoundCues.Back();
            }, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(CaptureTexts.DeleteColourKey), () =>
            {
                PopupManager.Instance.CloseCurrentPopup();
                SoundCues.Play(CaptureTexts.DeleteLineSound);
                Lines.RemoveSplinesOfColor(MovieManager.Instance.SelectedMovieId, colour);
                UpdateSplineButton();
            }, AppUiTexts.ConfirmTag);
            popup.AddCommand(Localization.Get(CaptureTexts.DeleteAllKey), () =>
            {
                PopupManager.Instance.CloseCurrentPopup();
                SoundCues.Play(CaptureTexts.DeleteLineSound);
                Lines.RemoveAllSplines(MovieManager.Instance.SelectedMovieId);
                UpdateSplineButton();
            }, AppUiTexts.ConfirmTag);
            return popup;
        }

        // Leaving.

        // The movie editor opens at the frame with id 0 (the poster), wherever the list holds
        // it; when it was deleted, the first frame of the list is selected instead, or none.
        public void OnDoneClicked()
        {
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            hasLeft = true;
            cameraController.GiveUpPendingReplacement();
            MovieManager.Instance.Save(Movie, true);
            cameraController.StopCamera();
            SelectFirstFrame();
            ScreenManager.Instance.ChangeScreen(EScreen.EDIT_MOVIE_MENU.ToRData());
        }

        public static void SelectFirstFrame()
        {
            List<int> ids = MovieManager.Instance.SelectedMovie.FrameIdList;
            if (ids != null && ids.Contains(PosterFrameId))
                FrameManager.Instance.SelectFrame(PosterFrameId);
            else if (ids != null && ids.Count > 0)
                FrameManager.Instance.SelectFrame(ids[0]);
            else
            {
                MovieLog.Log.Debug(CaptureTexts.NothingToSelect);
                FrameManager.Instance.ClearSelectedFrameId();
            }
        }

        public void OnPreviewClicked()
        {
            hasLeft = true;
            cameraController.GiveUpPendingReplacement();
            ScreenManager.Instance.ChangeScreen(EScreen.QUICK_PREVIEW_MENU.ToRData());
            cameraController.StopCamera();
        }

        public override void OnBackClicked()
        {
            hasLeft = true;
            cameraController.GiveUpPendingReplacement();
            cameraController.StopCamera();
            base.OnBackClicked();
        }
    }
}
