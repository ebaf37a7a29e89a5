using TolvarEngine;

namespace AppUI
{
    // The interface sounds of the screens, each a named item of the interface bank played at full
    // volume, at once, from its start. Without an audio manager (tests, tools) nothing plays.
    public static class SoundCues
    {
        public static void Play(string name)
        {
            if (AudioManager.IsInstantiated)
                AudioManager.Instance.PlaySound(name, 1f, 0f, 0f);
        }

        public static void Back() { Play(AppUiTexts.BackSound); }
        public static void Click() { Play(AppUiTexts.ClickSound); }
        public static void Done() { Play(AppUiTexts.DoneSound); }
    }
}
