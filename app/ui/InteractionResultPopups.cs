using AppNative;

namespace AppUI
{
    // The popups that tell the user what became of a native interaction request: the album's
    // failure and refusal, the PDF copy's success and failure, and the photo library's refusal.
    // Each is acknowledged by one command that closes it and plays the back sound; the refusal's
    // also answers the picker's request with no picture. The popup manager listens while it lives.
    public static class InteractionResultPopups
    {
        public static void Listen()
        {
            NativeInteractionManager.ResultPopupRequested -= Show;
            NativeInteractionManager.ResultPopupRequested += Show;
        }

        public static void Stop() { NativeInteractionManager.ResultPopupRequested -= Show; }

        static void Show(EInteractionResult result) { PopupManager.Instance.ShowPopup(Popup(result)); }

        public static PopupData Popup(EInteractionResult result)
        {
            string[] keys = Keys(result);
            PopupData popup = new PopupData { Title = Localization.Get(keys[0]), Description = Localization.Get(keys[1]) };
            popup.AddCommand(Localization.Get(keys[2]), result == EInteractionResult.PhotoLibraryPermissionMissing ? (System.Action)NoPicture : Acknowledge, AppUiTexts.ConfirmTag);
            return popup;
        }

        // Title, description and command label.
        static string[] Keys(EInteractionResult result)
        {
            switch (result)
            {
                case EInteractionResult.AlbumSaveFailed: return AppUiTexts.AlbumFailedKeys;
                case EInteractionResult.AlbumCannotSave: return AppUiTexts.AlbumCannotSaveKeys;
                case EInteractionResult.PdfExportSucceeded: return AppUiTexts.PdfCopiedKeys;
                case EInteractionResult.PdfExportFailed: return AppUiTexts.PdfCopyFailedKeys;
                default: return AppUiTexts.PhotoPermissionKeys;
            }
        }

        // Shared method groups: two raised popups of one outcome carry equal actions.
        static void Acknowledge()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
        }

        static void NoPicture()
        {
            PopupManager.Instance.CloseCurrentPopup();
            if (NativeInteractionManager.IsInstantiated)
                NativeInteractionManager.Instance.ImagePickerCompleted(null);
        }
    }
}
