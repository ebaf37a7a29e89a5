using System.Collections.Generic;
using AppCollection;
using AppNative;
using AppUI;

namespace AppScreens
{
    // The app's version and the privacy policy: the catalogue's address when it names one, else
    // the built-in one, opened outside the app only through the web gate.
    public class AboutMenu : MenuBase
    {
        public UILabel versionLabel;
        public string policyUrl = CollectionTexts.DefaultPrivacyPolicy;

        protected override void Start()
        {
            base.Start();
            if (versionLabel != null)
                versionLabel.text = string.Format(Localization.Get(ScreensTexts.VersionTextKey), NativeFunctions.GetBundleVersion());
            List<CatalogEntry> policies = CatalogManager.IsInstantiated ? CatalogManager.Instance.GetCatalogEntries(AppCollection.EEntryType.PRIVACY_POLICY) : null;
            if (policies != null && policies.Count > 0)
                policyUrl = policies[0].Details;
            else
                ScreensLog.Log.Warn(string.Format(ScreensTexts.NoPolicyEntry, policyUrl));
        }

        // The device back key runs the default command, the close.
        public void OnPolicyClicked()
        {
            SoundCues.Back();
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.PolicyTitleKey),
                Description = Localization.Get(ScreensTexts.PolicyTextKey),
                PopupPrefab = PopupManager.Instance.policyPopupPrefab,
                DefaultCommand = 1,
            };
            popup.AddCommand(Localization.Get(ScreensTexts.PolicyOpenKey), () => PromptWebGate(policyUrl), AppUiTexts.ConfirmTag);
            popup.AddCommand(Localization.Get(ScreensTexts.PolicyCloseKey), MainMenu.CloseWithDone, AppUiTexts.CancelTag);
            PopupManager.Instance.ShowPopup(popup);
        }
    }
}
