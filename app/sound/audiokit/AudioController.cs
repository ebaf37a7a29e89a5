using System;
using System.Collections.Generic;
using App;
using TolvarEngine;
using VuzerAroved;

namespace AudioKit
{
    // Everything in the kit plays through here. One controller is the primary one (the
    // singleton); additional ones (sound banks) join it while enabled, and the primary one looks
    // audio IDs up in the categories of all of them. The static operations act on the primary
    // controller. This file: fields, wake-up, the kit's clock, the audio-ID dictionary and the
    // play path. Main thread only.
    public partial class AudioController : SingletonRezuZarozuzer<AudioController>
    {
        [Serializable]
        public class CurrentInspectorSelection
        {
            public int currentCategoryIndex;
        }

        public GameObject AudioObjectPrefab;
        public bool KeepAcrossScenes = false;
        public bool UnloadClipsOnDestroy = false;
        public bool UseObjectPool = true;
        public bool PlayWithZeroVolume = false;
        public bool EqualPowerFades = false;
        public float musicCrossFadeTime = 0;
        public bool separateCrossFadeTimes = false;
        [SerializeField] float _musicCrossFadeTime_In = 0;
        [SerializeField] float _musicCrossFadeTime_Out = 0;
        public AudioCategory[] Categories = new AudioCategory[0];
        public string[] musicPlaylist;
        public bool loopPlaylist = false;
        public bool shufflePlaylist = false;
        public bool crossfadePlaylist = false;
        public float playlistTrackDelay = 1.0f;
        [NonSerialized] AudioListener _currentAudioListener;
        [SerializeField] bool _musicEnabled = true;
        [SerializeField] bool _soundMuted = false;
        [NonSerialized] bool _categoriesValidated;
        [SerializeField] bool _isAdditionalAudioController = false;
        [SerializeField] bool _audioDisabled = false;
        [NonSerialized] Dictionary<string, AudioItem> _audioItems;
        [SerializeField] float _volume = 1.0f;
        [NonSerialized] List<AudioController> _additionalAudioControllers;
        public CurrentInspectorSelection _currentInspectorSelection = new CurrentInspectorSelection();

        static double _systemTime;
        static double _lastSystemTime = -1.0;
        static double _systemDeltaTime = -1.0;

        public AudioController() { SetSingletonType(typeof(AudioController)); }

        // The primary controller without searching or logging (none while it does not exist).
        internal static AudioController _Primary()
        {
            AudioController primary = DerudSingleton<AudioController>.Instance;
            return primary != null ? primary : null;
        }

        public override bool isSingletonObject { get { return !_isAdditionalAudioController; } }

        public bool isAdditionalAudioController
        {
            get { return _isAdditionalAudioController; }
            set { _isAdditionalAudioController = value; }
        }

        // ---- the kit's clock ----

        public static double systemTime { get { return _systemTime; } }
        public static double systemDeltaTime { get { return _systemDeltaTime; } }

        public static bool isOdd(int value) { return (value & 1) != 0; }

        // Wall-clock time since launch, not the engine's scaled time. A step longer than the
        // engine's longest frame (a suspended application) or a step backwards (the wall clock
        // set back) is a stall: the kit's clock stays, so no fade or pause jumps or runs back.
        static void _UpdateSystemTime()
        {
            double now = SystemTime.timeSinceLaunch;
            if (_lastSystemTime >= 0)
            {
                double delta = now - _lastSystemTime;
                _systemDeltaTime = delta;
                if (delta >= 0 && delta <= Time.maximumDeltaTime + 0.01)
                    _systemTime += delta;
                else
                    _systemDeltaTime = 0;
            }
            else
            {
                _systemDeltaTime = 0;
                _systemTime = 0;
            }
            _lastSystemTime = now;
        }

        // ---- wake-up and joining ----

        protected override void Awake()
        {
            base.Awake();
            if (!_isAdditionalAudioController)
                AwakeSingleton();
        }

        protected void OnEnable()
        {
            if (_isAdditionalAudioController)
                RegisterWithPrimary();
            else
                AwakeSingleton();
        }

        protected void OnDisable()
        {
            if (!_isAdditionalAudioController)
                return;
            AudioController primary = _Primary();
            if (primary != null)
                primary._UnregisterAdditional(this);
        }

        protected override void OnDestroy()
        {
            if (UnloadClipsOnDestroy)
                UnloadAllAudioClips();
            base.OnDestroy();
        }

        protected void Update()
        {
            if (!_isAdditionalAudioController)
                _UpdateSystemTime();
        }

        // Also the answer to the singleton's once-per-process wake-up message; running it again
        // is harmless (preloading stops at the preload count, the dictionary is built once).
        protected void AwakeSingleton()
        {
            _UpdateSystemTime();
            if (KeepAcrossScenes)
                DontDestroyOnLoad(gameObject);
            if (AudioObjectPrefab == null)
                AudioKitLog.Error(AudioKitTexts.NoAudioObjectPrefab, name);
            else
                _ValidateAudioObjectPrefab(AudioObjectPrefab);
            if (!_categoriesValidated)
            {
                InitializeAudioItems();
                _categoriesValidated = true;
            }
            if (_playlistPlayed == null)
            {
                _playlistPlayed = new List<int>();
                _isPlaylistPlaying = false;
            }
        }

        void _ValidateAudioObjectPrefab(GameObject prefab)
        {
            if (UseObjectPool)
            {
                if (prefab.GetComponent<PoolableObject>() == null)
                    AudioKitLog.Warn(AudioKitTexts.PrefabNotPoolable, prefab.name);
                else
                    ObjectPoolController.Preload(prefab);
            }
            if (prefab.GetComponent<AudioObject>() == null)
                AudioKitLog.Error(AudioKitTexts.PrefabWithoutAudioObject, prefab.name);
        }

        void RegisterWithPrimary()
        {
            AudioController primary = _Primary();
            if (primary == null || primary == this)
                return;
            if (primary._additionalAudioControllers == null)
                primary._additionalAudioControllers = new List<AudioController>();
            primary._additionalAudioControllers.Add(this);
            primary._categoriesValidated = false;
            foreach (AudioCategory category in Categories)
            {
                AudioCategory same = primary._GetCategory(category.Name);
                if (same != null)
                    category.Volume = same.Volume;
            }
        }

        void _UnregisterAdditional(AudioController additional)
        {
            if (_additionalAudioControllers == null)
            {
                AudioKitLog.Warn(AudioKitTexts.AdditionalNeverRegistered, additional.name);
                return;
            }
            _additionalAudioControllers.Remove(additional);
            _categoriesValidated = false;
        }

        // ---- the audio-ID dictionary ----

        public void InitializeAudioItems()
        {
            if (_isAdditionalAudioController)
                return;
            _audioItems = new Dictionary<string, AudioItem>();
            _InitializeAudioItems(this);
            if (_additionalAudioControllers == null)
                return;
            foreach (AudioController additional in _additionalAudioControllers)
                if (additional != null)
                    _InitializeAudioItems(additional);
        }

        void _InitializeAudioItems(AudioController holder)
        {
            foreach (AudioCategory category in holder.Categories)
            {
                category.audioController = holder;
                category._AnalyseAudioItems(_audioItems);
                if (category.AudioObjectPrefab != null)
                    _ValidateAudioObjectPrefab(category.AudioObjectPrefab);
            }
        }

        public void _InvalidateCategories() { _categoriesValidated = false; }

        public void _ValidateCategories()
        {
            if (_categoriesValidated)
                return;
            InitializeAudioItems();
            _categoriesValidated = true;
        }

        public AudioItem _GetAudioItem(string audioID)
        {
            _ValidateCategories();
            AudioItem item;
            return audioID != null && _audioItems.TryGetValue(audioID, out item) ? item : null;
        }

        public static AudioItem GetAudioItem(string audioID)
        {
            AudioController primary = Instance;
            return primary != null ? primary._GetAudioItem(audioID) : null;
        }

        public static bool IsValidAudioID(string audioID) { return GetAudioItem(audioID) != null; }

        public AudioController _GetAudioController(AudioSubItem subItem)
        {
            if (subItem.item != null && subItem.item.category != null && subItem.item.category.audioController != null)
                return subItem.item.category.audioController;
            return this;
        }

        // ---- play forms ----

        static bool ListenerPlace(out Vector3 place)
        {
            AudioListener listener = GetCurrentAudioListener();
            if (listener == null)
            {
                AudioKitLog.Warn(AudioKitTexts.NoListener);
                place = Vector3.zero;
                return false;
            }
            place = listener.transform.position + listener.transform.forward;
            return true;
        }

        public static AudioObject Play(string audioID) { return Play(audioID, 1, 0, 0); }

        public static AudioObject Play(string audioID, float volume, float delay, float startTime)
        {
            Vector3 place;
            if (!ListenerPlace(out place))
                return null;
            return Play(audioID, place, null, volume, delay, startTime);
        }

        public static AudioObject Play(string audioID, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime)
        {
            AudioController primary = Instance;
            return primary != null ? primary._PlayEx(audioID, volume, worldPosition, parent, delay, startTime, false, 0, null, false) : null;
        }

        public static AudioObject Play(string audioID, Vector3 worldPosition, Transform parent) { return Play(audioID, worldPosition, parent, 1, 0, 0); }

        public static AudioObject Play(string audioID, Transform parent) { return Play(audioID, parent, 1, 0, 0); }

        public static AudioObject Play(string audioID, Transform parent, float volume, float delay, float startTime)
        {
            return Play(audioID, parent.position, parent, volume, delay, startTime);
        }

        public static AudioObject PlayScheduled(string audioID, double dspTime, Vector3 worldPosition, Transform parent, float volume, float startTime)
        {
            AudioController primary = Instance;
            return primary != null ? primary._PlayEx(audioID, volume, worldPosition, parent, 0, startTime, false, dspTime, null, false) : null;
        }

        public static AudioObject PlayAfter(string audioID, AudioObject playingObject, double extraDspTime, float volume, float startTime)
        {
            double start = AudioSettings.dspTime;
            if (playingObject.IsPlaying())
                start += playingObject.clipLength - playingObject.audioTime;
            start += extraDspTime;
            Transform placed = playingObject.transform;
            return PlayScheduled(audioID, start, placed.position, placed.parent, volume, startTime);
        }

        public AudioObject _PlayAsSound(string audioID, float volume, Vector3 worldPosition, Transform parent, float delay, float startTime, bool withoutObject, double dspTime, AudioObject existingObject)
        {
            return _PlayEx(audioID, volume, worldPosition, parent, delay, startTime, withoutObject, dspTime, existingObject, false);
        }

        public AudioObject _PlayAsMusic(string audioID, float volume, Vector3 worldPosition, Transform parent, float delay, float startTime, bool withoutObject, double dspTime, AudioObject existingObject)
        {
            return _PlayEx(audioID, volume, worldPosition, parent, delay, startTime, withoutObject, dspTime, existingObject, true);
        }

        // ---- the play path ----

        public AudioObject _PlayEx(string audioID, float volume, Vector3 worldPosition, Transform parent, float delay, float startTime,
                                   bool withoutObject, double dspTime, AudioObject existingObject, bool isPlayedAsMusic)
        {
            if (_audioDisabled)
                return null;
            AudioItem item = _GetAudioItem(audioID);
            if (item == null)
            {
                AudioKitLog.Warn(AudioKitTexts.UnknownAudioID, audioID);
                return null;
            }
            // Scheduled requests are never dropped: they are placed in time on purpose.
            if (dspTime == 0 && item._lastPlayedTime > 0 && systemTime - item._lastPlayedTime < item.MinTimeBetweenPlays)
                return null;
            if (item.MaxInstanceCount > 0)
                _MakeRoomForInstance(item);
            return PlayAudioItem(item, volume, worldPosition, parent, delay, startTime, withoutObject, existingObject, dspTime, isPlayedAsMusic);
        }

        // At the limit the oldest sound not already fading out fades over 0.2 s; past it (all
        // sub-items at once) the oldest is cut at once, fading or not.
        static void _MakeRoomForInstance(AudioItem item)
        {
            List<AudioObject> playing = GetPlayingAudioObjects(item.Name, false);
            int count = playing.Count;
            if (count < item.MaxInstanceCount)
                return;
            bool exactly = count == item.MaxInstanceCount;
            AudioObject oldest = null;
            foreach (AudioObject candidate in playing)
            {
                if (exactly && candidate.isFadingOutOrScheduled)
                    continue;
                if (oldest == null || candidate.startedPlayingAtTime < oldest.startedPlayingAtTime)
                    oldest = candidate;
            }
            if (oldest != null)
                oldest.Stop(exactly ? 0.2f : 0);
        }

        public AudioObject PlayAudioItem(AudioItem item, float volume, Vector3 worldPosition, Transform parent, float delay, float startTime,
                                         bool withoutObject, AudioObject existingObject, double dspTime, bool isPlayedAsMusic)
        {
            item._lastPlayedTime = systemTime;
            AudioSubItem[] chosen = _ChooseSubItems(item, existingObject);
            if (chosen == null || chosen.Length == 0)
                return null;
            AudioObject last = null;
            foreach (AudioSubItem subItem in chosen)
            {
                if (subItem == null)
                    continue;
                AudioObject played = PlayAudioSubItem(subItem, volume, worldPosition, parent, delay, startTime, withoutObject, existingObject, dspTime, isPlayedAsMusic);
                if (played == null)
                    continue;
                last = played;
                played.audioID = item.Name;
                if (item.OverrideDistances)
                    _OverrideDistances(played, item);
            }
            return last;
        }

        static void _OverrideDistances(AudioObject played, AudioItem item)
        {
            AudioSource primary = played.primaryAudioSource;
            played._savedMinDistance = primary.minDistance;
            played._savedMaxDistance = primary.maxDistance;
            primary.minDistance = item.MinDistance;
            primary.maxDistance = item.MaxDistance;
            if (played.secondaryAudioSource != null)
            {
                played.secondaryAudioSource.minDistance = item.MinDistance;
                played.secondaryAudioSource.maxDistance = item.MaxDistance;
            }
        }

        public AudioObject PlayAudioSubItem(AudioSubItem subItem, float volume, Vector3 worldPosition, Transform parent, float delay, float startTime,
                                            bool withoutObject, AudioObject existingObject, double dspTime, bool isPlayedAsMusic)
        {
            AudioItem item = subItem.item;
            if (subItem.SubItemType == AudioSubItemType.Item)
            {
                if (string.IsNullOrEmpty(subItem.ReferencedAudioID))
                {
                    AudioKitLog.Warn(AudioKitTexts.EmptyReference, item != null ? item.Name : string.Empty);
                    return null;
                }
                return _PlayEx(subItem.ReferencedAudioID, volume, worldPosition, parent, delay, startTime, withoutObject, dspTime, existingObject, false);
            }
            // Only a reference already loaded gives its clip: asking an unloaded one for its
            // target would load it synchronously, stalling the main thread in the middle of a play.
            if (subItem.Clip == null && !RData.IsNullOrEmpty(subItem.ClipRData) && subItem.ClipRData.IsLoaded)
                subItem.Clip = subItem.ClipRData.target as AudioClip;
            if (subItem.Clip == null)
                return null;

            float played = _PlayVolume(subItem, item, volume);
            AudioCategory category = item.category;
            float effective = played * (category != null ? category.VolumeTotal : 1.0f);
            AudioController responsible = _GetAudioController(subItem);
            if (!responsible.PlayWithZeroVolume && (effective <= 0 || _volume <= 0))
                return null;

            GameObject prefab = category != null && category.AudioObjectPrefab != null ? category.AudioObjectPrefab
                : responsible.AudioObjectPrefab != null ? responsible.AudioObjectPrefab : AudioObjectPrefab;
            if (withoutObject)
            {
                prefab.GetComponent<AudioSource>().PlayOneShot(subItem.Clip, AudioObject.TransformVolume(effective));
                return null;
            }
            AudioObject audioObject = existingObject ?? _NewAudioObject(prefab, item, responsible, worldPosition, parent);
            if (audioObject == null)
                return null;
            audioObject.subItem = subItem;
            if (existingObject == null)
                audioObject._lastChosenSubItemIndex = item._lastChosen;

            _SetUpSource(audioObject, subItem, item, ref startTime);
            audioObject._volumeExcludingCategory = played;
            audioObject._volumeFromScriptCall = volume;
            audioObject.category = category;
            audioObject.isPlayedAsMusic = isPlayedAsMusic;
            audioObject._ApplyVolumePrimary();
            _ApplyRandomPitch(audioObject, subItem, item);
            _Start(audioObject, subItem, item, delay, dspTime);
            if (subItem.FadeIn > 0)
                audioObject.FadeIn(subItem.FadeIn);
            return audioObject;
        }

        // Sub-item x item x caller, with the random spread of both, kept within 0..1.
        static float _PlayVolume(AudioSubItem subItem, AudioItem item, float volume)
        {
            float played = subItem.Volume * item.Volume * volume;
            if (subItem.RandomVolume != 0 || item.RandomVolume != 0)
            {
                float spread = subItem.RandomVolume + item.RandomVolume;
                played = Mathf.Clamp01(played + VuzerAroved.Random.Range(-spread, spread));
            }
            return played;
        }

        static AudioObject _NewAudioObject(GameObject prefab, AudioItem item, AudioController responsible, Vector3 worldPosition, Transform parent)
        {
            GameObject instance;
            if (item.DestroyOnLoad && responsible.UseObjectPool)
                instance = ObjectPoolController.Instantiate(prefab, worldPosition, Quaternion.identity);
            else
            {
                instance = ObjectPoolController.InstantiateWithoutPool(prefab, worldPosition, Quaternion.identity);
                if (!item.DestroyOnLoad)
                    DontDestroyOnLoad(instance);
            }
            if (parent != null)
                instance.transform.SetParent(parent);
            return instance.GetComponent<AudioObject>();
        }

        static void _SetUpSource(AudioObject audioObject, AudioSubItem subItem, AudioItem item, ref float startTime)
        {
            AudioSource source = audioObject.primaryAudioSource;
            source.clip = subItem.Clip;
            audioObject.gameObject.name = AudioKitTexts.AudioObjectNamePrefix + subItem.Clip.name;
            source.pitch = AudioObject.TransformPitch(subItem.PitchShift);
            source.panStereo = subItem.Pan;
            if (subItem.RandomStartPosition)
                startTime = VuzerAroved.Random.Range(0, audioObject.clipLength);
            source.time = startTime + subItem.ClipStartTime;
            source.loop = item.Loop == LoopMode.LoopSubitem || item.Loop == LoopMode.LoopSubitemAndSequence;
        }

        static void _ApplyRandomPitch(AudioObject audioObject, AudioSubItem subItem, AudioItem item)
        {
            if (subItem.RandomPitch == 0 && item.RandomPitch == 0)
                return;
            float spread = subItem.RandomPitch + item.RandomPitch;
            audioObject.primaryAudioSource.pitch *= AudioObject.TransformPitch(VuzerAroved.Random.Range(-spread, spread));
        }

        // Loop sequences always run on the DSP clock, so each next sub-item joins sample-exactly.
        static void _Start(AudioObject audioObject, AudioSubItem subItem, AudioItem item, float delay, double dspTime)
        {
            if (subItem.RandomDelay > 0)
                delay += VuzerAroved.Random.Range(0, subItem.RandomDelay);
            if (dspTime <= 0 && item.Loop == LoopMode.LoopSequence)
                dspTime = AudioSettings.dspTime;
            if (dspTime > 0)
                audioObject._PlayScheduled(dspTime + delay + subItem.Delay + item.Delay);
            else
                audioObject._PlayDelayed(delay + subItem.Delay + item.Delay);
        }
    }
}
