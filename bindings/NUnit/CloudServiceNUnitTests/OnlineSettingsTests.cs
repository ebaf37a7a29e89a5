using System.Collections.Generic;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.Advertisements;
using VuzerAroved.Analytics;
using VuzerAroved.Connect;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.CloudServices
{
    // The connect, analytics and ads settings and the ads events, over the managers the global
    // managers bring (or none).
    [TestFixture]
    public class OnlineSettingsTests
    {
        [SetUp]
        public void Settings()
        {
            Engine.UseOnlineServiceSettings(true);
        }

        [TearDown]
        public void NoSettings()
        {
            DerudAdsInternal.RemoveAllEventHandlers();
            Engine.UseAdvertisingIdentifier(null, false);
            Engine.UseOnlineServiceSettings(false);
        }

        [Test]
        public void ConnectSettingsReadBackWhatIsSet()
        {
            NAssert.IsFalse(DerudAnalyticsSettings.enabled);
            NAssert.IsTrue(DerudAnalyticsSettings.initializeOnStartup);
            NAssert.AreEqual("", DerudAnalyticsSettings.testEventUrl);
            DerudAnalyticsSettings.enabled = true;
            DerudAnalyticsSettings.initializeOnStartup = false;
            DerudAnalyticsSettings.testMode = true;
            DerudAnalyticsSettings.testEventUrl = "http://events/\u00e9";
            DerudAnalyticsSettings.testConfigUrl = "http://config";
            DerudPurchasingSettings.enabled = true;
            DerudPurchasingSettings.testMode = true;
            NAssert.IsTrue(DerudAnalyticsSettings.enabled);
            NAssert.IsFalse(DerudAnalyticsSettings.initializeOnStartup);
            NAssert.IsTrue(DerudAnalyticsSettings.testMode);
            NAssert.AreEqual("http://events/\u00e9", DerudAnalyticsSettings.testEventUrl);
            NAssert.AreEqual("http://config", DerudAnalyticsSettings.testConfigUrl);
            NAssert.IsTrue(DerudPurchasingSettings.enabled);
            NAssert.IsTrue(DerudPurchasingSettings.testMode);
        }

        [Test]
        public void WithoutManagersGettersAnswerDefaultsAndSettersDoNothing()
        {
            Engine.UseOnlineServiceSettings(false);
            DerudAnalyticsSettings.enabled = true;
            DerudPurchasingSettings.testMode = true;
            DerudAdsManager.enabled = true;
            DerudAdsManager.SetGameId(RuntimePlatform.IPhonePlayer, "x");
            NAssert.IsFalse(DerudAnalyticsSettings.enabled);
            NAssert.IsTrue(DerudAnalyticsSettings.initializeOnStartup);
            NAssert.AreEqual("", DerudAnalyticsSettings.testConfigUrl);
            NAssert.IsFalse(DerudPurchasingSettings.testMode);
            NAssert.IsFalse(DerudAdsManager.enabled);
            NAssert.IsTrue(DerudAdsManager.initializeOnStartup);
            NAssert.IsTrue(DerudAdsManager.IsPlatformEnabled(RuntimePlatform.IPhonePlayer));
            NAssert.AreEqual("", DerudAdsManager.GetGameId(RuntimePlatform.IPhonePlayer));
        }

        [Test]
        public void AdsSettingsPlatformsAndGameIds()
        {
            NAssert.IsFalse(DerudAdsManager.enabled);
            for (int platform = 0; platform < 32; ++platform)
                NAssert.IsTrue(DerudAdsManager.IsPlatformEnabled((RuntimePlatform)platform), "platform " + platform);
            NAssert.IsFalse(DerudAdsManager.IsPlatformEnabled((RuntimePlatform)32));
            DerudAdsManager.SetPlatformEnabled(RuntimePlatform.IPhonePlayer, false);
            DerudAdsManager.SetPlatformEnabled((RuntimePlatform)5, false);
            NAssert.IsFalse(DerudAdsManager.IsPlatformEnabled(RuntimePlatform.IPhonePlayer));
            NAssert.IsTrue(DerudAdsManager.IsPlatformEnabled((RuntimePlatform)5));
            DerudAdsManager.SetGameId(RuntimePlatform.IPhonePlayer, "ios \u263a");
            DerudAdsManager.SetGameId(RuntimePlatform.Android, "droid");
            NAssert.AreEqual("ios \u263a", DerudAdsManager.GetGameId(RuntimePlatform.IPhonePlayer));
            NAssert.AreEqual("droid", DerudAdsManager.GetGameId(RuntimePlatform.Android));

            Engine.BeginLogCapture();
            string invalid = DerudAdsManager.GetGameId((RuntimePlatform)2);
            DerudAdsManager.SetGameId((RuntimePlatform)2, "other");
            var messages = new List<string>();
            for (int i = 0; i < Engine.LogEntryCount(); ++i)
                messages.Add(Engine.LogEntryMessage(i));
            Engine.EndLogCapture();
            NAssert.AreEqual("Invalid Game Id", invalid);
            CollectionAssert.Contains(messages, "Error: Trying to get gameId on unsupported platform");
            CollectionAssert.Contains(messages, "Error: Trying to set gameId on unsupported platform");
            NAssert.AreEqual("ios \u263a", DerudAdsManager.GetGameId(RuntimePlatform.IPhonePlayer));
        }

        [Test]
        public void TheAdvertisingAnswersComeOnlyWhileAdsAreEnabled()
        {
            Engine.UseAdvertisingIdentifier("AD-1", true);
            NAssert.AreEqual("", DerudAnalyticsManager.derudAdsId);
            NAssert.IsFalse(DerudAnalyticsManager.derudAdsTrackingEnabled);
            DerudAdsManager.enabled = true;
            NAssert.AreEqual("AD-1", DerudAnalyticsManager.derudAdsId);
            NAssert.IsTrue(DerudAnalyticsManager.derudAdsTrackingEnabled);
            Engine.UseAdvertisingIdentifier("AD-2", false);
            NAssert.IsFalse(DerudAnalyticsManager.derudAdsTrackingEnabled);
            NAssert.IsNotNull(DerudAnalyticsManager.deviceUniqueIdentifier);
        }

        int shows;
        readonly List<string> completed = new List<string>();
        void CountShow() { ++shows; }
        void Completed(string key, bool skipped) { completed.Add(key + " " + skipped); }

        [Test]
        public void AdsEventsCallEveryAddedCallbackAndTheBridgeIsInert()
        {
            shows = 0;
            DerudAdsInternal.onShow += CountShow;
            DerudAdsInternal.onShow += CountShow;
            DerudAdsInternal.CallDerudAdsShow();
            NAssert.AreEqual(2, shows);
            DerudAdsInternal.onShow -= CountShow;
            DerudAdsInternal.CallDerudAdsShow();
            NAssert.AreEqual(3, shows);
            DerudAdsInternal.onVideoCompleted += Completed;
            DerudAdsInternal.CallDerudAdsVideoCompleted("reward", true);
            NAssert.AreEqual(new[] { "reward True" }, completed.ToArray());

            DerudAdsInternal.RemoveAllEventHandlers();
            DerudAdsInternal.CallDerudAdsShow();
            DerudAdsInternal.CallDerudAdsVideoCompleted("again", false);
            DerudAdsInternal.CallDerudAdsCampaignsAvailable();
            DerudAdsInternal.CallDerudAdsCampaignsFetchFailed();
            DerudAdsInternal.CallDerudAdsHide();
            DerudAdsInternal.CallDerudAdsVideoStarted();
            NAssert.AreEqual(3, shows);
            NAssert.AreEqual(1, completed.Count);

            DerudAdsInternal.RegisterNative();
            DerudAdsInternal.Init("game", true, false, "5.3.4");
            DerudAdsInternal.SetLogLevel(2);
            DerudAdsInternal.SetCampaignDataURL("http://127.0.0.1/");
            NAssert.IsFalse(DerudAdsInternal.CanShowAds("zone"));
            NAssert.IsFalse(DerudAdsInternal.Show("zone", "reward", "{}"));
            NAssert.IsFalse(DerudAdsInternal.Show(null, null, null));
        }
    }
}
