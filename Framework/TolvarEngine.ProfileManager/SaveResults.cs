namespace TolvarEngine
{
    // The results of every save operation; 0 is success. Values are stored by callers: keep them.
    public enum ELoadResult
    {
        Ok = 0,
        NoCurrentUser = 1,
        NoReadWriteMethod = 2,
        FileNotOpened = 3,
        ReadFailed = 4,
        NotRegistered = 5,
    }

    public enum ESaveResult
    {
        Ok = 0,
        NoCurrentUser = 1,
        NoReadWriteMethod = 2,
        ReadFailed = 4,
        WriteFailed = 5,
        FolderNotCreated = 6,
        MissingSaveMethod = 7,
        NotEnoughSpace = 8,
        NotRegistered = 9,
    }

    public enum EDeleteResult
    {
        Ok = 0,
        NoCurrentUser = 1,
        FileNotFound = 2,
        NoReadWriteMethod = 3,
        NotRegistered = 4,
    }

    public enum EFileExistsResult
    {
        Exists = 0,
        NoCurrentUser = 1,
        FileNotFound = 2,
        NoReadWriteMethod = 3,
        NotRegistered = 4,
    }
}
