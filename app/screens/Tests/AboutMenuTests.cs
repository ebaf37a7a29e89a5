using System.Collections.Generic;
using System.Linq;
using AppCollection;
using AppNative;
using AppScreens;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppScreensTests
{
    [TestFixture]
    public class AboutMenuTests : CatalogScreenFixture
    {
        AboutMenu menu;

        [SetUp]
        public void MakeScreen()
        {
            Engine.EnsureScriptAsset(typeof(AboutMenu));
            Engine.EnsureScriptAsset(typeof(UILabel));
            Translate(new Dictionary<string, string> { { ScreensTexts.VersionTextKey, "Version {0}" } });
            popups.policyPopupPrefab = Prefab("PolicyPopup", typeof(UIScreen));
        }

        string[] Open()
        {
            GameObject root = Make("AboutMenu");
            menu = Add<AboutMenu>(root);
            GameObject label = new GameObject("version");
            Engine.SetParentOfGameObject(label, root);
            menu.versionLabel = Add<UILabel>(label);
            return Logged("WARN", () => Frames(1));
        }

        [Test]
        public void TheVersionLabelShowsTheBundleVersion()
        {
            Open();
            Assert.AreEqual("Version " + NativeFunctions.GetBundleVersion(), menu.versionLabel.text);
        }

        // The catalogue's first privacy policy, else the built-in address with a warning.
        [TestCase(false, new string[0], CollectionTexts.DefaultPrivacyPolicy)]
        [TestCase(true, new[] { "WEB_LINK https://shop/" }, CollectionTexts.DefaultPrivacyPolicy)]
        [TestCase(true, new[] { "WEB_LINK https://shop/", "PRIVACY_POLICY https://first/", "PRIVACY_POLICY https://second/" }, "https://first/")]
        public void ThePolicyAddressIsTheCataloguesOrTheDefault(bool withCatalogue, string[] entries, string expected)
        {
            if (withCatalogue)
                Catalog(entries);
            string[] warnings = Open();
            Assert.AreEqual(expected, menu.policyUrl);
            Assert.AreEqual(expected == CollectionTexts.DefaultPrivacyPolicy, warnings.Any(w => w.Contains("privacy policy")));
        }

        // The policy popup: open with the confirm tag, close with the cancel tag, which the
        // device back key runs.
        [Test]
        public void TheBackKeyClosesThePolicyPopupAndItsOpenGoesThroughTheGate()
        {
            Open();
            menu.OnPolicyClicked();
            PopupData popup = popups.Queue.Single();
            Assert.AreEqual(popups.policyPopupPrefab, popup.PopupPrefab);
            CollectionAssert.AreEqual(new[] { AppUiTexts.ConfirmTag, AppUiTexts.CancelTag }, popup.CommandList.Select(c => c.tag).ToArray());
            Assert.AreEqual(1, popup.DefaultCommand);
            FramesUntil(() => popups.IsDisplayingPopup, "the policy popup shows");
            popups.CloseCurrentPopupWithDefaultCommand();
            CollectionAssert.IsEmpty(popups.Queue);

            // Open asks the web gate, or says there is no Wi-Fi, before anything leaves the app.
            menu.OnPolicyClicked();
            popups.Queue.Single().CommandList[0].action();
            string[] titles = popups.Queue.Select(p => p.Title).ToArray();
            Assert.AreEqual(2, titles.Length);
            CollectionAssert.IsNotEmpty(titles.Intersect(new[] { Localization.Get(AppUiTexts.WebGateTitleKey), Localization.Get(AppUiTexts.WifiTitleKey) }));
        }
    }
}
