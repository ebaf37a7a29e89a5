using System;
using System.Collections.Generic;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The movie editor, root of the editing flow: reorder, remove and add frames, open one in
    // the frame editor, the movie's frame rate and filter, music, preview, and the ways out
    // (save and exit, exit without saving, finalize to the credits). The filter and the frame
    // rate chosen here reach the movie at every ApplyModifications. Main thread.
    public class EditMovieMenu : AbstractFramedMenu
    {
        public MenuPanel firstToolPanel;
        public MenuPanel secondToolPanel;
        public UIButton deleteButton;
        public ZELSlider speedSlider;
        public UIToggle speedToggle;
        public UILabel speedLabel;
        public MenuPanel speedPanel;
        public UIToggle filtersToggle;
        public UIScrollView filtersScrollView;
        public List<UIToggle> filterToggles = new List<UIToggle>();
        public MenuPanel filtersPanel;
        public MultiStateButton multiselectButton;

        protected bool isMultiselect;

        public EFilterType Filter { get; set; }
        public event Action<EFilterType> FilterChanged;

        int SpeedSteps { get { return speedSlider == null ? 1 : Math.Max(2, speedSlider.stepCount); } }

        protected override void Start()
        {
            base.Start();
            NavigationManager.Instance.ResetHistory();
            MovieSave movie = MovieManager.Instance.SelectedMovie;
            if (speedSlider != null && movie != null)
                speedSlider.value = (movie.Framerate - 1f) / (SpeedSteps - 1);
            if (speedPanel != null)
                speedPanel.DisplayPanel(false, true);
            Filter = movie == null ? EFilterType.Neutral : (EFilterType)movie.Filter;
            FilterEffectController.Instance.SelectedFilter = Filter.Definition();
            foreach (UIToggle toggle in filterToggles)
                if (toggle != null)
                {
                    toggle.value = false;
                    toggle.startsActive = false;
                }
            int index = (int)Filter;
            if (index >= 0 && index < filterToggles.Count && filterToggles[index] != null)
            {
                filterToggles[index].startsActive = true;
                filterToggles[index].value = true;
            }
            if (frameList != null)
            {
                frameList.ItemUnselected += UpdateButtons;
                UpdateButtons(frameList.SelectedItemList);
            }
        }

        protected override void OnDestroy()
        {
            if (frameList != null)
                frameList.ItemUnselected -= UpdateButtons;
            base.OnDestroy();
        }

        protected override void InitializeWidgetComponents()
        {
            base.InitializeWidgetComponents();
            if (speedSlider != null)
                speedSlider.ForceUpdate();
        }

        public override void ApplyModifications()
        {
            base.ApplyModifications();
            int movieId = MovieManager.Instance.SelectedMovieId;
            MovieManager.Instance.ChangeMovieFilter(movieId, (int)Filter);
            // Every caller leaves the screen at once, and a frame held to its sound waits on the
            // sound's load: the change runs on the manager, which outlives the screen.
            MovieManager.Instance.StartChange(MovieManager.Instance.ChangeMovieSpeed(movieId, GetFPSCountFromSlider()));
        }

        public override void OnFrameSelectionChanged(List<object> selected)
        {
            base.OnFrameSelectionChanged(selected);
            UpdateButtons(selected);
        }

        protected override void OnDeviceBackPressedInternal() { OnSaveAndExitClicked(); }

        protected override void ActivateZoom()
        {
            foreach (MenuPanel panel in new[] { speedPanel, filtersPanel, firstToolPanel, secondToolPanel })
                if (panel != null)
                    panel.DisplayPanel(false, false);
        }

        protected override void DeactivateZoom()
        {
            Display(speedPanel, IsOn(speedToggle));
            Display(filtersPanel, IsOn(filtersToggle));
            DisplayToolPanels();
        }


        void DisplayToolPanels()
        {
            bool show = !IsOn(filtersToggle) && !IsOn(speedToggle);
            Display(firstToolPanel, show);
            Display(secondToolPanel, show);
        }

        public void OnAddFrameClicked()
        {
            SoundCues.Click();
            ApplyModifications();
            ChangeScreen(EScreen.NEW_FRAME_MENU);
        }

        public void OnEditFrameClicked()
        {
            ApplyModifications();
            ChangeScreen(EScreen.EDIT_FRAME_MENU);
        }

        public void OnPreviewClicked()
        {
            ApplyModifications();
            ChangeScreen(EScreen.QUICK_PREVIEW_MENU);
        }

        public void OnMusicClicked()
        {
            ApplyModifications();
            ChangeScreen(EScreen.SELECT_MUSIC_MENU);
        }

        public void OnMultiselectClicked()
        {
            SoundCues.Click();
            isMultiselect = !isMultiselect;
            if (multiselectButton != null)
                multiselectButton.ChangeState(isMultiselect ? 1 : 0);
            if (frameList != null)
            {
                frameList.IsMultiselectEnabled = isMultiselect;
                frameList.UpdateMultiSelectionState(isMultiselect);
            }
            CheckIfCanDrag();
        }

        public void OnSpeedClicked(bool open)
        {
            if (open)
            {
                SwitchOff(filtersToggle);
                Display(filtersPanel, false);
            }
            DisplayToolPanels();
            Display(speedPanel, open);
            ApplyModifications();
        }

        public void OnSpeedSliderChanged()
        {
            if (speedLabel != null)
                speedLabel.text = GetFPSCountFromSlider().ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        public void OnFiltersClicked(bool open)
        {
            if (open)
            {
                SwitchOff(speedToggle);
                Display(speedPanel, false);
                if (filtersScrollView != null)
                    filtersScrollView.ResetPosition();
            }
            DisplayToolPanels();
            Display(filtersPanel, open);
        }

        public void OnCloseFiltersClicked()
        {
            SwitchOff(filtersToggle);
            OnFiltersClicked(false);
        }

        // A poster, imported or built-in frame keeps its neutral view; the thumbnails follow.
        public void OnFilterSelectionChanged(bool selected, EFilterType type)
        {
            if (!selected)
                return;
            if (!skipNextSelectionSound)
                SoundCues.Click();
            FrameSave frame = FrameManager.Instance.SelectedFrameId == -1 ? null : FrameManager.Instance.SelectedFrame;
            if (frame == null || frame.CanHaveFilterEffect)
            {
                SetActive(filterWidget, false);
                SetActive(filterOverlayWidget, false);
                FilterEffectController.ApplyFilter(type, filterWidget == null ? null : filterWidget.material, filterOverlayWidget);
                SetActive(filterWidget, true);
                SetActive(filterOverlayWidget, true);
            }
            FilterEffectController.Instance.SelectedFilter = type.Definition();
            Filter = type;
            if (FilterChanged != null)
                FilterChanged(type);
        }

        // The toggle's notification: the type rides on the toggle's FilterToggleData.
        public void OnFilterToggleChanged()
        {
            UIToggle toggle = UIToggle.current;
            FilterToggleData data = toggle == null ? null : toggle.GetComponent<FilterToggleData>();
            if (data != null)
                OnFilterSelectionChanged(toggle.value, data.Type);
        }

        static void SetActive(UIWidget widget, bool on)
        {
            if (widget != null)
                widget.gameObject.SetActive(on);
        }

        public int GetFPSCountFromSlider()
        {
            float value = speedSlider == null ? 0f : speedSlider.value;
            return (int)Math.Round(value * (SpeedSteps - 1), MidpointRounding.AwayFromZero) + 1;
        }

        public static bool IsMovePermited(List<object> selected)
        {
            return selected.TrueForAll(item =>
            {
                FrameScrollListContent.FrameData data = item as FrameScrollListContent.FrameData;
                FrameSave frame = data == null ? null : FrameManager.Instance.LoadFrameById(data.FrameId);
                return frame == null || !frame.IsMoviePoster;
            });
        }

        public void UpdateButtons(List<object> selected) { UpdateDelButton(IsMovePermited(selected)); }

        // The button stays on: OnRemoveFrameClicked checks again.
        public void UpdateDelButton(bool enabled)
        {
            if (deleteButton == null)
                return;
            Color color = enabled ? deleteButton.hover : deleteButton.disabled;
            foreach (UISprite sprite in deleteButton.GetComponentsInChildren<UISprite>(true))
                sprite.color = color;
        }

        public void GoToMainMenu() { ChangeScreen(EScreen.MAIN_MENU); }

        public void OnRemoveFrameClicked()
        {
            if (frameList == null || !IsMovePermited(frameList.SelectedItemList))
                return;
            SoundCues.Click();
            PopupData popup = Popup(EditTexts.RemoveFramesTitleKey, EditTexts.RemoveFramesTextKey);
            popup.AddCommand(Localization.Get(EditTexts.CancelKey), () => { PopupManager.Instance.CloseCurrentPopup(); SoundCues.Back(); }, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(EditTexts.RemoveKey), RemoveSelectedFrames, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        static PopupData Popup(string titleKey, string textKey)
        {
            return new PopupData { Title = Localization.Get(titleKey), Description = Localization.Get(textKey) };
        }

        // A selection whose smallest index is 0 (several frames dropped ahead of the poster) has
        // no entry before it: entry 0 is selected then.
        public void RemoveSelectedFrames()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Play(EditTexts.DeleteSound);
            List<object> removed = new List<object>(frameList.SelectedItemList);
            int first = int.MaxValue;
            foreach (object item in removed)
                first = Math.Min(first, frameList.FindIndexInChildren(item));
            int target = Math.Max(0, first - 1);
            frameList.SelectItemAt(target);
            int movieId = MovieManager.Instance.SelectedMovieId;
            foreach (object item in removed)
            {
                FrameScrollListContent.FrameData data = item as FrameScrollListContent.FrameData;
                if (data != null)
                    MovieManager.Instance.MarkFrameForSuppression(movieId, data.FrameId);
                frameList.RemoveEntry(frameList.FindIndexInChildren(item));
                frameList.RemoveItemFromSelection(item);
            }
            frameList.SelectItemAt(target);
            FrameScrollListContent.FrameData shown = frameList.SelectedItemList.Count == 0 ? null : frameList.SelectedItemList[0] as FrameScrollListContent.FrameData;
            if (shown != null)
                DisplayFrame(shown);
        }

        public void OnSaveAndExitClicked()
        {
            SoundCues.Back();
            LeavePopup.Ask(EditTexts.ExitTitleKey, EditTexts.ExitTextKey,
                EditTexts.ExitWithoutSavingKey, ExitWithoutSaving, EditTexts.SaveAndExitKey, SaveAndExit);
        }

        public void ExitWithoutSaving()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            MovieManager movies = MovieManager.Instance;
            int movieId = movies.SelectedMovieId;
            movies.DeleteUnsavedFrames(movieId);
            movies.RestoreFrameOrder(movieId);
            movies.ClearMovieFromCache(movieId);
            movies.DeleteReplaceTempFrames(movieId);
            ProjectManager.Instance.UpdateMovieInfo(movieId, false);
            GoToMainMenu();
        }

        public void SaveAndExit()
        {
            ApplyModifications();
            PopupManager.Instance.CloseCurrentPopup();
            ProjectManager.Instance.UpdateMovieInfo(MovieManager.Instance.SelectedMovieId, true);
            SaveProject();
            SoundCues.Done();
            GoToMainMenu();
        }

        public void OnFinalizeClicked()
        {
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            ApplyModifications();
            SaveProject();
            FrameManager.Instance.ClearFrameCache();
            ProjectManager.Instance.UpdateMovieInfo(MovieManager.Instance.SelectedMovieId, true);
            ChangeScreen(EScreen.CREDITS_MENU);
        }
    }
}
