namespace AppUI
{
    // The UI kit's fixed texts in one place: localization keys, command tags, sound names and log
    // lines. Tests read them from here, so a changed key or tag changes one line.
    public static class AppUiTexts
    {
        // Command tags shared by every screen: the gate finds its two commands by them.
        public const string ConfirmTag = "confirm";
        public const string CancelTag = "cancel";
        // The editing screens' leave-without-saving command.
        public const string DiscardTag = "discard";

        // Sound bank item names of the interface sounds.
        public const string BackSound = "UI_Back";
        public const string ClickSound = "UI_Click";
        public const string DoneSound = "UI_Done";
        public const string DeleteSound = "UI_Delete";

        // A plain label, the same in every language.
        public const string FixedConfirmLabel = "OK";

        // Localization keys of the standard popups.
        public const string OkKey = "POPUP_OK";
        public const string CancelKey = "POPUP_CANCEL";
        public const string DiskFullTitleKey = "POPUP_DISK_FULL_TITLE";
        public const string DiskFullTextKey = "POPUP_DISK_FULL_TEXT";
        public const string DiskFullNoSizeTextKey = "POPUP_DISK_FULL_TEXT_NO_SIZE";
        public const string SaveFailedTitleKey = "POPUP_SAVE_FAILED_TITLE";
        public const string SaveFailedTextKey = "POPUP_SAVE_FAILED_TEXT";
        public const string PhotoUnreadableTitleKey = "POPUP_PHOTO_UNREADABLE_TITLE";
        public const string PhotoUnreadableTextKey = "POPUP_PHOTO_UNREADABLE_TEXT";
        public const string GalleryTitleKey = "POPUP_GALLERY_TITLE";
        public const string GalleryTextKey = "POPUP_GALLERY_TEXT";
        public const string GateInstructionsKey = "POPUP_GATE_INSTRUCTIONS";
        public const string WebGateTitleKey = "POPUP_WEB_GATE_TITLE";
        public const string WifiTitleKey = "POPUP_WIFI_TITLE";
        public const string WifiTextKey = "POPUP_WIFI_TEXT";
        public const string WifiButtonKey = "POPUP_WIFI_BUTTON";
        public const string BrowserFailedTitleKey = "POPUP_BROWSER_FAILED_TITLE";
        public const string BrowserFailedTextKey = "POPUP_BROWSER_FAILED_TEXT";
        public const string BrowserFailedButtonKey = "POPUP_BROWSER_FAILED_BUTTON";
        public const string DemoExtractionTextKey = "POPUP_DEMO_EXTRACTION_TEXT";
        // The native interaction results' popups: title, description and command label.
        public static readonly string[] AlbumFailedKeys = { "POPUP_ALBUM_FAILED_TITLE", "POPUP_ALBUM_FAILED_TEXT", "POPUP_OK" };
        public static readonly string[] AlbumCannotSaveKeys = { "POPUP_ALBUM_CANNOT_SAVE_TITLE", "POPUP_ALBUM_CANNOT_SAVE_TEXT", "POPUP_OK" };
        public static readonly string[] PdfCopiedKeys = { "POPUP_PDF_COPIED_TITLE", "POPUP_PDF_COPIED_TEXT", "POPUP_OK" };
        public static readonly string[] PdfCopyFailedKeys = { "POPUP_PDF_COPY_FAILED_TITLE", "POPUP_PDF_COPY_FAILED_TEXT", "POPUP_OK" };
        public static readonly string[] PhotoPermissionKeys = { "POPUP_PHOTO_PERMISSION_TITLE", "POPUP_PHOTO_PERMISSION_TEXT", "POPUP_OK" };

        // The disk-full text's size placeholder.
        public const string SizePlaceholder = "{size}";

        // The gate's instructions: placeholders and the prefix of the direction names' keys.
        public const string DirectionPlaceholder = "{direction}";
        public const string FingerCountPlaceholder = "{fingers}";
        public const string DirectionKeyPrefix = "SWIPE_DIRECTION_";
        public const string GateSuccessTrigger = "Success";
        public const string GateFailureTrigger = "Failure";

        // The screen tween texts' colour prefix, as in "RGBA(1,0,0,1)".
        public const string ColorPrefix = "RGBA";

        // Log lines.
        public const string InputsBlocked = "Screen {0}: inputs blocked {1}";
        public const string NullPopup = "ShowPopup: no popup given";
        public const string ChangeRequested = "Navigation: change requested to {0}";
        public const string ChangeBegins = "Navigation: change begins from {0} to {1}";
        public const string ChangeEnds = "Navigation: change ends from {0} to {1}";
        public const string EmptyHistory = "Navigation: back asked with an empty history";
        public const string HistoryLeft = "Navigation: history now {0}";
        public const string HistoryReset = "Navigation: history reset";
        public const string UnexpectedEntryType = "Navigation: the history entry {0} has type {1}, neither a screen nor a scene; it is dropped";
        public const string HistorySeparator = " > ";
        public const string FingerBegan = "Gate: finger {0} down at {1}";
        public const string FingerCanceled = "Gate: finger {0} cancelled";
        public const string FingerDirection = "Gate: finger {0} direction {1}";
        public const string TweenIndexUnknown = "Tween index {0} is not in the list of {1}";
        public const string TweenPercentInvalid = "Tween \"{0}\": percent {1} is outside 0..1";
        public const string TweenDelayInvalid = "Tween \"{0}\": delay {1} is negative";
        public const string TweenUnreadable = "Tween \"{0}\": its values could not be read; it does not run";
        public const string PoolRootName = "ScrollList pool";
        public const string ListWithoutCamera = "Scroll list {0}: no list camera, it cannot scroll";
        public const string ListAlreadyFilled = "Scroll list {0}: already filled or filling; clear it first";
        public const string ListWindowOutOfStep = "Scroll list {0}: {1} views for {2} entries at most {3}";
        public const string PrefabWithoutRenderer = "Scroll list: the prefab {0} has no ScrollableRenderer";
        public const string PrefabWithoutPool = "Scroll list: no pool for the prefab {0}";
        public const string NoPopupManager = "No popup manager to show \"{0}\": {1}";
        public const string NoScreenManager = "No screen manager to change to the screen {0}";
        public const string NoSizorGuide = "List view {0}: no SizorGuide widget; it counts as empty";
        public const string ScrollIndexOutOfRange = "Scroll list {0}: no entry {1} to scroll to";
        public const string EntryIndexOutOfRange = "Scroll list {0}: no entry {1} among {2}";
        public const string PopupScreenWithoutData = "Popup screen {0}: shown without a popup";
        public const string GridChildWithoutWidget = "Distribution grid: the child {0} has no widget; it stays where it is";
        public const string GridPivotOutOfRange = "a pivot is 0 (top left) to 8 (bottom right)";
        public const string PolicyDocumentMissing = "Policy popup: no document {0}, nor in {1}";
        public const string PolicyWithoutEntries = "Policy document {0}: no \"{1}\" list; nothing is shown of it";
        public const string PolicyNotJson = "Policy document {0} is not JSON: {1}";
        public const string PolicyEntryNotObject = "the entry is not an object";
        public const string PolicyTypeUnknown = "{0} is not an entry type";
        public const string PolicyEntryUnreadable = "Policy entry {0} left out: {1}";
        public const string DragStarted = "Drag list {0}: drag started";
        public const string PreviewInserted = "Drag list {0}: drop preview at {1}";
        public const string EntryUnselected = "Drag list {0}: entry {1} unselected";
        public const string NoSpriteAnimation = "Sprite animation on {0}: no such animation";
    }
}
