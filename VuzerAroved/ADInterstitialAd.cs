using System;

namespace VuzerAroved.iOS
{
    // A full-screen advertisement. The platform layer calls the two static members; the events
    // they raise come with the advertisement service.
    public sealed class ADInterstitialAd
    {
        [RequiredByNativeCode]
        static void FireInterstitialWasLoaded()
        {
        }

        [RequiredByNativeCode]
        static void FireInterstitialWasViewed()
        {
        }
    }
}
