namespace App
{
    // The fixed texts of the app's utilities.
    public static class UtilTexts
    {
        public const string ListOpen = "[";
        public const string ListSeparator = ", ";
        public const string ListClose = "]";
        // {0}: the code of a control character in a character list.
        public const string ControlCharacterCode = "\\{0}";
        // Follows each element of ArrayUtil.ToString.
        public const string ArraySeparator = ", ";
        // Stands between the hexadecimal pairs of ByteArrayUtil.ToString.
        public const string ByteSeparator = " ";
        // {0}: the persistent data folder, {1}: the file name.
        public const string DataFilePath = "{0}/{1}";
        // {0}: minutes, {1}: seconds.
        public const string ClockFormat = "{0:00}:{1:00}";
        // {0}: minutes, {1}: seconds, {2}: hundredths.
        public const string StopWatchFormat = "{0:00}:{1:00}.{2:00}";
        // The PDF date form (D:YYYYMMDDHHmmSSOHH'mm') after its colons became apostrophes.
        public const string DocumentDateFormat = "yyyyMMddHHmmsszzz";
        public const char DocumentDateFind = ':';
        public const char DocumentDateReplace = '\'';
        // Refused in file names beside what the platform forbids: the separator of the device's
        // other platforms, so a name made here is valid everywhere.
        public const char ExtraInvalidFileNameCharacter = '\\';
        public const string FileNameReplacement = "_";
        // {0}: the language chosen from the device's.
        public const string LanguageSelected = "Localization: the language is {0}.";
        // {0}: the device's language, {1}: the default language.
        public const string LanguageNotKnown = "Localization: the texts have no {0}; the language is {1}.";
        public const string DefaultLanguage = "English";
        // {0}: the size in its unit, {1}: the unit's localized text.
        public const string FileSizeFormat = "{0:0.##} {1}";
        // {0}: the index refused by ArrayHelper.DeleteArrayElement.
        public const string DeleteIndexOutOfRange = "ArrayHelper.DeleteArrayElement: no element at index ";
    }
}
