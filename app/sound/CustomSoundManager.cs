using System;
using System.Collections.Generic;
using System.IO;
using App;
using AppMovie;
using TolvarEngine;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace AppSound
{
    // The recorded sounds: one save file per sound, registered with the save service on first
    // use and kept registered; records loaded on demand into SoundCache. The project index owns
    // the ids and titles (ProjectManager). Main thread only.
    public class CustomSoundManager : MonoSingleton<CustomSoundManager>
    {
        // These name users' files: a change orphans every recording already on a device.
        public const string SoundFolder = "CustomSounds/";
        public const string FilePrefix = "CustomSound";
        public const string EntryKey = "customSound";

        public CustomSoundSave CurrentSound { get; private set; }
        public CustomSoundSave LoadedSound { get; private set; }
        public CustomSoundSave PendingSave { get; private set; }
        public readonly Dictionary<int, CustomSoundSave> SoundCache = new Dictionary<int, CustomSoundSave>();
        public readonly Dictionary<int, RegistrationInfo> Registrations = new Dictionary<int, RegistrationInfo>();
        // The service appends its suffix to a registration's file name each time it is
        // registered: an id is registered once.
        readonly HashSet<int> registered = new HashSet<int>();

        static SaveMethodAdvanced Saves { get { return ProfileManager.InstanceAdvanced; } }

        protected override void Init()
        {
            if (!ProjectManager.IsInstantiated)
                return;
            ProjectManager project = ProjectManager.Instance;
            int[] ids = project.GetCustomSoundIdList();
            for (int i = 0; i < project.GetCustomSoundCount() && i < ids.Length; ++i)
                RegisterSound(ids[i]);
        }

        // The registrations' callbacks are this manager's: they go with it.
        new void OnDestroy()
        {
            foreach (int id in registered)
                Saves.Unregister(Registrations[id]);
            registered.Clear();
            Registrations.Clear();
            base.OnDestroy();
        }

        // ---- Files ---------------------------------------------------------------------------

        public static string GetFileName(int id) { return FilePrefix + id; }
        public static string GetFilePath(int id) { return Saves.PathOf(SoundFolder, GetFileName(id), false); }

        public RegistrationInfo GetRegistrationInfo(int id)
        {
            RegistrationInfo info;
            if (!Registrations.TryGetValue(id, out info))
            {
                info = new RegistrationInfo(SoundFolder, GetFileName(id), EntryKey, LoadSound, SaveSound, ResetSound, 1, false, false);
                Registrations[id] = info;
            }
            return info;
        }

        public void RegisterSound(int id)
        {
            RegistrationInfo info = GetRegistrationInfo(id);
            if (registered.Add(id))
                Saves.Register(info);
        }

        void UnregisterSound(int id)
        {
            if (registered.Remove(id))
                Saves.Unregister(Registrations[id]);
            Registrations.Remove(id);
        }

        // ---- Records -------------------------------------------------------------------------

        // The trailing silence after the user stopped is cut; the clip's own format is kept.
        public void CreateSound(int id, string title, AudioClip clip)
        {
            RegisterSound(id);
            RawSoundInfo samples = new RawSoundInfo(clip, true);
            CurrentSound = new CustomSoundSave { Id = id, Title = title, Data = samples.RawData, ChannelCount = samples.ChannelCount, SampleRate = samples.SampleRate };
            Save(CurrentSound);
        }

        // A failed write is told only through the message bus; PendingSave keeps the record.
        public ESaveResult Save(CustomSoundSave record)
        {
            PendingSave = record;
            SaveManager.ShowSaveAnimation();
            ESaveResult result = Saves.SaveDataToFile(SoundFolder, GetFileName(record.Id), false);
            SaveManager.HideSaveAnimation();
            Messenger.Broadcast((result == ESaveResult.Ok ? EBroadcastMessage.CustomSoundsSaved : EBroadcastMessage.SaveFailed).ToString());
            return result;
        }

        public CustomSoundSave SelectSound(int id)
        {
            CurrentSound = id == -1 ? null : LoadSoundById(id);
            return CurrentSound;
        }

        // Every caller reads the record it gets: a file that cannot be read gives the default
        // record (as CurrentSound too), with an error naming the id and the service's result.
        public CustomSoundSave LoadSoundById(int id)
        {
            CustomSoundSave record;
            ELoadResult result = TryLoad(id, out record);
            if (result == ELoadResult.Ok)
                return record;
            AppSoundLog.Log.Error(string.Format(AppSoundTexts.SoundNotLoaded, id, result));
            ResetSound();
            return CurrentSound;
        }

        ELoadResult TryLoad(int id, out CustomSoundSave record)
        {
            if (SoundCache.TryGetValue(id, out record))
                return ELoadResult.Ok;
            LoadedSound = null;
            ELoadResult result = Saves.LoadDataFromFile(SoundFolder, GetFileName(id), false);
            if (result == ELoadResult.Ok && !SoundCache.TryGetValue(id, out record))
                result = ELoadResult.ReadFailed;
            return result;
        }

        public void DeleteSound(int id)
        {
            SoundCache.Remove(id);
            string path = GetFilePath(id);
            if (File.Exists(path))
                File.Delete(path);
            CurrentSound = null;
        }

        // Everything is checked, and the file moved, before anything is re-keyed: a move that
        // fails (a file already at the new id) leaves the cache, the registrations and both
        // files as they were. True when it was done.
        public bool ChangeSoundId(int oldId, int newId)
        {
            string from = GetFilePath(oldId), to = GetFilePath(newId);
            CustomSoundSave record;
            ELoadResult loaded = TryLoad(oldId, out record);
            string refusal = loaded != ELoadResult.Ok ? loaded.ToString()
                           : SoundCache.ContainsKey(newId) || File.Exists(to) ? to
                           : !File.Exists(from) ? from : null;
            if (refusal == null)
                refusal = Move(from, to);
            if (refusal != null)
            {
                AppSoundLog.Log.Error(string.Format(AppSoundTexts.SoundIdNotChanged, oldId, newId, refusal));
                return false;
            }
            record.Id = newId;
            SoundCache.Remove(oldId);
            SoundCache[newId] = record;
            UnregisterSound(oldId);
            RegisterSound(newId);
            Save(record);
            return true;
        }

        static string Move(string from, string to)
        {
            try
            {
                File.Move(from, to);
                return null;
            }
            catch (Exception e)
            {
                return e.Message;
            }
        }

        public void ClearSoundFromCache(int id) { SoundCache.Remove(id); }
        public void ClearSoundCache() { SoundCache.Clear(); }

        // ---- The save service's callbacks ----------------------------------------------------

        void LoadSound(BinaryReader reader, int version)
        {
            CustomSoundSave record;
            VadaSerializerClass<CustomSoundSave>.Read(reader, out record);
            LoadedSound = record;
            SoundCache[record.Id] = record;
        }

        void SaveSound(BinaryWriter writer)
        {
            if (PendingSave == null)
            {
                AppSoundLog.Log.Error(AppSoundTexts.NothingToSave);
                return;
            }
            VadaSerializerClass<CustomSoundSave>.Write(writer, PendingSave);
            PendingSave = null;
        }

        void ResetSound() { CurrentSound = new CustomSoundSave(); }
    }
}
