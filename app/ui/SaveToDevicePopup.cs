using AppMovie;
using AppNative;

namespace AppUI
{
    // The popup that offers to save the selected movie to the device: its action opens the native
    // movie menu anchored at a screen point.
    public static class SaveToDevicePopup
    {
        public const string TitleKey = "POPUP_SAVE_TO_DEVICE_TITLE";
        public const string TextKey = "POPUP_SAVE_TO_DEVICE_TEXT";
        public const string SaveKey = "POPUP_SAVE_TO_DEVICE_YES";

        public static PopupData Make(float x, float y)
        {
            PopupData popup = new PopupData
            {
                Title = Localization.Get(TitleKey),
                Description = Localization.Get(TextKey),
            };
            popup.AddCommand(Localization.Get(AppUiTexts.CancelKey), () => { PopupManager.Instance.CloseCurrentPopup(); SoundCues.Done(); }, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(SaveKey), () => Save(x, y), AppUiTexts.ConfirmTag);
            return popup;
        }

        static void Save(float x, float y)
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            NativeInteractionManager.ShowMovieInteractionMenu(MovieManager.GetMovieFullPath(MovieManager.Instance.SelectedMovieId), x, y);
        }
    }
}
