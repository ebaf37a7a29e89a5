using System.IO;
using AppSound;
using App;
using TolvarEngine;
using TolvarEngine.Serialization;

namespace AppMovie
{
    // The app's settings in a file of their own: the two volumes and the analytics choice.
    // A missing or unreadable file gives the defaults. Main thread.
    public class SettingsManager : MonoSingleton<SettingsManager>
    {
        public SettingsSave Settings { get; private set; }

        static SaveMethodQuick Saves { get { return ProfileManager.InstanceQuick; } }

        protected override void Init()
        {
            Settings = new SettingsSave();
            Saves.Register(MovieFiles.SettingsKey, LoadSettings, SaveSettings, ResetSettings, 0, false, false);
            ELoadResult result = Saves.LoadDataFromFile(MovieFiles.SettingsKey, false);
            if (result != ELoadResult.Ok)
            {
                MovieLog.Log.DebugFormat(MovieTexts.SettingsNotLoaded, result);
                ResetSettings();
            }
        }

        // The file's callbacks are this manager's: they go with it.
        new void OnDestroy()
        {
            Saves.Unregister(MovieFiles.SettingsKey, false);
            base.OnDestroy();
        }

        void LoadSettings(BinaryReader reader, int version)
        {
            SettingsSave settings;
            VadaSerializerClass<SettingsSave>.Read(reader, out settings);
            Settings = settings;
        }

        void SaveSettings(BinaryWriter writer) { VadaSerializerClass<SettingsSave>.Write(writer, Settings); }

        void ResetSettings() { Settings = new SettingsSave { MusicVolume = 1, SoundVolume = 1, OptOutAnalytics = -1 }; }

        // A failed write tells every menu; the settings stay in memory.
        public static ESaveResult Save()
        {
            SaveManager.ShowSaveAnimation();
            ESaveResult result = Saves.SaveDataToFile(MovieFiles.SettingsKey, false);
            SaveManager.HideSaveAnimation();
            if (result != ESaveResult.Ok)
                Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
            return result;
        }

        // The bank categories take the new volumes at once.
        public void ChangeVolumeConfig(float volume)
        {
            Settings.MusicVolume = volume;
            Settings.SoundVolume = volume;
            Save();
            if (ZELAudioManager.IsInstantiated)
                ZELAudioManager.Instance.SetVolumes();
        }

        public void ChangeOptOutAnalyticsConfig(int value)
        {
            Settings.OptOutAnalytics = value;
            Save();
        }

        public int GetOptOutAnalytics() { return Settings.OptOutAnalytics; }
    }
}
