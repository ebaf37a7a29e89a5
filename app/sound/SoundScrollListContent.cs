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
        // A preview stopped with its whole bank (a tab change) never reports its end: its audio
        // object goes back to the pool and may next play another sound, which the next press
        // must not take for the preview. The pooled handle turns empty once the object is reused.
        static readonly PoolableReference<AudioObject> currentAudio = new PoolableReference<AudioObject>();

        public static AudioObject CurrentAudioObject { get { return currentAudio.Get(); } }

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
            PreviewStoppedMessage.Listen(OnPreviewStopped);
        }

        protected override void OnDestroy()
        {
            PreviewStoppedMessage.Forget(OnPreviewStopped);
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
            AudioObject played = AudioManager.IsInstantiated ? AudioManager.Instance.PlaySound(SoundName, 1, 0, 0) as AudioObject : null;
            currentAudio.Set(played);
            // Nothing plays (no audio manager, or no such sound): no completion will come to
            // put the idle icon back.
            if (played == null)
                ShowIcon(IdleSpriteName);
            else
                played.completelyPlayedDelegate = OnSoundCompleted;
        }

        public static void StopSound(string name)
        {
            if (AudioManager.IsInstantiated)
                AudioManager.Instance.StopSound(name);
            PreviewStoppedMessage.BankSound(name);
            ResetCurrentSound();
        }

        public static void ResetCurrentSound() { currentAudio.Reset(); }

        void OnPreviewStopped(object stopped)
        {
            string name = stopped as string;
            if (name != null)
                OnSoundStopped(name);
        }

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
