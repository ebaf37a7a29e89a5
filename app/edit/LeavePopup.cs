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

        static void Stay()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Done();
        }
    }
}
