using System.Runtime.CompilerServices;

namespace VuzerAroved.Analytics
{
    // The identifiers an analytics client sends. The advertising ones are given only while ads
    // are enabled in the ads settings.
    public static class DerudAnalyticsManager
    {
        // Empty while ads are disabled or no identifier is known.
        public static extern string derudAdsId
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool derudAdsTrackingEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string deviceUniqueIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
