namespace AppExport
{
    // The fixed texts of the movie encoder.
    public static class EncoderTexts
    {
        public const string NotInitialized = "Encoder: the encoder is not initialised; nothing is encoded.";
        public const string Cancelling = "Encoder: cancelling the encoding.";
        public const string Cancelled = "Encoder: the encoding is cancelled.";
        // {0}: the array's length, {1}, {2}: the video size.
        public const string FrameLengthMismatch = "Encoder: a frame of {0} bytes is no packed RGB frame of {1} x {2}; it is not written.";
        // {0}: the array's length, {1}: the sample frames.
        public const string SoundLengthMismatch = "Encoder: a sound block of {0} bytes does not hold {1} sample frames of 4 bytes; it is not written.";
        // {0}: the movie file.
        public const string NoTemporaryMovie = "Encoder: no temporary movie to become {0}; the movie file is left as it was.";
        // {0}: the movie file, {1}: the reason.
        public const string MovieNotReplaced = "Encoder: {0} cannot be replaced ({1}); it is left as it was.";
        public const string NoMusicLoaded = "Encoder: the movie's music did not load; the movie has no music.";
        public const string VideoSessionOpened = "Encoder: the video session is open.";

        // {0}, {1}: the capture's size.
        public const string CaptureSizeWarning = "The capture is {0} x {1}, not 1280 x 720.\n";
        // {0}: the frames finished.
        public const string VideoPassDone = "Export: the video pass finished {0} frames.";
        // {0}: the movie id, {1}: the frames finished, {2}: the video frames their durations add up to
        // (a negative duration counts as none, as it is exported).
        public const string VideoPassLength = "Export: movie {0}: {1} frames lasting {2} video frames.";
        // {0}: the movie id, {1}: the frame's place, {2}: its id, {3}: the video frame it starts at,
        // {4}: its duration, {5}: the filter it is exported with, {6}: its texts, {7}: its sound's
        // type (-1 none), {8}: that sound. What a person or a script reading the log can check
        // the movie file against.
        public const string FrameExported = "Export: movie {0} frame {1} (id {2}) at video frame {3}: {4} video frames, filter {5}, {6} texts, sound {7} \"{8}\".";
        public const string NoFrames = "The movie has no frames to export.";
        // {0}: the frame rate.
        public const string BadFramerate = "The movie's frame rate {0} is below 1; nothing is exported.";
        // {0}: the frame id, {1}: its duration.
        public const string NegativeDuration = "Export: frame {0} lasts {1} video frames; it is exported as lasting none.";
        // {0}: the temporary movie.
        public const string EncoderInitialized = "Export: the encoder writes {0}.";
        // {0}: the error.
        public const string EncoderInitFailed = "Export: the encoder could not be set up: {0}";
        // {0}: the exception.
        public const string ExportCrashed = "Export: the export stopped on an error: {0}";
        public const string MovieNotMade = "The movie could not be made.";
        // {0}: the movie file.
        public const string MovieNotWritten = "The movie file {0} could not be written.";
        // {0}: the movie file.
        public const string MovieWritten = "Export: the movie is written to {0}.";

        // {0}: the file, {1}: why.
        public const string LeftoverNotRemoved = "Export: the unfinished export file {0} could not be removed: {1}";

        // {0}: the movie file.
        public const string ExportFailed = "Export: the movie cannot be made whole (the lines before say what failed); {0} is not written.";

        // The export-failure popup.
        public const string ExportFailedTitleKey = "POPUP_EXPORT_FAILED_TITLE";
        public const string ExportFailedTextKey = "POPUP_EXPORT_FAILED_TEXT";
        public const string ExportFailedButtonKey = "POPUP_EXPORT_FAILED_BUTTON";
    }
}
