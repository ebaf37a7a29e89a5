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

        // With the map's category: a bank not loaded before has no category the manager knows.
        public static void LoadBank(ESound bank, System.Action<RData> loaded)
        {
            RDataAndSoundCategory entry = ESoundBankMap.GetValue(bank);
            Banks.LoadSoundBank(new SoundBankInfo(entry.first, entry.second.ToString()), info => { if (loaded != null) loaded(info.bank); });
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
