using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using TolvarEngine;
using VuzerAroved;

namespace AudioKit
{
    // The controller's services over sounds already playing (stop, pause, resume by ID, category
    // or all), volumes and the sound mute, run-time editing of categories and items, the
    // listener, and clips loaded from their references.
    public partial class AudioController
    {
        // ---- playing objects ----

        public static List<AudioObject> GetPlayingAudioObjects(bool includePausedAudio)
        {
            List<AudioObject> playing = new List<AudioObject>();
            foreach (AudioObject audioObject in RegisteredComponentController.GetAllOfType<AudioObject>())
                if (audioObject != null && (audioObject.IsPlaying() || (includePausedAudio && audioObject.IsPaused(true))))
                    playing.Add(audioObject);
            return playing;
        }

        public static List<AudioObject> GetPlayingAudioObjects(string audioID, bool includePausedAudio)
        {
            return GetPlayingAudioObjects(includePausedAudio).FindAll(o => o.audioID == audioID);
        }

        public static List<AudioObject> GetPlayingAudioObjectsInCategory(string categoryName, bool includePausedAudio)
        {
            return GetPlayingAudioObjects(includePausedAudio).FindAll(o => o.DoesBelongToCategory(categoryName));
        }

        public static int GetPlayingAudioObjectsCount(string audioID, bool includePausedAudio)
        {
            return GetPlayingAudioObjects(audioID, includePausedAudio).Count;
        }

        public static bool IsPlaying(string audioID) { return GetPlayingAudioObjectsCount(audioID, false) > 0; }

        // ---- stop, pause, resume ----

        public static bool Stop(string audioID) { return Stop(audioID, -1); }

        public static bool Stop(string audioID, float fadeOutLength)
        {
            if (GetAudioItem(audioID) == null)
            {
                AudioKitLog.Warn(AudioKitTexts.UnknownAudioID, audioID);
                return false;
            }
            List<AudioObject> playing = GetPlayingAudioObjects(audioID, false);
            foreach (AudioObject audioObject in playing)
                audioObject.Stop(fadeOutLength >= 0 ? fadeOutLength : -1);
            return playing.Count > 0;
        }

        public static void StopAll() { StopAll(-1); }

        public static void StopAll(float fadeOutLength)
        {
            _StopMusic(fadeOutLength);
            foreach (AudioObject audioObject in GetPlayingAudioObjects(false))
                audioObject.Stop(fadeOutLength);
        }

        public static void PauseAll(float fadeOutLength)
        {
            _PauseMusic(fadeOutLength);
            foreach (AudioObject audioObject in GetPlayingAudioObjects(false))
                audioObject.Pause(fadeOutLength);
        }

        // A disabled music stays paused while everything else resumes.
        public static void UnpauseAll(float fadeInLength)
        {
            UnpauseMusic(fadeInLength);
            AudioController primary = _Primary();
            AudioObject music = _currentMusic;
            foreach (AudioObject audioObject in GetPlayingAudioObjects(true))
            {
                if (!audioObject.IsPaused(true))
                    continue;
                if (audioObject == music && primary != null && !primary._musicEnabled)
                    continue;
                audioObject.Unpause(fadeInLength);
            }
        }

        static bool IsMusicInCategory(string categoryName)
        {
            AudioObject music = _currentMusic;
            return music != null && music.category != null && music.category.Name == categoryName;
        }

        public static void StopCategory(string categoryName, float fadeOut)
        {
            if (IsMusicInCategory(categoryName))
                StopMusic(fadeOut);
            foreach (AudioObject audioObject in GetPlayingAudioObjectsInCategory(categoryName, false))
                audioObject.Stop(fadeOut);
        }

        public static void PauseCategory(string categoryName, float fadeOut)
        {
            if (IsMusicInCategory(categoryName))
                PauseMusic(fadeOut);
            foreach (AudioObject audioObject in GetPlayingAudioObjectsInCategory(categoryName, false))
                audioObject.Pause(fadeOut);
        }

        public static void UnpauseCategory(string categoryName, float fadeIn)
        {
            if (IsMusicInCategory(categoryName))
                UnpauseMusic(fadeIn);
            foreach (AudioObject audioObject in GetPlayingAudioObjectsInCategory(categoryName, true))
                if (audioObject.IsPaused(true))
                    audioObject.Unpause(fadeIn);
        }

        // ---- volumes and mute ----

        public float Volume
        {
            get { return _volume; }
            set
            {
                if (value == _volume)
                    return;
                _volume = value;
                _ApplyVolumeChange();
            }
        }

        public bool soundMuted
        {
            get { return _soundMuted; }
            set
            {
                _soundMuted = value;
                _ApplyVolumeChange();
            }
        }

        public bool DisableAudio
        {
            get { return _audioDisabled; }
            set
            {
                if (value != _audioDisabled)
                    _audioDisabled = value;
            }
        }

        public static void SetGlobalVolume(float volume)
        {
            AudioController primary = Instance;
            if (primary == null)
                return;
            primary.Volume = volume;
            if (primary._additionalAudioControllers == null)
                return;
            foreach (AudioController additional in primary._additionalAudioControllers)
                if (additional != null)
                    additional.Volume = volume;
        }

        public static float GetGlobalVolume()
        {
            AudioController primary = Instance;
            return primary != null ? primary._volume : 0;
        }

        public static void MuteSound(bool mute)
        {
            AudioController primary = Instance;
            if (primary != null)
                primary.soundMuted = mute;
        }

        public static bool IsSoundMuted()
        {
            AudioController primary = Instance;
            return primary != null && primary._soundMuted;
        }

        public void _ApplyVolumeChange()
        {
            foreach (AudioObject audioObject in GetPlayingAudioObjects(true))
                audioObject._ApplyVolumeBoth();
        }

        // ---- categories and items ----

        public AudioCategory _GetCategory(string categoryName)
        {
            foreach (AudioCategory category in Categories)
                if (category.Name == categoryName)
                    return category;
            return null;
        }

        public static AudioCategory GetCategory(string categoryName)
        {
            AudioController primary = Instance;
            if (primary == null)
                return null;
            AudioCategory found = primary._GetCategory(categoryName);
            if (found != null || primary._additionalAudioControllers == null)
                return found;
            foreach (AudioController additional in primary._additionalAudioControllers)
            {
                found = additional != null ? additional._GetCategory(categoryName) : null;
                if (found != null)
                    return found;
            }
            return null;
        }

        // The name may exist in the primary controller and in sound banks: every one changes.
        public static void SetCategoryVolume(string categoryName, float volume)
        {
            AudioController primary = Instance;
            if (primary == null)
                return;
            bool found = false;
            foreach (AudioController holder in primary.AllControllers())
            {
                AudioCategory category = holder._GetCategory(categoryName);
                if (category == null)
                    continue;
                category.Volume = volume;
                found = true;
            }
            if (!found)
                AudioKitLog.Warn(AudioKitTexts.UnknownCategory, categoryName);
        }

        public static float GetCategoryVolume(string categoryName)
        {
            AudioCategory category = GetCategory(categoryName);
            if (category != null)
                return category.Volume;
            AudioKitLog.Warn(AudioKitTexts.UnknownCategory, categoryName);
            return 0;
        }

        IEnumerable<AudioController> AllControllers()
        {
            yield return this;
            if (_additionalAudioControllers == null)
                yield break;
            foreach (AudioController additional in _additionalAudioControllers)
                if (additional != null)
                    yield return additional;
        }

        public static AudioCategory NewCategory(string categoryName)
        {
            AudioController primary = Instance;
            AudioCategory category = new AudioCategory(primary) { Name = categoryName };
            ArrayHelper.AddArrayElement(ref primary.Categories, category);
            primary._categoriesValidated = false;
            return category;
        }

        public static void RemoveCategory(string categoryName)
        {
            AudioController primary = Instance;
            int index = Array.FindIndex(primary.Categories, c => c.Name == categoryName);
            if (index < 0)
            {
                AudioKitLog.Error(AudioKitTexts.UnknownCategory, categoryName);
                return;
            }
            List<AudioCategory> kept = new List<AudioCategory>(primary.Categories);
            kept.RemoveAt(index);
            primary.Categories = kept.ToArray();
            primary._categoriesValidated = false;
        }

        public static void AddToCategory(AudioCategory category, AudioItem audioItem)
        {
            ArrayHelper.AddArrayElement(ref category.AudioItems, audioItem);
            AudioController primary = Instance;
            if (primary != null)
                primary._categoriesValidated = false;
        }

        public static AudioItem AddToCategory(AudioCategory category, AudioClip audioClip, string audioID)
        {
            AudioItem item = new AudioItem { Name = audioID };
            item.subItems = new[] { new AudioSubItem { Clip = audioClip } };
            AddToCategory(category, item);
            return item;
        }

        public static bool RemoveAudioItem(string audioID)
        {
            AudioController primary = Instance;
            AudioItem item = primary._GetAudioItem(audioID);
            if (item == null || item.category == null)
                return false;
            int index = item.category._GetIndexOf(item);
            if (index < 0)
                return false;
            List<AudioItem> kept = new List<AudioItem>(item.category.AudioItems);
            kept.RemoveAt(index);
            item.category.AudioItems = kept.ToArray();
            if (primary._categoriesValidated)
                primary._audioItems.Remove(audioID);
            return true;
        }

        public static float GetAudioItemMaxDistance(string audioID)
        {
            AudioItem item = GetAudioItem(audioID);
            if (item.OverrideDistances)
                return item.MaxDistance;
            AudioCategory category = item.category;
            GameObject prefab = category.AudioObjectPrefab != null ? category.AudioObjectPrefab : category.audioController.AudioObjectPrefab;
            return prefab.GetComponent<AudioSource>().maxDistance;
        }

        // The sounds keep playing when the object they were attached to goes away.
        public static void DetachAllAudios(GameObject gameObject)
        {
            foreach (Component found in gameObject.GetComponentsInChildren(typeof(AudioObject), true))
                found.transform.SetParent(null);
        }

        public static AudioListener GetCurrentAudioListener()
        {
            AudioController primary = _Primary();
            AudioListener cached = primary != null ? primary._currentAudioListener : null;
            if (cached != null)
                return cached;
            AudioListener found = (AudioListener)FindObjectOfType(typeof(AudioListener));
            if (primary != null)
                primary._currentAudioListener = found;
            return found;
        }

        // ---- clips loaded from references ----

        public void LoadAllAudioClipRDatas() { StartCoroutine(LoadAllAudioClipRDatas_Internal()); }

        public IEnumerator LoadAllAudioClipRDatas_Internal()
        {
            foreach (AudioCategory category in Categories)
            {
                if (category.AudioItems == null)
                    continue;
                foreach (AudioItem item in category.AudioItems)
                {
                    IEnumerator loading = LoadSubItemClips(item);
                    while (loading.MoveNext())
                        yield return loading.Current;
                }
            }
        }

        public void LoadAudioClipRData(string audioID) { StartCoroutine(LoadAudioClipRData_Internal(audioID)); }

        public static IEnumerator LoadAudioClipRData_Internal(string audioID)
        {
            return LoadSubItemClips(GetAudioItem(audioID));
        }

        // One sub-item after the other; a reference that cannot be loaded leaves the sub-item
        // without clip.
        static IEnumerator LoadSubItemClips(AudioItem item)
        {
            if (item == null || item.subItems == null)
                yield break;
            foreach (AudioSubItem subItem in item.subItems)
            {
                if (subItem == null || subItem.Clip != null || RData.IsNullOrEmpty(subItem.ClipRData))
                    continue;
                yield return subItem.ClipRData.Load();
                subItem.Clip = subItem.ClipRData.target as AudioClip;
                subItem.ClipRData.Dispose();
            }
        }

        public void UnloadAllAudioClips()
        {
            foreach (AudioCategory category in Categories)
                category.UnloadAllAudioClips();
        }

        [ContextMenu("Output ESoundId")]
        public void OutputESoundId()
        {
            if (Categories.Length == 0)
            {
                AudioKitLog.Log.Info(AudioKitTexts.NoCategoriesToOutput);
                return;
            }
            AudioCategory category = Categories[_currentInspectorSelection.currentCategoryIndex];
            StringBuilder text = new StringBuilder();
            foreach (AudioItem item in category.AudioItems)
            {
                string itemName = item != null ? item.Name : string.Empty;
                text.Append(itemName == AudioKitTexts.ReservedItemName ? AudioKitTexts.ReservedItemReplacement : itemName);
                text.Append(AudioKitTexts.ESoundIdSeparator);
            }
            AudioKitLog.Log.Info(text.ToString());
        }
    }
}
