using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using App;
using AppMovie;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEdit
{
    // The movie played in the app without encoding: each frame's thumbnail for its duration with
    // its texts, the movie's filter and the frame's adjustments, the music and the frames'
    // sounds. The position slider is the clock: playing moves it with the engine time and every
    // change of it, by playing or by a finger, picks the frame shown. A movie without frames
    // (or of no length) shows nothing and does not play. Main thread.
    public class QuickPreviewMenu : MenuBase
    {
        const ESound SoundBank = ESound.FranchiseSounds;
        const ESound MusicBank = ESound.FranchisePreviewMusic;

        public UITexture frameView;
        public UITexture filterOverlay;
        public Transform textFieldParent;
        public UIProgressBar positionSlider;
        public Component pauseButton;
        public Component playButton;
        public UILabel timeLabel;
        public UILabel durationLabel;
        public GameObject audioSourceHost;
        public Component scrubIndicator;

        protected MovieSave movie;
        protected readonly List<float> frameStartTimes = new List<float>();
        protected FrameSave currentFrame;
        protected bool isPlaying;
        protected bool isPaused;
        protected bool resumeAfterScrub;
        protected bool isSfxBankLoaded;
        protected bool isMusicBankLoaded;
        protected float playStartTime;
        protected float playStartValue;
        protected Texture pendingTexture;
        protected readonly List<Texture> texturesToDestroy = new List<Texture>();
        protected UIPanel framePanel;
        protected readonly List<AudioSource> audioSources = new List<AudioSource>();
        // The latest frame loading and whether its picture is still on its way: that loading
        // starts the frame's sound when the picture is there.
        int latestLoad;
        bool latestLoadWaiting;

        public int CurrentFrameIndex { get; private set; }
        public bool IsPlaying { get { return isPlaying; } }
        public bool IsPaused { get { return isPaused; } }
        public IList<float> FrameStartTimes { get { return frameStartTimes.AsReadOnly(); } }
        public IList<AudioSource> AudioSources { get { return audioSources.AsReadOnly(); } }
        public FrameSave CurrentFrame { get { return currentFrame; } }

        float Duration { get { return movie == null ? 0f : movie.Duration; } }
        bool HasFrames { get { return movie != null && movie.FrameIdList.Count > 0 && Duration > 0f && !float.IsInfinity(Duration); } }

        protected override void Start()
        {
            base.Start();
            framePanel = frameView == null ? null : UIPanel.Find(frameView.transform, false);
            movie = MovieManager.Instance.LoadMovieById(MovieManager.Instance.SelectedMovieId);
            PopulateFrameStartTimeList();
            Reset();
            LoadSoundBanks();
            if (durationLabel != null)
                durationLabel.text = TimeUtil.ConvertToClockString(HasFrames ? Duration : 0f);
            if (HasFrames)
                StartCoroutine(LoadFrame(CurrentFrameIndex));
        }

        public void PopulateFrameStartTimeList()
        {
            frameStartTimes.Clear();
            if (movie == null)
                return;
            float t = 0f;
            foreach (int id in movie.FrameIdList)
            {
                frameStartTimes.Add(t);
                FrameSave frame = FrameManager.Instance.LoadFrameById(id);
                t += (frame == null ? 1 : frame.Duration) / (float)movie.Framerate;
            }
        }

        // The last frame whose start is strictly before t; 0 when none.
        public int GetFrameIndexFromTime(float t)
        {
            int index = 0;
            for (int i = 0; i < frameStartTimes.Count && frameStartTimes[i] < t; ++i)
                index = i;
            return index;
        }

        public void OnSliderValueChanged()
        {
            if (!HasFrames || positionSlider == null)
                return;
            float t = positionSlider.value * Duration;
            if (timeLabel != null)
                timeLabel.text = TimeUtil.ConvertToClockString(t);
            int index = GetFrameIndexFromTime(t);
            if (index == CurrentFrameIndex)
                return;
            CurrentFrameIndex = index;
            StartCoroutine(LoadFrame(index));
        }

        public IEnumerator LoadFrame(int index)
        {
            if (movie == null || index < 0 || index >= movie.FrameIdList.Count)
                yield break;
            currentFrame = FrameManager.Instance.LoadFrameById(movie.FrameIdList[index]);
            if (currentFrame == null)
                yield break;
            FrameSave frame = currentFrame;
            int load = ++latestLoad;
            latestLoadWaiting = true;
            yield return StartCoroutine(FrameManager.Instance.LoadFrameTexture(frame, texture =>
            {
                if (pendingTexture != null)
                    texturesToDestroy.Add(pendingTexture);
                pendingTexture = texture;
            }, true));
            if (load == latestLoad)
                latestLoadWaiting = false;
            if (isPlaying && !isPaused && !string.IsNullOrEmpty(frame.AudioPath))
                PlayFrameSound(frame);
        }

        void PlayFrameSound(FrameSave frame)
        {
            if (frame.AudioType == EAudioType.QuarrowSound)
            {
                if (AudioManager.IsInstantiated)
                    AudioManager.Instance.PlaySound(frame.AudioPath, 1f, 0f, 0f);
                return;
            }
            if (frame.AudioType != EAudioType.CustomSound || !CustomSoundManager.IsInstantiated)
                return;
            int id;
            if (!int.TryParse(frame.AudioPath, NumberStyles.Integer, CultureInfo.InvariantCulture, out id))
                return;
            CustomSoundManager.Instance.SelectSound(id);
            RawSoundInfo samples = RawSoundInfo.FromRecording(CustomSoundManager.Instance.CurrentSound);
            if (samples == null)
                return;
            AudioSource source = FreeAudioSource();
            if (source == null)
                return;
            Object.Destroy(source.clip);
            source.clip = samples.GetAudioClip();
            source.volume = SettingsManager.IsInstantiated ? SettingsManager.Instance.Settings.SoundVolume : 1f;
            source.Play();
        }

        // Sources are reused; one is added only when every one is busy.
        AudioSource FreeAudioSource()
        {
            AudioSource free = audioSources.Find(source => source != null && !source.isPlaying);
            if (free != null || audioSourceHost == null)
                return free;
            free = audioSourceHost.AddComponent<AudioSource>();
            audioSources.Add(free);
            return free;
        }

        protected override void Update()
        {
            base.Update();
            DestroyQueuedTextures();
            if (pendingTexture != null && frameView != null && frameView.mainTexture != pendingTexture)
            {
                DestroyTexture(frameView.mainTexture);
                frameView.mainTexture = pendingTexture;
                LoadShaderEffect(currentFrame);
                pendingTexture = null;
            }
            if (isPaused || !isPlaying || !HasFrames)
                return;
            float value = playStartValue + (Time.time - playStartTime) / Duration;
            if (value >= 1f)
                Stop();
            else if (positionSlider != null)
                positionSlider.value = value;
        }

        public void DestroyQueuedTextures()
        {
            for (int i = texturesToDestroy.Count - 1; i >= 0; --i)
                DestroyTexture(texturesToDestroy[i]);
            texturesToDestroy.Clear();
        }

        // Run-time pictures have no name; named ones (built-in pictures) belong to the assets.
        public static void DestroyTexture(Texture texture)
        {
            if (texture != null && string.IsNullOrEmpty(texture.name))
                Object.Destroy(texture);
        }

        public void LoadShaderEffect(FrameSave frame)
        {
            if (frame == null)
                return;
            if (TextFieldManager.IsInstantiated)
            {
                // The preview's texts are only shown: the poster screen leaves editing on, and
                // the screens between it and the preview (new frame, capture) do not turn it off.
                TextFieldManager.Instance.CanEdit = false;
                TextFieldManager.Instance.ClearAllTextFields();
                TextFieldManager.Instance.LoadFrameTextFields(frame.Id, textFieldParent);
                if (frame.IsMoviePoster)
                    StartCoroutine(RefreshTextfields());
            }
            FilterEffectDefinition definition = frame.CanHaveFilterEffect && FilterEffectController.IsInstantiated && FilterEffectController.Instance.SelectedFilter != null
                ? FilterEffectController.Instance.SelectedFilter : EFilterType.Neutral.Definition();
            if (frameView != null)
            {
                Object.Destroy(frameView.material);
                frameView.material = new Material(definition.Shader != null ? definition.Shader : Shader.Find(EditTexts.AdjustShader));
                AdjustEffectController.SetAdjustments(frameView.material, frame.Brightness, frame.Contrast, frame.Hue, frame.Saturation);
            }
            FilterEffectController.ApplyTextureOnMaterial(definition.Texture, filterOverlay);
            if (framePanel != null)
                framePanel.RebuildAllDrawCalls();
        }

        IEnumerator RefreshTextfields()
        {
            yield return null;
            TextFieldManager.Instance.RefreshAll();
        }

        // ---- Playing -------------------------------------------------------------------------

        public void OnPlayClicked()
        {
            if (isPaused || !isPlaying)
                Play();
            else
                Pause();
        }

        static AudioManager Audio { get { return AudioManager.IsInstantiated ? MonoSingleton<AudioManager>.Instance : null; } }

        // A resume keeps the music where it was; a play after a stop starts it again.
        public void Play()
        {
            if (!HasFrames)
                return;
            isPlaying = true;
            playStartTime = Time.time;
            playStartValue = positionSlider == null ? 0f : positionSlider.value;
            ShowPlayButton(false);
            if (Audio != null)
                Audio.UnPauseAll(0f);
            foreach (AudioSource source in audioSources)
                if (source != null && isPaused)
                    source.UnPause();
            if (isPaused)
            {
                isPaused = false;
                return;
            }
            if (!string.IsNullOrEmpty(movie.MusicPath) && Audio != null)
                Audio.PlayMusic(movie.MusicPath, 1f, 0f, 0f);
            isPaused = false;
            // The frame shown when the play begins was loaded before it (the first one on the
            // screen's start), so only a later frame's loading would start a sound: a play
            // from that frame's start plays its sound here, unless that frame's picture is
            // still on its way, whose loading then plays it.
            if (currentFrame != null && !latestLoadWaiting && !string.IsNullOrEmpty(currentFrame.AudioPath) &&
                CurrentFrameIndex < frameStartTimes.Count && playStartValue * Duration <= frameStartTimes[CurrentFrameIndex] + 1e-4f)
                PlayFrameSound(currentFrame);
        }

        public void Pause()
        {
            if (!isPlaying)
                return;
            isPaused = true;
            ShowPlayButton(true);
            if (Audio != null)
                Audio.PauseAll(0f);
            foreach (AudioSource source in audioSources)
                if (source != null)
                    source.Pause();
        }

        void ShowPlayButton(bool show)
        {
            if (playButton != null)
                playButton.gameObject.SetActive(show);
            if (pauseButton != null)
                pauseButton.gameObject.SetActive(!show);
        }

        public void OnThumbPress()
        {
            if (isPlaying && !isPaused)
            {
                resumeAfterScrub = true;
                Pause();
            }
            if (scrubIndicator != null)
                scrubIndicator.gameObject.SetActive(true);
        }

        public void OnThumbRelease()
        {
            if (!isPlaying || !resumeAfterScrub)
                return;
            resumeAfterScrub = false;
            Play();
        }

        // The recordings play on this screen's own sources, which the audio kit does not stop.
        public void Stop()
        {
            isPlaying = false;
            isPaused = false;
            StopAllCoroutines();
            // A loading stopped here will play no sound: the next play from its frame must.
            latestLoadWaiting = false;
            if (Audio != null)
                Audio.StopAll();
            foreach (AudioSource source in audioSources)
                if (source != null)
                    source.Stop();
            Reset();
        }

        public void Reset()
        {
            if (scrubIndicator != null)
                scrubIndicator.gameObject.SetActive(false);
            ShowPlayButton(true);
            if (positionSlider != null)
                positionSlider.value = 0f;
            StopSoundBanks();
        }

        // ---- Sound banks ---------------------------------------------------------------------

        public void LoadSoundBanks()
        {
            if (!AudioManager.IsInstantiated)
                return;
            SoundMenus.LoadBank(SoundBank, OnSFXSoundBankLoaded);
            SoundMenus.LoadBank(MusicBank, OnMusicSoundBankLoaded);
        }

        // Playback starts by itself once both banks are in.
        public void OnSFXSoundBankLoaded(RData bank)
        {
            isSfxBankLoaded = true;
            if (isMusicBankLoaded)
                Play();
        }

        public void OnMusicSoundBankLoaded(RData bank)
        {
            isMusicBankLoaded = true;
            if (isSfxBankLoaded)
                Play();
        }

        public void StopSoundBanks()
        {
            if (Audio == null)
                return;
            if (isMusicBankLoaded)
                Audio.StopSoundBank(ESoundBankMap.GetValue(MusicBank).first);
            if (isSfxBankLoaded)
                Audio.StopSoundBank(ESoundBankMap.GetValue(SoundBank).first);
        }

        public void UnloadSoundBanks()
        {
            if (Audio != null && isMusicBankLoaded)
                Audio.UnloadSoundBank(ESoundBankMap.GetValue(MusicBank).first);
            if (Audio != null && isSfxBankLoaded)
                Audio.UnloadSoundBank(ESoundBankMap.GetValue(SoundBank).first);
            isMusicBankLoaded = false;
            isSfxBankLoaded = false;
        }

        protected override void OnDestroy()
        {
            Stop();
            if (TextFieldManager.IsInstantiated)
            {
                TextFieldManager.Instance.ClearAllTextFields();
                TextFieldManager.Instance.Reset();
            }
            StopSoundBanks();
            UnloadSoundBanks();
            currentFrame = null;
            DestroyQueuedTextures();
            Resources.UnloadUnusedAssets();
            DestroyTexture(pendingTexture);
            if (frameView != null)
            {
                DestroyTexture(frameView.mainTexture);
                Object.Destroy(frameView.material);
                frameView.material = null;
            }
            foreach (AudioSource source in audioSources)
                if (source != null)
                    Object.Destroy(source.clip);
            base.OnDestroy();
        }
    }
}
