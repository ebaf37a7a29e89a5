using System;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppAudioTestSupport
{
    // An audio manager without a kit for the screens' tests: every operation does nothing and
    // answers "nothing loaded, nothing playing". A test's manager overrides what it watches.
    public abstract class StandInAudioManager : AudioManager
    {
        protected override void Init() { }

        public override bool IsSoundBankLoaded(RData bank) { return false; }
        public override bool IsSoundBankLoaded(SoundBankInfo info) { return false; }
        public override bool IsSoundBankLoaded<TCat>(RDataAndEnum<TCat> item) { return false; }
        public override Component GetSoundBank(RData bank) { return null; }
        public override IReadOnlyList<Component> GetSoundBanks(string category) { return null; }
        public override RData GetSoundBankRData(Component bank) { return null; }
        public override string GetSoundBankCategory(RData bank) { return null; }
        public override float GetCategoryVolume(string category) { return 1f; }

        public override void LoadSoundBank(RData bank, Action<RData> callback) { }
        public override void LoadSoundBanks(List<RData> banks, Action<List<RData>> callback) { }
        public override void LoadSoundBank(SoundBankInfo info, Action<SoundBankInfo> callback) { }
        public override void LoadSoundBanks(List<SoundBankInfo> infos, Action<List<SoundBankInfo>> callback) { }
        public override void LoadSoundBank<TCat>(RDataAndEnum<TCat> item, Action<RDataAndEnum<TCat>> callback) { }
        public override void LoadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback) { }
        public override void ChangeSoundBanks(List<RData> banks, Action<List<RData>> callback) { }
        public override void ChangeSoundBanks<TCat>(List<RDataAndEnum<TCat>> items, Action<List<RDataAndEnum<TCat>>> callback) { }
        public override void UnloadSoundBank(RData bank) { }
        public override void UnloadSoundBank<TCat>(RDataAndEnum<TCat> item) { }
        public override void UnloadSoundBanks(List<RData> banks) { }
        public override void UnloadSoundBanks<TCat>(List<RDataAndEnum<TCat>> items) { }
        public override void UnloadAllSoundBanks() { }

        public override void SetCategoryVolume(string category, float volume) { }
        public override void PauseCategory(string category, float fade) { }
        public override void UnPauseCategory(string category, float fade) { }
        public override void StopCategory(string category, float fade) { }
        public override void StopCategory(string category) { }

        public override float GetMasterVolume() { return 1f; }
        public override void SetMasterVolume(float volume) { }
        public override IAudioObject PlayMusic(string name, float volume, float delay, float startTime) { return null; }
        public override IAudioObject PlayMusic(string name, Transform parent, float volume, float delay, float startTime) { return null; }
        public override IAudioObject PlayMusic(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime) { return null; }
        public override IAudioObject PlaySound(string name, float volume, float delay, float startTime) { return null; }
        public override IAudioObject PlaySound(string name, Transform parent, float volume, float delay, float startTime) { return null; }
        public override IAudioObject PlaySound(string name, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime) { return null; }
        public override bool IsMusicPaused { get { return false; } }
        public override void PauseMusic(float fadeOut) { }
        public override void UnPauseMusic(float fadeIn) { }
        public override void StopMusic(float fadeOut) { }
        public override void PauseAll(float fadeOut) { }
        public override void UnPauseAll(float fadeIn) { }
        public override void StopAll() { }
        public override void StopAll(float fadeOut) { }
        public override void StopSound(string name) { }
        public override void StopSound(string name, float fadeOut) { }
        public override void PauseSound(string name, float fadeOut) { }
        public override void UnPauseSound(string name, float fadeIn) { }
        public override void StopSoundBank(RData bank) { }
    }
}
