namespace AppSound
{
    // The fixed texts of the app's sound classes.
    public static class AppSoundTexts
    {
        // {0}: the channel count.
        public const string UnsupportedChannels = "Sound: {0} channels cannot be made stereo; left as they are.";
        // {0}: the field.
        public const string WavFieldMissing = "WAV: the file is too short for its {0}.";
        // {0}: the data size, {1}: the bytes after the header.
        public const string WavDataPastEnd = "WAV: the DataSize {0} runs past the {1} bytes that follow.";
        // {0}: the object or bank.
        public const string MainBankWithoutController = "AudioToolkitManager: the main bank {0} has no AudioController.";
        public const string BankNotAdditional = "AudioToolkitManager: the bank {0} is not an additional audio controller.";
        public const string BankNotLoaded = "AudioToolkitManager: the bank {0} is not loaded.";
    }
}
