namespace AppExport
{
    // The fixed texts of the movie encoder.
    public static class EncoderTexts
    {
        public const string NotInitialized = "Encoder: the encoder is not initialised; nothing is encoded.";
        public const string Cancelling = "Encoder: cancelling the encoding.";
        public const string Cancelled = "Encoder: the encoding is cancelled.";
    }
}
