namespace TolvarEngine
{
    // Every fixed text of the save registrations and the save back end.
    public static class ProfileTexts
    {
        public const string RootFolder = "/";
        public const string QuickSuffix = ".quick";
        public const string QuickRecordId = "quick";
        public const string AdvancedSuffix = ".data";
        public const string ProfileFileName = "Profiles";
        public const string ProfileRecordId = "profiles";
        public const string DefaultFileSuffix = ".sav";
        public const string UsersFolder = "/Users";
        // Each profile has its own folder below the users folder: the placeholder becomes the
        // current profile's name.
        public const string UserSeparator = "/{profile}/";
        public const string ProfilePlaceholder = "{profile}";
        public const string DefaultProfile = "Default";
        // {0}: folder, {1}: file name without extension, {2}: marker, {3}: save-file suffix.
        public const string BackupFormat = "{0}/{1}{2}{3}";
        public const string BackupMarker = ".backup";
        public const string BadEncryptionSetting = "Saves: the key or vector setting is not valid hex of 32 and 16 bytes; the previous pair stays: ";
        public const string DamagedSuffix = ".damaged";
        // {0}: the file name without extension.
        public const string WebIndexFormat = "{0}.index";
        // {0}: the file, {1}: where it now lies.
        public const string KeptAside = "Saves: {0} could not be read whole and is kept aside as {1}.";
        // {0}: the file, {1}: why.
        public const string NotKeptAside = "Saves: {0} could not be moved aside: {1}";
        // {0}: the file, {1}: the record id.
        public const string PartialNotRegistered = "Saves: no registration of {0} has the id {1}.";
        public const string FolderNotCreated = "Saves: the folder could not be made: ";
        // {0}: the file, {1}: the record id.
        public const string NoSaveMethod = "Saves: record {1} of {0} has no save method; nothing is written.";
        public const string NoLoadMethod = "Saves: record {1} of {0} has no load method.";
        // {0}: the file, {1}: the record id, {2}: why.
        public const string NoResetMethod = "Saves: record {1} of {0} cannot be reset ({2}).";
        public const string RecordMissing = "not in the file";
        // {0}: the file, {1}: the record id, {2}: why.
        public const string RecordUnreadable = "Saves: record {1} of {0} could not be read: {2}";
        public const string RecordUnreadableReason = "its record could not be read";
        // {0}: the file or path, {1}: the error.
        public const string ReadFailed = "Saves: {0} could not be read: {1}";
        public const string LoadFailed = "Saves: {0} could not be loaded: {1}";
        public const string WriteFailed = "Saves: {0} could not be written: {1}";
        // {0}: the key, {1}: the record id.
        public const string DuplicateRegistration = "Saves: record {1} is registered twice under {0}.";
        // {0}: the name, {1}: the table.
        public const string NotRegistered = "Saves: {0} is not registered in the {1} table.";
        public const string GlobalTable = "global";
        public const string UserTable = "user";
        public const string NoCurrentUser = "Saves: no profile is selected for the per-user file ";
        public const string NoBackEnd = "Saves: no save back end is set yet.";
        // {0}: the file, {1}: the record id.
        public const string ResetWithoutMethod = "Saves: record {1} of {0} has no reset method.";
        // {0}: expected type, {1}: this type, {2}: registered type.
        public const string SecondProfileManager = "{0}: a {1} starts while a {2} is registered; the newer one takes over.";
    }
}
