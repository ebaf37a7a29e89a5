using App;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppSound
{
    // The screen that records a sound of at most ten seconds, plays it back, deletes it or keeps
    // it under a title as a recorded sound of the project, then returns to the add-sound screen.
    // The widgets are the prefab's; the state lives in a SoundRecorder. Main thread.
    public class RecordSoundMenu : MenuBase
    {
        public const int TitleLimit = 30;

        public UIProgressBar ProgressBar;
        public UILabel ProgressLabel;
        public UISprite RecordIcon;
        public string RecordingSpriteName;
        public string StoppedSpriteName;
        public UIInput TitleInput;
        public UILabel TitleCounterLabel;
        public MultiStateButton RecordButton;
        public MultiStateButton ListenButton;

        public SoundRecorder Recorder { get; private set; }

        static int Status { get { return MicrophoneInfo.MicrophoneStatus(); } }

        protected override void Start()
        {
            base.Start();
            Recorder = new SoundRecorder(GetComponent<AudioSource>(), GetComponent<MicrophoneInfo>());
            if (TitleInput != null)
            {
                TitleInput.defaultText = TextData.DefaultText;
                TitleInput.value = string.Empty;
            }
            OnTitleInputChanged();
            // A refused microphone keeps the record button the prefab gave it.
            Recorder.RecordState = Status == 2 && RecordButton != null ? RecordButton.CurrentState : 0;
            Show();
        }

        protected override void Update()
        {
            base.Update();
            if (Recorder == null)
                return;
            bool wasRecording = Recorder.RecordState == 1;
            Recorder.Update(Time.deltaTime, Status);
            if (wasRecording && Recorder.RecordState == 2)
                ShowIcon(StoppedSpriteName);
            Show();
        }

        protected override void OnDestroy()
        {
            if (Recorder != null)
            {
                Recorder.StopListening();
                Recorder.StopRecording(Time.deltaTime);
            }
            base.OnDestroy();
        }

        // The widgets follow the recorder's state.
        void Show()
        {
            if (RecordButton != null)
                RecordButton.ChangeState(Recorder.RecordState);
            if (ListenButton != null)
                ListenButton.ChangeState(Recorder.ListenState);
            if (ProgressBar != null)
                ProgressBar.value = Recorder.Progress;
            if (ProgressLabel != null)
                ProgressLabel.text = FormatProgressText(Recorder.ElapsedTime, Recorder.Total);
        }

        void ShowIcon(string spriteName)
        {
            if (RecordIcon != null)
                RecordIcon.spriteName = spriteName;
        }

        public void OnRecordClicked()
        {
            if (!DeviceManager.CheckFreeSpace())
                return;
            switch (Recorder.RecordState)
            {
                case 2: DeleteRecording(); break;
                case 1: StopRecording(); break;
                case 3: break;
                default: RecordFromReady(Status); break;
            }
            Show();
        }

        void RecordFromReady(int status)
        {
            if (status == 0 || status == SoundRecorder.Authorised)
                StartRecording();
            else if (status == 1 || status == 2)
            {
                Recorder.RecordState = 3;
                DisplayErrorPopup(status);
            }
            else
                AppSoundLog.Log.Error(string.Format(AppSoundTexts.MicrophoneStatusUnknown, status));
        }

        public void StartRecording()
        {
            Recorder.StartRecording(Status);
            ShowIcon(RecordingSpriteName);
        }

        public void StopRecording()
        {
            Recorder.StopRecording(Time.deltaTime);
            ShowIcon(StoppedSpriteName);
        }

        public void OnListenClicked()
        {
            if (Recorder.ListenState == 0)
                Recorder.StartListening();
            else if (Recorder.ListenState == 1)
                Recorder.StopListening();
            Show();
        }

        public void DeleteRecording() { PopupManager.Instance.ShowPopup(DeletePopup(this)); }

        public static PopupData DeletePopup(RecordSoundMenu menu)
        {
            PopupData popup = new PopupData { Title = Localization.Get(AppSoundTexts.DeleteRecordingTitleKey), Description = Localization.Get(AppSoundTexts.DeleteRecordingTextKey) };
            popup.AddCommand(Localization.Get(AppSoundTexts.KeepKey), () => PopupManager.Instance.CloseCurrentPopup(), AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(AppSoundTexts.DeleteKey), () =>
            {
                PopupManager.Instance.CloseCurrentPopup();
                menu.Recorder.DeleteRecording();
                menu.Show();
            }, AppUiTexts.ConfirmTag);
            return popup;
        }

        // Denied (2) and restricted (1) each explain themselves; other statuses show nothing.
        public static PopupData ErrorPopup(int status)
        {
            if (status != 1 && status != 2)
                return null;
            bool denied = status == 2;
            PopupData popup = new PopupData
            {
                Title = Localization.Get(denied ? AppSoundTexts.MicrophoneDeniedTitleKey : AppSoundTexts.MicrophoneRestrictedTitleKey),
                Description = Localization.Get(denied ? AppSoundTexts.MicrophoneDeniedTextKey : AppSoundTexts.MicrophoneRestrictedTextKey),
            };
            popup.AddCommand(Localization.Get(denied ? AppSoundTexts.MicrophoneDeniedButtonKey : AppSoundTexts.MicrophoneRestrictedButtonKey),
                             () => PopupManager.Instance.CloseCurrentPopup(), AppUiTexts.ConfirmTag);
            return popup;
        }

        public static void DisplayErrorPopup(int status)
        {
            PopupData popup = ErrorPopup(status);
            if (popup != null)
                PopupManager.Instance.ShowPopup(popup);
        }

        public void OnTitleInputChanged()
        {
            int length = TitleInput != null && TitleInput.value != null ? TitleInput.value.Length : 0;
            if (TitleCounterLabel != null)
                TitleCounterLabel.text = FormatTitleCounter(length);
        }

        public static string FormatTitleCounter(int length) { return string.Format(Localization.Get(AppSoundTexts.TitleCounterKey), length, TitleLimit); }

        // Done without a recording stores nothing; the screen changes all the same. Without
        // enough free storage nothing is stored and the screen stays.
        public void OnDoneClicked()
        {
            SoundCues.Click();
            Recorder.StopListening();
            StopRecording();
            if (!DeviceManager.CheckFreeSpace())
                return;
            if (Recorder.Source.clip != null)
                ProjectManager.Instance.CreateCustomSound(TitleInput != null ? TitleInput.value : string.Empty, Recorder.Source.clip);
            ScreenManager.Instance.ChangeScreen(EScreen.ADD_SOUND_MENU.ToRData());
        }

        public static string FormatTime(float seconds) { return SoundRecorder.FormatTime(seconds); }

        public static string FormatProgressText(float elapsed, float total)
        {
            return string.Format(Localization.Get(AppSoundTexts.ProgressKey), FormatTime(elapsed), FormatTime(total));
        }
    }
}
