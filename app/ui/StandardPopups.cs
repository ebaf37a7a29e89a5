using System;
using App;

namespace AppUI
{
    // The popups every menu raises for app-wide events. Each is a fresh PopupData: two menus that
    // raise the same one make equal popups, which the queue takes once.
    public static class StandardPopups
    {
        static PopupManager Popups { get { return PopupManager.Instance; } }

        static void Close()
        {
            PopupManager popups = Popups;
            if (popups != null)
                popups.CloseCurrentPopup();
        }

        static PopupData Make(string titleKey, string description)
        {
            return new PopupData
            {
                Title = titleKey == null ? string.Empty : Localization.Get(titleKey),
                Description = description,
            };
        }

        // The close-and-acknowledge command shared by the acknowledging popups; one method group,
        // so two raised popups carry equal actions.
        public static void Acknowledge()
        {
            Close();
            SoundCues.Back();
        }

        static void CloseWithDone()
        {
            Close();
            SoundCues.Done();
        }

        public static PopupData DiskFull(ulong bytes)
        {
            string text = bytes == 0 ? Localization.Get(AppUiTexts.DiskFullNoSizeTextKey)
                : Localization.Get(AppUiTexts.DiskFullTextKey).Replace(AppUiTexts.SizePlaceholder, StringUtil.GetUserFriendlyFileSize(bytes));
            PopupData popup = Make(AppUiTexts.DiskFullTitleKey, text);
            popup.AddCommand(Localization.Get(AppUiTexts.OkKey), Acknowledge, AppUiTexts.ConfirmTag);
            return popup;
        }

        public static PopupData SaveFailed()
        {
            PopupData popup = Make(AppUiTexts.SaveFailedTitleKey, Localization.Get(AppUiTexts.SaveFailedTextKey));
            popup.AddCommand(Localization.Get(AppUiTexts.OkKey), Acknowledge, AppUiTexts.ConfirmTag);
            return popup;
        }

        public static PopupData PhotoUnreadable()
        {
            PopupData popup = Make(AppUiTexts.PhotoUnreadableTitleKey, Localization.Get(AppUiTexts.PhotoUnreadableTextKey));
            popup.AddCommand(Localization.Get(AppUiTexts.OkKey), Acknowledge, AppUiTexts.ConfirmTag);
            return popup;
        }

        public static PopupData AddedToGallery()
        {
            PopupData popup = Make(AppUiTexts.GalleryTitleKey, Localization.Get(AppUiTexts.GalleryTextKey));
            popup.AddCommand(Localization.Get(AppUiTexts.OkKey), Acknowledge, AppUiTexts.ConfirmTag);
            return popup;
        }

        public static PopupData WifiDisabled(Action noWifi)
        {
            PopupData popup = Make(AppUiTexts.WifiTitleKey, Localization.Get(AppUiTexts.WifiTextKey));
            popup.AddCommand(Localization.Get(AppUiTexts.WifiButtonKey), () => { CloseWithDone(); noWifi(); }, AppUiTexts.CancelTag);
            return popup;
        }

        public static PopupData BrowserFailed()
        {
            PopupData popup = Make(AppUiTexts.BrowserFailedTitleKey, Localization.Get(AppUiTexts.BrowserFailedTextKey));
            popup.AddCommand(Localization.Get(AppUiTexts.BrowserFailedButtonKey), CloseWithDone, AppUiTexts.CancelTag);
            return popup;
        }

        // A gate: priority above the popups that raise it; cancel keeps its button, confirm runs
        // only after a passed swipe.
        public static PopupData Gate(string titleKey, Action cancelled, Action confirmed)
        {
            PopupData popup = Make(titleKey, Localization.Get(AppUiTexts.GateInstructionsKey));
            popup.PopupPrefab = PopupManager.IsInstantiated ? Popups.gatePopupPrefab : null;
            popup.Priority = EPopupPriority.Gate;
            popup.AddCommand(Localization.Get(AppUiTexts.CancelKey), () => { CloseWithDone(); cancelled(); }, AppUiTexts.CancelTag);
            popup.AddCommand(AppUiTexts.FixedConfirmLabel, () => { Acknowledge(); confirmed(); }, AppUiTexts.ConfirmTag);
            return popup;
        }

        public static PopupData DemoExtraction()
        {
            PopupData popup = Make(null, Localization.Get(AppUiTexts.DemoExtractionTextKey));
            popup.PopupPrefab = PopupManager.IsInstantiated ? Popups.demoExtractionPopupPrefab : null;
            popup.DefaultCommand = -1;
            popup.AddCommand(AppUiTexts.FixedConfirmLabel, Acknowledge, AppUiTexts.ConfirmTag);
            return popup;
        }
    }
}
