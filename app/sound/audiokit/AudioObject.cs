using System;
using System.Collections;
using TolvarEngine;
using VuzerAroved;

namespace AudioKit
{
    // One playing sound of the kit, on a pooled game object: a primary source, a secondary one
    // made on demand for overlaps (loop sequences, fades of a replaced sound), one fader each.
    // The object keeps a local clock advanced by the controller's system clock, applies the
    // volume chain whenever something changes, and goes back to its pool when it has finished.
    // Main thread only.
    [RequireComponent(typeof(AudioSource))]
    public class AudioObject : RegisteredComponent, IAudioObject
    {
        // A paused scheduled start is moved here: far past any DSP time the mixer reaches.
        const double kNeverDspTime = 9000000000.0;

        [NonSerialized] public AudioCategory category;
        [NonSerialized] public AudioSubItem subItem;
        [NonSerialized] AudioSubItem _subItemSecondary;
        AudioEventDelegate completedDelegate;
        [NonSerialized] int _pauseCoroutineCounter;
        [NonSerialized] internal float _volumeExcludingCategory = 1.0f;
        [NonSerialized] float _volumeFromPrimaryFade = 1.0f;
        [NonSerialized] float _volumeFromSecondaryFade = 1.0f;
        [NonSerialized] internal float _volumeFromScriptCall = 1.0f;
        [NonSerialized] bool _paused;
        [NonSerialized] bool _applicationPaused;
        [NonSerialized] AudioFader _primaryFader;
        [NonSerialized] AudioFader _secondaryFader;
        [NonSerialized] public double playCalledAtTime = -1.0;
        [NonSerialized] double _playStartTimeLocal = -1.0;
        [NonSerialized] public double startedPlayingAtTime = -1.0;
        [NonSerialized] public double scheduledPlayingAtDspTime = -1.0;
        [NonSerialized] public double audioObjectTime;
        [NonSerialized] bool _isInactive = true;
        [NonSerialized] bool _stopRequested;
        [NonSerialized] bool _finishSequence;
        [NonSerialized] int _loopSequenceCounter;
        [NonSerialized] public bool stopAfterFadeOut = true;
        [NonSerialized] bool _pauseWithFadeOutRequested;
        [NonSerialized] double _dspTimeRemainingAtPause = -1.0;
        [NonSerialized] internal AudioController _audioController;
        [NonSerialized] internal bool _isPlaylistTrack;
        [NonSerialized] internal float _savedMinDistance = 1.0f;
        [NonSerialized] internal float _savedMaxDistance = 500.0f;
        [NonSerialized] internal int _lastChosenSubItemIndex = -1;
        [NonSerialized] public AudioSource primaryAudioSource;
        [NonSerialized] public AudioSource secondaryAudioSource;
        [NonSerialized] bool _primaryAudioSourcePaused;
        [NonSerialized] bool _secondaryAudioSourcePaused;
        [NonSerialized] public string audioID;
        [NonSerialized] public bool isPlayedAsMusic;

        public AudioEventDelegate completelyPlayedDelegate
        {
            get { return completedDelegate; }
            set { completedDelegate = value; }
        }

        public void SetPlayingCompleteCallback(Action<AudioObject> action)
        {
            completedDelegate = action == null ? null : new AudioEventDelegate(o => action(o));
        }

        // ---- wake-up, reset, clean-up ----

        // Runs again at every hand-out of a pooled object: faders are reset and swapped sources
        // put back in place.
        protected override void Awake()
        {
            base.Awake();
            if (_primaryFader == null) _primaryFader = new AudioFader(); else _primaryFader.Set0();
            if (_secondaryFader == null) _secondaryFader = new AudioFader(); else _secondaryFader.Set0();
            if (primaryAudioSource == null)
                primaryAudioSource = GetComponent<AudioSource>();
            else if (secondaryAudioSource != null && primaryAudioSource != GetComponent<AudioSource>())
                SwitchAudioSources();
            _Set0();
            _audioController = AudioController._Primary();
        }

        void _SetReferences0()
        {
            _audioController = null;
            category = null;
            subItem = null;
            completedDelegate = null;
            if (primaryAudioSource != null)
                primaryAudioSource.clip = null;
            if (secondaryAudioSource != null)
            {
                secondaryAudioSource.playOnAwake = false;
                secondaryAudioSource.clip = null;
            }
        }

        void _Set0()
        {
            _SetReferences0();
            audioObjectTime = 0;
            if (primaryAudioSource != null)
                primaryAudioSource.playOnAwake = false;
            _lastChosenSubItemIndex = -1;
            _primaryFader.Set0();
            _secondaryFader.Set0();
            playCalledAtTime = _playStartTimeLocal = startedPlayingAtTime = scheduledPlayingAtDspTime = -1.0;
            _isInactive = true;
            _stopRequested = _finishSequence = _paused = _applicationPaused = _isPlaylistTrack = false;
            _volumeExcludingCategory = _volumeFromPrimaryFade = _volumeFromSecondaryFade = _volumeFromScriptCall = 1.0f;
            _loopSequenceCounter = 0;
            stopAfterFadeOut = true;
            _pauseWithFadeOutRequested = false;
            _dspTimeRemainingAtPause = -1.0;
            _primaryAudioSourcePaused = _secondaryAudioSourcePaused = false;
        }

        protected override void OnDestroy()
        {
            base.OnDestroy();
            AudioItem item = audioItem;
            if (item != null && item.OverrideDistances)
            {
                RestoreDistances(primaryAudioSource);
                RestoreDistances(secondaryAudioSource);
            }
            _SetReferences0();
        }

        void RestoreDistances(AudioSource source)
        {
            if (source == null)
                return;
            source.minDistance = _savedMinDistance;
            source.maxDistance = _savedMaxDistance;
        }

        // ---- derived values ----

        public AudioItem audioItem { get { return subItem != null ? subItem.item : null; } }

        public float _startClipAtTime { get { return subItem != null ? subItem.ClipStartTime : 0; } }
        public float _stopClipAtTime { get { return subItem != null ? subItem.ClipStopTime : 0; } }

        public float clipLength
        {
            get
            {
                if (primaryAudioSource == null || primaryAudioSource.clip == null)
                    return 0;
                if (_stopClipAtTime > 0)
                    return _stopClipAtTime - _startClipAtTime;
                return primaryAudioSource.clip.length - _startClipAtTime;
            }
        }

        public float audioTime
        {
            get { return primaryAudioSource.time - _startClipAtTime; }
            set { primaryAudioSource.time = _startClipAtTime + value; }
        }

        public float timeUntilEnd { get { return clipLength - audioTime; } }

        public float pitch
        {
            get { return primaryAudioSource.pitch; }
            set { primaryAudioSource.pitch = value; }
        }

        public float pan
        {
            get { return primaryAudioSource.panStereo; }
            set { primaryAudioSource.panStereo = value; }
        }

        public bool isFadingOut { get { return _primaryFader.isFadingOut; } }
        public bool isFadeOutComplete { get { return _primaryFader.isFadingOutComplete; } }
        public bool isFadingOutOrScheduled { get { return _primaryFader.isFadingOutOrScheduled; } }
        public bool isFadingIn { get { return _primaryFader.isFadingIn; } }
        public bool _shouldStopIfPrimaryFadedOut { get { return stopAfterFadeOut && !_pauseWithFadeOutRequested; } }

        public virtual bool IsPlaying() { return IsPrimaryPlaying() || IsSecondaryPlaying(); }
        public bool IsPrimaryPlaying() { return primaryAudioSource != null && primaryAudioSource.isPlaying; }
        public bool IsSecondaryPlaying() { return secondaryAudioSource != null && secondaryAudioSource.isPlaying; }

        public bool DoesBelongToCategory(string categoryName)
        {
            int depth = 0;
            for (AudioCategory walk = category; walk != null && ++depth <= AudioCategory.kMaxParentDepth; walk = walk.parentCategory)
                if (walk.Name == categoryName)
                    return true;
            return false;
        }

        // ---- volume ----

        public float _volumeFromCategory { get { return category != null ? category.VolumeTotal : 1.0f; } }

        public float volume
        {
            get { return _volumeExcludingCategory * _volumeFromCategory; }
            set
            {
                float total = _volumeFromCategory;
                _volumeExcludingCategory = category != null && total > 0 ? value / total : value;
                _ApplyVolumeBoth();
            }
        }

        public float _volumeWithCategory { get { return volume; } }

        public float volumeItem
        {
            get { return _volumeFromScriptCall > 0 ? _volumeExcludingCategory / _volumeFromScriptCall : _volumeExcludingCategory; }
            set
            {
                _volumeExcludingCategory = value * _volumeFromScriptCall;
                _ApplyVolumeBoth();
            }
        }

        AudioController VolumeController { get { return category != null ? category.audioController : _audioController; } }

        public float volumeTotalWithoutFade
        {
            get
            {
                float total = _volumeExcludingCategory * _volumeFromCategory;
                AudioController controller = VolumeController;
                if (controller == null)
                    return total;
                if (controller.soundMuted && !isPlayedAsMusic)
                    return 0;
                return total * controller.Volume;
            }
        }

        public float volumeTotal { get { return volumeTotalWithoutFade * _volumeFromPrimaryFade; } }

        public void _ApplyVolumePrimary()
        {
            if (primaryAudioSource != null)
                primaryAudioSource.volume = TransformVolume(volumeTotalWithoutFade * _volumeFromPrimaryFade);
        }

        public void _ApplyVolumeSecondary()
        {
            if (secondaryAudioSource != null)
                secondaryAudioSource.volume = TransformVolume(volumeTotalWithoutFade * _volumeFromSecondaryFade);
        }

        public void _ApplyVolumeBoth()
        {
            _ApplyVolumePrimary();
            _ApplyVolumeSecondary();
        }

        // After the 1.6 power the amplitude follows sin(f * pi / 2): equal power across a fade.
        public float _EqualizePowerForCrossfading(float value)
        {
            if (_audioController == null || !_audioController.EqualPowerFades)
                return value;
            return InverseTransformVolume(Mathf.Sin(value * Mathf.PI * 0.5f));
        }

        public static float TransformVolume(float volume) { return Mathf.Pow(volume, 1.6f); }
        public static float InverseTransformVolume(float volume) { return Mathf.Pow(volume, 0.625f); }
        public static float TransformPitch(float semitones) { return Mathf.Pow(2, semitones / 12.0f); }
        public static float InverseTransformPitch(float factor) { return 12.0f * Mathf.Log(factor) / Mathf.Log(2); }

        // ---- starting ----

        public void Play(float delay) { _PlayDelayed(delay); }
        public void PlayScheduled(double dspTime) { _PlayScheduled(dspTime); }

        public AudioObject PlayNow(string id, float delay, float playVolume, float startTime)
        {
            AudioItem item = AudioController.GetAudioItem(id);
            if (item == null)
            {
                AudioKitLog.Warn(AudioKitTexts.UnknownAudioID, id);
                return null;
            }
            AudioController controller = AudioController._Primary();
            return controller.PlayAudioItem(item, playVolume, transform.position, transform.parent, delay, startTime, false, this, 0, false);
        }

        public AudioObject PlayAfter(string id, double extraDspTime, float playVolume, float startTime)
        {
            return AudioController.PlayAfter(id, this, extraDspTime, playVolume, startTime);
        }

        bool HasClip()
        {
            if (primaryAudioSource != null && primaryAudioSource.clip != null)
                return true;
            AudioKitLog.Error(AudioKitTexts.NoClipToStart, gameObject.name);
            return false;
        }

        public void _PlayDelayed(float delay)
        {
            if (!HasClip())
                return;
            primaryAudioSource.PlayDelayed(delay);
            scheduledPlayingAtDspTime = -1;
            _playStartTimeLocal = audioObjectTime + delay;
            startedPlayingAtTime = AudioController.systemTime + delay;
            _OnPlay();
        }

        public void _PlayScheduled(double dspTime)
        {
            if (!HasClip())
                return;
            scheduledPlayingAtDspTime = dspTime;
            double offset = dspTime - AudioSettings.dspTime;
            _playStartTimeLocal = audioObjectTime + offset;
            startedPlayingAtTime = AudioController.systemTime + offset;
            primaryAudioSource.PlayScheduled(dspTime);
            _OnPlay();
        }

        public void _OnPlay()
        {
            _isInactive = false;
            playCalledAtTime = audioObjectTime;
            _paused = _primaryAudioSourcePaused = _secondaryAudioSourcePaused = false;
            _primaryFader.Set0();
            _primaryFader.time = audioObjectTime;
        }

        // ---- stopping and fading ----

        public void Stop() { Stop(-1, 0); }
        public void Stop(float fadeOutLength) { Stop(fadeOutLength, 0); }

        public void Stop(float fadeOutLength, float startToFadeTime)
        {
            if (IsPaused(false))
            {
                fadeOutLength = 0;
                startToFadeTime = 0;
            }
            if (startToFadeTime > 0)
            {
                StartCoroutine(StopAfter(fadeOutLength, startToFadeTime));
                return;
            }
            _stopRequested = true;
            if (fadeOutLength < 0)
                fadeOutLength = subItem != null ? subItem.FadeOut : 0;
            if (fadeOutLength == 0 && startToFadeTime == 0)
            {
                _Stop();
                return;
            }
            FadeOut(fadeOutLength, startToFadeTime);
            if (IsSecondaryPlaying())
            {
                SwitchAudioSources();
                FadeOut(fadeOutLength, startToFadeTime);
                SwitchAudioSources();
            }
        }

        IEnumerator StopAfter(float fadeOutLength, float wait)
        {
            yield return new WaitForSeconds(wait);
            if (!_isInactive)
                Stop(fadeOutLength, 0);
        }

        public void _Stop()
        {
            _primaryFader.Set0();
            _secondaryFader.Set0();
            _primaryFader.time = _secondaryFader.time = audioObjectTime;
            primaryAudioSource.Stop();
            if (secondaryAudioSource != null)
                secondaryAudioSource.Stop();
            _paused = _primaryAudioSourcePaused = _secondaryAudioSourcePaused = false;
        }

        public void FadeOut(float fadeOutLength) { FadeOut(fadeOutLength, 0); }

        public void FadeOut(float fadeOutLength, float startToFadeTime)
        {
            if (fadeOutLength < 0)
                fadeOutLength = subItem != null ? subItem.FadeOut : 0;
            if (startToFadeTime > 0 || fadeOutLength > 0)
            {
                _primaryFader.FadeOut(fadeOutLength, startToFadeTime);
                return;
            }
            if (fadeOutLength == 0 && startToFadeTime == 0)
            {
                if (_shouldStopIfPrimaryFadedOut)
                    _Stop();
                else
                    _primaryFader.FadeOut(0, startToFadeTime);
            }
        }

        public void FadeIn(float fadeInTime)
        {
            if (_playStartTimeLocal > 0 && _playStartTimeLocal > audioObjectTime)
                _primaryFader.FadeIn(fadeInTime, _playStartTimeLocal, !_shouldStopIfPrimaryFadedOut);
            else
                _primaryFader.FadeIn(fadeInTime, audioObjectTime, !_shouldStopIfPrimaryFadedOut);
            _UpdateFadeVolume();
        }

        void _StartFadeOutIfNecessary()
        {
            if (subItem == null)
            {
                AudioKitLog.Warn(AudioKitTexts.NoSubItemToFade, gameObject.name);
                return;
            }
            if (_primaryFader.isFadingOutOrScheduled)
                return;
            if (subItem.FadeOut > 0 && audioTime > clipLength - subItem.FadeOut)
                FadeOut(subItem.FadeOut);
        }

        public void FinishSequence()
        {
            if (_finishSequence)
                return;
            AudioItem item = audioItem;
            if (item == null)
                return;
            switch (item.Loop)
            {
                case LoopMode.PlaySequenceAndLoopLast:
                case LoopMode.IntroLoopOutroSequence:
                    primaryAudioSource.loop = false;
                    _finishSequence = true;
                    break;
                case LoopMode.LoopSequence:
                case LoopMode.LoopSubitemAndSequence:
                    _finishSequence = true;
                    break;
            }
        }

        public void DestroyAudioObject()
        {
            if (IsPlaying())
                _Stop();
            ObjectPoolController.Destroy(gameObject);
            _isInactive = true;
        }

        // ---- pausing ----

        public virtual void Pause() { Pause(0); }

        public virtual void Pause(float fadeOutLength)
        {
            if (_paused)
                return;
            _paused = true;
            if (fadeOutLength > 0)
            {
                _pauseWithFadeOutRequested = true;
                FadeOut(fadeOutLength);
                StartCoroutine(PauseAfter(fadeOutLength, ++_pauseCoroutineCounter));
                return;
            }
            _PauseNow();
        }

        // Only the latest pause acts, and only while it is still wanted.
        IEnumerator PauseAfter(float wait, int counter)
        {
            yield return new WaitForSeconds(wait);
            if (_pauseWithFadeOutRequested && counter == _pauseCoroutineCounter)
                _PauseNow();
        }

        public virtual bool IsPaused(bool includeFadingOut)
        {
            if (!includeFadingOut && _pauseWithFadeOutRequested)
                return false;
            return _paused;
        }

        public void _PauseNow()
        {
            if (scheduledPlayingAtDspTime > 0)
            {
                _dspTimeRemainingAtPause = scheduledPlayingAtDspTime - AudioSettings.dspTime;
                primaryAudioSource.SetScheduledStartTime(kNeverDspTime);
            }
            _PauseAudioSources();
            if (_pauseWithFadeOutRequested)
            {
                _pauseWithFadeOutRequested = false;
                _primaryFader.Set0();
                _primaryFader.time = audioObjectTime;
            }
        }

        public void _PauseAudioSources()
        {
            if (primaryAudioSource.isPlaying)
            {
                _primaryAudioSourcePaused = true;
                primaryAudioSource.Pause();
            }
            if (IsSecondaryPlaying())
            {
                _secondaryAudioSourcePaused = true;
                secondaryAudioSource.Pause();
            }
        }

        public void Unpause() { Unpause(0); }
        public void UnPause() { Unpause(0); }
        public void UnPause(float fadeInLength) { Unpause(fadeInLength); }

        // A resume while the pause is still fading out removes that fade-out: otherwise it would
        // run to zero and, no pause being wanted any more, stop the sound. The fade-in runs while
        // the pause request still stands, since only then does it cancel the fade-out.
        public void Unpause(float fadeInLength)
        {
            if (!_paused)
                return;
            bool pauseWasFading = _pauseWithFadeOutRequested;
            _UnpauseNow();
            if (fadeInLength > 0)
                FadeIn(fadeInLength);
            else if (pauseWasFading)
                _primaryFader.FadeIn(0, audioObjectTime, true);
            _pauseWithFadeOutRequested = false;
        }

        public void _UnpauseNow()
        {
            _paused = false;
            if (secondaryAudioSource != null && _secondaryAudioSourcePaused)
                secondaryAudioSource.UnPause();
            if (_dspTimeRemainingAtPause > 0 && _primaryAudioSourcePaused)
            {
                double start = AudioSettings.dspTime + _dspTimeRemainingAtPause;
                RescheduleFromPause(start);
                startedPlayingAtTime = AudioController.systemTime + _dspTimeRemainingAtPause;
                _playStartTimeLocal = audioObjectTime + _dspTimeRemainingAtPause;
                scheduledPlayingAtDspTime = start;
                _dspTimeRemainingAtPause = -1;
            }
            else if (_primaryAudioSourcePaused)
            {
                primaryAudioSource.UnPause();
            }
            _primaryAudioSourcePaused = _secondaryAudioSourcePaused = false;
        }

        // Playing a paused source resumes it at once, whatever time is asked: the paused start is
        // dropped first, keeping the position the sound is to begin at.
        void RescheduleFromPause(double start)
        {
            float position = primaryAudioSource.time;
            primaryAudioSource.Stop();
            primaryAudioSource.time = position;
            primaryAudioSource.PlayScheduled(start);
        }

        protected void OnApplicationPause(bool paused) { _applicationPaused = paused; }
        public void SetApplicationPaused(bool paused) { _applicationPaused = paused; }

        // ---- per frame ----

        protected void Update()
        {
            if (_isInactive)
                return;
            if (!IsPaused(false))
            {
                audioObjectTime += AudioController.systemDeltaTime;
                _primaryFader.time = _secondaryFader.time = audioObjectTime;
            }
            if (scheduledPlayingAtDspTime > 0 && audioObjectTime > _playStartTimeLocal)
                scheduledPlayingAtDspTime = -1;
            if (IsPaused(false) || _applicationPaused)
            {
                _UpdateFadeVolume();
                return;
            }
            bool secondaryPlaying = IsSecondaryPlaying();
            if (!IsPrimaryPlaying() && !secondaryPlaying)
            {
                Finished();
                return;
            }
            if (!_stopRequested && _IsAudioLoopSequenceMode() && !secondaryPlaying && scheduledPlayingAtDspTime <= 0)
            {
                if (clipLength - audioTime < Mathf.Max(0, audioItem.LoopSequenceOverlap) + 1.0f)
                    _ScheduleNextInLoopSequence();
            }
            if (!primaryAudioSource.loop)
                NearTheEnd(secondaryPlaying);
            _UpdateFadeVolume();
        }

        void Finished()
        {
            if (!_stopRequested && completedDelegate != null)
                completedDelegate(this);
            bool giveBack = !IsPlaying();
            AudioController controller = AudioController._Primary();
            if (_isPlaylistTrack && controller != null)
                controller._NotifyPlaylistTrackCompleteleyPlayed(this);
            if (giveBack)
                DestroyAudioObject();
            else
                _UpdateFadeVolume();
        }

        void NearTheEnd(bool secondaryPlaying)
        {
            AudioController controller = AudioController._Primary();
            if (_isPlaylistTrack && controller != null && controller.crossfadePlaylist && audioTime > clipLength - controller.musicCrossFadeTime_Out)
            {
                controller._NotifyPlaylistTrackCompleteleyPlayed(this);
                return;
            }
            _StartFadeOutIfNecessary();
            if (secondaryPlaying)
            {
                SwitchAudioSources();
                _StartFadeOutIfNecessary();
                SwitchAudioSources();
            }
        }

        void _UpdateFadeVolume()
        {
            bool finished;
            float value = _EqualizePowerForCrossfading(_primaryFader.Get(out finished));
            if (finished)
            {
                if (_stopRequested)
                {
                    _Stop();
                    return;
                }
                if (!_IsAudioLoopSequenceMode())
                {
                    if (_shouldStopIfPrimaryFadedOut)
                        _Stop();
                    return;
                }
            }
            if (value != _volumeFromPrimaryFade)
            {
                _volumeFromPrimaryFade = value;
                _ApplyVolumePrimary();
            }
            if (secondaryAudioSource == null)
                return;
            bool secondaryFinished;
            float secondary = _EqualizePowerForCrossfading(_secondaryFader.Get(out secondaryFinished));
            if (secondaryFinished)
                secondaryAudioSource.Stop();
            else if (secondary != _volumeFromSecondaryFade)
            {
                _volumeFromSecondaryFade = secondary;
                _ApplyVolumeSecondary();
            }
        }

        // ---- loop sequences ----

        bool _IsAudioLoopSequenceMode()
        {
            AudioItem item = audioItem;
            if (item == null)
                return false;
            switch (item.Loop)
            {
                case LoopMode.LoopSequence:
                case LoopMode.LoopSubitemAndSequence:
                    return true;
                case LoopMode.PlaySequenceAndLoopLast:
                case LoopMode.IntroLoopOutroSequence:
                    return !primaryAudioSource.loop;
                default:
                    return false;
            }
        }

        bool _ScheduleNextInLoopSequence()
        {
            AudioItem item = audioItem;
            int count = item.LoopSequenceCount >= 1 ? item.LoopSequenceCount : item.subItems.Length;
            if (_finishSequence && !(item.Loop == LoopMode.IntroLoopOutroSequence && _loopSequenceCounter == count - 2))
                return false;
            if (item.LoopSequenceCount >= 1 && _loopSequenceCounter + 1 >= item.LoopSequenceCount)
                return false;
            if (_audioController == null)
                return false;
            double gap = item.LoopSequenceRandomDelay > 0 ? VuzerAroved.Random.Range(0, item.LoopSequenceRandomDelay) : 0;
            double start = AudioSettings.dspTime + (clipLength - audioTime) + gap - item.LoopSequenceOverlap;
            SwitchAudioSources();
            isPlayedAsMusic = false;
            _audioController.PlayAudioItem(item, _volumeFromScriptCall, Vector3.zero, null, 0, 0, false, this, start, false);
            int before = _loopSequenceCounter++;
            if (item.Loop == LoopMode.PlaySequenceAndLoopLast && count <= before + 2)
                primaryAudioSource.loop = true;
            if (item.Loop == LoopMode.IntroLoopOutroSequence && !_finishSequence && count <= before + 3)
                primaryAudioSource.loop = true;
            return true;
        }

        // ---- sources ----

        public void SwitchAudioSources()
        {
            if (secondaryAudioSource == null)
                _CreateSecondAudioSource();
            _SwitchValues(ref primaryAudioSource, ref secondaryAudioSource);
            _SwitchValues(ref _primaryFader, ref _secondaryFader);
            _SwitchValues(ref subItem, ref _subItemSecondary);
            _SwitchValues(ref _volumeFromPrimaryFade, ref _volumeFromSecondaryFade);
        }

        public void _CreateSecondAudioSource()
        {
            AudioSource primary = primaryAudioSource;
            AudioSource second = gameObject.AddComponent<AudioSource>();
            second.rolloffMode = primary.rolloffMode;
            second.minDistance = primary.minDistance;
            second.maxDistance = primary.maxDistance;
            second.dopplerLevel = primary.dopplerLevel;
            second.spread = primary.spread;
            second.spatialBlend = primary.spatialBlend;
            second.velocityUpdateMode = primary.velocityUpdateMode;
            second.ignoreListenerVolume = primary.ignoreListenerVolume;
            second.priority = primary.priority;
            second.bypassEffects = primary.bypassEffects;
            second.ignoreListenerPause = primary.ignoreListenerPause;
            second.playOnAwake = false;
            secondaryAudioSource = second;
        }

        public static void _SwitchValues<T>(ref T a, ref T b)
        {
            T swap = a;
            a = b;
            b = swap;
        }
    }
}
