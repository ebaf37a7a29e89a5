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
        public const string VideoSessionOpened = "Encoder: the video session is open.";
    }
}
