using App;
using AppMovie;
using AppUI;
using TolvarEngine;

namespace AppSound
{
    // What the sound selection screens share: the selected movie and frame, the screen changes
    // and the franchise banks, loaded by a screen's start and stopped and unloaded by its end.
    public static class SoundMenus
    {
        public static int SelectedMovieId { get { return MovieManager.Instance.SelectedMovieId; } }
        public static int SelectedFrameId { get { return FrameManager.Instance.SelectedFrameId; } }
        public static FrameSave SelectedFrame { get { return FrameManager.Instance.SelectedFrame; } }

        public static void ChangeScreen(EScreen screen) { ScreenManager.Instance.ChangeScreen(screen.ToRData()); }

        // The audio manager, or null with a warning: a screen then lists and leaves its bank as
        // usual, without stopping what the bank plays.
        static AudioManager Banks()
        {
            if (!AudioManager.IsInstantiated)
            {
                AppSoundLog.Log.Warn(string.Format(AppSoundTexts.NoBankManager, AppSoundTexts.NoAudioManager));
                return null;
            }
            return MonoSingleton<AudioManager>.Instance;
        }

        // A bank is loaded with its category, under which the manager keeps it.
        public static void LoadBank(ESound bank, System.Action<RData> loaded) { LoadBank(ESoundBankMap.GetValue(bank), loaded); }

        public static void LoadBank(RDataAndSoundCategory entry, System.Action<RData> loaded)
        {
            if (!AudioManager.IsInstantiated)
            {
                AppSoundLog.Log.Warn(string.Format(AppSoundTexts.NoBankToLoad, entry.first));
                return;
            }
            MonoSingleton<AudioManager>.Instance.LoadSoundBank(entry, done => FunctionUtil.SafeInvoke(loaded, done.first));
        }

        public static void StopBank(ESound bank) { StopBank(ESoundBankMap.GetValue(bank).first); }

        public static void StopBank(RData bank)
        {
            AudioManager manager = Banks();
            if (manager != null)
                manager.StopSoundBank(bank);
        }

        public static void ReleaseBank(ESound bank) { ReleaseBank(ESoundBankMap.GetValue(bank).first); }

        public static void ReleaseBank(RData bank)
        {
            StopBank(bank);
            if (AudioManager.IsInstantiated)
                MonoSingleton<AudioManager>.Instance.UnloadSoundBank(bank);
        }

        // The frame's sound path when it is of that type, else null.
        public static string FrameSoundOfType(int audioType)
        {
            FrameSave frame = SelectedFrame;
            return frame != null && frame.AudioType == audioType ? frame.AudioPath : null;
        }
    }
}
