using System;

namespace VuzerAroved.iOS
{
    // An advertisement banner. The platform layer calls the three static members when the banner
    // changes; the events they raise come with the advertisement service.
    public sealed class ADBannerView
    {
        [RequiredByNativeCode]
        static void FireBannerWasClicked()
        {
        }

        [RequiredByNativeCode]
        static void FireBannerWasLoaded()
        {
        }

        [RequiredByNativeCode]
        static void FireBannerFailedToLoad()
        {
        }
    }
}
