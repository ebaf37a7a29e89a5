using App;
using AppUI;
using AudioKit;
using TolvarEngine;

namespace AppSound
{
    // The view of one bank sound, named by its entry's title, with a preview button: at most one
    // bank sound plays at a time (CurrentAudioObject), pressing it again stops it and pressing
    // another switches. Main thread.
    public class SoundScrollListContent : ItemScrollListContent
    {
        public static AudioObject CurrentAudioObject;

        public UISprite PreviewIcon;
        public string IdleSpriteName;
        public string PlayingSpriteName;
        // The row's background spans the second widget, whatever width the list gives it.
        public UIWidget Background;
        public UIWidget BackgroundTarget;

        string SoundName { get { return m_Item == null ? string.Empty : m_Item.Text; } }

        protected override void Start()
        {
            base.Start();
            StretchSides(Background, BackgroundTarget != null ? BackgroundTarget.cachedTransform : null);
            Messenger.AddListener<string>(EBroadcastMessage.PreviewStopped.ToString(), OnSoundStopped);
        }

        protected override void OnDestroy()
        {
            Messenger.RemoveListener<string>(EBroadcastMessage.PreviewStopped.ToString(), OnSoundStopped);
            base.OnDestroy();
        }

        public void OnPreviewClicked()
        {
            if (CurrentAudioObject == null)
            {
                PlaySound();
                return;
            }
            string playing = CurrentAudioObject.audioID;
            StopSound(playing);
            if (playing != SoundName)
                PlaySound();
        }

        public void PlaySound()
        {
            StopSound(SoundName);
            ShowIcon(PlayingSpriteName);
            CurrentAudioObject = AudioManager.Instance.PlaySound(SoundName, 1, 0, 0) as AudioObject;
            if (CurrentAudioObject != null)
                CurrentAudioObject.completelyPlayedDelegate = OnSoundCompleted;
        }

        public static void StopSound(string name)
        {
            if (AudioManager.IsInstantiated)
                AudioManager.Instance.StopSound(name);
            Messenger.Broadcast<string>(EBroadcastMessage.PreviewStopped.ToString(), name);
            ResetCurrentSound();
        }

        public static void ResetCurrentSound() { CurrentAudioObject = null; }

        public void OnSoundStopped(string name)
        {
            if (name == SoundName)
                ShowIcon(IdleSpriteName);
        }

        void OnSoundCompleted(AudioObject audioObject)
        {
            ShowIcon(IdleSpriteName);
            ResetCurrentSound();
        }

        void ShowIcon(string spriteName)
        {
            if (PreviewIcon != null)
                PreviewIcon.spriteName = spriteName;
        }
    }
}
