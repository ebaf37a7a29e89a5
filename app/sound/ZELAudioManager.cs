using System;
using System.Collections;
using System.Globalization;
using AppMovie;
using AudioKit;
using TolvarEngine;
using VuzerAroved;

namespace AppSound
{
    // Turns a stored sound reference (an EAudioType and its path) into one sample buffer,
    // LoadedAudio, for the export, the frame-duration rule and the edit screens, and applies the
    // saved volumes to the bank categories. One load at a time: callers start LoadAudioInfo,
    // wait for it and read LoadedAudio at once. Main thread only.
    public class ZELAudioManager : MonoSingleton<ZELAudioManager>
    {
        // The bank prefabs themselves: their item tables are read, never instantiated.
        public AudioController QuarrowSoundBank;
        public AudioController QuarrowMusicBank;

        public RawSoundInfo LoadedAudio { get; private set; }
        public string LastLoadError;

        protected override void Init() { }

        void Start() { SetVolumes(); }

        // The sound volume governs the interface and franchise sounds, the music volume the
        // app's and the franchise music; the order is the one the categories were made in.
        public void SetVolumes()
        {
            SettingsSave settings = SettingsManager.Instance.Settings;
            AudioManager manager = MonoSingleton<AudioManager>.Instance;
            if (settings == null || manager == null)
                return;
            manager.SetCategoryVolume(ESoundCategory.Interface.ToString(), settings.SoundVolume);
            manager.SetCategoryVolume(ESoundCategory.FranchiseSounds.ToString(), settings.SoundVolume);
            manager.SetCategoryVolume(ESoundCategory.FranchisePreviewMusic.ToString(), settings.MusicVolume);
            manager.SetCategoryVolume(ESoundCategory.FranchiseMusic.ToString(), settings.MusicVolume);
            manager.SetCategoryVolume(ESoundCategory.Music.ToString(), settings.MusicVolume);
        }

        public static bool FrameHasAudio(FrameSave frame) { return frame.AudioType != EAudioType.None; }

        // A load that fails leaves the empty sound, never the previous one: the export would
        // otherwise mix the previous frame's sound into this one. Nothing is thrown into the
        // caller's coroutine.
        public IEnumerator LoadAudioInfo(int audioType, string audioPath)
        {
            switch (audioType)
            {
                case EAudioType.None:
                    SetEmptySound();
                    break;
                case EAudioType.CustomSound:
                    SetCustomSound(audioPath);
                    break;
                case EAudioType.QuarrowSound:
                    yield return StartCoroutine(SetQuarrowSound(audioPath));
                    break;
                case EAudioType.QuarrowMusic:
                    yield return StartCoroutine(SetQuarrowMusic(audioPath));
                    break;
                case EAudioType.LibraryMusic:
                    yield return StartCoroutine(SetLibraryMusic(audioPath));
                    break;
                default:
                    AppSoundLog.Log.Debug(string.Format(AppSoundTexts.AudioTypeNotHandled, audioType));
                    SetEmptySound();
                    break;
            }
        }

        public void SetEmptySound() { LoadedAudio = new SoundInfo(); }

        public void SetCustomSound(string audioPath)
        {
            int id;
            if (!int.TryParse(audioPath, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out id))
            {
                AppSoundLog.Log.Error(string.Format(AppSoundTexts.NotASoundId, audioPath));
                SetEmptySound();
                return;
            }
            CustomSoundSave sound = CustomSoundManager.Instance.SelectSound(id);
            if (sound == null || sound.Data == null || sound.Data.Length == 0)
            {
                SetEmptySound();
                return;
            }
            LoadedAudio = new SoundInfo(sound);
        }

        public IEnumerator SetQuarrowSound(string name) { yield return StartCoroutine(LoadAudio(name, QuarrowSoundBank)); }
        public IEnumerator SetQuarrowMusic(string name) { yield return StartCoroutine(LoadAudio(name, QuarrowMusicBank)); }

        public IEnumerator SetLibraryMusic(string path)
        {
            yield return StartCoroutine(LoadAudioFile(path));
            if (LastLoadError != null)
                AppSoundLog.Log.Debug(string.Format(AppSoundTexts.LibraryMusicNotLoaded, LastLoadError));
        }

        // The first item of that exact name, categories and items in the bank's order.
        public static AudioItem FindItem(string name, AudioController bank)
        {
            if (bank == null || bank.Categories == null)
                return null;
            foreach (AudioCategory category in bank.Categories)
            {
                if (category == null || category.AudioItems == null)
                    continue;
                foreach (AudioItem item in category.AudioItems)
                    if (item != null && item.Name == name)
                        return item;
            }
            return null;
        }

        // A clip the bank already holds (as the kit keeps one once played) is used as it is;
        // otherwise the first sub-item's clip is loaded for this read and released after it.
        public IEnumerator LoadAudio(string name, AudioController bank)
        {
            AudioItem item = FindItem(name, bank);
            AudioSubItem first = item != null && item.subItems != null && item.subItems.Length > 0 ? item.subItems[0] : null;
            AudioClip clip = first != null ? first.Clip : null;
            RData clipData = first != null && clip == null && !RData.IsNullOrEmpty(first.ClipRData) ? first.ClipRData : null;
            if (clipData != null)
            {
                yield return clipData.Load();
                clip = clipData.target as AudioClip;
            }
            if (clip == null)
            {
                AppSoundLog.Log.Error(string.Format(AppSoundTexts.BankItemNotFound, name));
                SetEmptySound();
            }
            else if (ReferenceEquals(bank, QuarrowMusicBank))
                LoadedAudio = new MusicInfo(clip);
            else
                LoadedAudio = new SoundInfo(clip);
            if (clipData != null)
                clipData.Dispose();
        }

        public IEnumerator LoadAudioFile(string path)
        {
            WWW download = new WWW(string.Format(LocalFileUrlFormat, path));
            yield return download;
            LastLoadError = download.error;
            AudioClip clip = LastLoadError == null ? download.audioClip : null;
            if (LastLoadError == null && (clip == null || clip.samples <= 0))
                LastLoadError = AppSoundTexts.NotAudio;
            if (LastLoadError == null)
                LoadedAudio = new MusicInfo(clip);
            else
                SetEmptySound();
            download.Dispose();
        }

        // {0}: an absolute path.
        public const string LocalFileUrlFormat = "file://{0}";
    }
}
