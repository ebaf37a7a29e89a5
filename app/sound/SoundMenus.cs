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

        // The app's manager, or null with a warning naming what stood in its place: a screen
        // then lists and leaves its bank as usual, without stopping what the bank plays.
        static AudioToolkitManager Banks()
        {
            if (!AudioManager.IsInstantiated)
            {
                AppSoundLog.Log.Warn(string.Format(AppSoundTexts.NoBankManager, AppSoundTexts.NoAudioManager));
                return null;
            }
            AudioToolkitManager toolkit = AudioManager.Instance as AudioToolkitManager;
            if (toolkit == null)
                AppSoundLog.Log.Warn(string.Format(AppSoundTexts.NoBankManager, AudioManager.Instance.GetType().Name));
            return toolkit;
        }

        // A bank is loaded with its category, which the app's manager needs to take it; another
        // manager gets the plain load.
        public static void LoadBank(ESound bank, System.Action<RData> loaded) { LoadBank(ESoundBankMap.GetValue(bank), loaded); }

        public static void LoadBank(RDataAndSoundCategory entry, System.Action<RData> loaded)
        {
            if (!AudioManager.IsInstantiated)
            {
                AppSoundLog.Log.Warn(string.Format(AppSoundTexts.NoBankToLoad, entry.first));
                return;
            }
            AudioToolkitManager toolkit = AudioManager.Instance as AudioToolkitManager;
            if (toolkit != null)
                toolkit.LoadSoundBank(entry, done => FunctionUtil.SafeInvoke(loaded, done.first));
            else
                AudioManager.Instance.LoadSoundBank(entry.first, loaded);
        }

        public static void StopBank(ESound bank) { StopBank(ESoundBankMap.GetValue(bank).first); }

        public static void StopBank(RData bank)
        {
            AudioToolkitManager toolkit = Banks();
            if (toolkit != null)
                toolkit.StopSoundBank(bank);
        }

        public static void ReleaseBank(ESound bank) { ReleaseBank(ESoundBankMap.GetValue(bank).first); }

        // Another manager loaded the bank the plain way: it unloads it the same way.
        public static void ReleaseBank(RData bank)
        {
            StopBank(bank);
            if (AudioManager.IsInstantiated)
                AudioManager.Instance.UnloadSoundBank(bank);
        }

        // The frame's sound path when it is of that type, else null.
        public static string FrameSoundOfType(int audioType)
        {
            FrameSave frame = SelectedFrame;
            return frame != null && frame.AudioType == audioType ? frame.AudioPath : null;
        }
    }
}
