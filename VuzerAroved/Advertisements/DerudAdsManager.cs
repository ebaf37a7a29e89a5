using System.Runtime.CompilerServices;

namespace VuzerAroved.Advertisements
{
    // The project's video-ads settings from the global managers.
    public static class DerudAdsManager
    {
        // Declared again on DerudAnalyticsSettings and DerudPurchasingSettings: each class binds
        // its own native calls, and the API gives the classes no common base for these members.
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool initializeOnStartup
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool testMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPlatformEnabled(RuntimePlatform platform);

        // Only the iOS and Android players can be switched.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPlatformEnabled(RuntimePlatform platform, bool value);

        // Another platform than iOS or Android logs an error and answers "Invalid Game Id".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetGameId(RuntimePlatform platform);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGameId(RuntimePlatform platform, string gameId);
    }
}
