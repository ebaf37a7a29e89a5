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
                case SystemLanguage.French: return ELanguage.French;
                case SystemLanguage.Italian: return ELanguage.Italian;
                case SystemLanguage.German: return ELanguage.German;
                case SystemLanguage.Spanish: return ELanguage.Spanish;
                case SystemLanguage.Portuguese: return ELanguage.Portuguese;
                default: return ELanguage.English;
            }
        }
    }
}
