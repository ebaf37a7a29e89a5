using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The application's one audio manager, reached as AudioManager.Instance: the bank
    // operations and the playback operations every concrete manager offers, so that no caller
    // needs to know which kit plays. This class knows no bank component type: a bank comes back
    // as the component it is (the concrete manager's T), a playing sound as an IAudioObject.
    public abstract class AudioManager : MonoSingleton<AudioManager>
    {
        // ---- Bank queries ----
        public abstract bool IsSoundBankLoaded(RData bank);
        public abstract bool IsSoundBankLoaded(SoundBankInfo info);
        public abstract bool IsSoundBankLoaded<TCat>(RDataAndEnum<TCat> item);
        // The loaded bank component, or null.
        public abstract Component GetSoundBank(RData bank);
        // The category's loaded banks as they are kept, or null for a category not configured.
        public abstract IReadOnlyList<Component> GetSoundBanks(string category);
        public abstract RData GetSoundBankRData(Component bank);
        public abstract string GetSoundBankCategory(RData bank);
        public abstract float GetCategoryVolume(string category);

        // ---- Bank loading and unloading ----
        public abstract void LoadSoundBank(RData bank, Action<RData> callback);
        public abstract void LoadSoundBanks(List<RData> banks, Action<List<RData>> callback);
        public abstract void LoadSoundBank(SoundBankInfo info, Action<SoundBankInfo> callback);
        public abstract void LoadSoundBanks(List<SoundBankInfo> infos, Action<List<SoundBankInfo>> callback);
        public abstract void LoadSoundBank<TCat>(RDataAndEnum<TCat> item, Action<RDataAndEnum<TCat>> callback);
        public abstract void LoadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback);
        public abstract void ChangeSoundBanks(List<RData> banks, Action<List<RData>> callback);
        public abstract void ChangeSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback);
        public abstract void UnloadSoundBank(RData bank);
        public abstract void UnloadSoundBank<TCat>(RDataAndEnum<TCat> item);
        public abstract void UnloadSoundBanks(List<RData> banks);
        public abstract void UnloadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items);
        public abstract void UnloadAllSoundBanks();

        // ---- Per category ----
        public abstract void SetCategoryVolume(string category, float volume);
        public abstract void PauseCategory(string category, float fade);
        public abstract void UnPauseCategory(string category, float fade);
        public abstract void StopCategory(string category, float fade);
        public abstract void StopCategory(string category);

        // ---- Playback ----
        public abstract float GetMasterVolume();
        public abstract void SetMasterVolume(float volume);
        // A named sound or music of the loaded banks; null when none plays it.
        public abstract IAudioObject PlayMusic(string name, float volume, float delay, float startTime);
        public abstract IAudioObject PlayMusic(string name, Transform parent, float volume, float delay, float startTime);
        public abstract IAudioObject PlayMusic(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime);
        public abstract IAudioObject PlaySound(string name, float volume, float delay, float startTime);
        public abstract IAudioObject PlaySound(string name, Transform parent, float volume, float delay, float startTime);
        public abstract IAudioObject PlaySound(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime);
        public abstract bool IsMusicPaused { get; }
        public abstract void PauseMusic(float fadeOut);
        public abstract void UnPauseMusic(float fadeIn);
        public abstract void StopMusic(float fadeOut);
        public abstract void PauseAll(float fadeOut);
        public abstract void UnPauseAll(float fadeIn);
        public abstract void StopAll();
        public abstract void StopAll(float fadeOut);
        public abstract void StopSound(string name);
        public abstract void StopSound(string name, float fadeOut);
        public abstract void PauseSound(string name, float fadeOut);
        public abstract void UnPauseSound(string name, float fadeIn);
        // Stops what one loaded bank plays, with the kit's default fade.
        public abstract void StopSoundBank(RData bank);
    }

    // One playing sound as the framework sees it, whatever kit plays it.
    public interface IAudioObject
    {
        void Pause();
        void Pause(float fadeOutLength);
        bool IsPaused(bool includeFadingOut);
        bool IsPlaying();
    }

    public interface IAudioManager
    {
        void ChangeSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback);
        bool IsSoundBankLoaded<TCat>(RDataAndEnum<TCat> item);
        void LoadSoundBank<TCat>(RDataAndEnum<TCat> item, Action<RDataAndEnum<TCat>> callback);
        void LoadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback);
        void UnloadSoundBank<TCat>(RDataAndEnum<TCat> item);
        void UnloadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items);
    }

    public class SoundBankInfo
    {
        public RData bank;
        public string category;

        public SoundBankInfo() { }
        public SoundBankInfo(RData bank, string category)
        {
            this.bank = bank;
            this.category = category;
        }
        public SoundBankInfo(SoundBankInfo other) : this(other.bank, other.category) { }
    }

    public abstract class AbstractLoadCompleteCallbackWrapper
    {
        public abstract void CallItBack();
        public abstract void Clear();
    }

    public class LoadBankCompleteCallbackWrapper<X> : AbstractLoadCompleteCallbackWrapper where X : class
    {
        X heldValue;
        readonly Action<X> callback;

        public LoadBankCompleteCallbackWrapper(X heldValue, Action<X> callback)
        {
            this.heldValue = heldValue;
            this.callback = callback;
        }

        public override void CallItBack() { callback(heldValue); }
        public override void Clear() { heldValue = null; }
    }

    public class LoadListCompleteCallbackWrapper<X> : AbstractLoadCompleteCallbackWrapper
    {
        List<X> heldValue;
        readonly Action<List<X>> callback;

        public LoadListCompleteCallbackWrapper(List<X> heldValue, Action<List<X>> callback)
        {
            this.heldValue = heldValue;
            this.callback = callback;
        }

        public override void CallItBack() { callback(heldValue); }
        public override void Clear() { heldValue = null; }
    }

    public static class AudioManagerTexts
    {
        public const string DefaultCategory = "Default";
        public const string NoCategory = "<no category>";
        public const string LoggerSuffix = "";
        // {0}: the reference.
        public const string EmptyBank = "AudioManager: a bank request has no reference ({0}); refused.";
        // {0}: the category.
        public const string NoCategoryGiven = "AudioManager: the category {0} cannot take banks; refused.";
        // {0}: the bank, {1}: requested category, {2}: registered category.
        public const string OtherCategory = "AudioManager: {0} belongs to {2}, not {1}; refused.";
        public const string AlreadyLoaded = "AudioManager: {0} is loaded already.";
        public const string CategoryMissing = "AudioManager: the category {0} is not configured.";
        public const string NothingLoaded = "AudioManager: {0} gave no object.";
        public const string NotAGameObject = "AudioManager: {0} is not a game object; refused.";
        public const string NotLoaded = "AudioManager: {0} is not loaded.";
    }

    // Sound banks (prefabs carrying the audio kit's bank component T) loaded on demand in
    // parallel, instantiated as children of the manager, grouped by category; a bank belongs to
    // one category for the manager's life. Failures are logged and skipped; every request calls
    // back. Main thread only; requests may overlap.
    public abstract class AbstractAudioManager<T> : AudioManager, IAudioManager where T : Component
    {
        static DefaultLogWrapper log;

        protected List<string> categories;
        protected List<SoundBankInfo> soundBankInfos;
        protected Dictionary<RData, T> loadedBanks;
        protected Dictionary<string, List<T>> banksByCategory;
        protected Dictionary<string, float> categoryVolumes;

        protected AbstractAudioManager()
        {
            categories = new List<string> { AudioManagerTexts.DefaultCategory };
            soundBankInfos = new List<SoundBankInfo>();
            loadedBanks = new Dictionary<RData, T>();
            banksByCategory = new Dictionary<string, List<T>>();
            categoryVolumes = new Dictionary<string, float>();
        }

        protected static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(AbstractAudioManager<T>), AudioManagerTexts.LoggerSuffix))); }
        }

        protected override void Init()
        {
            log = Debug.GetInternalLogger(Debug.GenerateLoggerName(GetType(), AudioManagerTexts.LoggerSuffix));
            InitCategories();
        }

        protected void InitCategories()
        {
            foreach (string category in categories)
            {
                if (!banksByCategory.ContainsKey(category))
                    banksByCategory.Add(category, new List<T>());
                if (!categoryVolumes.ContainsKey(category))
                    categoryVolumes.Add(category, 1f);
            }
        }

        // A second manager of the type, removed on waking, never made the class logger and
        // leaves it to the registered one.
        protected new void OnDestroy()
        {
            StopAllCoroutines();
            if (IsRegisteredInstance)
                log = null;
            categories = null;
            soundBankInfos = null;
            loadedBanks = null;
            banksByCategory = null;
            categoryVolumes = null;
            base.OnDestroy();
        }

        public abstract T GetSoundBankComponent(GameObject bankObject);
        public abstract void SetSoundBankVolume(T bank, float volume);
        public virtual void OnSoundBankDestroy(RData bank) { }
        public abstract void PauseSoundBank(RData bank, float fade);
        public abstract void UnPauseSoundBank(RData bank, float fade);
        public abstract void StopSoundBank(RData bank, float fade);

        public override bool IsSoundBankLoaded(RData bank) { return bank != null && loadedBanks.ContainsKey(bank); }
        public override bool IsSoundBankLoaded(SoundBankInfo info) { return IsSoundBankLoaded(info.bank); }
        public override bool IsSoundBankLoaded<TCat>(RDataAndEnum<TCat> item) { return IsSoundBankLoaded(item.first); }

        public override Component GetSoundBank(RData bank) { return LoadedBank(bank); }
        public override IReadOnlyList<Component> GetSoundBanks(string category) { return BanksOf(category); }
        // Another kind of component is no bank of this manager.
        public override RData GetSoundBankRData(Component bank)
        {
            if (!ReferenceEquals(bank, null) && !(bank is T))
                return null;
            return RDataOf((T)bank);
        }

        // The typed forms of the three lookups above.
        protected T LoadedBank(RData bank)
        {
            T found;
            return bank != null && loadedBanks.TryGetValue(bank, out found) ? found : null;
        }

        protected List<T> BanksOf(string category)
        {
            List<T> found;
            return category != null && banksByCategory.TryGetValue(category, out found) ? found : null;
        }

        protected RData RDataOf(T bank)
        {
            foreach (KeyValuePair<RData, T> entry in loadedBanks)
            {
                if (entry.Value == bank)
                    return entry.Key;
            }
            return null;
        }

        public override string GetSoundBankCategory(RData bank)
        {
            foreach (SoundBankInfo info in soundBankInfos)
            {
                if (info.bank == bank)
                    return info.category;
            }
            return AudioManagerTexts.NoCategory;
        }

        public override float GetCategoryVolume(string category)
        {
            float volume;
            if (category != null && categoryVolumes.TryGetValue(category, out volume))
                return volume;
            Log.Error(string.Format(AudioManagerTexts.CategoryMissing, category));
            return 0f;
        }

        public override void LoadSoundBank(RData bank, Action<RData> callback)
        {
            List<SoundBankInfo> items = new List<SoundBankInfo> { new SoundBankInfo(bank, GetSoundBankCategory(bank)) };
            StartCoroutine(LoadSoundBanks_Internal(items, callback == null ? null : (Action<List<SoundBankInfo>>)(infos => callback(bank))));
        }

        public override void LoadSoundBanks(List<RData> banks, Action<List<RData>> callback)
        {
            List<SoundBankInfo> items = banks.ConvertAll(b => new SoundBankInfo(b, GetSoundBankCategory(b)));
            StartCoroutine(LoadSoundBanks_Internal(items, callback == null ? null : (Action<List<SoundBankInfo>>)(infos => callback(infos.ConvertAll(i => i.bank)))));
        }

        public override void LoadSoundBank(SoundBankInfo info, Action<SoundBankInfo> callback)
        {
            StartCoroutine(LoadSoundBanks_Internal(new List<SoundBankInfo> { info }, callback == null ? null : (Action<List<SoundBankInfo>>)(infos => callback(info))));
        }

        public override void LoadSoundBanks(List<SoundBankInfo> infos, Action<List<SoundBankInfo>> callback)
        {
            StartCoroutine(LoadSoundBanks_Internal(infos, callback));
        }

        public override void LoadSoundBank<TCat>(RDataAndEnum<TCat> item, Action<RDataAndEnum<TCat>> callback)
        {
            List<SoundBankInfo> infos = new List<SoundBankInfo> { new SoundBankInfo(item.first, item.second.ToString()) };
            AbstractLoadCompleteCallbackWrapper wrapper = callback == null ? null : new LoadBankCompleteCallbackWrapper<RDataAndEnum<TCat>>(item, callback);
            StartCoroutine(LoadSoundBanks_Internal(infos, null, wrapper));
        }

        public override void LoadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback)
        {
            List<SoundBankInfo> infos = items.ConvertAll(i => new SoundBankInfo(i.first, i.second.ToString()));
            AbstractLoadCompleteCallbackWrapper wrapper = callback == null ? null : new LoadListCompleteCallbackWrapper<RDataAndEnum<TCat>>(items, callback);
            StartCoroutine(LoadSoundBanks_Internal(infos, null, wrapper));
        }

        public override void ChangeSoundBanks(List<RData> banks, Action<List<RData>> callback)
        {
            UnloadAllSoundBanks();
            LoadSoundBanks(banks, callback);
        }

        public override void ChangeSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback)
        {
            UnloadAllSoundBanks();
            LoadSoundBanks(items, callback);
        }

        bool IsSoundBankInfoValid(SoundBankInfo info)
        {
            if (RData.IsNullOrEmpty(info.bank))
            {
                Log.Error(string.Format(AudioManagerTexts.EmptyBank, info.bank));
                return false;
            }
            if (info.category == AudioManagerTexts.NoCategory)
            {
                Log.Error(string.Format(AudioManagerTexts.NoCategoryGiven, info.category));
                return false;
            }
            string registered = GetSoundBankCategory(info.bank);
            if (registered == AudioManagerTexts.NoCategory)
            {
                soundBankInfos.Add(info);
                return true;
            }
            if (registered != info.category)
            {
                Log.Error(string.Format(AudioManagerTexts.OtherCategory, info.bank, info.category, registered));
                return false;
            }
            return true;
        }

        IEnumerator LoadSoundBanks_Internal(List<SoundBankInfo> items, Action<List<SoundBankInfo>> completion, AbstractLoadCompleteCallbackWrapper wrapper = null)
        {
            List<Coroutine> handles = new List<Coroutine>();
            List<SoundBankInfo> pending = new List<SoundBankInfo>();
            foreach (SoundBankInfo item in items)
            {
                if (!IsSoundBankInfoValid(item))
                    continue;
                if (IsSoundBankLoaded(item.bank))
                {
                    Log.Warn(string.Format(AudioManagerTexts.AlreadyLoaded, item.bank));
                    continue;
                }
                Coroutine handle = item.bank.Load();
                if (handle != null)
                    handles.Add(handle);
                pending.Add(item);
            }
            yield return MultiRoutine.StartCoroutines(this, handles.ToArray());
            foreach (SoundBankInfo item in pending)
            {
                AddSoundBank(item);
                item.bank.Dispose();
            }
            if (wrapper != null)
            {
                wrapper.CallItBack();
                wrapper.Clear();
            }
            else if (completion != null)
            {
                completion(items);
            }
        }

        // A bank named twice (in one request or two overlapping ones) is added once; the other
        // arrival gets the already-loaded warning, and its use is released by the caller.
        void AddSoundBank(SoundBankInfo info)
        {
            List<T> list;
            if (!banksByCategory.TryGetValue(info.category, out list))
            {
                Log.Warn(string.Format(AudioManagerTexts.CategoryMissing, info.category));
                return;
            }
            if (loadedBanks.ContainsKey(info.bank))
            {
                Log.Warn(string.Format(AudioManagerTexts.AlreadyLoaded, info.bank));
                return;
            }
            VuzerAroved.Object loaded = info.bank.target;
            if (loaded == null)
            {
                Log.Error(string.Format(AudioManagerTexts.NothingLoaded, info.bank));
                return;
            }
            if (!(loaded is GameObject))
            {
                Log.Error(string.Format(AudioManagerTexts.NotAGameObject, info.bank));
                return;
            }
            GameObject copy = (GameObject)Instantiate(loaded);
            copy.transform.ChangeParentExt(transform, true);
            T bank = GetSoundBankComponent(copy);
            loadedBanks.Add(info.bank, bank);
            list.Add(bank);
            SetSoundBankVolume(bank, GetCategoryVolume(info.category));
        }

        public override void UnloadSoundBank(RData bank)
        {
            T found = LoadedBank(bank);
            if (found == null)
            {
                Log.Debug(string.Format(AudioManagerTexts.NotLoaded, bank));
                return;
            }
            loadedBanks.Remove(bank);
            List<T> list = BanksOf(GetSoundBankCategory(bank));
            if (list != null)
                list.Remove(found);
            Destroy(found.gameObject);
            OnSoundBankDestroy(bank);
        }

        public override void UnloadSoundBank<TCat>(RDataAndEnum<TCat> item) { UnloadSoundBank(item.first); }

        public override void UnloadSoundBanks(List<RData> banks)
        {
            foreach (RData bank in banks)
                UnloadSoundBank(bank);
        }

        public override void UnloadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items)
        {
            foreach (RDataAndEnum<TCat> item in items)
                UnloadSoundBank(item.first);
        }

        public override void UnloadAllSoundBanks() { UnloadSoundBanks(new List<RData>(loadedBanks.Keys)); }

        List<T> Configured(string category)
        {
            List<T> banks = BanksOf(category);
            if (banks == null)
                Log.Error(string.Format(AudioManagerTexts.CategoryMissing, category));
            return banks;
        }

        public override void SetCategoryVolume(string category, float volume)
        {
            List<T> banks = Configured(category);
            if (banks == null)
                return;
            categoryVolumes[category] = volume;
            foreach (T bank in banks)
                SetSoundBankVolume(bank, volume);
        }

        void ForEachBank(string category, Action<RData> action)
        {
            List<T> banks = Configured(category);
            if (banks == null)
                return;
            foreach (T bank in new List<T>(banks))
            {
                RData reference = RDataOf(bank);
                if (reference != null)
                    action(reference);
            }
        }

        public override void PauseCategory(string category, float fade) { ForEachBank(category, r => PauseSoundBank(r, fade)); }
        public override void UnPauseCategory(string category, float fade) { ForEachBank(category, r => UnPauseSoundBank(r, fade)); }
        public override void StopCategory(string category, float fade) { ForEachBank(category, r => StopSoundBank(r, fade)); }
        public override void StopCategory(string category) { StopCategory(category, -1.0f); }
    }
}
