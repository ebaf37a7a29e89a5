using System;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppScreens
{
    // The home screen and the root of the back history: every visit clears the history and the
    // selected movie and, until the demo is extracted, offers it again. Creation stops at the
    // project's movie limit; the device back key asks before quitting. The collection screen has
    // no screens table value: the menu opens it by its resource.
    public class MainMenu : MenuBase
    {
        public GameObject testButton;
        public RData collectionMenu;

        protected override void Start()
        {
            base.Start();
            NavigationManager.Instance.ResetHistory();
            MovieManager.Instance.ResetSelectedMovie();
            if (!VuzerAroved.Debug.isDebugBuild && testButton != null)
                testButton.SetActive(false);
            if (!ProjectManager.Instance.IsDemoExtracted && DeviceManager.CheckFreeSpace())
                ExtractDemoProject();
        }

        internal static void ChangeScreen(EScreen screen) { ScreenManager.Instance.ChangeScreen(screen.ToRData()); }

        public void OnCreateMovieClicked()
        {
            SoundCues.Play(ScreensTexts.MainMenuSound);
            if (ProjectManager.Instance.GetMovieCount() <= ProjectManager.MovieLimit)
                ChangeScreen(EScreen.MOVIE_POSTER_MENU);
            else
                PopupManager.Instance.ShowPopup(MovieLimitPopup());
        }

        public static PopupData MovieLimitPopup()
        {
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.MovieLimitTitleKey),
                Description = string.Format(Localization.Get(ScreensTexts.MovieLimitTextKey), ProjectManager.MovieLimit + 1),
            };
            popup.AddCommand(Localization.Get(AppUiTexts.OkKey), CloseWithDone, AppUiTexts.ConfirmTag);
            return popup;
        }

        public static void CloseWithDone()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Done();
        }

        public void OnMovieGalleryClicked()
        {
            SoundCues.Play(ScreensTexts.MainMenuSound);
            ChangeScreen(EScreen.MOVIE_GALLERY_MENU);
        }

        public void OnCollectionClicked()
        {
            SoundCues.Play(ScreensTexts.MainMenuSound);
            if (collectionMenu != null && !string.IsNullOrEmpty(collectionMenu.GUID))
                ScreenManager.Instance.ChangeScreen(collectionMenu);
        }

        public void OnTutorialClicked()
        {
            SoundCues.Play(ScreensTexts.MainMenuSound);
            ChangeScreen(EScreen.TUTORIAL_MENU);
        }

        protected override void OnDeviceBackPressedInternal()
        {
            PopupData popup = new PopupData
            {
                Title = Localization.Get(ScreensTexts.QuitTitleKey),
                Description = Localization.Get(ScreensTexts.QuitTextKey),
            };
            popup.AddCommand(Localization.Get(ScreensTexts.QuitDeclineKey), CloseWithDone, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(ScreensTexts.QuitKey), Quit, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        static void Quit()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Back();
            Application.Quit();
        }

        // Development builds only: the next known language, the first after the last.
        public void OnTestClicked()
        {
            string[] known = Localization.knownLanguages;
            if (known == null || known.Length == 0)
                return;
            int current = Array.IndexOf(known, Localization.language);
            Localization.language = known[(current + 1) % known.Length];
            ScreensLog.Log.Info(string.Format(ScreensTexts.LanguageChanged, Localization.language));
        }
    }
}
