using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // An advertisement banner the shell owns. The shell's delegates only set flags; once a frame
    // the engine calls the Fire members for the flags that are set, so several events of one kind
    // in a frame arrive once, and every handler hears every banner. Main thread.
    [RequiredByNativeCode]
    public sealed class ADBannerView
    {
        BannerLayout bannerLayout;
        IntPtr nativeBanner;

        static BannerWasClickedDelegate onBannerWasClickedHandlers;
        static BannerWasLoadedDelegate onBannerWasLoadedHandlers;
        static BannerFailedToLoadDelegate onBannerFailedToLoadHandlers;

        public ADBannerView(BannerType type, BannerLayout layout)
        {
            bannerLayout = layout;
            nativeBanner = Native_CreateBanner((int)type, (int)layout);
        }

        ~ADBannerView()
        {
            Native_DestroyBanner(nativeBanner);
        }

        public static bool IsAvailable(BannerType type)
        {
            return Native_BannerTypeAvailable((int)type);
        }

        public bool loaded
        {
            get { return Native_BannerAdLoaded(nativeBanner); }
        }

        public bool visible
        {
            get { return Native_BannerAdVisible(nativeBanner); }
            set { Native_ShowBanner(nativeBanner, value); }
        }

        public BannerLayout layout
        {
            get { return bannerLayout; }
            set
            {
                bannerLayout = value;
                Native_LayoutBanner(nativeBanner, (int)value);
            }
        }

        // In pixels; the shell keeps fractions of the screen, taken at the size of the moment.
        public Vector2 position
        {
            get
            {
                Vector2 fraction;
                Native_BannerPosition(nativeBanner, out fraction);
                return OSToScreenCoords(fraction);
            }
            set { Native_MoveBanner(nativeBanner, new Vector2(Fraction(value.x, Screen.width), Fraction(value.y, Screen.height))); }
        }

        public Vector2 size
        {
            get
            {
                Vector2 fraction;
                Native_BannerSize(nativeBanner, out fraction);
                return OSToScreenCoords(fraction);
            }
        }

        public static event BannerWasClickedDelegate onBannerWasClicked
        {
            add { onBannerWasClickedHandlers = (BannerWasClickedDelegate)Delegate.Combine(onBannerWasClickedHandlers, value); }
            remove { onBannerWasClickedHandlers = (BannerWasClickedDelegate)Delegate.Remove(onBannerWasClickedHandlers, value); }
        }

        public static event BannerWasLoadedDelegate onBannerWasLoaded
        {
            add { onBannerWasLoadedHandlers = (BannerWasLoadedDelegate)Delegate.Combine(onBannerWasLoadedHandlers, value); }
            remove { onBannerWasLoadedHandlers = (BannerWasLoadedDelegate)Delegate.Remove(onBannerWasLoadedHandlers, value); }
        }

        public static event BannerFailedToLoadDelegate onBannerFailedToLoad
        {
            add { onBannerFailedToLoadHandlers = (BannerFailedToLoadDelegate)Delegate.Combine(onBannerFailedToLoadHandlers, value); }
            remove { onBannerFailedToLoadHandlers = (BannerFailedToLoadDelegate)Delegate.Remove(onBannerFailedToLoadHandlers, value); }
        }

        [RequiredByNativeCode]
        static void FireBannerWasClicked()
        {
            if (onBannerWasClickedHandlers != null)
                onBannerWasClickedHandlers();
        }

        [RequiredByNativeCode]
        static void FireBannerWasLoaded()
        {
            if (onBannerWasLoadedHandlers != null)
                onBannerWasLoadedHandlers();
        }

        [RequiredByNativeCode]
        static void FireBannerFailedToLoad()
        {
            if (onBannerFailedToLoadHandlers != null)
                onBannerFailedToLoadHandlers();
        }

        static Vector2 OSToScreenCoords(Vector2 v)
        {
            return new Vector2(v.x * Screen.width, v.y * Screen.height);
        }

        // A screen of size 0 (no display yet) places at 0 rather than sending NaN or infinity.
        static float Fraction(float pixels, int screenSize)
        {
            return screenSize != 0 ? pixels / screenSize : 0f;
        }

        static void Native_MoveBanner(IntPtr view, Vector2 pos)
        {
            INTERNAL_CALL_Native_MoveBanner(view, ref pos);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr Native_CreateBanner(int type, int layout);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_ShowBanner(IntPtr view, bool show);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Native_MoveBanner(IntPtr view, ref Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_LayoutBanner(IntPtr view, int layout);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_BannerTypeAvailable(int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_BannerPosition(IntPtr view, out Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_BannerSize(IntPtr view, out Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_BannerAdLoaded(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_BannerAdVisible(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_DestroyBanner(IntPtr view);
    }
}
