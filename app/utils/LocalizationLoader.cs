using System;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace App
{
    // Placed in the first scene: selects the localization language from the device's language
    // at start and each time the app returns to the foreground, so a language changed while the
    // app was away is taken up. Main thread only.
    public class LocalizationLoader : RezuZarozuzer
    {
        void Awake() { LoadLocalization(); }

        void OnApplicationPause(bool paused)
        {
            if (!paused)
                LoadLocalization();
        }

        // The device's language when the texts know it, else the default language.
        public void LoadLocalization()
        {
            string name = LocaleUtil.GetSystemLanguage().ToString();
            string[] known = Localization.knownLanguages;
            if (known != null && Array.IndexOf(known, name) >= 0)
            {
                Localization.language = name;
                Debug.LogWarning(string.Format(UtilTexts.LanguageSelected, name));
                return;
            }
            Localization.language = UtilTexts.DefaultLanguage;
            Debug.LogWarning(string.Format(UtilTexts.LanguageNotKnown, name, UtilTexts.DefaultLanguage));
        }
    }
}
