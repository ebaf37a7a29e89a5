using AppMovie;
using AppNative;
using AppUI;

namespace AppScreens
{
    // The one volume slider (sound and music together), the about screen and the demo restore.
    // A volume is saved on leaving, except by Back when storage is full; About saves it always.
    public class OptionsMenu : MenuBase
    {
        public UISlider volumeSlider;

        protected override void Start()
        {
            base.Start();
            if (volumeSlider != null)
                volumeSlider.value = SettingsManager.Instance.Settings.SoundVolume;
        }

        protected override void InitializeWidgetComponents()
        {
            if (volumeSlider != null)
                volumeSlider.ForceUpdate();
        }

        public void Save()
        {
            if (volumeSlider != null)
                SettingsManager.Instance.ChangeVolumeConfig(volumeSlider.value);
        }

        public void OnDoneClicked()
        {
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            Save();
            OnSilentBackClicked();
        }

        public override void OnBackClicked()
        {
            if (DeviceManager.CheckFreeSpace())
                Save();
            base.OnBackClicked();
        }

        public void OnAboutClicked()
        {
            Save();
            SoundCues.Play(ScreensTexts.SelectSound);
            MainMenu.ChangeScreen(EScreen.ABOUT_MENU);
        }

        public void OnExportDemoClicked()
        {
            SoundCues.Play(ScreensTexts.SelectSound);
            if (!DeviceManager.CheckFreeSpace())
                return;
            ProjectManager project = ProjectManager.Instance;
            if (project.IsDemoInProject)
                PopupManager.Instance.ShowPopup(RestoreDemoPopup());
            else if (project.GetMovieCount() <= ProjectManager.MovieLimit)
                ExtractDemoProject();
            else
                PopupManager.Instance.ShowPopup(MainMenu.MovieLimitPopup());
        }

        PopupData RestoreDemoPopup()
        {
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.RestoreDemoTitleKey),
                Description = Localization.Get(ScreensTexts.RestoreDemoTextKey),
            };
            popup.AddCommand(Localization.Get(AppUiTexts.CancelKey), MainMenu.CloseWithDone, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(ScreensTexts.RestoreDemoConfirmKey), ConfirmRestore, AppUiTexts.ConfirmTag);
            return popup;
        }

        void ConfirmRestore()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            ExtractDemoProject();
        }

        // The slider's change event: the value is kept when the screen is left.
        public void OnValueChanged() { }
    }
}
