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

        static AudioToolkitManager Banks { get { return (AudioToolkitManager)AudioManager.Instance; } }

        // A bank is loaded with its category, which the app's manager needs to take it; another
        // manager gets the plain load.
        public static void LoadBank(ESound bank, System.Action<RData> loaded)
        {
            RDataAndSoundCategory entry = ESoundBankMap.GetValue(bank);
            AudioToolkitManager toolkit = AudioManager.Instance as AudioToolkitManager;
            if (toolkit != null)
                toolkit.LoadSoundBank(entry, done => FunctionUtil.SafeInvoke(loaded, done.first));
            else
                AudioManager.Instance.LoadSoundBank(entry.first, loaded);
        }

        public static void ReleaseBank(ESound bank)
        {
            if (!AudioManager.IsInstantiated)
                return;
            RData reference = ESoundBankMap.GetValue(bank).first;
            Banks.StopSoundBank(reference);
            Banks.UnloadSoundBank(reference);
        }

        // The frame's sound path when it is of that type, else null.
        public static string FrameSoundOfType(int audioType)
        {
            FrameSave frame = SelectedFrame;
            return frame != null && frame.AudioType == audioType ? frame.AudioPath : null;
        }
    }
}
