using App;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppSound
{
    // The view of one recording in the recordings list, with a preview button: at most one
    // recording plays at a time (CurrentPlayingId), pressing it again stops it and pressing
    // another switches. The view destroys the preview clip it made. Main thread.
    public class CustomSoundScrollListContent : FileScrollListContent
    {
        public static int CurrentPlayingId = -1;

        public UISprite PreviewIcon;
        public string IdleSpriteName;
        public string PlayingSpriteName;
        // The row's background spans the second widget, whatever width the list gives it.
        public UIWidget Background;
        public UIWidget BackgroundTarget;
        public AudioClip PreviewClip { get; private set; }

        AudioSource source;

        int Id { get { return m_File == null ? -1 : m_File.Id; } }
        AudioSource Source { get { return source ?? (source = GetComponent<AudioSource>()); } }

        protected override void Start()
        {
            base.Start();
            StretchSides(Background, BackgroundTarget != null ? BackgroundTarget.cachedTransform : null);
            source = GetComponent<AudioSource>();
            PreviewStoppedMessage.Listen(OnPreviewStopped);
        }

        protected override void OnDestroy()
        {
            PreviewStoppedMessage.Forget(OnPreviewStopped);
            if (CurrentPlayingId == Id && PreviewClip != null)
                CurrentPlayingId = -1;
            ReleaseClip();
            base.OnDestroy();
        }

        public void OnPreviewClicked()
        {
            if (CurrentPlayingId == -1 && PreviewClip == null)
            {
                PlaySound();
                return;
            }
            int stopped = CurrentPlayingId;
            StopSound(stopped);
            if (stopped != Id)
                PlaySound();
        }

        public void PlaySound()
        {
            RawSoundInfo samples = RawSoundInfo.FromRecording(CustomSoundManager.Instance.SelectSound(Id));
            if (samples == null)
                return;
            ReleaseClip();
            PreviewClip = samples.GetAudioClip();
            CurrentPlayingId = Id;
            Source.clip = PreviewClip;
            ShowIcon(PlayingSpriteName);
            Source.Play();
        }

        // Every view hears which recording stopped; the one it was stops its source.
        public void StopSound(int id)
        {
            PreviewStoppedMessage.Recording(id);
            ResetCurrentSound();
        }

        public void ResetCurrentSound()
        {
            CurrentPlayingId = -1;
            ReleaseClip();
        }

        void ReleaseClip()
        {
            if (PreviewClip == null)
                return;
            if (source != null && source.clip == PreviewClip)
                source.clip = null;
            Object.Destroy(PreviewClip);
            PreviewClip = null;
        }

        void OnPreviewStopped(object stopped)
        {
            if (stopped is int)
                OnSoundStopped((int)stopped);
        }

        public void OnSoundStopped(int id)
        {
            if (id != Id)
                return;
            Source.Stop();
            ShowIcon(IdleSpriteName);
            ReleaseClip();
        }

        public void OnSoundCompleted()
        {
            ShowIcon(IdleSpriteName);
            ResetCurrentSound();
        }

        void FixedUpdate()
        {
            if (PreviewClip != null && CurrentPlayingId == Id && !Source.isPlaying)
                OnSoundCompleted();
        }

        void ShowIcon(string spriteName)
        {
            if (PreviewIcon != null)
                PreviewIcon.spriteName = spriteName;
        }
    }
}
