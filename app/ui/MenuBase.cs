using App;
using AppMovie;
using AppNative;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The base of every app menu: the back chain (device back key → OnDeviceBackPressedInternal →
    // OnBackClicked → OnSilentBackClicked → NavigationManager.GoBack, each link overridable), the
    // help and options buttons, and the popups raised by app-wide messages (disk full 7, save
    // failed 8). A menu listens from its start to its destruction. Main thread only.
    public class MenuBase : ZELScreen
    {
        public GameObject helpObject;
        protected bool skipNextSelectionSound;

        protected override void Start()
        {
            base.Start();
            skipNextSelectionSound = true;
            Messenger.AddListener(EBroadcastMessage.DeviceBack.ToString(), OnDeviceBackPressed);
            Messenger.AddListener<ulong>(EBroadcastMessage.DiskFull.ToString(), OnDiskFullError);
            Messenger.AddListener(EBroadcastMessage.SaveFailed.ToString(), OnSaveFailed);
        }

        protected override void OnDestroy()
        {
            Messenger.RemoveListener(EBroadcastMessage.DeviceBack.ToString(), OnDeviceBackPressed);
            Messenger.RemoveListener<ulong>(EBroadcastMessage.DiskFull.ToString(), OnDiskFullError);
            Messenger.RemoveListener(EBroadcastMessage.SaveFailed.ToString(), OnSaveFailed);
            StopListeningToGallery();
            base.OnDestroy();
        }

        // Closes a popup the screen raised and still holds, and forgets it; nothing when it holds
        // none.
        protected static void CloseRaisedPopup(ref PopupData popup)
        {
            if (popup == null)
                return;
            PopupManager manager = PopupManager.Instance;
            if (manager != null)
                manager.ClosePopup(popup);
            popup = null;
        }

        public void OnDeviceBackPressed()
        {
            if (PopupManager.IsInstantiated && PopupManager.Instance.IsDisplayingPopup)
                return;
            OnDeviceBackPressedInternal();
        }

        protected virtual void OnDeviceBackPressedInternal() { OnBackClicked(); }

        public virtual void OnBackClicked()
        {
            OnSilentBackClicked();
            SoundCues.Back();
        }

        // A missing manager is logged by its Instance; the button then does nothing.
        public virtual void OnSilentBackClicked()
        {
            NavigationManager navigation = NavigationManager.Instance;
            if (navigation != null)
                navigation.GoBack();
        }

        public void OnShowHelpClicked()
        {
            SoundCues.Click();
            if (helpObject != null)
                helpObject.SetActive(true);
        }

        public void OnHideHelpClicked()
        {
            SoundCues.Click();
            if (helpObject != null)
                helpObject.SetActive(false);
        }

        public void OnOptionsClicked()
        {
            SoundCues.Click();
            if (ScreenManager.IsInstantiated)
                ScreenManager.Instance.ChangeScreen(EScreen.OPTIONS_MENU.ToRData());
            else
                VuzerAroved.Debug.LogWarning(string.Format(AppUiTexts.NoScreenManager, EScreen.OPTIONS_MENU));
        }

        public virtual void ApplyModifications() { }

        // Everything reaches the disk only with free space; the check itself raises the
        // disk-full popup.
        public void SaveProject()
        {
            MovieManager movies = MovieManager.Instance;
            if (movies != null)
                movies.SaveProjectFiles();
        }

        // These answer app-wide messages, raised by whatever writes the files: a scene without a
        // popup manager gets the message in the log, and the sender goes on. The menu's own
        // popups go the same way.
        public void OnDiskFullError(ulong bytes)
        {
            ShowMessagePopup(StandardPopups.DiskFull(bytes));
        }

        // Every failed save is told. Failures that come while its popup is still up are that
        // same popup (equal popups are queued once), so the child closes one and is told again
        // by the next failure.
        public void OnSaveFailed()
        {
            ShowMessagePopup(StandardPopups.SaveFailed());
        }

        static void ShowMessagePopup(PopupData popup)
        {
            if (PopupManager.IsInstantiated)
                PopupManager.Instance.ShowPopup(popup);
            else
                VuzerAroved.Debug.LogWarning(string.Format(AppUiTexts.NoPopupManager, popup.Title, popup.Description));
        }

        public void ExtractDemoProject()
        {
            ShowMessagePopup(StandardPopups.DemoExtraction());
        }

        // The gated opening of a web page: the swipe gate first, unless there is no Wi-Fi, which
        // gets its own popup instead. The gate's confirm runs only for a user who passed it.
        public void PromptWebGate(string url)
        {
            if (!NativeInteractionManager.IsWifiEnabled())
            {
                ShowWifiDisabledPopup();
                return;
            }
            ShowMessagePopup(StandardPopups.Gate(AppUiTexts.WebGateTitleKey, WebGateCancelled, () => OpenGatedUrl(url)));
        }

        void OpenGatedUrl(string url)
        {
            WebGateDone();
            if (!NativeInteractionManager.CanOpenUrl(url))
                ShowMenuSafariFailedPopup();
        }

        public void ShowWifiDisabledPopup()
        {
            ShowMessagePopup(StandardPopups.WifiDisabled(WebGateNoWiFi));
        }

        public void ShowMenuSafariFailedPopup()
        {
            ShowMessagePopup(StandardPopups.BrowserFailed());
        }

        protected virtual void WebGateCancelled() { }
        protected virtual void WebGateDone() { }
        protected virtual void WebGateNoWiFi() { }

        // The share flow: the swipe gate first; only a user who passed it gets the platform's
        // movie menu, anchored at the screen point. The album's answer is listened to from then
        // until it arrives or the menu goes.
        public void ShowMovieInteraction(float x, float y)
        {
            ShowMessagePopup(StandardPopups.Gate(null, () => { }, () => ShareSelectedMovie(x, y)));
        }

        void ShareSelectedMovie(float x, float y)
        {
            MovieManager movies = MovieManager.Instance;
            if (movies == null)
                return;
            if (NativeInteractionManager.IsInstantiated)
            {
                NativeInteractionManager.Instance.MovieAddedToGallery -= OnMovieAddedToGallery;
                NativeInteractionManager.Instance.MovieAddedToGallery += OnMovieAddedToGallery;
            }
            NativeInteractionManager.ShowMovieInteraction(movies.SelectedMovieId, x, y);
        }

        void StopListeningToGallery()
        {
            if (NativeInteractionManager.IsInstantiated)
                NativeInteractionManager.Instance.MovieAddedToGallery -= OnMovieAddedToGallery;
        }

        public void OnMovieAddedToGallery()
        {
            StopListeningToGallery();
            ShowMessagePopup(StandardPopups.AddedToGallery());
        }
    }
}
