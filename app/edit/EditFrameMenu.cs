using System;
using System.Globalization;
using AppMovie;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The frame editor: every frame shown here is edited as a copy (duration, hold for its
    // sound, adjustments, texts, sound, picture); done applies every copy, back throws them all
    // away. Adjustments reach the copy when their panel closes, when another screen opens and on
    // done; the duration when its panel closes, when the adjustments or add-text mode open, when
    // another screen opens and on done. Main thread.
    public class EditFrameMenu : AbstractFramedMenu
    {
        public MenuPanel firstToolPanel;
        public MenuPanel secondToolPanel;
        public ZELSlider durationSlider;
        public UIToggle durationToggle;
        public UIWidget durationIndicator;
        public UILabel durationLabel;
        public UICheckBox holdForSoundCheckBox;
        public MenuPanel durationPanel;
        public ZELSlider adjustmentSlider;
        public UIToggle adjustmentsToggle;
        public MenuPanel adjustmentsPanel;
        public UIToggle addTextToggle;
        public Component textDrawZone;

        protected AudioSource audioSource;
        string listenedSound;
        protected int frameWidth;
        protected int shownDuration;
        protected float indicatorTweenDuration = 0.2f;

        public event Action<int> AdjustmentsApplied;

        int DurationSteps { get { return durationSlider == null ? 2 : Math.Max(2, durationSlider.stepCount); } }
        public int ShownDuration { get { return shownDuration; } }
        bool Hold { get { return holdForSoundCheckBox != null && holdForSoundCheckBox.m_Toggle != null && holdForSoundCheckBox.m_Toggle.value; } }

        protected override void Start()
        {
            base.Start();
            audioSource = GetComponent<AudioSource>();
            if (durationIndicator != null)
                frameWidth = durationIndicator.width;
            FrameSave frame = FrameManager.Instance.SelectedFrame;
            SetDurationSlider(frame);
            shownDuration = GetFrameDuration();
            if (durationPanel != null)
                durationPanel.DisplayPanel(false, true);
            if (addTextToggle != null)
                addTextToggle.value = TextFieldManager.Instance.CanAdd;
            AdjustEffectController.Instance.InitAdjustementValues(FrameManager.Instance.SelectedFrameId);
            if (adjustmentSlider != null && frame != null)
                adjustmentSlider.value = frame.Brightness;
            InitFrame(FrameManager.Instance.SelectedFrameId);
            SetDurationIndicator(GetFrameDuration());
            MovieManager.Instance.IsInReplacing = false;
        }

        protected override void InitializeWidgetComponents()
        {
            base.InitializeWidgetComponents();
            if (durationSlider != null)
                durationSlider.ForceUpdate();
            if (adjustmentSlider != null)
                adjustmentSlider.ForceUpdate();
        }

        void SetDurationSlider(FrameSave frame)
        {
            if (durationSlider != null && frame != null)
                durationSlider.value = GetDurationSliderValue(frame);
        }

        public override void DisplayFrame(FrameScrollListContent.FrameData data)
        {
            FrameManager frames = FrameManager.Instance;
            if (frames.SelectedFrameId != -1)
                DestroyFrameAssets(frames.LoadFrameById(frames.SelectedFrameId));
            frames.EditFrame(data.FrameId);
            FrameSave frame = frames.LoadFrameById(data.FrameId);
            if (frame == null)
                return;
            if (holdForSoundCheckBox != null)
            {
                if (holdForSoundCheckBox.m_Toggle != null)
                    holdForSoundCheckBox.m_Toggle.value = frame.HoldForSoundLength;
                holdForSoundCheckBox.IsEnabled = frame.AudioType != -1;
            }
            SetDurationSlider(frame);
            shownDuration = GetFrameDuration();
            if (durationSlider != null)
                durationSlider.IsEnabled = !frame.HoldForSoundLength;
            AdjustEffectController.Instance.InitAdjustementValues(data.FrameId);
            StopListenedSound();
            InitFrame(data.FrameId);
        }

        public override void ApplyModifications()
        {
            base.ApplyModifications();
            ApplyAdjustments(FrameManager.Instance.SelectedFrameId);
            ChangeFrameDuration();
        }

        protected override void ActivateZoom()
        {
            foreach (MenuPanel panel in new[] { durationPanel, adjustmentsPanel, firstToolPanel, secondToolPanel })
                Display(panel, false);
        }

        protected override void DeactivateZoom()
        {
            Display(durationPanel, IsOn(durationToggle));
            Display(adjustmentsPanel, IsOn(adjustmentsToggle));
            DisplayToolPanels();
        }


        void DisplayToolPanels()
        {
            bool show = !IsOn(adjustmentsToggle) && !IsOn(durationToggle);
            Display(firstToolPanel, show);
            Display(secondToolPanel, show);
        }

        // ---- Duration ------------------------------------------------------------------------

        public float GetDurationSliderValue(FrameSave frame) { return (frame.Duration - 1f) / (DurationSteps - 1); }

        public int GetFrameDuration()
        {
            float value = durationSlider == null ? 0f : durationSlider.value;
            return (int)Math.Round(value * (DurationSteps - 1), MidpointRounding.AwayFromZero) + 1;
        }

        public void ChangeFrameDuration()
        {
            FrameSave frame = FrameManager.Instance.SelectedFrame;
            // Run on the manager: the screen may be left before a held frame's sound has loaded.
            MovieManager movies = MovieManager.Instance;
            if (frame != null)
                movies.StartChange(movies.ChangeFrameDuration(movies.SelectedMovieId, frame, GetFrameDuration(), Hold));
        }

        public void OnDurationClicked(bool open)
        {
            if (open)
            {
                SwitchOff(adjustmentsToggle);
                Display(adjustmentsPanel, false);
                SetDurationSlider(FrameManager.Instance.SelectedFrame);
                shownDuration = GetFrameDuration();
            }
            else if (IsDisplayed(durationPanel))
            {
                ChangeFrameDuration();
            }
            DisplayToolPanels();
            Display(durationPanel, open);
        }

        // Two slider positions that round to the same duration leave the indicator alone.
        public void OnDurationSliderChanged()
        {
            int duration = GetFrameDuration();
            if (duration != shownDuration)
                SetDurationIndicator(duration);
        }

        public void SetDurationIndicator(int duration)
        {
            if (durationLabel != null)
                durationLabel.text = Localization.Get(EditTexts.DurationKey).Replace(EditTexts.DurationPlaceholder, duration.ToString(CultureInfo.InvariantCulture));
            if (durationIndicator != null)
                TweenWidth.Begin(durationIndicator, indicatorTweenDuration, duration * frameWidth).method = UITweener.Method.EaseOut;
            shownDuration = duration;
        }

        public void OnHoldForSoundValueChanged()
        {
            if (durationSlider != null)
                durationSlider.IsEnabled = !Hold;
        }

        // ---- Adjustments ---------------------------------------------------------------------

        void WriteDurationAndClosePanel()
        {
            SwitchOff(durationToggle);
            if (IsDisplayed(durationPanel))
                ChangeFrameDuration();
            Display(durationPanel, false);
        }

        public void OnAdjustmentsClicked(bool open, int type)
        {
            if (open)
            {
                WriteDurationAndClosePanel();
                if (adjustmentSlider != null)
                    adjustmentSlider.value = AdjustEffectController.Instance.InitAdjustment(type);
            }
            else
            {
                ApplyAdjustments(FrameManager.Instance.SelectedFrameId);
            }
            DisplayToolPanels();
            Display(adjustmentsPanel, open);
        }

        public void OnAdjustmentSelectionClicked(bool selected, int type)
        {
            if (!selected)
                return;
            if (!skipNextSelectionSound)
                SoundCues.Click();
            if (adjustmentSlider != null)
                adjustmentSlider.value = AdjustEffectController.Instance.InitAdjustment(type);
        }

        // The view shows the value at once; it is stored only by ApplyAdjustments.
        public void OnAdjustmentSliderClicked(int type)
        {
            AdjustEffectController.Instance.UpdateTypeInfo(pictureWidget, type, adjustmentSlider == null ? 0.5f : adjustmentSlider.value);
            CopyAdjustmentsToFilterLayer();
        }

        // The prefab's slider notification: the type the slider edits is the one last picked.
        public void OnAdjustmentSliderChanged() { OnAdjustmentSliderClicked(AdjustEffectController.Instance.CurrentType); }

        // The adjustments toggles' notification: the type rides on the toggle's AdjustToggleData.
        public void OnAdjustmentToggleChanged()
        {
            UIToggle toggle = UIToggle.current;
            AdjustToggleData data = toggle == null ? null : toggle.GetComponent<AdjustToggleData>();
            if (data != null)
                OnAdjustmentSelectionClicked(toggle.value, data.Type);
        }

        public void ApplyAdjustments(int frameId)
        {
            if (frameId == -1)
                return;
            AdjustEffectController.Instance.Apply(frameId, pictureWidget);
            CopyAdjustmentsToFilterLayer();
            if (AdjustmentsApplied != null)
                AdjustmentsApplied(frameId);
        }

        // The filter layer draws the adjusted picture too: it follows the picture's values.
        void CopyAdjustmentsToFilterLayer()
        {
            if (pictureWidget == null || filterWidget == null || pictureWidget.material == null)
                return;
            Material picture = pictureWidget.material;
            AdjustEffectController.SetAdjustments(filterWidget.material, picture.GetFloat(EditTexts.BrightnessProperty), picture.GetFloat(EditTexts.ContrastProperty),
                picture.GetFloat(EditTexts.HueProperty), picture.GetFloat(EditTexts.SaturationProperty));
            RebuildFrameView();
        }

        // ---- Texts ---------------------------------------------------------------------------

        public void OnAddTextClicked(bool on)
        {
            if (on)
            {
                SwitchOff(adjustmentsToggle);
                Display(adjustmentsPanel, false);
                WriteDurationAndClosePanel();
            }
            Display(secondToolPanel, !IsOn(adjustmentsToggle) && !IsOn(durationToggle));
            TextFieldManager.Instance.CanAdd = on;
            if (textDrawZone != null)
                textDrawZone.gameObject.SetActive(on);
        }

        // The new text joins the frame only when the edit-text screen saves it.
        public void AddTextField(Vector3 worldPosition)
        {
            if (textPanel == null)
                return;
            Vector3 local = textPanel.transform.InverseTransformPoint(worldPosition);
            TextFieldManager.Instance.CurrentTextData = new TextData { PositionX = local.x / textPanel.width, PositionY = local.y / textPanel.height };
            ChangeScreen(EScreen.EDIT_TEXT_MENU);
        }

        // ---- Sound, picture and leaving ------------------------------------------------------

        public void OnAddSoundClicked()
        {
            ApplyModifications();
            ChangeScreen(EScreen.ADD_SOUND_MENU);
        }

        public void OnListenClicked()
        {
            StopListenedSound();
            FrameSave frame = FrameManager.Instance.SelectedFrame;
            if (frame == null)
                return;
            if (frame.AudioType == EAudioType.CustomSound)
                PlayRecording(frame.AudioPath);
            else if (frame.AudioType == EAudioType.QuarrowSound && AudioManager.IsInstantiated)
            {
                AudioManager.Instance.PlaySound(frame.AudioPath, 1f, 0f, 0f);
                listenedSound = frame.AudioPath;
            }
        }

        // The sound listened to belongs to the frame it was played for: another frame shown, or
        // another listen, stops it, by the name its bank holds it under.
        void StopListenedSound()
        {
            if (audioSource != null)
                audioSource.Stop();
            if (!string.IsNullOrEmpty(listenedSound) && AudioManager.IsInstantiated)
                AudioManager.Instance.StopSound(listenedSound);
            listenedSound = null;
        }

        void PlayRecording(string path)
        {
            int id;
            if (audioSource == null || !int.TryParse(path, NumberStyles.Integer, CultureInfo.InvariantCulture, out id) || !CustomSoundManager.IsInstantiated)
                return;
            CustomSoundManager.Instance.SelectSound(id);
            RawSoundInfo samples = RawSoundInfo.FromRecording(CustomSoundManager.Instance.CurrentSound);
            if (samples == null)
                return;
            audioSource.clip = samples.GetAudioClip();
            audioSource.Play();
        }

        public void OnChangeImageClicked()
        {
            PopupData popup = new PopupData { Title = Localization.Get(EditTexts.ChangeImageTitleKey), Description = Localization.Get(EditTexts.ChangeImageTextKey) };
            popup.AddCommand(Localization.Get(EditTexts.CancelKey), () => PopupManager.Instance.CloseCurrentPopup(), AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(EditTexts.ReplaceKey), ReplacePicture, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void ReplacePicture()
        {
            PopupManager.Instance.CloseCurrentPopup();
            FrameScrollListContent.FrameData data = frameList == null || frameList.SelectedItemList.Count == 0 ? null : frameList.SelectedItemList[0] as FrameScrollListContent.FrameData;
            if (data == null)
                return;
            FrameManager.Instance.MarkFrameForReplacement(data.FrameId, true);
            FrameSave frame = FrameManager.Instance.LoadFrameById(data.FrameId);
            ChangeScreen(frame != null && frame.IsMoviePoster ? EScreen.MOVIE_POSTER_MENU : EScreen.NEW_FRAME_MENU);
        }

        public void OnDoneClicked()
        {
            SoundCues.Done();
            ApplyModifications();
            FrameManager.Instance.ApplyEditedFrames();
            ChangeScreen(EScreen.EDIT_MOVIE_MENU);
        }

        public override void OnBackClicked()
        {
            SoundCues.Back();
            PopupData popup = LeavePopup.Make(EditTexts.LeaveFrameTitleKey, EditTexts.LeaveFrameTextKey);
            popup.AddCommand(Localization.Get(EditTexts.LeaveWithoutKeepingKey), LeaveWithoutKeeping, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void LeaveWithoutKeeping()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            FrameManager.Instance.ClearEditedFrames();
            FrameManager.Instance.MarkFrameForReplacement(FrameManager.Instance.SelectedFrameId, false);
            ChangeScreen(EScreen.EDIT_MOVIE_MENU);
        }
    }
}
