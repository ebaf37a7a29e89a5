namespace AppScreens
{
    // The fixed texts and names of the app's outer screens.
    public static class ScreensTexts
    {
        // The interface bank's item played by the main menu's buttons.
        public const string MainMenuSound = "UI_MainMenu";

        // The interface bank's item played by secondary option buttons.
        public const string SelectSound = "UI_Select";

        // Localization keys of the options screen's demo restore question.
        public const string RestoreDemoTitleKey = "POPUP_RESTORE_DEMO_TITLE";
        public const string RestoreDemoTextKey = "POPUP_RESTORE_DEMO_TEXT";
        public const string RestoreDemoConfirmKey = "POPUP_RESTORE_DEMO_YES";

        // Localization keys of the gallery's delete question.
        public const string DeleteMovieTitleKey = "POPUP_DELETE_MOVIE_TITLE";
        public const string DeleteMovieTextKey = "POPUP_DELETE_MOVIE_TEXT";
        public const string DeleteMovieKey = "POPUP_DELETE_MOVIE_YES";
        // Localization keys and the third tag of the gallery's PDF questions.
        public const string CreatePdfTitleKey = "POPUP_CREATE_PDF_TITLE";
        public const string CreatePdfTextKey = "POPUP_CREATE_PDF_TEXT";
        public const string CreatePdfKey = "POPUP_CREATE_PDF_YES";
        public const string ClosePdfKey = "POPUP_PDF_CLOSE";
        public const string PdfExistsTitleKey = "POPUP_PDF_EXISTS_TITLE";
        public const string PdfExistsTextKey = "POPUP_PDF_EXISTS_TEXT";
        public const string RenderPdfAgainKey = "POPUP_PDF_RENDER_AGAIN";
        public const string OpenPdfKey = "POPUP_PDF_OPEN";
        public const string RenderAgainTag = "RenderAgain";
        // Above this density the native menus take points of two pixels.
        public const float DenseScreenDpi = 250f;

        // Localization keys of the main menu's popups. The limit text takes the movie limit.
        public const string MovieLimitTitleKey = "POPUP_MOVIE_LIMIT_TITLE";
        public const string MovieLimitTextKey = "POPUP_MOVIE_LIMIT_TEXT";
        public const string QuitTitleKey = "POPUP_QUIT_TITLE";
        public const string QuitTextKey = "POPUP_QUIT_TEXT";
        public const string QuitDeclineKey = "POPUP_QUIT_NO";
        public const string QuitKey = "POPUP_QUIT_YES";
        // {0}: the language's name.
        public const string LanguageChanged = "MainMenu: the language is now {0}.";

        // The demo project: its archive among the built-in resources, the extension its copy
        // takes in the data folder.
        public const string DemoArchiveResource = "DemoProject";
        public const string ZipExtension = ".zip";

        // {0}: the reason.
        public const string DemoExtractionFailed = "Demo: the demo project was not extracted ({0}).";
        public const string DemoNotRegistered = "Demo: the extraction failed; the demo stays offered.";
        public const string DemoSlotsNotFreed = "Demo: a movie or sound of the user's at the demo's ids could not be moved aside; nothing is unpacked.";
        // {0}: the path, {1}: the error.
        public const string DemoLeftoverNotDeleted = "Demo: what the unpack left at {0} could not be deleted: {1}";
        // {0}: the id it waits at, {1}: its own.
        public const string UnlistedItemNotMoved = "Demo: {0}, which the index does not list, could not move to {1}: {2}";
        public const string UserItemNotMovedBack = "Demo: the user's item {0} could not go back to its id {1}; it stays at {0}.";
        // {0}: the resource name.
        public const string DemoResourceMissing = "the archive resource {0} is missing";
        public const string DemoNoSpace = "not enough free space";
        // {0}: the archive's declared size, {1}: the free bytes.
        public const string DemoNoSpaceForEntries = "{0} bytes to unpack, {1} free";
        // {0}: the archive copy.
        public const string DemoArchiveNotDeleted = "Demo: the archive copy {0} could not be deleted: {1}";
        // {0}: the entry count, {1}: the limit.
        public const string TooManyEntries = "{0} entries, more than {1}";
        // {0}: the limit.
        public const string TooLarge = "more than {0} bytes unpacked";
        // {0}: the entry's name.
        public const string EntryOutside = "the entry \"{0}\" would be written outside the data folder";
        // {0}: the entry's name, {1}: its declared size.
        public const string EntryPastSize = "the entry \"{0}\" runs past its {1} bytes";
        // {0}: the entry's name, {1}: the bytes read, {2}: its declared size.
        public const string EntryShort = "the entry \"{0}\" has {1} of its {2} bytes";
        // {0}: the entry's name.
        public const string EntryCrc = "the entry \"{0}\" fails its CRC-32";

        // The movie render screen and the completion screen: sounds, popups and log lines.
        public const string RenderStopTitleKey = "POPUP_RENDER_STOP_TITLE";
        public const string RenderStopTextKey = "POPUP_RENDER_STOP_TEXT";
        public const string RenderContinueKey = "POPUP_RENDER_CONTINUE";
        public const string RenderStopKey = "POPUP_RENDER_STOP";
        public const string RenderFailedTitleKey = "POPUP_RENDER_FAILED_TITLE";
        public const string RenderFailedTextKey = "POPUP_RENDER_FAILED_TEXT";
        public const string RenderFailedKey = "POPUP_RENDER_FAILED_OK";
        // {0}: the duration as stopwatch text.
        public const string RenderTimeFormat = "RenderMovieMenu: rendered in {0}";
        public const string RenderFailedPrefix = "RenderMovieMenu: export failed: ";
        // How long a press on the shop or save button keeps both from answering, in seconds.
        public const float ButtonBlockSeconds = 1f;

        // The about screen. The version text takes the bundle version.
        public const string VersionTextKey = "ABOUT_VERSION";
        public const string PolicyTitleKey = "POPUP_POLICY_TITLE";
        public const string PolicyTextKey = "POPUP_POLICY_TEXT";
        public const string PolicyOpenKey = "POPUP_POLICY_OPEN";
        public const string PolicyCloseKey = "POPUP_POLICY_CLOSE";
        // {0}: the address used instead.
        public const string NoPolicyEntry = "AboutMenu: the catalogue has no privacy policy; {0} is used.";
    }
}
