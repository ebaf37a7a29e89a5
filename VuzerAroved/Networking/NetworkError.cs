namespace VuzerAroved.Networking
{
    // The error byte of every transport operation, passed from native code unchanged.
    public enum NetworkError
    {
        NoError = 0,
        BadHostId = 1,
        BadConnectionId = 2,
        BadChannelId = 3,
        NoFreeResources = 4,
        BadMessage = 5,
        TimedOut = 6,
        MessageTooLong = 7,
        BadOperation = 8,
        VersionMismatch = 9,
        ConfigMismatch = 10,
    }

    // The result of the receive operations.
    public enum NetworkEventType
    {
        DataReceived = 0,
        Connected = 1,
        Disconnected = 2,
        NoEvent = 3,
        BroadcastReceived = 4,
    }
}
