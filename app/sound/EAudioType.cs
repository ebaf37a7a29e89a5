namespace AppSound
{
    // The kind of a stored sound reference (a frame's sound, a movie's music) and what its path
    // holds. Plain numbers: they are stored in the records.
    public static class EAudioType
    {
        public const int None = -1;
        // Path: the recorded sound's id in decimal.
        public const int CustomSound = 0;
        // Path: the name of an item of the franchise sound bank.
        public const int QuarrowSound = 1;
        // Path: the name of an item of the franchise music bank.
        public const int QuarrowMusic = 2;
        // Path: a file path on the device.
        public const int LibraryMusic = 3;

        public static string TypeToString(int type)
        {
            switch (type)
            {
                case None: return "None";
                case CustomSound: return "CustomSound";
                case QuarrowSound: return "QuarrowSound";
                case QuarrowMusic: return "QuarrowMusic";
                case LibraryMusic: return "LibraryMusic";
                default: return "Unknown";
            }
        }
    }
}
