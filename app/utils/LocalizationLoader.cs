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

        // The device's language when the texts know it, else the default language. The
        // language's name ("FRENCH") is matched without regard to case against the table's
        // column names ("French"), which the saved language preference and the policy
        // documents' names use as written.
        public void LoadLocalization()
        {
            string name = LocaleUtil.GetSystemLanguage().ToString();
            string[] known = Localization.knownLanguages;
            int found = known == null ? -1 : Array.FindIndex(known, k => string.Equals(k, name, StringComparison.OrdinalIgnoreCase));
            if (found >= 0)
            {
                Localization.language = known[found];
                Debug.LogWarning(string.Format(UtilTexts.LanguageSelected, known[found]));
                return;
            }
            Localization.language = UtilTexts.DefaultLanguage;
            Debug.LogWarning(string.Format(UtilTexts.LanguageNotKnown, name, UtilTexts.DefaultLanguage));
        }
    }
}
