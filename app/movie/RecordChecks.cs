namespace AppMovie
{
    // Stored values that would break the arithmetic of playback and export (a division by the
    // frame rate, a frame shown for no time, a sound kind no loader knows) are replaced when a
    // record is read, with one warning naming the record.
    public static class RecordChecks
    {
        public const int DefaultFramerate = 15;
        // EAudioType runs from -1 (none) to 3 (device-library music).
        public const int NoAudio = -1;
        public const int LastAudioType = 3;

        public static int Framerate(int value, int movieId)
        {
            if (value >= 1)
                return value;
            MovieLog.Log.WarnFormat(MovieTexts.BadFramerate, movieId, value, DefaultFramerate);
            return DefaultFramerate;
        }

        public static int FrameDuration(int value, int frameId)
        {
            if (value >= 1)
                return value;
            MovieLog.Log.WarnFormat(MovieTexts.BadDuration, frameId, value);
            return 1;
        }

        public static int AudioType(int value, int ownerId)
        {
            if (value >= NoAudio && value <= LastAudioType)
                return value;
            MovieLog.Log.WarnFormat(MovieTexts.BadAudioType, ownerId, value);
            return NoAudio;
        }

        // The filter table belongs to the frame view; no filter number is negative.
        public static int Filter(int value, int movieId)
        {
            if (value >= 0)
                return value;
            MovieLog.Log.WarnFormat(MovieTexts.BadFilter, movieId, value);
            return 0;
        }
    }
}
