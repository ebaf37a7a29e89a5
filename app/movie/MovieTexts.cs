namespace AppMovie
{
    // The localization keys and log texts of the movie project's classes.
    public static class MovieTexts
    {
        public const string DefaultTextKey = "TEXT_DEFAULT";
        public const string DefaultTitleTextKey = "TEXT_DEFAULT_TITLE";
        public const string DefaultAuthorTextKey = "TEXT_DEFAULT_AUTHOR";
        // The headings of the four default credits sections, in order.
        public static readonly string[] CreditHeadingKeys = { "CREDITS_HEADING_DIRECTOR", "CREDITS_HEADING_ACTORS", "CREDITS_HEADING_CREW", "CREDITS_HEADING_THANKS" };

        // {0}: the movie id, {1}: the stored value, {2}: the value used.
        public const string BadFramerate = "Movie {0}: the stored frame rate {1} is below 1; {2} is used.";
        // {0}: the frame id, {1}: the stored value.
        public const string BadDuration = "Frame {0}: the stored duration {1} is below 1; 1 is used.";
        // {0}: the frame or movie id, {1}: the stored value.
        public const string BadAudioType = "Record {0}: the stored sound kind {1} is not one of -1 to 3; no sound is used.";
        public const string BadFilter = "Movie {0}: the stored filter {1} is not a filter; the neutral filter is used.";
        // {0}: the movie id.
        public const string BadCredits = "Movie {0}: the stored credits do not start with a header and the director; the default credits are used.";
    
        // {0}: the EXIF orientation.
        public const string OrientationRead = "Photo: EXIF orientation {0}.";
        // {0}: degrees about z.
        public const string OrientationTurn = "Photo: turned by {0} degrees.";
    }
}
