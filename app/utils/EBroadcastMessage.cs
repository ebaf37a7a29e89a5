namespace App
{
    // The app's message keys on the framework's Messenger: a broadcast's key is the value's name
    // (ToString()), so the same value always reaches the same listeners. The numbers are fixed;
    // the argument each carries is noted beside it.
    public enum EBroadcastMessage
    {
        MovieRenderCompleted = 0,   // Int32 movie id
        CollectionSaved = 1,
        CustomSoundsSaved = 2,
        ProjectSaved = 3,
        MovieCreated = 4,
        MovieDeleted = 5,           // Int32 movie id
        DeviceBack = 6,
        DiskFull = 7,               // UInt64 bytes required
        SaveFailed = 8,
        PreviewStopped = 9,         // object: the Int32 recording id or the String sound name
        NavigationInProgress = 10,  // bool
    }
}
