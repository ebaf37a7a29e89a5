using System;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.iOS;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.PlatformServices
{
    // Banners and interstitials over an ad service that records what reaches it. The shell's
    // reports only raise flags; the frame's platform-events step delivers them.
    [TestFixture]
    public class AdTests
    {
        int clicked, loaded, failed, interstitialLoaded, viewed;

        void CountClick() { ++clicked; }
        void CountLoad() { ++loaded; }
        void CountFailure() { ++failed; }
        void CountInterstitialLoad() { ++interstitialLoaded; }
        void CountView() { ++viewed; }

        [SetUp]
        public void RecordingAds()
        {
            Engine.UseRecordingAds();
            Engine.SetScreenSize(640, 480);
            Engine.DeliverPlatformEvents();
            clicked = loaded = failed = interstitialLoaded = viewed = 0;
        }

        [TearDown]
        public void NoAds()
        {
            ADBannerView.onBannerWasClicked -= CountClick;
            ADBannerView.onBannerWasLoaded -= CountLoad;
            ADBannerView.onBannerWasLoaded -= CountLoad;
            ADBannerView.onBannerFailedToLoad -= CountFailure;
            ADInterstitialAd.onInterstitialWasLoaded -= CountInterstitialLoad;
            ADInterstitialAd.onInterstitialWasViewed -= CountView;
            Engine.DeliverPlatformEvents();
            Engine.UseNoAds();
        }

        [Test]
        public void OnlyTheTwoBannerTypesAreAvailable()
        {
            var rows = new[] { new { type = -1, available = false }, new { type = 0, available = true }, new { type = 1, available = true }, new { type = 2, available = false } };
            foreach (var row in rows)
                NAssert.AreEqual(row.available, ADBannerView.IsAvailable((BannerType)row.type), "type " + row.type);
        }

        [Test]
        public void AManualBannerKeepsItsLayoutWithoutTheSetter()
        {
            ADBannerView banner = new ADBannerView(BannerType.MediumRect, BannerLayout.Manual);
            NAssert.AreEqual("create 1 -1\n", Engine.TakeAdCalls());
            NAssert.AreEqual(-1, (int)banner.layout);
            banner.layout = BannerLayout.BottomCenter;
            NAssert.AreEqual(BannerLayout.BottomCenter, banner.layout);
            NAssert.AreEqual("layout 9\n", Engine.TakeAdCalls());
        }

        [Test]
        public void PositionsCrossAsFractionsOfTheScreen()
        {
            ADBannerView banner = new ADBannerView(BannerType.Banner, BannerLayout.Manual);
            Engine.TakeAdCalls();
            banner.position = new Vector2(VuzerAroved.Screen.width / 2, 0);
            NAssert.AreEqual("move 0.5 0\n", Engine.TakeAdCalls());
            NAssert.AreEqual(new Vector2(320, 0), banner.position);
            NAssert.AreEqual(new Vector2(320, 120), banner.size);
            // Read back at the size of the moment.
            Engine.SetScreenSize(1280, 960);
            NAssert.AreEqual(new Vector2(640, 0), banner.position);
        }

        [Test]
        public void AtScreenSizeZeroThePositionSendsZero()
        {
            ADBannerView banner = new ADBannerView(BannerType.Banner, BannerLayout.Manual);
            Engine.TakeAdCalls();
            Engine.SetScreenSize(0, 0);
            banner.position = new Vector2(100, 50);
            NAssert.AreEqual("move 0 0\n", Engine.TakeAdCalls());
        }

        [Test]
        public void ReportsInOneFrameArriveOnceToEveryHandler()
        {
            ADBannerView.onBannerWasLoaded += CountLoad;
            ADBannerView.onBannerWasLoaded += CountLoad;
            Engine.RaiseAdEvent(1);
            Engine.RaiseAdEvent(1);
            NAssert.AreEqual(0, loaded, "not before the frame");
            Engine.DeliverPlatformEvents();
            NAssert.AreEqual(2, loaded, "one delivery; a handler added twice runs twice");
            Engine.DeliverPlatformEvents();
            NAssert.AreEqual(2, loaded, "the flag was cleared");
            ADBannerView.onBannerWasLoaded -= CountLoad;
            Engine.RaiseAdEvent(1);
            Engine.DeliverPlatformEvents();
            NAssert.AreEqual(3, loaded, "one removed, one left");
        }

        [Test]
        public void EachReportReachesItsOwnEvent()
        {
            ADBannerView.onBannerWasClicked += CountClick;
            ADBannerView.onBannerFailedToLoad += CountFailure;
            ADInterstitialAd.onInterstitialWasLoaded += CountInterstitialLoad;
            ADInterstitialAd.onInterstitialWasViewed += CountView;
            for (int kind = 0; kind < 5; ++kind)
                Engine.RaiseAdEvent(kind);
            Engine.DeliverPlatformEvents();
            NAssert.AreEqual(new[] { 1, 0, 1, 1, 1 }, new[] { clicked, loaded, failed, interstitialLoaded, viewed });
        }

        [Test]
        public void AReportWithNoHandlerIsDropped()
        {
            Engine.RaiseAdEvent(2);
            Engine.DeliverPlatformEvents();
            ADBannerView.onBannerFailedToLoad += CountFailure;
            Engine.DeliverPlatformEvents();
            NAssert.AreEqual(0, failed);
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void DropABanner()
        {
            new ADBannerView(BannerType.Banner, BannerLayout.Top);
        }

        [Test]
        public void ADroppedBannerGoesOnTheMainThreadAtTheNextFrame()
        {
            DropABanner();
            NAssert.AreEqual("create 0 0\n", Engine.TakeAdCalls());
            bool destroyed = false;
            for (int round = 0; round < 100 && !destroyed; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                StringAssert.DoesNotContain("destroy", Engine.TakeAdCalls(), "destroyed on the finaliser thread");
                // What the frame's release step does on the main thread.
                Engine.DrainMainThreadReleases();
                destroyed = Engine.TakeAdCalls().Contains("destroy");
            }
            NAssert.IsTrue(destroyed, "the finalised banner was destroyed at the frame");
        }

        [Test]
        public void InterstitialsAreUnavailable()
        {
            NAssert.IsFalse(ADInterstitialAd.isAvailable);
            foreach (ADInterstitialAd ad in new[] { new ADInterstitialAd(), new ADInterstitialAd(false), new ADInterstitialAd(true) })
            {
                NAssert.IsFalse(ad.loaded);
                ad.ReloadAd();
                string[] shown = Engine.LoggedDuring(() => ad.Show());
                NAssert.AreEqual(new[] { "ADInterstitialAd: no ad is loaded, nothing shown" }, shown);
            }
        }
    }
}
