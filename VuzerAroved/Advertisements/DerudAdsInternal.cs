using System.Runtime.CompilerServices;

namespace VuzerAroved.Advertisements
{
    // The video-ads service and its events. This platform has no service: nothing is shown,
    // Show and CanShowAds answer false and no event comes from native code; the Call members
    // raise the events all the same. Main thread; events are raised on the caller's thread.
    [RequiredByNativeCode]
    public sealed class DerudAdsInternal
    {
        public static event DerudAdsDelegate onCampaignsAvailable;
        public static event DerudAdsDelegate onCampaignsFetchFailed;
        public static event DerudAdsDelegate onShow;
        public static event DerudAdsDelegate onHide;
        public static event DerudAdsDelegate<string, bool> onVideoCompleted;
        public static event DerudAdsDelegate onVideoStarted;

        public static void RemoveAllEventHandlers()
        {
            onCampaignsAvailable = null;
            onCampaignsFetchFailed = null;
            onShow = null;
            onHide = null;
            onVideoCompleted = null;
            onVideoStarted = null;
        }

        [RequiredByNativeCode]
        public static void CallDerudAdsCampaignsAvailable()
        {
            DerudAdsDelegate handler = onCampaignsAvailable;
            if (handler != null)
                handler();
        }

        [RequiredByNativeCode]
        public static void CallDerudAdsCampaignsFetchFailed()
        {
            DerudAdsDelegate handler = onCampaignsFetchFailed;
            if (handler != null)
                handler();
        }

        [RequiredByNativeCode]
        public static void CallDerudAdsShow()
        {
            DerudAdsDelegate handler = onShow;
            if (handler != null)
                handler();
        }

        [RequiredByNativeCode]
        public static void CallDerudAdsHide()
        {
            DerudAdsDelegate handler = onHide;
            if (handler != null)
                handler();
        }

        [RequiredByNativeCode]
        public static void CallDerudAdsVideoCompleted(string rewardItemKey, bool skipped)
        {
            DerudAdsDelegate<string, bool> handler = onVideoCompleted;
            if (handler != null)
                handler(rewardItemKey, skipped);
        }

        [RequiredByNativeCode]
        public static void CallDerudAdsVideoStarted()
        {
            DerudAdsDelegate handler = onVideoStarted;
            if (handler != null)
                handler();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterNative();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Init(string gameId, bool testModeEnabled, bool debugModeEnabled, string derudVersion);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Show(string zoneId, string rewardItemKey, string options);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanShowAds(string zoneId);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLogLevel(int logLevel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCampaignDataURL(string url);
    }
}
