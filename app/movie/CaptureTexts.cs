namespace AppMovie
{
    // The log texts, sound names, animator names and localization keys of the capture screen,
    // its live camera and its guide lines.
    public static class CaptureTexts
    {
        public const string ShutterSound = "UI_Shutter";
        public const string CountdownSound = "UI_Countdown";
        public const string DeleteLineSound = "UI_Delete";

        public const string ShutterTrigger = "Shutter";
        public const string SnapshotDoneTrigger = "Done";
        public const string IdleState = "Base Layer.Idle";

        public const string DeleteLinesTitleKey = "CAPTURE_DELETE_LINES_TITLE";
        // {0}: the colour's localized name.
        public const string DeleteLinesTextKey = "CAPTURE_DELETE_LINES_TEXT";
        public const string DeleteColourKey = "CAPTURE_DELETE_COLOUR";
        public const string DeleteAllKey = "CAPTURE_DELETE_ALL";
        public const string CancelKey = "POPUP_CANCEL";
        public const string ColourNamePrefix = "COLOR_";

        // {0}: the device's name.
        public const string CameraOpened = "Camera: \"{0}\" opened, asking for 1280 x 720.";
        public const string NoCamera = "Camera: the device has no camera; the live view stays empty and snapshots do nothing.";
        // {0}: the waits, {1}: the width, {2}: the height.
        public const string CameraReady = "Camera: pictures of {1} x {2} after {0} waits.";
        // {0}: isPlaying, {1}: didUpdateThisFrame.
        public const string CameraWaiting = "Camera: no picture yet (playing {0}, updated {1}).";
        public const string CameraRestarted = "Camera: no picture for ten frames; the camera is opened again.";
        public const string SnapshotAfterLeaving = "Capture: a snapshot was stored after the screen was left; the screen does not move on.";
        public const string ReplacementGivenUp = "Camera: the screen was left while the shot replaced a frame's picture; the frame keeps its earlier picture.";
        public const string SnapshotPending = "Camera: a snapshot is still being stored; this one is refused.";
        // {0}: the frame id.
        public const string OnionSkinNotShown = "Camera: the picture of frame {0} could not be read; no onion skin is shown.";
        // {0}: x, {1}: y, {2}: viewX, {3}: viewY.
        public const string FocusTap = "Focus at ({0}, {1}), view point ({2}, {3}).";
        // {0}: the index of the line in the movie, {1}: the colour.
        public const string LineColourUnknown = "Guide line {0}: colour {1} is not in the colour table; the line is dropped.";
        public const string LinePointNotFinite = "Guide line {0}: a point is not a finite number; the line is dropped.";
        public const string NothingToSelect = "The movie has no frame left; none is selected.";
    }
}
