using System;
using AppUI;

namespace AppEdit
{
    // The question an editor asks before it is left with unsaved changes: its title and text,
    // "stay" first; the editor adds its own ways out and shows it.
    static class LeavePopup
    {
        public static PopupData Make(string titleKey, string textKey)
        {
            PopupData popup = new PopupData { Title = Localization.Get(titleKey), Description = Localization.Get(textKey) };
            popup.AddCommand(Localization.Get(EditTexts.StayKey), Stay, AppUiTexts.CancelTag);
            return popup;
        }

        // The usual pair of ways out: leave without saving, or save and leave.
        public static void Ask(string titleKey, string textKey, string discardKey, Action discard, string saveKey, Action save)
        {
            PopupData popup = Make(titleKey, textKey);
            popup.AddCommand(Localization.Get(discardKey), discard, AppUiTexts.DiscardTag);
            popup.AddCommand(Localization.Get(saveKey), save, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        static void Stay()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Done();
        }
    }
}
