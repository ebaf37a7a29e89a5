using System;
using VuzerAroved;

namespace App
{
    public static class LocaleUtil
    {
        // The device's language; tests put a language of their choice here.
        public static Func<SystemLanguage> SystemLanguageSource = () => Application.systemLanguage;

        public static ELanguage GetSystemLanguage() { return ToLanguage(SystemLanguageSource()); }

        // Any language the app has no texts for falls back to English.
        public static ELanguage ToLanguage(SystemLanguage language)
        {
            switch (language)
            {
                case SystemLanguage.French: return ELanguage.FRENCH;
                case SystemLanguage.Italian: return ELanguage.ITALIAN;
                case SystemLanguage.German: return ELanguage.GERMAN;
                case SystemLanguage.Spanish: return ELanguage.SPANISH;
                case SystemLanguage.Portuguese: return ELanguage.PORTUGUESE;
                default: return ELanguage.ENGLISH;
            }
        }
    }
}
