using System.Runtime.CompilerServices;

namespace VuzerAroved.Connect
{
    // The project's purchasing settings from the global managers; changes are not written back.
    public class DerudPurchasingSettings
    {
        // Declared again on DerudAdsManager and DerudAnalyticsSettings: each class binds its own
        // native calls, and the API gives the classes no common base for these members.
        public static extern bool enabled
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
    }
}
