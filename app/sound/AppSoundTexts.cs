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
        // {0}: the manager found instead of the app's.
        public const string NoBankManager = "Sound screens: the audio manager is {0}; the bank's sounds are not stopped.";
        public const string NoAudioManager = "absent";
        // {0}: the bank.
        public const string NoBankToLoad = "Sound screens: no audio manager loads the bank {0}; the list stays empty.";
        // {0}: the status the plug-in gave.
        public const string MicrophoneStatusUnknown = "Recording: the microphone status {0} is not known; nothing is recorded.";
        // Localization keys of the recording screen. The progress format takes the elapsed and
        // the total time, the counter the title's length and its limit.
        public const string ProgressKey = "RECORD_SOUND_PROGRESS";
        public const string TitleCounterKey = "RECORD_SOUND_TITLE_COUNTER";
        public const string DeleteRecordingTitleKey = "RECORD_SOUND_DELETE_TITLE";
        public const string DeleteRecordingTextKey = "RECORD_SOUND_DELETE_TEXT";
        public const string KeepKey = "RECORD_SOUND_KEEP";
        public const string DeleteKey = "RECORD_SOUND_DELETE";
        public const string MicrophoneDeniedTitleKey = "MICROPHONE_DENIED_TITLE";
        public const string MicrophoneDeniedTextKey = "MICROPHONE_DENIED_TEXT";
        public const string MicrophoneDeniedButtonKey = "MICROPHONE_DENIED_BUTTON";
        public const string MicrophoneRestrictedTitleKey = "MICROPHONE_RESTRICTED_TITLE";
        public const string MicrophoneRestrictedTextKey = "MICROPHONE_RESTRICTED_TEXT";
        public const string MicrophoneRestrictedButtonKey = "MICROPHONE_RESTRICTED_BUTTON";
        // {0}: the path.
        public const string RecordingFileMissing = "Sound list: the recording's file {0} is missing; it is left out.";
        public const string LibraryNotOffered = "Music: choosing device-library music is not offered.";
        public const string RemoveSoundTitleKey = "REMOVE_SOUND_TITLE";
        public const string RemoveSoundTextKey = "REMOVE_SOUND_TEXT";
        public const string NoMicrophone = "AudioPeakDetector: no microphone; nothing is listened to.";
        // {0}: the field, {1}: its stored value.
        public const string RecordFieldCorrupt = "Recorded sound: the stored {0} {1} is not a sound this app can play.";
        // {0}: the sound id, {1}: the load result.
        public const string SoundNotLoaded = "Recorded sound {0} could not be loaded ({1}); a default record stands in.";
        public const string NothingToSave = "Recorded sound: the save service asked for a record and none is pending.";
        // {0}: the old id, {1}: the new id, {2}: why.
        public const string SoundIdNotChanged = "Recorded sound {0} cannot become {1}: {2}; nothing changed.";
        // {0}: the audio type.
        public const string AudioTypeNotHandled = "Audio: type {0} is not a sound reference; the empty sound stands in.";
        // {0}: the path.
        public const string NotASoundId = "Audio: '{0}' is not a recorded sound's id; the empty sound stands in.";
        // {0}: the bank item.
        public const string BankItemNotFound = "Audio: no bank item is named '{0}'; the empty sound stands in.";
        public const string NotAudio = "the file holds no sound";
        // {0}: the download error.
        public const string LibraryMusicNotLoaded = "Audio: the library music could not be loaded ({0}); the empty sound stands in.";
    }
}
