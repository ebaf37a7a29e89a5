using System.Collections.Generic;
using System.Net.Security;
using App;

namespace AppCollection
{
    // The catalogue's addresses and download limits. The addresses are the build's; tests point
    // them at a server of their own and may shorten the time-out or trust its certificate.
    public static class CatalogSettings
    {
        public static readonly Dictionary<ELanguage, string> ConfigUrls = DefaultConfigUrls();

        public static Dictionary<ELanguage, string> DefaultConfigUrls()
        {
            return new Dictionary<ELanguage, string>
            {
                { ELanguage.ENGLISH, "https://catalog.derud-figures.com/config/config_en.json" },
                { ELanguage.FRENCH, "https://catalog.derud-figures.com/config/config_fr.json" },
                { ELanguage.GERMAN, "https://catalog.derud-figures.com/config/config_de.json" },
                { ELanguage.ITALIAN, "https://catalog.derud-figures.com/config/config_it.json" },
                { ELanguage.SPANISH, "https://catalog.derud-figures.com/config/config_es.json" },
                { ELanguage.PORTUGUESE, "https://catalog.derud-figures.com/config/config_pt.json" },
            };
        }

        // Start-up waits on these downloads: a stalled server must not hold it for ever.
        public const int DefaultTimeoutMilliseconds = 10000;
        public static int TimeoutMilliseconds = DefaultTimeoutMilliseconds;

        public const long MaxConfigBytes = 1L << 20;
        public const long MaxImageBytes = 8L << 20;
        public const int MaxRedirects = 3;
        // The reader recurses once per level: deeper text is refused before it is parsed.
        public const int MaxJsonDepth = 64;

        // Null: the runtime's own certificate checks against the system store.
        public static RemoteCertificateValidationCallback CertificateCheck;
    }
}
