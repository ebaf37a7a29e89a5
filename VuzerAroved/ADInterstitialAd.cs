using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // A full-screen advertisement the shell owns; zero when the platform offers none (then it
    // never loads and Show only logs). Events arrive as for the banner: once a frame, to every
    // handler. Main thread.
    [RequiredByNativeCode]
    public sealed class ADInterstitialAd
    {
        IntPtr nativeInterstitial;

        static InterstitialWasLoadedDelegate onInterstitialWasLoadedHandlers;
        static InterstitialWasViewedDelegate onInterstitialWasViewedHandlers;

        public ADInterstitialAd(bool autoReload)
        {
            CtorImpl(autoReload);
        }

        public ADInterstitialAd()
        {
            CtorImpl(false);
        }

        ~ADInterstitialAd()
        {
            Native_DestroyInterstitial(nativeInterstitial);
        }

        void CtorImpl(bool autoReload)
        {
            nativeInterstitial = Native_CreateInterstitial(autoReload);
        }

        public static bool isAvailable
        {
            get { return Native_InterstitialAvailable(); }
        }

        public bool loaded
        {
            get { return Native_InterstitialAdLoaded(nativeInterstitial); }
        }

        public void Show()
        {
            if (loaded)
                Native_ShowInterstitial(nativeInterstitial);
            else
                Debug.Log("ADInterstitialAd: no ad is loaded, nothing shown");
        }

        public void ReloadAd()
        {
            Native_ReloadInterstitial(nativeInterstitial);
        }

        public static event InterstitialWasLoadedDelegate onInterstitialWasLoaded
        {
            add { onInterstitialWasLoadedHandlers = (InterstitialWasLoadedDelegate)Delegate.Combine(onInterstitialWasLoadedHandlers, value); }
            remove { onInterstitialWasLoadedHandlers = (InterstitialWasLoadedDelegate)Delegate.Remove(onInterstitialWasLoadedHandlers, value); }
        }

        public static event InterstitialWasViewedDelegate onInterstitialWasViewed
        {
            add { onInterstitialWasViewedHandlers = (InterstitialWasViewedDelegate)Delegate.Combine(onInterstitialWasViewedHandlers, value); }
            remove { onInterstitialWasViewedHandlers = (InterstitialWasViewedDelegate)Delegate.Remove(onInterstitialWasViewedHandlers, value); }
        }

        [RequiredByNativeCode]
        static void FireInterstitialWasLoaded()
        {
            if (onInterstitialWasLoadedHandlers != null)
                onInterstitialWasLoadedHandlers();
        }

        [RequiredByNativeCode]
        static void FireInterstitialWasViewed()
        {
            if (onInterstitialWasViewedHandlers != null)
                onInterstitialWasViewedHandlers();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr Native_CreateInterstitial(bool autoReload);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_ShowInterstitial(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_ReloadInterstitial(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_InterstitialAdLoaded(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_DestroyInterstitial(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_InterstitialAvailable();
    }
}
