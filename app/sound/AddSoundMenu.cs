using AppMovie;
using AppUI;
using VuzerAroved;

namespace AppSound
{
    // The hub from the frame editor: the user's recordings, the franchise sounds, the recorder,
    // or removing the frame's sound after asking. Main thread.
    public class AddSoundMenu : MenuBase
    {
        public UIButton RemoveButton;

        protected override void Start()
        {
            base.Start();
            FrameSave frame = SoundMenus.SelectedFrame;
            if (frame == null || frame.AudioType == EAudioType.None)
                DisableDeleteButton();
        }

        public void OnMySoundsClicked() { SoundMenus.ChangeScreen(EScreen.MY_SOUNDS_MENU); }
        public void OnQuarrowSoundsClicked() { SoundMenus.ChangeScreen(EScreen.QUARROW_SOUNDS_MENU); }
        public void OnRecordClicked() { SoundMenus.ChangeScreen(EScreen.RECORD_SOUND_MENU); }

        public void OnRemoveSoundClicked()
        {
            SoundCues.Click();
            PopupManager.Instance.ShowPopup(RemovePopup(this));
        }

        public static PopupData RemovePopup(AddSoundMenu menu)
        {
            PopupData popup = new PopupData { Title = Localization.Get(AppSoundTexts.RemoveSoundTitleKey), Description = Localization.Get(AppSoundTexts.RemoveSoundTextKey) };
            popup.AddCommand(Localization.Get(AppSoundTexts.KeepKey), () =>
            {
                PopupManager.Instance.CloseCurrentPopup();
                SoundCues.Done();
            }, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(AppSoundTexts.DeleteKey), () =>
            {
                PopupManager.Instance.CloseCurrentPopup();
                SoundCues.Play(AppUiTexts.DeleteSound);
                FrameManager.Instance.ChangeFrameSound(SoundMenus.SelectedFrameId, EAudioType.None, string.Empty);
                if (menu != null)
                    menu.DisableDeleteButton();
            }, AppUiTexts.ConfirmTag);
            return popup;
        }

        public override void OnBackClicked()
        {
            SoundMenus.ChangeScreen(EScreen.EDIT_FRAME_MENU);
            SoundCues.Back();
        }

        public void DisableDeleteButton()
        {
            if (RemoveButton == null)
                return;
            RemoveButton.isEnabled = false;
            RemoveButton.gameObject.SetActive(false);
        }
    }
}
