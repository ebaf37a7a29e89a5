namespace AppEdit
{
    // The shader and property names and the log texts of the movie editors.
    public static class EditTexts
    {
        public const string AdjustShader = "Movie Adjust";
        public const string BrightnessProperty = "_Brightness";
        public const string ContrastProperty = "_Contrast";
        public const string HueProperty = "_Hue";
        public const string SaturationProperty = "_Saturation";
        // The adjustment properties by adjustment type.
        public static readonly string[] AdjustmentProperties = { BrightnessProperty, ContrastProperty, HueProperty, SaturationProperty };

        public const string RemoveFramesTitleKey = "EDIT_MOVIE_REMOVE_TITLE";
        public const string RemoveFramesTextKey = "EDIT_MOVIE_REMOVE_TEXT";
        public const string RemoveKey = "EDIT_MOVIE_REMOVE";
        public const string CancelKey = "POPUP_CANCEL";
        public const string ExitTitleKey = "EDIT_MOVIE_EXIT_TITLE";
        public const string ExitTextKey = "EDIT_MOVIE_EXIT_TEXT";
        public const string StayKey = "EDIT_MOVIE_STAY";
        public const string ExitWithoutSavingKey = "EDIT_MOVIE_EXIT_WITHOUT_SAVING";
        public const string SaveAndExitKey = "EDIT_MOVIE_SAVE_AND_EXIT";
        // The editors' confirmed removals play the interface's delete sound.
        public const string DeleteSound = AppUI.AppUiTexts.DeleteSound;
        public const string ChangeImageTitleKey = "EDIT_FRAME_REPLACE_TITLE";
        public const string ChangeImageTextKey = "EDIT_FRAME_REPLACE_TEXT";
        public const string ReplaceKey = "EDIT_FRAME_REPLACE";
        public const string LeaveFrameTitleKey = "EDIT_FRAME_EXIT_TITLE";
        public const string LeaveFrameTextKey = "EDIT_FRAME_EXIT_TEXT";
        public const string LeaveWithoutKeepingKey = "EDIT_FRAME_EXIT_WITHOUT_KEEPING";
        // {0}: the duration in video frames.
        public const string DurationKey = "EDIT_FRAME_DURATION";
        public const string DurationPlaceholder = "{0}";

        // {0}: the typed length, {1}: the character limit.
        public const string CounterKey = "EDIT_TEXT_COUNTER";
        public const string DeleteTextTitleKey = "EDIT_TEXT_DELETE_TITLE";
        public const string DeleteTextTextKey = "EDIT_TEXT_DELETE_TEXT";
        public const string KeepKey = "EDIT_TEXT_KEEP";
        public const string DeleteKey = "EDIT_TEXT_DELETE";
        public const string LeaveTextTitleKey = "EDIT_TEXT_EXIT_TITLE";
        public const string LeaveTextTextKey = "EDIT_TEXT_EXIT_TEXT";
        public const string LeaveKey = "EDIT_TEXT_LEAVE";
        public const string CreditsNamePlaceholderKey = "CREDITS_NAME_PLACEHOLDER";
        public const string CreditsExitTitleKey = "CREDITS_EXIT_TITLE";
        public const string CreditsExitTextKey = "CREDITS_EXIT_TEXT";
        public const string CreditsLeaveWithoutSavingKey = "CREDITS_LEAVE_WITHOUT_SAVING";
        public const string CreditsSaveAndLeaveKey = "CREDITS_SAVE_AND_LEAVE";

        public const string NewFrameTitleKey = "NEW_FRAME_TITLE";
        public const string ReplaceFrameTitleKey = "NEW_FRAME_REPLACE_TITLE";
        // Indexed by the error type: 1 no or restricted camera, 2 camera denied.
        public static readonly string[] CameraErrorTitleKeys = { null, "NEW_FRAME_CAMERA_RESTRICTED_TITLE", "NEW_FRAME_CAMERA_DENIED_TITLE" };
        public static readonly string[] CameraErrorTextKeys = { null, "NEW_FRAME_CAMERA_RESTRICTED_TEXT", "NEW_FRAME_CAMERA_DENIED_TEXT" };
        public const string OkKey = "POPUP_OK";
        // {0}: the status the camera reported.
        public const string UnknownCameraStatus = "The camera reported the status {0}, which is none of 0 to 3; the screen stays.";
        // {0}: the photo's file URL.
        public const string PhotoLoading = "Photo: loading {0}.";
        // {0}: the photo's file URL, {1}: the error.
        public const string PhotoNotLoaded = "Photo: {0} could not be loaded: {1}";
        // {0}: the photo's path.
        public const string PhotoNotAPicture = "{0} is not a whole JPEG or PNG photo.";
        public const string NothingChosen = "Photo: done with no picture chosen (the photo could not be read); no frame is made.";
        public const string FrameAfterLeaving = "Done: the frame was made after the screen was left; it stays in the movie and the screen does not move on.";
        public const string ReplacementAfterLeaving = "Done: the picture was replaced after the screen was left; the frame gets its earlier picture back.";
        public const string FrameNotMade = "Done: the frame could not be made; the screen stays and done can be tried again.";
        // {0}: the gesture's name.
        public const string GestureEnded = "Photo: the {0} ended; the picture can be dragged again.";

        public const string PosterExitTitleKey = "POSTER_EXIT_TITLE";
        public const string PosterExitTextKey = "POSTER_EXIT_TEXT";

        public const string DragEnabled = "Frame list: every selected frame can move; drag is on.";
        public const string DragDisabled = "Frame list: the poster is selected; drag is off.";

        // {0}: the stored index, {1}: the table's length.
        public const string BadTextIndex = "A text card's stored index {0} is outside its table of {1}; entry 0 is used.";
        // {0}: the frame id.
        public const string BadTextPosition = "Frame {0}: a text card's stored position is not a number; it is placed at the centre.";
    }
}
