using System;
using System.Collections.Generic;
using AudioKit;
using TolvarEngine;
using VuzerAroved;

namespace AppSound
{
    // The app's audio manager: sound banks are additional audio controllers of the kit, loaded
    // by category through the framework's manager, and every sound of the app plays through the
    // main controller made from MainBank. Main thread only.
    [TolvarManager]
    public class AudioToolkitManager : AbstractAudioManager<AudioController>
    {
        public const string MainBankName = "AudioToolkit main bank";
        public const string AudioObjectTemplateName = "AudioToolkit audio object";

        public GameObject MainBank;
        [NonSerialized] public AudioController MainController;

        static LogWrapper classLog;

        static LogWrapper ClassLog
        {
            get { return classLog ?? (classLog = TolvarEngine.Debug.GetLogger(typeof(AudioToolkitManager).FullName)); }
        }

        // The bank categories join the framework's "Default" before its set-up makes their lists.
        protected override void Init()
        {
            foreach (ESoundCategory category in Enum.GetValues(typeof(ESoundCategory)))
                if (!categories.Contains(category.ToString()))
                    categories.Add(category.ToString());
            base.Init();
            if (MainBank == null)
                MainBank = CreateMainBank();
            GameObject main = (GameObject)Instantiate(MainBank);
            main.SetActive(true);
            MainController = main.GetComponent<AudioController>();
            if (MainController == null)
                ClassLog.Error(string.Format(AppSoundTexts.MainBankWithoutController, main.name));
            main.transform.SetParent(transform);
        }

        protected new void OnDestroy()
        {
            MainController = null;
            base.OnDestroy();
        }

        // The template of one playing sound, kept inactive through its inactive parent, which
        // carries the controller.
        public static GameObject CreateMainBank()
        {
            GameObject template = new GameObject(AudioObjectTemplateName);
            template.SetActive(false);
            template.AddComponent<AudioSource>().playOnAwake = false;
            template.AddComponent<AudioObject>();
            template.AddComponent<PoolableObject>();
            GameObject bank = new GameObject(MainBankName);
            bank.SetActive(false);
            template.transform.SetParent(bank.transform);
            template.SetActive(true);
            AudioController controller = bank.AddComponent<AudioController>();
            controller.AudioObjectPrefab = template;
            return bank;
        }

        public override AudioController GetSoundBankComponent(GameObject bankObject)
        {
            AudioController bank = bankObject.GetComponent<AudioController>();
            if (bank == null || !bank.isAdditionalAudioController)
                ClassLog.Error(string.Format(AppSoundTexts.BankNotAdditional, bankObject.name));
            return bank;
        }

        public override void SetSoundBankVolume(AudioController bank, float volume)
        {
            if (bank.Volume == volume)
                return;
            bank.Volume = volume;
            foreach (AudioObject audioObject in AudioController.GetPlayingAudioObjects(true))
                audioObject._ApplyVolumeBoth();
        }

        public override float GetMasterVolume() { return AudioController.GetGlobalVolume(); }
        public override void SetMasterVolume(float volume) { AudioController.SetGlobalVolume(volume); }

        // ---- playing ----

        // The kit's AudioObject of each play, as an IAudioObject.
        public override IAudioObject PlayMusic(string name, float volume, float delay, float startTime) { return AudioController.PlayMusic(name, volume, delay, startTime); }
        public override IAudioObject PlayMusic(string name, Transform parent, float volume, float delay, float startTime) { return AudioController.PlayMusic(name, parent, volume, delay, startTime); }
        public override IAudioObject PlayMusic(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime) { return AudioController.PlayMusic(name, worldPosition, parent, volume, delay, startTime); }

        public override IAudioObject PlaySound(string name, float volume, float delay, float startTime) { return AudioController.Play(name, volume, delay, startTime); }
        public override IAudioObject PlaySound(string name, Transform parent, float volume, float delay, float startTime) { return AudioController.Play(name, parent, volume, delay, startTime); }
        public override IAudioObject PlaySound(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime) { return AudioController.Play(name, worldPosition, parent, volume, delay, startTime); }

        public override bool IsMusicPaused { get { return AudioController.IsMusicPaused(); } }
        public override void PauseMusic(float fadeOut) { AudioController.PauseMusic(fadeOut); }
        public override void UnPauseMusic(float fadeIn) { AudioController.UnpauseMusic(fadeIn); }
        public override void StopMusic(float fadeOut) { AudioController.StopMusic(fadeOut); }
        public override void PauseAll(float fadeOut) { AudioController.PauseAll(fadeOut); }
        public override void UnPauseAll(float fadeIn) { AudioController.UnpauseAll(fadeIn); }
        public override void StopAll() { AudioController.StopAll(); }
        public override void StopAll(float fadeOut) { AudioController.StopAll(fadeOut); }

        public override void StopSound(string name) { AudioController.Stop(name); }
        public override void StopSound(string name, float fadeOut) { AudioController.Stop(name, fadeOut); }

        public override void PauseSound(string name, float fadeOut)
        {
            foreach (AudioObject audioObject in AudioController.GetPlayingAudioObjects(name, false))
                audioObject.Pause(fadeOut);
        }

        public override void UnPauseSound(string name, float fadeIn)
        {
            foreach (AudioObject audioObject in AudioController.GetPlayingAudioObjects(name, true))
                if (audioObject.IsPaused(true))
                    audioObject.Unpause(fadeIn);
        }

        // ---- whole banks ----

        public override void PauseSoundBank(RData bank, float fadeOut)
        {
            foreach (AudioObject audioObject in ObjectsOfBank(bank, false))
                audioObject.Pause(fadeOut);
        }

        public override void UnPauseSoundBank(RData bank, float fadeIn)
        {
            foreach (AudioObject audioObject in ObjectsOfBank(bank, true))
                if (audioObject.IsPaused(true))
                    audioObject.Unpause(fadeIn);
        }

        public override void StopSoundBank(RData bank) { StopSoundBank(bank, -1); }

        public override void StopSoundBank(RData bank, float fadeOut)
        {
            foreach (AudioObject audioObject in ObjectsOfBank(bank, true))
                audioObject.Stop(fadeOut);
        }

        // The playing objects whose category belongs to the bank's controller; a bank that is
        // not loaded has none (a debug line names it).
        List<AudioObject> ObjectsOfBank(RData bank, bool includePaused)
        {
            AudioController controller = LoadedBank(bank);
            if (controller == null)
            {
                ClassLog.Debug(string.Format(AppSoundTexts.BankNotLoaded, bank));
                return new List<AudioObject>();
            }
            return AudioController.GetPlayingAudioObjects(includePaused).FindAll(o => o.category != null && o.category.audioController == controller);
        }
    }
}
